// The calc command in-process: its lines for the worked examples, every fault with its message
// and status, its command-line grammar, bad values and names, the JSON read back, the settings
// file under the values, the measurement alone, the second notch, the pass limit and Ctrl+C.

#include "app/calc_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/measurement.h"
#include "tests/app/calc_run.h"

namespace {

using nelto::CalcCommandRun;
using nelto::testing::Calc;
using nelto::testing::lineOf;
using nelto::testing::words;
using Json = nlohmann::json;

// The number text of a name's line: the word after "= ".
std::string numberOf(const std::string& out, std::string_view name) {
    const std::string line = lineOf(out, name);
    // Skips the name and " = ": for "L = 2672.783 nH" that is 1 + 3 characters. The min keeps
    // substr in range when the line is missing; the result is then "", so comparing with "" checks
    // that a line is absent.
    std::istringstream in(line.substr(std::min(line.size(), name.size() + 3)));
    std::string word;
    in >> word;
    return word;
}

// The field text of a name's line, between the quotes after "field".
std::string fieldOf(const std::string& out, std::string_view name) {
    const std::string line = lineOf(out, name);
    // The blanks inside the quotes are kept, since the width and alignment of a field are part of
    // what the tests compare. A missing field gives "(no field)" instead of "", so it cannot pass
    // for an empty one.
    const std::size_t start = line.find("field \"");
    if (start == std::string::npos) return "(no field)";
    // The 7 is the length of the searched text: field, a blank and the opening quote.
    const std::size_t from = start + 7;
    return line.substr(from, line.find('"', from) - from);
}

// The note in parentheses at the end of a name's line.
std::string noteOf(const std::string& out, std::string_view name) {
    const std::string line = lineOf(out, name);
    // The note follows two blanks. With open at 10 and the line ending in "  (abc)", the size is
    // 17: the text starts at 13 and is 17 - 10 - 4 = 3 long, the 4 being the three opening
    // characters and the closing parenthesis.
    const std::size_t open = line.rfind("  (");
    if (open == std::string::npos || !line.ends_with(")")) return "";
    return line.substr(open + 3, line.size() - open - 4);
}

// Names each case of a parameterised test after its title.
struct ByTitle {
    // A template because Example and FaultCase both use it; a row type needs only a title.
    // GoogleTest makes test names from the titles, so within one suite they must be unique and
    // consist of letters and digits.
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.title;
    }
};

// The measured coil of the examples with its modification values.
constexpr std::string_view kCoil = "f=14.2 C=47 A=20 N=20 Di=10 l=15";

// The lines of values and results as the screen shows them: without what the bands, the
// tolerances, the turns to wind and the warnings add (tested on their own).
std::string screenLines(const std::string& out) {
    std::istringstream in(out);
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        for (const char* added : {"tolerances = ", "toroid_trim = ", "cyl_trim = ",
                                  "cyl_length_at_nearest_N = ", "warning = "}) {
            if (line.starts_with(added)) line.clear();
        }
        if (line.empty()) continue;
        lines += line.substr(0, line.find("  band ")) + "\n";
    }
    return lines;
}

TEST(CalcCommand, WritesOneLinePerValueAsTheScreenShowsIt) {
    const Calc calc;
    const CalcCommandRun run = calc.run("f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15");
    EXPECT_EQ(run.status, nelto::kCalcDone);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(screenLines(run.out),
              "f = 14.2 MHz              field \"  14.20\"\n"
              "C = 47 pF                 field \"   47.0\"\n"
              "Qc = 10000                field \"10000.0\"  (placeholder for 0)\n"
              "A = 20 dB                 field \"   20.0\"\n"
              "new_f = 7.1 MHz           field \"   7.10\"\n"
              "new_C = 47 pF             field \"   47.0\"\n"
              "N = 20                    field \"   20.0\"\n"
              "Di = 10 mm                field \"   10.0\"\n"
              "l = 15 mm                 field \"   15.0\"\n"
              "L = 2672.783 nH           field \" 2672.8\"\n"
              "Q = 86.59243              field \"   86.6\"\n"
              "X = 238.4696 ohm          field \"  238.5\"\n"
              "Rs = 2.753931 ohm         field \"   2.75\"\n"
              "Rp = 20.65241 kohm        field \"  20.65\"\n"
              "R_total = 2.777778 ohm\n"
              "Rc = 2.384696E-02 ohm\n"
              "modification = calculated\n"
              "L_new = 10691.13 nH       field \"10691.1\"\n"
              "toroid_N = 40             field \"   40.0\"\n"
              "toroid_dN = 20            field \" 20.0\"\n"
              "k = 1.32383               field \" 1.324\"\n"
              "iteration = converged\n"
              "passes = 155\n"
              "cyl_N = 66.74298          field \"   66.7\"\n"
              "cyl_dN = 46.74298         field \" 46.7\"\n"
              "new_l = 50.05724 mm       field \"   50.1\"\n");
}

