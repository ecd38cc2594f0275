// nelto calc --sweep, in-process, on files made from the circuit of the measurement
// (tests/support/sweep_files.h): at 10, 50 and 100 kHz steps with the notch between two samples,
// in each format and unit, with 0.05 dB of noise, f within 0.01 %, A within 0.1 dB and L within
// 1 % of the circuit; the warnings; the second notch giving the coil's own capacitance; malformed
// files with their messages; a file without an option line; the series fixture; Z0; the units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc_command.h"
#include "tests/app/calc_run.h"
#include "tests/support/sweep_files.h"

namespace {

using nelto::CalcCommandRun;
using nelto::testing::Calc;
using nelto::testing::lineOf;
using nelto::testing::SweepCircuit;
using nelto::testing::SweepPoint;
using nelto::testing::words;
using Json = nlohmann::json;

// The codes of the warnings of a JSON report.
std::vector<std::string> warningCodes(const Json& json) {
    std::vector<std::string> codes;
    for (const Json& w : json["warnings"]) codes.push_back(w["code"].get<std::string>());
    return codes;
}

bool has(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The coil of the worked measurement, 2672.8 nH with 47 pF: a 20 dB notch at 14.19999 MHz.
const SweepCircuit kCoil{};

// A sweep of the coil from 12 to 16.5 MHz, 3.7 kHz off the step's grid.
std::vector<SweepPoint> coilSweep(double step, double noiseDb = 0.05,
                                  const SweepCircuit& c = kCoil) {
    return nelto::testing::sweepOf(c, 12e6 + 3.7e3, 16.5e6, step, noiseDb);
}

// A file as an analyser writes it, under the name that says its kind.
struct Format {
    const char* name;
    const char* file;
    std::string (*write)(const std::vector<SweepPoint>&);
    bool onePort = false;
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.name;
}

const Format kFormats[] = {
    {"TouchstoneDbMHz", "coil.s2p",
     [](const auto& p) { return nelto::testing::touchstone1(p, 2, "MHz", "DB"); }},
    {"TouchstoneMaHz", "coil.s2p",
     [](const auto& p) { return nelto::testing::touchstone1(p, 2, "Hz", "MA"); }},
    {"TouchstoneRiKHz", "COIL.S2P",
     [](const auto& p) { return nelto::testing::touchstone1(p, 2, "kHz", "RI"); }},
    {"TouchstoneMaGHzWithoutOptionLine", "coil.s2p",
     [](const auto& p) { return nelto::testing::touchstone1(p, 2, "GHz", "MA", 50, false); }},
    {"TouchstoneTwoDbGHz", "coil.s2p",
     [](const auto& p) { return nelto::testing::touchstone2(p, "GHz", "DB"); }},
    {"TouchstoneTwoRiMHz", "coil.ts",
     [](const auto& p) { return nelto::testing::touchstone2(p, "MHz", "RI"); }},
    {"OnePortRiMHz", "coil.s1p",
     [](const auto& p) { return nelto::testing::touchstone1(p, 1, "MHz", "RI"); }, true},
    {"OnePortDbHz", "coil.s1p",
     [](const auto& p) { return nelto::testing::touchstone1(p, 1, "Hz", "DB"); }, true},
    {"ColumnsSemicolonDecimalCommaMHz", "coil.csv",
     [](const auto& p) { return nelto::testing::columns(p, "MHz", ';', true); }},
    {"ColumnsCommaHz", "coil.csv",
     [](const auto& p) { return nelto::testing::columns(p, "Hz", ','); }},
    {"ColumnsTabKHz", "trace.txt",
     [](const auto& p) { return nelto::testing::columns(p, "kHz", '\t'); }},
    {"ColumnsBlanksGHz", "trace.dat",
     [](const auto& p) { return nelto::testing::columns(p, "GHz", ' '); }},
};

class SweepFormats : public testing::TestWithParam<Format> {};

TEST_P(SweepFormats, GiveTheCircuitsNotchAtEachStep) {
    const Format& format = GetParam();
    const double f0 = kCoil.resonanceHz();
    for (const double step : {10e3, 50e3, 100e3}) {
        // A one-port's S11 sits near -0.89 at the notch, where 0.05 dB on it is ten times as
        // much on the depth: it is given 0.05 dB at the finest step, 0.02 dB at the others.
        const double noise = format.onePort && step > 10e3 ? 0.02 : 0.05;
        const std::vector<SweepPoint> points =
            format.onePort
                ? nelto::testing::ownReflectionOf(kCoil, 12e6 + 3.7e3, 16.5e6, step, noise)
                : coilSweep(step, noise);
        const Calc calc;
        calc.write(format.file, format.write(points));
        const Json json = calc.json(std::string("--sweep ") + format.file + " C=47");
        ASSERT_TRUE(json.contains("sweep")) << step;
        const Json& sweep = json["sweep"];
        EXPECT_EQ(sweep["samples"], points.size());
        EXPECT_NEAR(sweep["f"].get<double>() * 1e6, f0, f0 * 1e-4) << step;
        EXPECT_NEAR(sweep["A"].get<double>(), kCoil.depthDb(), 0.1) << step;
        EXPECT_NEAR(sweep["L"].get<double>(), kCoil.henries * 1e9, kCoil.henries * 1e9 * 0.01);
        EXPECT_NEAR(sweep["R"].get<double>(), kCoil.ohms, kCoil.ohms * 0.02) << step;
        // The sweep fills f and A, and the measurement is calculated from them.
        EXPECT_EQ(json["inputs"]["f"]["value"], sweep["f"]);
        EXPECT_EQ(json["inputs"]["A"]["value"], sweep["A"]);
        EXPECT_NEAR(json["results"]["L"]["value"].get<double>(), kCoil.henries * 1e9,
                    kCoil.henries * 1e9 * 0.01);
        EXPECT_NEAR(json["results"]["R_total"]["value"].get<double>(), sweep["R"].get<double>(),
                    sweep["R"].get<double>() * 1e-5);
        EXPECT_EQ(has(warningCodes(json), "under-sampled"), sweep["in_notch"].get<int>() < 5);
        EXPECT_FALSE(has(warningCodes(json), "poor-fit")) << step;
        EXPECT_FALSE(has(warningCodes(json), "notch-at-edge")) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SweepFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& row) {
                             return std::string(row.param.name);
                         });

TEST(CalcSweep, WritesTheFitsFiguresAndWhereTheInputsCameFrom) {
    const Calc calc;
    calc.write("coil.s2p", nelto::testing::touchstone1(coilSweep(10e3), 2, "MHz", "DB"));
    const CalcCommandRun run = calc.run("--sweep coil.s2p C=47 Qc=0");
    ASSERT_EQ(run.status, nelto::kCalcDone) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lineOf(run.out, "sweep"),
              "sweep = coil.s2p  (touchstone-1, S21, MHz S DB R 50, 451 samples)");
    for (const char* name : {"sweep_f", "sweep_A", "sweep_L", "sweep_R", "sweep_offset",
                             "sweep_residual", "sweep_in_notch"}) {
        EXPECT_NE(lineOf(run.out, name), "") << name;
    }
    EXPECT_TRUE(lineOf(run.out, "f").ends_with("  (from coil.s2p)")) << lineOf(run.out, "f");
    EXPECT_TRUE(lineOf(run.out, "A").ends_with("  (from coil.s2p)"));
    EXPECT_EQ(lineOf(run.out, "fixture"), "") << "the shunt fixture on 50 ohm goes without a word";
    EXPECT_EQ(lineOf(run.out, "warning"), "");
    const Json json = calc.json("--sweep coil.s2p C=47 Qc=0");
    EXPECT_EQ(json["sweep"]["format"], "touchstone-1");
    EXPECT_EQ(json["sweep"]["parameter"], "S21");
    EXPECT_EQ(json["sweep"]["units"]["L"], "nH");
    EXPECT_EQ(json["fixture"]["kind"], "shunt");
    EXPECT_EQ(json["fixture"]["z0"], 50);
    EXPECT_EQ(json["warnings"], Json::array());
    EXPECT_NEAR(json["sweep"]["residual_db"].get<double>(), 0.05, 0.01);
}

TEST(CalcSweep, ACoarseSweepOfASharpNotchIsUnderSampled) {
    // A coil of Q 400: a 33 dB notch 37 kHz wide 3 dB above its bottom, swept in 100 kHz steps.
    SweepCircuit sharp = kCoil;
    sharp.ohms = 0.6;
    const Calc calc;
    calc.write("sharp.s2p",
               nelto::testing::touchstone1(coilSweep(100e3, 0.05, sharp), 2, "MHz", "DB"));
    const Json json = calc.json("--sweep sharp.s2p C=47");
    EXPECT_LT(json["sweep"]["in_notch"].get<int>(), 5);
    EXPECT_EQ(warningCodes(json), std::vector<std::string>{"under-sampled"});
    EXPECT_EQ(json["warnings"][0]["source"], "sweep");
    const std::string message = json["warnings"][0]["text"].get<std::string>();
    EXPECT_TRUE(message.starts_with("sharp.s2p: only ")) << message;
    EXPECT_NE(message.find(" in steps of at most 7."), std::string::npos) << message;
    const CalcCommandRun text = calc.run("--sweep sharp.s2p C=47");
    EXPECT_EQ(lineOf(text.out, "warning"), "warning = under-sampled: " + message);
    EXPECT_EQ(text.status, nelto::kCalcDone) << "a warning is no fault";
}

TEST(CalcSweep, ANotchAtTheEndOfTheSweepIsAtTheEdge) {
    const double f0 = kCoil.resonanceHz();
    const Calc calc;
    calc.write("low.csv", nelto::testing::columns(
                              nelto::testing::sweepOf(kCoil, f0 + 3e3, f0 + 2e6, 20e3, 0.05), "MHz",
                              ';', true));
    EXPECT_TRUE(has(warningCodes(calc.json("--sweep low.csv C=47")), "notch-at-edge"));
    calc.write("high.csv", nelto::testing::columns(
                               nelto::testing::sweepOf(kCoil, f0 - 2e6, f0 - 3e3, 20e3, 0.05),
                               "MHz", ';', true));
    EXPECT_TRUE(has(warningCodes(calc.json("--sweep high.csv C=47")), "notch-at-edge"));
}

TEST(CalcSweep, ASweepOfAnotherFixtureFitsPoorly) {
    SweepCircuit trap = kCoil;
    trap.series = true;
    trap.ohms = 20000;
    const Calc calc;
    calc.write("trap.s2p",
               nelto::testing::touchstone1(coilSweep(20e3, 0.05, trap), 2, "MHz", "DB"));
    const Json shunt = calc.json("--sweep trap.s2p C=47");
    EXPECT_TRUE(has(warningCodes(shunt), "poor-fit")) << shunt["sweep"]["residual_db"];
    const Json series = calc.json("--sweep trap.s2p C=47 fixture=series");
    EXPECT_EQ(warningCodes(series), std::vector<std::string>{});
}

TEST(CalcSweep, ASeriesFixtureFileGivesTheTrapsResistance) {
    SweepCircuit trap = kCoil;
    trap.series = true;
    trap.ohms = 20000;
    const Calc calc;
    calc.write("trap.csv", nelto::testing::columns(coilSweep(10e3, 0.05, trap), "MHz", ','));
    const Json json = calc.json("--sweep trap.csv C=47 Qc=0 fixture=series");
    EXPECT_NEAR(json["sweep"]["f"].get<double>() * 1e6, trap.resonanceHz(),
                trap.resonanceHz() * 1e-4);
    EXPECT_NEAR(json["sweep"]["A"].get<double>(), trap.depthDb(), 0.1);
    EXPECT_NEAR(json["sweep"]["R"].get<double>(), 20000, 20000 * 0.01);
    EXPECT_NEAR(json["results"]["R_total"]["value"].get<double>(), 20000, 20000 * 0.01);
    EXPECT_EQ(json["fixture"]["kind"], "series");
    // Q = Rp / X, the capacitor's X Qc (Qc 10000) taken out of R total.
    const double x = 1 / (2 * std::numbers::pi * trap.resonanceHz() * 47e-12);
    const double rp = 1 / (1 / 20000.0 - 1 / (x * 10000));
    EXPECT_NEAR(json["results"]["Q"]["value"].get<double>(), rp / x, rp / x * 0.01);
    EXPECT_EQ(lineOf(calc.run("--sweep trap.csv C=47 fixture=series").out, "fixture"),
              "fixture = series  (Z0 50 ohm)");
}

TEST(CalcSweep, AnUncalibratedTouchstoneLineIsADoubtButAnAnalysersLevelIsNot) {
    std::vector<SweepPoint> points = coilSweep(10e3);
    for (SweepPoint& p : points) p.s21 *= std::pow(10.0, -3.0 / 20);
    const Calc calc;
    calc.write("loss.s2p", nelto::testing::touchstone1(points, 2, "MHz", "DB"));
    const Json json = calc.json("--sweep loss.s2p C=47");
    EXPECT_NEAR(json["sweep"]["offset_db"].get<double>(), -3, 0.02);
    EXPECT_NEAR(json["sweep"]["A"].get<double>(), kCoil.depthDb(), 0.1);
    EXPECT_EQ(warningCodes(json), std::vector<std::string>{"large-offset"});
    calc.write("loss.csv", nelto::testing::columns(points, "MHz", ';', true));
    EXPECT_EQ(warningCodes(calc.json("--sweep loss.csv C=47")), std::vector<std::string>{});
}

TEST(CalcSweep, TheSecondNotchGivesTheCoilsOwnCapacitance) {
    // The coil with 3 pF of its own across it, measured with 47 pF and with 100 pF.
    SweepCircuit first = kCoil;
    first.selfFarads = 3e-12;
    SweepCircuit second = first;
    second.farads = 100e-12;
    const Calc calc;
    calc.write("first.s2p",
               nelto::testing::touchstone1(
                   nelto::testing::sweepOf(first, 11e6 + 3.7e3, 16e6, 10e3, 0.05), 2, "MHz", "DB"));
    calc.write("second.s2p", nelto::testing::touchstone1(
                                 nelto::testing::sweepOf(second, 7.5e6 + 3.7e3, 11.5e6, 10e3, 0.05),
                                 2, "MHz", "DB"));
    const Json json = calc.json("--sweep first.s2p --sweep second.s2p C=47 C2=100");
    ASSERT_TRUE(json.contains("sweep2"));
    EXPECT_NEAR(json["sweep2"]["f"].get<double>() * 1e6, second.resonanceHz(),
                second.resonanceHz() * 1e-4);
    EXPECT_EQ(json["inputs"]["f2"]["value"], json["sweep2"]["f"]);
    EXPECT_NEAR(json["results"]["Cs"]["value"].get<double>(), 3, 0.03);
    EXPECT_NEAR(json["results"]["L0"]["value"].get<double>(), first.henries * 1e9,
                first.henries * 1e9 * 0.01);
    const CalcCommandRun text = calc.run("--sweep first.s2p --sweep second.s2p C=47 C2=100");
    EXPECT_NE(lineOf(text.out, "sweep2_f"), "");
    EXPECT_TRUE(lineOf(text.out, "f2").ends_with("(from second.s2p)")) << lineOf(text.out, "f2");
}

TEST(CalcSweep, AFileWithoutAnOptionLineIsReadWithTheDefaults) {
    const Calc calc;
    calc.write("bare.s2p", nelto::testing::touchstone1(coilSweep(20e3), 2, "GHz", "MA", 50, false));
    const Json json = calc.json("--sweep bare.s2p C=47");
    EXPECT_EQ(json["sweep"]["options"], "GHz S MA R 50");
    EXPECT_EQ(json["sweep"]["option_line"], false);
    EXPECT_NEAR(json["sweep"]["f"].get<double>() * 1e6, kCoil.resonanceHz(),
                kCoil.resonanceHz() * 1e-4);
    // The same numbers in MHz, where the file names no unit and --sweep-unit does.
    std::vector<SweepPoint> points = coilSweep(20e3);
    for (SweepPoint& p : points) p.hz *= 1e3;  // written in GHz, read in MHz
    calc.write("mhz.s2p", nelto::testing::touchstone1(points, 2, "GHz", "MA", 50, false));
    const Json given = calc.json("--sweep mhz.s2p --sweep-unit MHz C=47");
    EXPECT_NEAR(given["sweep"]["f"].get<double>() * 1e6, kCoil.resonanceHz(),
                kCoil.resonanceHz() * 1e-4);
}

TEST(CalcSweep, TheFilesReferenceIsTheFixturesLineUnlessZ0IsGiven) {
    SweepCircuit on75 = kCoil;
    on75.z0 = 75;
    const Calc calc;
    calc.write("coil75.s2p",
               nelto::testing::touchstone1(coilSweep(10e3, 0.05, on75), 2, "MHz", "RI", 75));
    const Json json = calc.json("--sweep coil75.s2p C=47");
    EXPECT_EQ(json["fixture"]["z0"], 75);
    EXPECT_NEAR(json["sweep"]["A"].get<double>(), on75.depthDb(), 0.1);
    EXPECT_NEAR(json["results"]["R_total"]["value"].get<double>(), on75.ohms, on75.ohms * 0.02);
    const Json given = calc.json("--sweep coil75.s2p C=47 Z0=50");
    EXPECT_EQ(given["fixture"]["z0"], 50);
    EXPECT_EQ(given["sweep"]["fixture"]["z0"], 50);
}

TEST(CalcSweep, TheUnitsOfTheLinesMayBeMicrohenriesButTheJsonStaysInNanohenries) {
    const Calc calc;
    calc.write("coil.s2p", nelto::testing::touchstone1(coilSweep(10e3), 2, "MHz", "DB"));
    const CalcCommandRun uh = calc.run("--sweep coil.s2p C=47 --units uH f2=9.8 C2=100");
    const CalcCommandRun nh = calc.run("--sweep coil.s2p C=47 --units nH f2=9.8 C2=100");
    ASSERT_EQ(uh.status, nelto::kCalcDone) << uh.err;
    EXPECT_TRUE(lineOf(uh.out, "L").starts_with("L = 2.67")) << lineOf(uh.out, "L");
    EXPECT_NE(lineOf(uh.out, "L").find(" uH "), std::string::npos);
    EXPECT_NE(lineOf(uh.out, "L").find("field \" 2672."), std::string::npos)
        << "the field is the screen's";
    EXPECT_TRUE(lineOf(uh.out, "sweep_L").ends_with(" uH"));
    EXPECT_TRUE(lineOf(uh.out, "L0").ends_with(" uH"));
    EXPECT_TRUE(lineOf(nh.out, "L0").ends_with(" nH"));
    EXPECT_EQ(lineOf(uh.out, "X"), lineOf(nh.out, "X"));
    const Json json = calc.json("--sweep coil.s2p C=47 --units uH");
    EXPECT_EQ(json["results"]["L"]["unit"], "nH");
    EXPECT_GT(json["results"]["L"]["value"].get<double>(), 2600);
}

TEST(CalcSweep, TheFixtureAndItsLineApplyToTypedValuesToo) {
    // 20 dB in the series fixture on 50 ohm: R total = 2 * 50 * (10 - 1) = 900 ohm; in the shunt
    // fixture on 75 ohm, 37.5 / 9 ohm.
    const Calc calc;
    const Json series = calc.json("f=14.2 C=47 A=20 fixture=series");
    EXPECT_NEAR(series["results"]["R_total"]["value"].get<double>(), 900, 1e-3);
    const Json on75 = calc.json("f=14.2 C=47 A=20 Z0=75");
    EXPECT_NEAR(on75["results"]["R_total"]["value"].get<double>(), 37.5 / 9, 1e-5);
    EXPECT_EQ(lineOf(calc.run("f=14.2 C=47 A=20 Z0=75").out, "fixture"),
              "fixture = shunt  (Z0 75 ohm)");
}

// A command line that is refused before anything is read.
struct Refused {
    std::string arguments;
    std::string message;
};

TEST(CalcSweep, RefusesSweepArgumentsThatDoNotGoTogether) {
    const Calc calc;
    calc.write("a.s2p", nelto::testing::touchstone1(coilSweep(50e3), 2, "MHz", "DB"));
    const Refused cases[] = {
        {"--sweep a.s2p --sweep a.s2p --sweep a.s2p C=47 C2=100",
         "--sweep is given more than twice (the notch, and the second notch)"},
        {"--sweep a.s2p C=47 f=14.2",
         "f and --sweep both give the notch (the sweep gives f and A)"},
        {"--sweep a.s2p C=47 A=20", "A and --sweep both give the notch (the sweep gives f and A)"},
        {"--sweep a.s2p --sweep a.s2p C=47",
         "a second --sweep needs C2, the capacitance of its notch"},
        {"--sweep a.s2p --sweep a.s2p C=47 C2=100 f2=9",
         "f2 and a second --sweep both give the second notch"},
        {"--sweep a.s2p C=47 C2=100", "C2 needs f2, the frequency of the second notch"},
        {"--sweep-unit MHz f=14.2", "--sweep-unit without --sweep"},
        {"--sweep a.s2p --sweep-unit THz C=47",
         "--sweep-unit=THz: the units are Hz, kHz, MHz and GHz"},
        {"--units mH", "--units=mH: the units are nH and uH"},
        {"fixture=parallel", "fixture=parallel: the fixtures are shunt and series"},
        {"fixture=shunt fixture=series", "fixture is given twice"},
        {"Z0=0", "Z0 must be above 0 (the line's impedance, ohm)"},
        {"Z0=-50", "Z0 must be above 0 (the line's impedance, ohm)"},
        {"Z0=abc", "Z0=abc: Redo from start"},
        {"--sweep", "option '--sweep' requires an argument"},
    };
    for (const Refused& c : cases) {
        const CalcCommandRun run = calc.run(c.arguments);
        EXPECT_EQ(run.status, nelto::kCalcBadArgument) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(run.err, "nelto calc: " + c.message + "\nTry 'nelto calc --help'.\n")
            << c.arguments;
    }
}

TEST(CalcSweep, RefusesBadFilesWithTheirNameLineAndMessageAndCalculatesNothing) {
    const Calc calc;
    const std::string header = "# MHz S DB R 50\n";
    const std::string good = nelto::testing::touchstone1(coilSweep(50e3), 2, "MHz", "DB");
    std::filesystem::create_directory(calc.path() / "folder.s2p");
    calc.write("short.s2p", good + "16.6 -1 0\n");
    calc.write("format.s2p", "# MHz S XY R 50\n" + good.substr(good.find('\n') + 1));
    calc.write("text.s2p", header + "14.2 -1 0 -20 5 -2O 5 -1 0\n");
    calc.write("empty.s2p", header + "! nothing was measured\n");
    calc.write("backwards.csv", "Frequency (MHz);Level (dB)\n14,3;-10\n14,2;-20\n");
    calc.write("flat.csv",
               "Frequency (MHz);Level (dB)\n14,2;-0,5\n14,3;-0,6\n14,4;-0,5\n14,5;-0,5\n");
    calc.write("few.csv", "Frequency (MHz);Level (dB)\n14,2;0\n14,3;-20\n14,4;0\n");
    calc.write("\x1b[2J.s2p", header + "14.2 -1\x07 0\n");
    calc.write("one.s1p",
               nelto::testing::touchstone1(nelto::testing::ownReflectionOf(kCoil, 13e6, 15e6, 50e3),
                                           1, "MHz", "RI"));
    const std::string shortLine = std::to_string(std::count(good.begin(), good.end(), '\n') + 1);
    const Refused cases[] = {
        {"--sweep short.s2p C=47", "short.s2p:" + shortLine + ": 3 numbers where S21 needs 9"},
        {"--sweep format.s2p C=47",
         "format.s2p:1: \"XY\" in the option line is no unit, parameter, format or R"},
        {"--sweep text.s2p C=47", "text.s2p:2: \"-2O\" is not a number"},
        {"--sweep empty.s2p C=47", "empty.s2p: no frequencies: the file holds no network data"},
        {"--sweep backwards.csv C=47",
         "backwards.csv:3: 14.2 MHz after 14.3 MHz: the frequencies must rise"},
        {"--sweep flat.csv C=47",
         "flat.csv: no notch: the deepest sample is 0.1 dB below the highest, not more than 1 dB"},
        {"--sweep few.csv C=47", "few.csv: too few samples for a fit"},
        {"--sweep missing.s2p C=47", "missing.s2p: No such file or directory"},
        {"--sweep folder.s2p C=47", "folder.s2p: is a directory"},
        {"--sweep \x1b[2J.s2p C=47", "\\x1b[2J.s2p:2: \"-1\\x07\" is not a number"},
        {"--sweep one.s1p C=47 fixture=series",
         "one.s1p: a one-port file holds the series circuit's own S11: fixture=series does not "
         "apply to it"},
        {"--sweep short.s2p", "--sweep needs C, the series capacitance in pF, above 0"},
    };
    for (const Refused& c : cases) {
        const CalcCommandRun run = calc.run(std::vector<std::string>(words(c.arguments)));
        EXPECT_EQ(run.status, nelto::kCalcBadArgument) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(run.err, "nelto calc: " + c.message + "\n") << c.arguments;
    }
}

TEST(CalcSweep, PortsWithDifferentReferencesNeedZ0) {
    std::string file = nelto::testing::touchstone2(coilSweep(50e3), "MHz", "DB");
    const std::size_t reference = file.find("[Reference] 50 50");
    ASSERT_NE(reference, std::string::npos);
    file.replace(reference, 17, "[Reference] 50 75");
    const Calc calc;
    calc.write("mixed.s2p", file);
    const CalcCommandRun run = calc.run("--sweep mixed.s2p C=47");
    EXPECT_EQ(run.status, nelto::kCalcBadArgument);
    EXPECT_EQ(run.err,
              "nelto calc: mixed.s2p: its ports have references of 50 and 75 ohm: give the "
              "fixture's Z0=\n");
    EXPECT_EQ(calc.json("--sweep mixed.s2p C=47 Z0=50")["fixture"]["z0"], 50);
}

TEST(CalcSweep, TheHelpNamesTheSweepsOptionsAndTheFixture) {
    const CalcCommandRun run = Calc().run("--help");
    for (const char* text : {"--sweep FILE", "--sweep-unit U", "--units U", "fixture=shunt",
                             "fixture=series", "  Z0  ", "a bad sweep file"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

TEST(CalcSweep, TheReadmesExampleFileGivesItsCircuitAndEveryFourthLineOfItIsUnderSampled) {
    nelto::CalcEnvironment environment;
    environment.workingDirectory = NELTO_SOURCE_DIR;
    const CalcCommandRun run = nelto::runCalcCommand(
        std::vector<std::string>{"--json", "--sweep", "docs/coil.s2p", "C=47", "Qc=0"},
        environment);
    ASSERT_EQ(run.status, nelto::kCalcDone) << run.err;
    const Json json = Json::parse(run.out);
    EXPECT_EQ(json["sweep"]["samples"], 101);
    EXPECT_NEAR(json["sweep"]["f"].get<double>() * 1e6, kCoil.resonanceHz(),
                kCoil.resonanceHz() * 1e-5);
    EXPECT_NEAR(json["sweep"]["A"].get<double>(), kCoil.depthDb(), 0.05);
    EXPECT_NEAR(json["results"]["L"]["value"].get<double>(), 2672.8, 2672.8 * 0.001);
    EXPECT_EQ(json["warnings"], Json::array());

    std::ifstream in(std::filesystem::path(NELTO_SOURCE_DIR) / "docs" / "coil.s2p");
    std::string coarse, line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < 3 || (n - 3) % 4 == 0) coarse += line + "\n";
    }
    const Calc calc;
    calc.write("coil100.s2p", coarse);
    const Json every4th = calc.json("--sweep coil100.s2p C=47");
    EXPECT_EQ(every4th["sweep"]["samples"], 26);
    EXPECT_NEAR(every4th["sweep"]["f"].get<double>() * 1e6, kCoil.resonanceHz(),
                kCoil.resonanceHz() * 1e-4);
    EXPECT_NEAR(every4th["sweep"]["A"].get<double>(), kCoil.depthDb(), 0.1);
    EXPECT_EQ(warningCodes(every4th), std::vector<std::string>{"under-sampled"});
}

TEST(CalcSweep, ASweepThatIsNoNotchAtAllGetsAnAnswerAndAPoorFit) {
    // One sample at the line, then noise 10 dB below it: every sample is below the shoulders, so
    // the fit takes the whole sweep, and no circuit's notch is like it.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-3, 3);
    std::string file = "Frequency (Hz);Level (dB)\n1000000;0\n";
    for (int i = 1; i < 2000; ++i) {
        file +=
            std::to_string(1000000 + i * 1000) + ";" + std::to_string(-10 + noise(random)) + "\n";
    }
    const Calc calc;
    calc.write("noise.csv", file);
    const Json json = calc.json("--sweep noise.csv C=47");
    EXPECT_EQ(json["sweep"]["fitted"], 2000);
    EXPECT_TRUE(has(warningCodes(json), "poor-fit"));
}

}  // namespace
