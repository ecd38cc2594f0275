#include "app/calc_arguments.h"

#include "console/entry/line_editor.h"
#include "console/entry/number_entry.h"
#include "console/entry/number_scanner.h"

namespace nelto {

const std::string_view kCalcHelpText =
    "Usage: nelto calc [OPTION]... [NAME=VALUE]...\n"
    "\n"
    "Prints the results that Nelto's screen shows for the input values, one line\n"
    "each, without the screen. The values start from the settings file (nelto.dat\n"
    "in the working directory, or FILE) and NAME=VALUE sets one of them; VALUE is\n"
    "read as a typed value is.\n"
    "\n"
    "  f      notch frequency, MHz          new_f  frequency to resonate at, MHz\n"
    "  C      series capacitance, pF        new_C  capacitance to resonate with, pF\n"
    "  Qc     the capacitor's Q             N      present turns number\n"
    "  A      notch depth, dB               Di     coil-former diameter, mm\n"
    "                                       l      coil length, mm\n"
    "  f2 C2  a second notch (MHz) with another series capacitance (pF): the\n"
    "         coil's own capacitance Cs, its inductance without it L0 and its\n"
    "         self-resonance f_sr\n"
    "  fixture=shunt   the series circuit across the line (the default)\n"
    "  fixture=series  the coil and C in parallel, a trap in the line\n"
    "  Z0     the fixture's line, ohm (50, or a Touchstone file's reference)\n"
    "  tol_f tol_C tol_Qc tol_new_f tol_new_C  a reading's tolerance, % of it\n"
    "  tol_A tol_N tol_Di tol_l                a reading's tolerance, in its unit\n"
    "         (they start from nelto.tol beside the settings file; without it f\n"
    "         and new_f 0.01 %, C and new_C 1 %, A 0.1 dB, the others 0)\n"
    "\n"
    "While new_f, new_C, N, Di and l are all 0, only the measurement is calculated.\n"
    "\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "      --settings FILE  start from this settings file instead of nelto.dat\n"
    "      --json           one JSON object instead of the lines\n"
    "      --all            the modification too while its values are 0, with\n"
    "                       their placeholders, as the screen calculates it\n"
    "      --sweep FILE     f and A from the notch of a sweep: a Touchstone file\n"
    "                       (.s1p, .s2p) or two columns (frequency, level in\n"
    "                       dB); a second --sweep gives the second notch (C2)\n"
    "      --sweep-unit U   the frequency unit of a sweep file that names none:\n"
    "                       Hz, kHz, MHz or GHz\n"
    "      --units U        inductances in nH (the default) or in uH\n"
    "\n"
    "Each line is NAME = NUMBER UNIT, the number as the settings file writes it,\n"
    "followed by the field as the screen shows it, and for a result its band over\n"
    "the tolerances and the share of each reading in it. Doubts follow as warning\n"
    "lines, the turns to wind as trim lines. Nothing is written to any file.\n"
    "\n"
    "Exit status:\n"
    "  0    the results were written\n"
    "  1    the file of --settings could not be read, or the results could not\n"
    "       be written\n"
    "  2    a bad argument or a bad sweep file (nothing is calculated)\n"
    "  3    a result could not be calculated (a calculation fault)\n"
    "  130  stopped by Ctrl+C\n"
    "\n"
    "Example: nelto calc f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15\n";

namespace {

// The values getopt_long returns for the options without a short form.
enum LongOnly : int { kSettings = kFirstLongOnly, kJson, kAll, kSweep, kSweepUnit, kUnits };

constexpr option kOptions[] = {
    kHelpOption,
    kVersionOption,
    {"settings", required_argument, nullptr, kSettings},
    {"json", no_argument, nullptr, kJson},
    {"all", no_argument, nullptr, kAll},
    {"sweep", required_argument, nullptr, kSweep},
    {"sweep-unit", required_argument, nullptr, kSweepUnit},
    {"units", required_argument, nullptr, kUnits},
    kEndOfOptions,
};

// A VALUE read as a typed entry reads its line: one number and nothing else, or the message
// the entry would answer with.
struct ValueScan {
    std::optional<float> value;
    std::string_view message;
};

ValueScan scanValue(std::string_view text) {
    if (text.size() > kMaxLineLength) return {std::nullopt, "longer than a typed line can be"};
    const ScanResult scan = scanNumber(text, 0);
    switch (scan.status) {
        case ScanStatus::Overflow:
            return {std::nullopt, kOverflowMessage};
        case ScanStatus::TypeMismatch:
            return {std::nullopt, kTypeMismatchMessage};
        case ScanStatus::Ok:
            break;
    }
    if (scan.next != text.size()) return {std::nullopt, kRedoFromStart};
    return {scan.value, {}};
}

// The place of a named value in the request, or nothing for an unknown name.
std::optional<float>* slotOf(CalcRequest& request, std::string_view name) {
    for (const CalcInputName& input : kCalcInputs) {
        if (input.name == name) return &request.typed[static_cast<std::size_t>(input.value)];
    }
    if (name == kSecondFrequencyName) return &request.f2;
    if (name == kSecondCapacitanceName) return &request.c2;
    if (name == kLineImpedanceName) return &request.z0;
    if (name.starts_with(kTolerancePrefix)) {
        name.remove_prefix(kTolerancePrefix.size());
        for (const ReadingInfo& reading : kReadings) {
            if (reading.name == name) {
                return &request.tolerances[static_cast<std::size_t>(reading.reading)];
            }
        }
    }
    return nullptr;
}

std::string knownNames() {
    std::string names;
    for (const CalcInputName& input : kCalcInputs) names += std::string(input.name) + " ";
    names += std::string(kSecondFrequencyName) + " " + std::string(kSecondCapacitanceName) + " " +
             std::string(kFixtureName) + " " + std::string(kLineImpedanceName);
    for (const ReadingInfo& reading : kReadings) {
        names += " " + std::string(kTolerancePrefix) + std::string(reading.name);
    }
    return names;
}

// fixture=shunt or fixture=series; the error, or "".
std::string takeFixture(CalcRequest& request, std::string_view value) {
    if (request.fixture) return std::string(kFixtureName) + " is given twice";
    for (FixtureKind kind : {FixtureKind::Shunt, FixtureKind::Series}) {
        if (value == fixtureName(kind)) {
            request.fixture = kind;
            return {};
        }
    }
    return std::string(kFixtureName) + "=" + printable(value) +
           ": the fixtures are shunt and series";
}

// Takes one NAME=VALUE operand; the error, or "" when it is good.
std::string takeOperand(CalcRequest& request, const std::string& operand) {
    const std::size_t equals = operand.find('=');
    if (equals == std::string::npos) return "\"" + printable(operand) + "\" is not NAME=VALUE";
    const std::string_view name = std::string_view(operand).substr(0, equals);
    if (name == kFixtureName)
        return takeFixture(request, std::string_view(operand).substr(equals + 1));
    std::optional<float>* slot = slotOf(request, name);
    if (slot == nullptr) {
        return "unknown value name \"" + printable(name) + "\" (the names are " + knownNames() +
               ")";
    }
    if (slot->has_value()) return std::string(name) + " is given twice";
    const ValueScan scan = scanValue(std::string_view(operand).substr(equals + 1));
    if (!scan.value) return printable(operand) + ": " + std::string(scan.message);
    *slot = scan.value;
    return {};
}

// An option of the sweeps and the units; the error, or "".
std::string takeSweepOption(CalcRequest& request, const ScannedOption& option) {
    const std::string& argument = option.argument;
    switch (option.value) {
        case kSweep:
            if (request.sweeps.size() == kMostSweeps) {
                return "--sweep is given more than twice (the notch, and the second notch)";
            }
            request.sweeps.push_back(argument);
            break;
        case kSweepUnit:
            request.sweepUnit = frequencyUnitNamed(argument);
            if (!request.sweepUnit) {
                return "--sweep-unit=" + printable(argument) +
                       ": the units are Hz, kHz, MHz and GHz";
            }
            break;
        case kUnits:
            if (argument != "nH" && argument != "uH") {
                return "--units=" + printable(argument) + ": the units are nH and uH";
            }
            request.microhenries = argument == "uH";
            break;
        default:
            break;
    }
    return {};
}

// What the sweeps ask for and the values typed with them; the error, or "".
std::string checkSweeps(const CalcRequest& request) {
    const std::optional<float>& f = request.typed[static_cast<std::size_t>(InputValue::F)];
    const std::optional<float>& a = request.typed[static_cast<std::size_t>(InputValue::A)];
    if (request.sweeps.empty()) {
        if (request.sweepUnit) return "--sweep-unit without --sweep";
    } else if (f || a) {
        return std::string(f ? "f" : "A") +
               " and --sweep both give the notch (the sweep gives f and A)";
    }
    if (request.sweeps.size() == kMostSweeps) {
        if (request.f2) return "f2 and a second --sweep both give the second notch";
        if (!request.c2) return "a second --sweep needs C2, the capacitance of its notch";
    }
    if (request.z0 && !(*request.z0 > 0)) return "Z0 must be above 0 (the line's impedance, ohm)";
    return {};
}

}  // namespace

ParsedCalcArguments parseCalcArguments(std::span<const std::string> arguments) {
    ParsedCalcArguments parsed;
    CalcRequest& request = parsed.request;
    const OptionScan scan = scanOptions(arguments, kOptions);
    parsed.error = scan.error;
    if (!scan.error.empty()) return parsed;
    request.action = scan.action;
    for (const ScannedOption& option : scan.options) {
        if (option.value == kSettings) request.settingsFile = option.argument;
        request.json |= option.value == kJson;
        request.all |= option.value == kAll;
        parsed.error = takeSweepOption(request, option);
        if (!parsed.error.empty()) return parsed;
    }
    for (const std::string& operand : scan.operands) {
        parsed.error = takeOperand(request, operand);
        if (!parsed.error.empty()) return parsed;
    }
    parsed.error = checkSweeps(request);
    if (!parsed.error.empty()) return parsed;
    const bool secondNotch = request.f2 || request.sweeps.size() == kMostSweeps;
    if (secondNotch != request.c2.has_value()) {
        parsed.error = secondNotch ? "f2 needs C2, the capacitance of the second notch"
                                   : "C2 needs f2, the frequency of the second notch";
    }
    return parsed;
}

}  // namespace nelto