// A command line and what some of its lines say: number text and field of named results.
struct Shown {
    // An empty field means that the field is not compared, as for R_total, whose line has none.
    std::string name, number, field;
};

// The rows below fill these members by position, so their order must match. arguments is a
// std::string so that a row can append to kCoil.
struct Example {
    const char* title;
    std::string arguments;
    std::vector<Shown> shown;
    std::string iteration;  // "" when the iteration does not run
    std::string passes;
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << e.title;
}

class CalcExamples : public testing::TestWithParam<Example> {};

TEST_P(CalcExamples, GiveTheWorkedFigures) {
    const Example& e = GetParam();
    // A new Calc for each row means no nelto.dat, so a value missing from the arguments starts at
    // 0.
    const CalcCommandRun run = Calc().run(e.arguments);
    EXPECT_EQ(run.status, nelto::kCalcDone) << run.err;
    for (const Shown& s : e.shown) {
        EXPECT_EQ(numberOf(run.out, s.name), s.number) << s.name << " in\n" << run.out;
        if (!s.field.empty()) {
            EXPECT_EQ(fieldOf(run.out, s.name), s.field) << s.name;
        }
    }
    // When no iteration is expected, both lookups must give "": the lines have to be absent, not
    // just say something else.
    EXPECT_EQ(lineOf(run.out, "iteration"),
              e.iteration.empty() ? "" : "iteration = " + e.iteration);
    EXPECT_EQ(numberOf(run.out, "passes"), e.passes);
}

// The rows differ in how the iteration ends. A target equal to the present coil converges in one
// pass, a far one drives the length negative, and a new_f of 0 uses up the ten million passes,
// which makes that row much longer than the others. Doubling the frequency quarters L to 668.1958,
// so toroid_dN is 20 / 2 - 20 = -10. A field starting with % holds a figure too wide for it:
// 5.3894E+17 appears as 5389.4E+14.
INSTANTIATE_TEST_SUITE_P(
    Figures, CalcExamples,
    testing::Values(Example{"SecondMeasurement",
                            "f=3.5 C=100 Qc=500 A=12 new_f=3.5 new_C=100 N=10 Di=10 l=10",
                            {{"L", "20677.7", "20677.7"},
                             {"X", "454.7274", "  454.7"},
                             {"R_total", "8.386246", ""},
                             {"Rs", "7.476791", "   7.48"},
                             {"Q", "60.81852", "   60.8"},
                             {"Rp", "27.66332", "  27.66"}},
                            "converged",
                            "1"},
                    Example{"SameTarget",
                            std::string(kCoil) + " new_f=14.2 new_C=47",
                            {{"L_new", "2672.783", " 2672.8"},
                             {"toroid_N", "20", "   20.0"},
                             {"cyl_N", "20", "   20.0"},
                             {"new_l", "15", "   15.0"}},
                            "converged",
                            "1"},
                    Example{"MoreCapacitance",
                            std::string(kCoil) + " new_f=14.2 new_C=100",
                            {{"L_new", "1256.208", " 1256.2"},
                             {"toroid_N", "13.71131", "   13.7"},
                             {"toroid_dN", "-6.288691", " -6.3"},
                             {"cyl_N", "11.16087", "   11.2"},
                             {"cyl_dN", "-8.839128", " -8.8"},
                             {"new_l", "8.370654", "    8.4"}},
                            "converged",
                            "21"},
                    Example{"DoubleFrequency",
                            std::string(kCoil) + " new_f=28.4 new_C=47",
                            {{"L_new", "668.1958", "  668.2"},
                             {"toroid_dN", "-10", "-10.0"},
                             {"cyl_N", "7.114761", "    7.1"},
                             {"cyl_dN", "-12.88524", "-12.9"},
                             {"new_l", "5.336071", "    5.3"}},
                            "converged",
                            "13"},
                    Example{"FlatSpiral",
                            "f=14.2 C=47 A=20 N=20 Di=10 l=0 new_f=7.1 new_C=47",
                            {{"k", ".3054991", " 0.305"},
                             {"cyl_N", "39.90709", "   39.9"},
                             {"new_l", "0", "    0.0"}},
                            "converged",
                            "55"},
                    Example{"FarTargetDiverges",
                            std::string(kCoil) + " new_f=100 new_C=470",
                            {{"L_new", "5.3894", "    5.4"}, {"toroid_N", ".8980868", "    0.9"}},
                            "diverged (the coil length went negative)",
                            "2"},
                    Example{
                        "ZeroNewFrequencyRunsToThePassLimit",
                        std::string(kCoil) + " new_f=0 new_C=47",
                        {{"new_f", ".000001", "   0.00"}, {"L_new", "5.3894E+17", "% 5389.4E+14"}},
                        "did not converge",
                        "10000000"},
                    Example{"AllZeroShowsThePlaceholdersAndSkipsTheModification",
                            "",
                            {{"f", ".000001", "   0.00"},
                             {"Qc", "10000", "10000.0"},
                             {"L", "2.533018E+25", "% 2533.0E+22"},
                             {"X", "1.591546E+17", "% 1591.5E+14"}},
                            "",
                            ""}),
    ByTitle());

