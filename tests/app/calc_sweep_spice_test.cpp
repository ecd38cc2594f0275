// nelto calc --sweep on sweeps that a circuit simulator made: ngspice's AC analysis of the shunt
// fixture (the series circuit across a 50 ohm line between a 50 ohm source and load) and of the
// series fixture (the trap in the line), written as two blank-separated columns of frequency and
// level in dB, as wrdata writes them. The fit must give the simulated circuit back: its
// resonance, its notch's depth, its inductance and its resistance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "app/calc_command.h"
#include "tests/support/scratch_directory.h"

namespace {

using Json = nlohmann::json;

constexpr double kHenries = 2672.8e-9;
constexpr double kFarads = 47e-12;
constexpr double kZ0 = 50;

double resonanceHz() {
    return 1 / (2 * std::numbers::pi * std::sqrt(kHenries * kFarads));
}

// The netlist of a fixture: a 1 V source behind Z0, the load Z0, the circuit between them, and
// 451 frequencies from 12.0037 to 16.5037 MHz; S21 = 2 V(load) / V(source).
std::string netlist(const std::string& circuit, const std::string& load) {
    return "fixture\n"
           "V1 src 0 AC 1\n"
           "Rs src in 50\n" +
           circuit + "Rl " + load +
           " 0 50\n"
           ".control\n"
           "ac lin 451 12.0037Meg 16.5037Meg\n"
           "wrdata sweep.txt db(2*v(" +
           load +
           "))\n"
           "quit 0\n"  // batch mode's status is 1 unless the control block quits
           ".endc\n"
           ".end\n";
}

// ngspice run on the netlist in the directory; the JSON of nelto calc on its sweep.
Json simulatedAndFitted(const std::string& net, const std::string& operands) {
    const nelto::testing::ScratchDirectory dir;
    std::ofstream(dir / "fixture.cir") << net;
    const std::string command =
        "cd '" + dir.path().string() + "' && '" NELTO_NGSPICE "' -b fixture.cir > ngspice.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "ngspice failed";
    EXPECT_TRUE(std::filesystem::exists(dir / "sweep.txt")) << "ngspice wrote no sweep";
    std::vector<std::string> arguments{"--json", "--sweep", "sweep.txt", "C=47"};
    for (std::size_t from = 0; from < operands.size();) {
        const std::size_t end = std::min(operands.find(' ', from), operands.size());
        arguments.push_back(operands.substr(from, end - from));
        from = end + 1;
    }
    nelto::CalcEnvironment environment;
    environment.workingDirectory = dir.path();
    const nelto::CalcCommandRun run = nelto::runCalcCommand(arguments, environment);
    EXPECT_EQ(run.status, nelto::kCalcDone) << run.err;
    return run.status == nelto::kCalcDone ? Json::parse(run.out) : Json();
}

TEST(CalcSweepSpice, TheShuntFixturesSimulatedNotchGivesItsCircuitBack) {
    constexpr double kOhms = 2.7778;
    const Json json =
        simulatedAndFitted(netlist("R1 in a 2.7778\nL1 a b 2672.8n\nC1 b 0 47p\n", "in"), "Qc=0");
    ASSERT_TRUE(json.contains("sweep"));
    const Json& sweep = json["sweep"];
    EXPECT_EQ(sweep["samples"], 451);
    EXPECT_EQ(sweep["format"], "columns");
    EXPECT_NEAR(sweep["f"].get<double>() * 1e6, resonanceHz(), resonanceHz() * 1e-6);
    EXPECT_NEAR(sweep["A"].get<double>(), 20 * std::log10((2 * kOhms + kZ0) / (2 * kOhms)), 1e-3);
    EXPECT_NEAR(sweep["L"].get<double>(), kHenries * 1e9, kHenries * 1e9 * 1e-5);
    EXPECT_NEAR(sweep["R"].get<double>(), kOhms, kOhms * 1e-4);
    EXPECT_LT(sweep["residual_db"].get<double>(), 1e-4);
    EXPECT_NEAR(json["results"]["R_total"]["value"].get<double>(), kOhms, kOhms * 1e-4);
    EXPECT_EQ(json["warnings"], Json::array());
}

TEST(CalcSweepSpice, TheSeriesFixturesSimulatedTrapGivesItsCircuitBack) {
    constexpr double kOhms = 20000;
    const Json json = simulatedAndFitted(
        netlist("R1 in out 20k\nL1 in out 2672.8n\nC1 in out 47p\n", "out"), "fixture=series");
    ASSERT_TRUE(json.contains("sweep"));
    const Json& sweep = json["sweep"];
    EXPECT_NEAR(sweep["f"].get<double>() * 1e6, resonanceHz(), resonanceHz() * 1e-6);
    EXPECT_NEAR(sweep["A"].get<double>(), 20 * std::log10((2 * kZ0 + kOhms) / (2 * kZ0)), 1e-3);
    EXPECT_NEAR(sweep["L"].get<double>(), kHenries * 1e9, kHenries * 1e9 * 1e-5);
    EXPECT_NEAR(sweep["R"].get<double>(), kOhms, kOhms * 1e-4);
    EXPECT_EQ(json["fixture"]["kind"], "series");
}

}  // namespace
