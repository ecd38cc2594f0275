#pragma once
// The command line of `nelto calc`: its options, parsed as nelto's are, and its NAME=VALUE
// operands, each VALUE read as a typed entry reads its line.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_value.h"
#include "app/option_scan.h"
#include "app/screen_map.h"
#include "calc/fixture.h"
#include "calc/tolerances.h"
#include "sweep/sweep_codec.h"

namespace nelto {

// The help text of the command.
extern const std::string_view kCalcHelpText;

// One of the input values a NAME=VALUE operand sets: its name, unit and value line.
struct CalcInputName {
    std::string_view name;
    std::string_view unit;
    InputValue value;
    TemplateLine line;
};

// In the order of InputValue.
inline constexpr std::array<CalcInputName, 9> kCalcInputs{{
    {"f", "MHz", InputValue::F, screen_map::kFValueLine},
    {"C", "pF", InputValue::C, screen_map::kCValueLine},
    {"Qc", "", InputValue::Qc, screen_map::kQcValueLine},
    {"A", "dB", InputValue::A, screen_map::kAValueLine},
    {"new_f", "MHz", InputValue::NewF, screen_map::kNewFValueLine},
    {"new_C", "pF", InputValue::NewC, screen_map::kNewCValueLine},
    {"N", "", InputValue::OldN, screen_map::kOldNUpperValueLine},
    {"Di", "mm", InputValue::Di, screen_map::kDiValueLine},
    {"l", "mm", InputValue::L, screen_map::kLengthValueLine},
}};

// The names of the second notch.
inline constexpr std::string_view kSecondFrequencyName = "f2";
inline constexpr std::string_view kSecondCapacitanceName = "C2";

// The names of the fixture and of its line's impedance.
inline constexpr std::string_view kFixtureName = "fixture";
inline constexpr std::string_view kLineImpedanceName = "Z0";

// The most --sweep options: the notch, and the second notch.
inline constexpr std::size_t kMostSweeps = 2;

// What a command line asks for.
struct CalcRequest {
    Action action = Action::Run;
    std::optional<std::string> settingsFile;                       // the last --settings
    std::array<std::optional<float>, kCalcInputs.size()> typed{};  // by InputValue
    std::optional<float> f2, c2;                                   // the second notch
    bool json = false;
    bool all = false;  // the modification whether or not a value of it is given

    std::vector<std::string> sweeps;         // --sweep FILE: the notch, then the second notch
    std::optional<FrequencyUnit> sweepUnit;  // --sweep-unit: for a file that names no unit
    bool microhenries = false;               // --units uH: inductances in uH in the lines
    std::optional<FixtureKind> fixture;      // fixture=
    std::optional<float> z0;                 // Z0=

    // tol_NAME=VALUE: the tolerance of a reading, in the order of Reading (calc/tolerances.h).
    std::array<std::optional<float>, kReadingCount> tolerances{};
};

// The prefix of a reading's name that names its tolerance: tol_C=1.
inline constexpr std::string_view kTolerancePrefix = "tol_";

struct ParsedCalcArguments {
    CalcRequest request;  // valid when error is empty
    std::string error;    // as "f=abc: Redo from start"; empty for a good command line
};

// Parses the arguments after "calc": the options as getopt_long takes them (abbreviations, "--",
// options and operands in any order, the last of an option given twice counts), and the
// operands, each a NAME=VALUE given once.
ParsedCalcArguments parseCalcArguments(std::span<const std::string> arguments);

}  // namespace nelto