// Tells "skipped", where an input holds the placeholder, from "not run", where the measurement
// itself faulted.
TEST(CalcCommand, SaysWhyTheModificationDidNotRun) {
    EXPECT_EQ(lineOf(Calc().run("f=0 C=47 A=20 new_f=7.1 new_C=47").out, "modification"),
              "modification = skipped (f, C, new_f or new_C holds the zero placeholder .000001)");
    // Here .000001 is typed, not substituted for a 0, and the result is the same: what counts is
    // the value held, not how it got there.
    EXPECT_EQ(lineOf(Calc().run("new_f=7.1 new_C=.000001 f=14.2 C=47").out, "modification"),
              "modification = skipped (f, C, new_f or new_C holds the zero placeholder .000001)");
    // The four values the skip depends on are ordinary here, so only the measurement can stop the
    // modification. 10^(1e-30/20) rounds to exactly 1, which leaves R_total a divisor of 0.
    const CalcCommandRun faulted = Calc().run("f=14.2 C=47 A=1e-30 new_f=7.1 new_C=47");
    EXPECT_EQ(lineOf(faulted.out, "modification"),
              "modification = not run (the measurement faulted)");
    EXPECT_EQ(lineOf(faulted.out, "L_new"), "");
}

// A command line that faults: one result with its note, the status and, where it matters, the
// state of the modification.
struct FaultCase {
    // result is the name of the line that must read "fault", and note is the text in parentheses
    // at its end. An empty modification means its line is not compared.
    const char* title;
    std::string arguments;
    std::string result;
    std::string note;
    std::string modification;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.title;
}

class CalcFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(CalcFaults, MarkTheResultWithItsFaultAndExitWithThree) {
    const FaultCase& c = GetParam();
    const CalcCommandRun run = Calc().run(c.arguments);
    EXPECT_EQ(run.status, nelto::kCalcFaulted) << run.out;
    EXPECT_EQ(numberOf(run.out, c.result), "fault") << run.out;
    EXPECT_EQ(noteOf(run.out, c.result), c.note);
    const std::string line = lineOf(run.out, c.result);
    // Results such as R_total have no field even when they are good, so the dashes are checked
    // only where the line shows one.
    if (line.find("field") != std::string::npos) {
        const std::string field = fieldOf(run.out, c.result);
        // The expected dashes take their number from the field itself, so this holds for fields of
        // different widths.
        EXPECT_EQ(field, std::string(field.size(), '-')) << "a marked field is all dashes";
    }
    if (!c.modification.empty()) {
        EXPECT_EQ(lineOf(run.out, "modification"), "modification = " + c.modification);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CalcFaults,
    testing::Values(
        FaultCase{"NotchTooShallow", "f=14.2 C=47 A=1e-30 new_f=7.1", "R_total",
                  "a divisor of exactly zero", "not run (the measurement faulted)"},
        FaultCase{"QFromTheFaultedRTotal", "f=14.2 C=47 A=1e-30", "Q",
                  "computed from a faulted result", ""},
        FaultCase{"InductanceBeyondTheRange", "f=1e-20 C=47 A=20", "L",
                  "a value beyond the 32-bit range", ""},
        FaultCase{"NegativeNewCapacitance", std::string(kCoil) + " new_f=7.1 new_C=-47", "toroid_N",
                  "a negative value under the square root", "faulted"},
        FaultCase{"NoCylinderAfterAFaultedModification",
                  std::string(kCoil) + " new_f=7.1 new_C=-47", "cyl_N",
                  "computed from a faulted result", "faulted"},
        FaultCase{"TinyTurnsNumber", "f=14.2 C=47 A=20 N=1e-20 Di=10 l=15 new_f=7.1 new_C=47", "k",
                  "a value beyond the 32-bit range", "faulted"},
        FaultCase{"RunawayFlatSpiral", "f=14.2 C=47 A=20 N=20 Di=10 l=0 new_f=100 new_C=470",
                  "new_l", "a value beyond the 32-bit range", "calculated"},
        FaultCase{"NegativeSelfCapacitance", "f=14.2 C=47 A=20 f2=9.5 C2=100 new_f=7.1 new_C=47",
                  "Cs", "inconsistent readings: they give a negative self-capacitance", ""},
        FaultCase{"SameNotchFrequency", "f=14.2 C=47 A=20 f2=14.2 C2=100 new_f=7.1 new_C=47", "L0",
                  "the two notches are at the same frequency", ""},
        FaultCase{"SameNotchCapacitance", "f=14.2 C=47 A=20 f2=9.8 C2=47 new_f=7.1 new_C=47",
                  "f_sr", "the two notches were measured with the same capacitance", ""},
        FaultCase{"NoFirstNotch", "f=0 C=47 A=20 f2=9.8 C2=100", "Cs",
                  "both notches need a frequency and a capacitance above 0", ""},
        FaultCase{"NoSelfCapacitanceNoSelfResonance", "f=2 C=25 A=20 f2=1 C2=100 new_f=2 new_C=25",
                  "f_sr", "a divisor of exactly zero", ""}),
    ByTitle());

// The arguments of RunawayFlatSpiral: the modification itself is calculated and the fault comes
// later, inside the iteration. The passes line must still be there, but its number is left open.
TEST(CalcCommand, AFaultedIterationSaysWhichFault) {
    const CalcCommandRun run = Calc().run("f=14.2 C=47 A=20 N=20 Di=10 l=0 new_f=100 new_C=470");
    EXPECT_EQ(lineOf(run.out, "iteration"),
              "iteration = faulted (a value beyond the 32-bit range)");
    EXPECT_NE(lineOf(run.out, "passes"), "");
}

// Bad arguments: nothing on standard output, the message and where to look on standard error.
struct BadArguments {
    // Kept as separate arguments, not one line, because a value may contain a blank and the count
    // of arguments matters for the duplicates.
    std::vector<std::string> arguments;
    std::string message;
};

TEST(CalcCommand, RefusesBadValuesAndNamesWithStatusTwo) {
    const std::string names =
        "(the names are f C Qc A new_f new_C N Di l f2 C2 fixture Z0 tol_f tol_C tol_A tol_Qc "
        "tol_new_f tol_new_C tol_N tol_Di tol_l)";
    const std::string tooLong = "f=" + std::string(256, '1');
    const BadArguments cases[] = {
        {{"f=abc"}, "f=abc: Redo from start"},
        {{"f=7.5 MHz"}, "f=7.5 MHz: Redo from start"},
        {{"f=1,5"}, "f=1,5: Redo from start"},
        {{"C=1.2.3"}, "C=1.2.3: Redo from start"},
        {{"A=4E38"}, "A=4E38: Overflow"},
        {{"Qc=1E400"}, "Qc=1E400: Overflow"},
        {{"N=12.0%"}, "N=12.0%: Type mismatch"},
        {{"N=40000%"}, "N=40000%: Type mismatch"},
        {{"f=1\x1b[2J"}, "f=1\\x1b[2J: Redo from start"},
        {{tooLong}, tooLong + ": longer than a typed line can be"},
        {{"F=1"}, "unknown value name \"F\" " + names},
        {{"old_N=1"}, "unknown value name \"old_N\" " + names},
        {{"=1"}, "unknown value name \"\" " + names},
        {{"tol_x=1"}, "unknown value name \"tol_x\" " + names},
        {{"tol_C=abc"}, "tol_C=abc: Redo from start"},
        {{"f"}, "\"f\" is not NAME=VALUE"},
        {{"--verbose"}, "unrecognized option '--verbose'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"--json=yes"}, "option '--json' doesn't allow an argument"},
        {{"--settings\x1b"}, "unrecognized option '--settings\\x1b'"},
        {{"f=1", "f=2"}, "f is given twice"},
        {{"--settings"}, "option '--settings' requires an argument"},
        {{"--settings="}, "option '--settings' requires an argument"},
        {{"--", "--json"}, "\"--json\" is not NAME=VALUE"},
        {{"f2=9.8"}, "f2 needs C2, the capacitance of the second notch"},
        {{"C2=100"}, "C2 needs f2, the frequency of the second notch"},
    };
    const Calc calc;
    for (const BadArguments& c : cases) {
        const CalcCommandRun run = calc.run(c.arguments);
        EXPECT_EQ(run.status, nelto::kCalcBadArgument) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(run.err, "nelto calc: " + c.message + "\nTry 'nelto calc --help'.\n");
    }
}

// The table covers the typed number forms: blanks inside the digits are dropped, d works as an
// exponent letter like E, and &H and & start hexadecimal and octal numbers. &17 is 8 + 7 = 15, and
// &HFFFF is -1 because such numbers are 16-bit and signed. Text without a number reads as 0, and
// so does 1E-50, which is too small for a 32-bit float. The last row is the largest float, still
// accepted and shown with seven digits.
TEST(CalcCommand, ReadsEachValueAsATypedEntryReadsIt) {
    // The coil length has no placeholder, so it shows what was read.
    const std::pair<std::string, std::string> cases[] = {
        {"1 000", "1000"},
        {" 7.5 ", "7.5"},
        {"- 5", "-5"},
        {"-.5", "-.5"},
        {"2.2d3", "2200"},
        {"2.2E+3", "2200"},
        {"&H1F", "31"},
        {"&17", "15"},
        {"&HFFFF", "-1"},
        {"12%", "12"},
        {"12 #", "12"},
        {"1e", "1"},
        {"e5", "0"},
        {"", "0"},
        {"1E-50", "0"},
        {"0.1", ".1"},
        {"3.4028235E+38", "3.402823E+38"},
    };
    const Calc calc;
    for (const auto& [value, number] : cases) {
        // The vector is spelled out to choose the overload that takes whole arguments; the other
        // one would split "1 000" at its blank.
        const CalcCommandRun run = calc.run(std::vector<std::string>{"l=" + value});
        EXPECT_EQ(run.err, "") << value;
        EXPECT_EQ(numberOf(run.out, "l"), number) << value;
    }
}

TEST(CalcCommand, StartsFromTheSettingsFileAndLetsTheArgumentsOverrideIt) {
    // The stored order differs from the output order: A (20) comes before Qc (500), and the eighth
    // value, 0, belongs to none of the names the command accepts.
    const Calc calc("14.2,47,20,500,7.1,47,20,0,10,15\r\n");
    const CalcCommandRun fromFile = calc.run("");
    EXPECT_EQ(fromFile.err, "");
    EXPECT_EQ(fieldOf(fromFile.out, "L"), " 2672.8");
    EXPECT_EQ(fieldOf(fromFile.out, "cyl_N"), "   66.7");

    // Only C and new_C are replaced, while f and Qc still come from the file. L falls to 2672.783
    // * 47 / 100 = 1256.2, but toroid_N stays 40: both capacitances are equal again, so L_new is
    // still four times L.
    const CalcCommandRun overridden = calc.run("C=100 new_C=100");
    EXPECT_EQ(numberOf(overridden.out, "f"), "14.2");
    EXPECT_EQ(numberOf(overridden.out, "C"), "100");
    EXPECT_EQ(numberOf(overridden.out, "Qc"), "500");
    EXPECT_EQ(fieldOf(overridden.out, "L"), " 1256.2");
    EXPECT_EQ(fieldOf(overridden.out, "toroid_N"), "   40.0");
    EXPECT_EQ(calc.run("").out, fromFile.out) << "the file is read, never written";

    // The four values fill f, C, A and Qc, and the other six count as 0. Running out of values is
    // no reason for a message, unlike the overflow in the next test.
    calc.write("other.dat", "3.5,100,12,500\r\n");
    const CalcCommandRun other = calc.run("--settings other.dat new_f=3.5 new_C=100");
    EXPECT_EQ(other.err, "") << "a short file is taken as at start, without a word";
    EXPECT_EQ(fieldOf(other.out, "L"), "20677.7");
    EXPECT_EQ(numberOf(other.out, "N"), "10") << "the placeholder of a missing turns number";
    // Covers the joined --settings= form with an absolute path. Separate arguments keep the path
    // whole even if the scratch directory has a blank in its name.
    const CalcCommandRun absolute = calc.run(
        {"--settings=" + (calc.path() / "other.dat").string(), "--json", "new_f=3.5", "new_C=100"});
    EXPECT_EQ(Json::parse(absolute.out)["inputs"]["C"]["value"], 100);
}

TEST(CalcCommand, SaysWhatASettingsFileHeldThatCouldNotBeUsedAndGoesOnWithZeros) {
    const Calc calc;
    calc.write("big.dat", "14.2,47,1E39,500\r\n");
    const CalcCommandRun overflow = calc.run("--settings big.dat new_f=7.1 new_C=47");
    EXPECT_EQ(overflow.status, nelto::kCalcDone);
    EXPECT_EQ(overflow.err,
              "nelto calc: big.dat: Overflow (2 values read; the others are 0 where not given)\n");
    EXPECT_EQ(numberOf(overflow.out, "C"), "47");
    EXPECT_EQ(numberOf(overflow.out, "Qc"), "10000");
    EXPECT_EQ(calc.run("f=14.2").err, "") << "no nelto.dat is the first start, not a fault";
}

TEST(CalcCommand, ANamedSettingsFileThatCannotBeReadIsAnError) {
    const Calc calc;
    std::filesystem::create_directory(calc.path() / "dir.dat");
    const std::pair<std::string, std::string> cases[] = {
        {"--settings no-such.dat f=14.2", "nelto calc: no-such.dat: File not found\n"},
        {"--settings dir.dat f=14.2", "nelto calc: dir.dat: is a directory\n"},
        {"--settings . --json", "nelto calc: .: is a directory\n"},
        {"--settings=\x1b[2J", "nelto calc: \\x1b[2J: File not found\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const CalcCommandRun run = calc.run(words(arguments));
        EXPECT_EQ(run.status, nelto::kCalcFailed) << arguments;
        EXPECT_EQ(run.err, message) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

TEST(CalcCommand, TakesItsOptionsAsNeltoDoes) {
    const Calc calc;
    calc.write("a.dat", "3.5,100,12,500\r\n");
    calc.write("b.dat", "14.2,47,20\r\n");
    // Abbreviations, either order, the last --settings, "--" before the operands.
    const CalcCommandRun run = calc.run("--js --settings a.dat -- --settings=b.dat");
    EXPECT_EQ(run.status, nelto::kCalcBadArgument) << "after --, an option is an operand";
    for (const char* arguments :
         {"--sett a.dat --settings=b.dat --js", "C=47 --json --settings=b.dat --json",
          "--settings=a.dat --json --settings b.dat -- A=20"}) {
        const CalcCommandRun good = calc.run(arguments);
        EXPECT_EQ(good.status, nelto::kCalcDone) << arguments << ": " << good.err;
        const Json json = Json::parse(good.out);
        EXPECT_EQ(json["settings"]["file"], "b.dat") << arguments;
        EXPECT_EQ(json["results"]["L"]["field"], " 2672.8") << arguments;
    }
    const CalcCommandRun version = calc.run("-V");
    EXPECT_EQ(version.status, nelto::kCalcDone);
    EXPECT_TRUE(version.out.starts_with("nelto ")) << version.out;
    EXPECT_EQ(calc.run("--version").out, version.out);
    EXPECT_EQ(calc.run("-h").out, calc.run("--he").out);
}

TEST(CalcCommand, WithoutTheModificationsValuesReportsTheMeasurementAlone) {
    const Calc calc;
    const CalcCommandRun alone = calc.run("f=14.2 C=47 Qc=0 A=20");
    EXPECT_EQ(alone.status, nelto::kCalcDone);
    EXPECT_EQ(fieldOf(alone.out, "L"), " 2672.8");
    EXPECT_EQ(lineOf(alone.out, "modification"),
              "modification = not asked (new_f, new_C, N, Di and l are 0; --all calculates it "
              "anyway)");
    for (const char* name : {"L_new", "toroid_N", "k", "iteration", "passes", "cyl_N"}) {
        EXPECT_EQ(lineOf(alone.out, name), "") << name;
    }
    const Json json = Json::parse(calc.run("f=14.2 C=47 Qc=0 A=20 --json").out);
    EXPECT_EQ(json["modification"], "not asked");
    EXPECT_EQ(json["iteration"], "not run");
    EXPECT_EQ(json["passes"], 0);
    EXPECT_FALSE(json["results"].contains("L_new"));

    // --all: what the screen calculates at start, placeholders and the endless iteration.
    const CalcCommandRun all = calc.run("f=14.2 C=47 Qc=0 A=20 --all");
    EXPECT_EQ(lineOf(all.out, "modification"), "modification = calculated");
    EXPECT_EQ(numberOf(all.out, "new_f"), ".000001");
    EXPECT_EQ(numberOf(all.out, "N"), "10");
    EXPECT_EQ(lineOf(all.out, "iteration"), "iteration = did not converge");

    // Any one of the five values asks for the modification, from the file too.
    EXPECT_EQ(lineOf(calc.run("f=14.2 C=47 A=20 l=15").out, "iteration"),
              "iteration = did not converge");
    calc.write("nelto.dat", "14.2,47,20,0,7.1,47,0,0,0,0\r\n");
    EXPECT_EQ(lineOf(calc.run("").out, "iteration"), "iteration = converged");
}

TEST(CalcCommand, JsonHoldsTheInputsResultsFaultsAndTheIteration) {
    const Calc calc;
    const std::string arguments = "f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15";
    const CalcCommandRun run = calc.run(arguments + " --json");
    EXPECT_EQ(run.status, nelto::kCalcDone);
    const Json json = Json::parse(run.out);
    // The lines say nothing about a missing nelto.dat, but the JSON reports it, so a reader can
    // tell zeros from stored values.
    EXPECT_EQ(json["settings"]["file"], "nelto.dat");
    EXPECT_EQ(json["settings"]["fault"], "File not found");
    EXPECT_EQ(json["settings"]["values_read"], 0);

    const Json& qc = json["inputs"]["Qc"];
    EXPECT_EQ(qc["value"], 10000);
    EXPECT_EQ(qc["text"], "10000");
    EXPECT_EQ(qc["field"], "10000.0");
    EXPECT_EQ(qc["placeholder"], true);
    EXPECT_EQ(json["inputs"]["f"]["placeholder"], false);
    EXPECT_EQ(json["inputs"]["l"]["unit"], "mm");
    // Nine, because f2 and C2 were not given.
    EXPECT_EQ(json["inputs"].size(), 9U);

    // The values read back as the very floats the calculation stored.
    nelto::CoilInputs in;
    in.f = 14.2f;
    in.c = 47;
    in.a = 20;
    const nelto::MeasurementResults m = nelto::calculateMeasurement(in).results;
    const Json& results = json["results"];
    // Compares floats exactly, so value must carry enough digits to read back as the same 32-bit
    // number. The seven digits of text are for display and need not do that.
    EXPECT_EQ(results["L"]["value"].get<float>(), *m.l);
    EXPECT_EQ(results["Rc"]["value"].get<float>(), *m.rc);
    EXPECT_EQ(results["L"]["text"], "2672.783");
    EXPECT_EQ(results["L"]["unit"], "nH");
    EXPECT_EQ(results["L"]["field"], " 2672.8");
    // A result without a field has no such key at all, not an empty or null one.
    EXPECT_FALSE(results["R_total"].contains("field"));
    EXPECT_EQ(results["toroid_dN"]["field"], " 20.0");
    EXPECT_EQ(results["cyl_N"]["text"], "66.74298");

    EXPECT_EQ(json["faults"], Json::array());
    EXPECT_EQ(json["modification"], "calculated");
    EXPECT_EQ(json["iteration"], "converged");
    EXPECT_EQ(json["passes"], 155);
    EXPECT_EQ(json["converged"], true);

    // The same figures as the lines.
    const std::string lines = calc.run(arguments).out;
    // Ties the two output forms together: each result in the JSON must have a line with the same
    // number text, so a result added to only one of them fails here.
    for (const auto& [name, result] : results.items()) {
        EXPECT_EQ(numberOf(lines, name), result["text"].get<std::string>()) << name;
    }
}

TEST(CalcCommand, JsonMarksFaultedResultsAndListsTheFaults) {
    const CalcCommandRun run = Calc().run("f=14.2 C=47 A=1e-30 f2=9.5 C2=100 new_f=7.1 --json");
    EXPECT_EQ(run.status, nelto::kCalcFaulted);
    const Json json = Json::parse(run.out);
    const Json& rTotal = json["results"]["R_total"];
    EXPECT_TRUE(rTotal["value"].is_null());
    EXPECT_TRUE(rTotal["text"].is_null());
    EXPECT_EQ(rTotal["fault"], "a divisor of exactly zero");
    EXPECT_EQ(json["results"]["Q"]["field"], "-------");
    EXPECT_FALSE(json["results"].contains("L_new"));
    std::vector<std::string> faulted;
    for (const Json& fault : json["faults"]) faulted.push_back(fault["result"].get<std::string>());
    EXPECT_EQ(faulted, (std::vector<std::string>{"Q", "Rs", "Rp", "R_total", "Cs", "L0", "f_sr"}));
    EXPECT_EQ(json["faults"][4]["fault"],
              "inconsistent readings: they give a negative self-capacitance");
    EXPECT_EQ(json["modification"], "not run");
    EXPECT_EQ(json["iteration"], "not run");
    EXPECT_EQ(json["passes"], 0);
    EXPECT_EQ(json["converged"], false);
}

TEST(CalcCommand, JsonEscapesWhatItQuotes) {
    const Calc calc;
    const std::string name = "a\"b\\c\x01\x7f\xff\xc3\xa9\xc2\x9b.dat";
    calc.write(name, "14.2,47,20\r\n");
    const CalcCommandRun run = calc.run({"--json", "--settings", name});
    Json json;
    ASSERT_NO_THROW(json = Json::parse(run.out)) << run.out;
    EXPECT_EQ(json["settings"]["file"], "a\"b\\c\x01\x7f\xef\xbf\xbd\xc3\xa9\xc2\x9b.dat")
        << "valid UTF-8 stays, a stray byte becomes U+FFFD";
    EXPECT_NE(run.out.find(R"("a\"b\\c\u0001\u007f\ufffdé\u009b.dat")"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err.find_first_of("\x01\x7f\x1b"), std::string::npos) << run.err;
}

TEST(CalcCommand, SecondNotchGivesTheSelfCapacitanceWorkedOutByHand) {
    // 10 MHz with 100 pF and 20 MHz with 22 pF: Cs = (400 * 22 - 100 * 100) / (100 - 400) = 4 pF,
    // L0 = 10^9 / (4 pi^2 100 (100 + 4)) nH and f_sr = 10 sqrt(104 / 4) MHz.
    const CalcCommandRun exact = Calc().run("f=10 C=100 A=20 f2=20 C2=22 new_f=10 new_C=100");
    EXPECT_EQ(exact.status, nelto::kCalcDone) << exact.out;
    EXPECT_EQ(lineOf(exact.out, "Cs"), "Cs = 4 pF");
    EXPECT_EQ(lineOf(exact.out, "L0"), "L0 = 2435.594 nH");
    EXPECT_EQ(lineOf(exact.out, "f_sr"), "f_sr = 50.9902 MHz");
    EXPECT_EQ(lineOf(exact.out, "f2"), "f2 = 20 MHz");
    EXPECT_EQ(lineOf(exact.out, "C2"), "C2 = 22 pF");
    // 14.2 MHz with 47 pF and 9.8 MHz with 100 pF: Cs = 126.92 / 105.6 = 1.2019 pF.
    const CalcCommandRun bench = Calc().run("f=14.2 C=47 A=20 f2=9.8 C2=100 new_f=7.1 new_C=47");
    EXPECT_EQ(numberOf(bench.out, "Cs"), "1.2019");
    EXPECT_EQ(numberOf(bench.out, "L0"), "2606.138");
    EXPECT_EQ(numberOf(bench.out, "f_sr"), "89.9262");
    // L counts the 47 pF as the whole capacitance. L0 adds the 1.2019 pF of the coil itself and so
    // comes out lower, 2606.138 against 2672.783.
    EXPECT_EQ(numberOf(bench.out, "L"), "2672.783") << "the measurement is unchanged";
    EXPECT_EQ(lineOf(Calc().run("f=14.2 C=47 new_f=7.1 new_C=47").out, "Cs"), "")
        << "only with a second notch";
}

TEST(CalcCommand, CtrlCStopsTheIterationWithStatus130AndNoResults) {
    // A new_f of 0 makes the iteration run for millions of passes, long enough for the callback to
    // be asked several times. It answers true on the third look, and the final count of 3 shows
    // that it is not asked again afterwards.
    int looks = 0;
    const CalcCommandRun run = Calc().run(words(std::string(kCoil) + " new_f=0 new_C=47"),
                                          [&looks] { return ++looks == 3; });
    EXPECT_EQ(run.status, nelto::kCalcInterrupted);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "nelto calc: interrupted\n");
    EXPECT_EQ(looks, 3) << "asked between bursts of passes, and stopped at once";

    // With new_f missing there is no iteration to interrupt, yet the run must still end as
    // interrupted, so the callback has to be asked outside the passes too.
    const CalcCommandRun early = Calc().run(words("f=14.2"), [] { return true; });
    EXPECT_EQ(early.status, nelto::kCalcInterrupted);
    EXPECT_EQ(early.out, "");
}

TEST(CalcCommand, HelpListsTheValuesAndAnExample) {
    const CalcCommandRun run = Calc().run("--help");
    EXPECT_EQ(run.status, nelto::kCalcDone);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("Usage: nelto calc [OPTION]... [NAME=VALUE]..."));
    for (const char* name :
         {" f ", " C ", " Qc ", " A ", "new_f", "new_C", " N ", " Di ", " l ", "f2 C2",
          "--settings FILE", "--json", "--all", "--version", "Example: nelto calc "}) {
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
    }
    // Every exit status, and no line wider than an 80-column terminal can show without a wrap.
    for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  130 "}) {
        EXPECT_NE(run.out.find(status), std::string::npos) << status;
    }
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79U) << line;
}

}  // namespace
