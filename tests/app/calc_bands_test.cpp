// nelto calc's bands, shares, doubts and turns to wind, in-process: the worked figures and the
// published trim case against closed forms and the figures the method gives on paper, the
// tolerances from nelto.tol and the arguments, and the JSON shape scripts rely on.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc_command.h"
#include "tests/app/calc_run.h"
#include "tests/calc/closed_forms.h"

namespace {

using nelto::CalcCommandRun;
using nelto::testing::Calc;
using nelto::testing::lineOf;
using Json = nlohmann::json;

std::vector<std::string> codes(const Json& json) {
    std::vector<std::string> out;
    for (const Json& w : json["warnings"]) out.push_back(w["code"].get<std::string>());
    return out;
}

constexpr const char* kExample = "f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15";

TEST(CalcBands, TheWorkedExampleHasTheBandsTheClosedFormsGive) {
    const Calc calc;
    const CalcCommandRun run = calc.run(kExample);
    EXPECT_EQ(run.status, nelto::kCalcDone);
    // L 2672.8 nH, from 2645.8 to 2700.3 with C 1 % and f 0.01 %: +-1.00 % and +-0.02 %.
    EXPECT_EQ(lineOf(run.out, "L"),
              "L = 2672.783 nH           field \" 2672.8\"  band 2645.8 .. "
              "2700.3  shares f 0.02 %, C 1.00 %");
    EXPECT_EQ(lineOf(run.out, "tolerances"),
              "tolerances = f .01 %, C 1 %, A .1 dB, Qc 0 %, new_f .01 %, new_C 1 %, N 0, Di 0 "
              "mm, l 0 mm");

    const Json json = calc.json(kExample);
    EXPECT_EQ(json["tolerances"]["f"], Json::parse(R"({"relative": 0.0001})"));
    EXPECT_EQ(json["tolerances"]["C"]["relative"].get<float>(), 0.01f);
    EXPECT_EQ(json["tolerances"]["A"]["absolute"].get<float>(), 0.1f);
    EXPECT_EQ(json["tolerances"]["l"]["absolute"].get<float>(), 0);
    EXPECT_EQ(json["tolerances"].size(), 9U);
    const nelto::CoilInputs used{14.2f, 47, 20, 10000, 7.1f, 47, 20, 0, 10, 15};
    const calc_test::ClosedBands closed = calc_test::closedBands(used, nelto::Tolerances{});
    const char* names[] = {"L", "Q", "X", "Rs", "Rp", "L_new", "toroid_N", "k", "cyl_N", "new_l"};
    for (std::size_t i = 0; i < 10; ++i) {
        const Json& band = json["bands"][names[i]];
        // The cylinder coil's within the iteration's 0.5 %, the rest within a float's rounding.
        const double miss = i >= 8 ? 6e-3 : 2e-6;
        EXPECT_NEAR(band["low"].get<double>(), closed.low[i], closed.low[i] * miss) << names[i];
        EXPECT_NEAR(band["high"].get<double>(), closed.high[i], closed.high[i] * miss) << names[i];
    }
    // The share of C in L: half of L / 0.99 - L / 1.01, over L; A and Qc have none in it.
    const Json& shares = json["shares"]["L"];
    EXPECT_NEAR(shares["C"].get<double>(), (1 / 0.99 - 1 / 1.01) / 2, 1e-6);
    EXPECT_NEAR(shares["f"].get<double>(), (1 / (0.9999 * 0.9999) - 1 / (1.0001 * 1.0001)) / 2,
                1e-6);
    EXPECT_EQ(shares["A"].get<double>(), 0);
    EXPECT_EQ(shares["Qc"].get<double>(), 0);
    EXPECT_TRUE(json["shares"]["cyl_N"].contains("new_C"));
    EXPECT_FALSE(json["shares"]["L"].contains("new_C")) << "L is not computed from it";
}

TEST(CalcBands, ANegativeRsIsADoubtAndQAndRpAreNoResults) {
    // 10 MHz, 100 pF, 40 dB, Qc 500: R total 25 / 99 = 0.2525 ohm, Rc 10^6 / (2 pi 10 100) / 500
    // = 0.3183 ohm, Rs = -0.0658 ohm.
    const Calc calc;
    const std::string arguments = "f=10 C=100 A=40 Qc=500";
    const CalcCommandRun run = calc.run(arguments);
    EXPECT_EQ(run.status, nelto::kCalcDone) << "a doubt is no fault";
    EXPECT_NE(lineOf(run.out, "Q").find("(not a result: rs-not-positive)"), std::string::npos)
        << run.out;
    EXPECT_NE(lineOf(run.out, "Rp").find("(not a result: rs-not-positive)"), std::string::npos);
    EXPECT_EQ(lineOf(run.out, "Rs").find("not a result"), std::string::npos);
    EXPECT_TRUE(lineOf(run.out, "warning").starts_with("warning = rs-not-positive: measured coil"))
        << run.out;

    const Json json = calc.json(arguments);
    EXPECT_NEAR(json["results"]["R_total"]["value"].get<double>(), 25.0 / 99, 1e-5);
    EXPECT_NEAR(json["results"]["Rc"]["value"].get<double>(),
                1e6 / (2 * calc_test::kPiOfTheMethod * 10 * 100) / 500, 1e-5);
    EXPECT_NEAR(json["results"]["Rs"]["value"].get<double>(), -0.0658, 1e-4);
    EXPECT_EQ(json["results"]["Q"]["doubt"], "rs-not-positive");
    EXPECT_EQ(json["results"]["Rp"]["doubt"], "rs-not-positive");
    EXPECT_FALSE(json["results"]["L"].contains("doubt"));
    EXPECT_EQ(codes(json), std::vector<std::string>{"rs-not-positive"});
    EXPECT_EQ(json["warnings"][0]["source"], "measured coil");
    EXPECT_TRUE(json["warnings"][0]["text"].get<std::string>().starts_with("measured coil: Rs"));
}

TEST(CalcBands, BandsThatCrossZeroOrFaultSaySoAndKeepTheStatus) {
    const Calc calc;
    // Qc +-30 % around the 10 MHz coil of Qc 500: Rs spans 0 (Rc from 0.2449 to 0.4547 ohm).
    const Json crossing = calc.json("f=10 C=100 A=40 Qc=500 tol_Qc=30");
    EXPECT_EQ(crossing["bands"]["Rs"]["crosses_zero"], true);
    EXPECT_LT(crossing["bands"]["Rs"]["low"].get<double>(), 0);
    EXPECT_GT(crossing["bands"]["Rs"]["high"].get<double>(), 0);
    EXPECT_EQ(crossing["bands"]["Q"]["fault"], "Rs reaches 0 inside the tolerances");
    // A notch of 0.1 dB whose tolerance reaches 0 dB, where R total divides by zero.
    const CalcCommandRun shallow = calc.run("f=14.2 C=47 A=0.1 tol_A=0.1");
    EXPECT_EQ(shallow.status, nelto::kCalcDone);
    EXPECT_NE(lineOf(shallow.out, "Rs").find("band: none (A reaches 0 inside its tolerance)"),
              std::string::npos)
        << shallow.out;
    EXPECT_NE(lineOf(shallow.out, "L").find("band 2645.8 .. 2700.3"), std::string::npos);
    EXPECT_TRUE(lineOf(shallow.out, "warning").starts_with("warning = shallow-notch"));
}

TEST(CalcBands, TheTurnsToWindOfThePublishedTrimCase) {
    // 27 turns measured 3.6 uH, 3.0 uH wanted: N = 27 sqrt(3.0 / 3.6) = 24.65; 24 turns give
    // 2.84 uH, 24.5 turns 2.96, 25 turns 3.09. With 100 pF both: 1 / (2 pi sqrt(L C)).
    const auto megahertz = [](double nanohenry) {
        return std::sqrt(1e9) / (2 * calc_test::kPiOfTheMethod * std::sqrt(nanohenry * 100));
    };
    std::ostringstream arguments;
    arguments.precision(9);
    arguments << "f=" << megahertz(3600) << " C=100 A=20 new_f=" << megahertz(3000)
              << " new_C=100 N=27 Di=10 l=15";
    const Json json = Calc().json(arguments.str());
    EXPECT_NEAR(json["results"]["toroid_N"]["value"].get<double>(), 24.65, 0.005);
    const Json& rows = json["trim"]["toroid"];
    ASSERT_EQ(rows.size(), 7U) << "23, 23.5 ... 26";
    EXPECT_EQ(rows[0]["N"], 23);
    EXPECT_EQ(rows[6]["N"], 26);
    const struct {
        std::size_t row;
        double microhenry;
    } published[] = {{2, 2.84}, {3, 2.96}, {4, 3.09}};
    for (const auto& p : published) {
        const Json& row = rows[p.row];
        EXPECT_NEAR(row["L"].get<double>() / 1000, p.microhenry, 0.005) << row;
        EXPECT_NEAR(row["f"].get<double>(), megahertz(row["L"].get<double>()), 1e-4) << row;
        EXPECT_NEAR(row["error"].get<double>(), (row["L"].get<double>() - 3000) / 3000, 1e-5);
        EXPECT_EQ(row["nearest"], p.row == 3) << row;
    }
    const Json& cylinder = json["trim"]["cylinder"];
    ASSERT_FALSE(cylinder.empty());
    EXPECT_TRUE(json["trim"]["cylinder_length_at_nearest_N"].contains("l"));
    for (const Json& row : cylinder) {
        // The same length per turn as the measured coil: 15 mm over 27 turns.
        EXPECT_NEAR(row["l"].get<double>(), row["N"].get<double>() * 15 / 27, 1e-3) << row;
    }
    const CalcCommandRun text = Calc().run(arguments.str());
    EXPECT_NE(text.out.find("toroid_trim = 24.5  L = "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("(nearest)"), std::string::npos);
}

TEST(CalcBands, FewTurnsAreADoubt) {
    // 8 turns measured 0.37 uH; 0.26 uH wanted: 8 sqrt(0.26 / 0.37) = 6.7 turns.
    const auto megahertz = [](double nanohenry) {
        return std::sqrt(1e9) / (2 * calc_test::kPiOfTheMethod * std::sqrt(nanohenry * 100));
    };
    std::ostringstream arguments;
    arguments.precision(9);
    arguments << "f=" << megahertz(370) << " C=100 A=20 new_f=" << megahertz(260)
              << " new_C=100 N=8 Di=10 l=10";
    const Json json = Calc().json(arguments.str());
    EXPECT_NEAR(json["results"]["toroid_N"]["value"].get<double>(), 6.71, 0.01);
    bool toroid = false;
    for (const Json& w : json["warnings"]) {
        toroid |= w["code"] == "few-turns" && w["source"] == "toroid";
    }
    EXPECT_TRUE(toroid) << json["warnings"];
}

TEST(CalcBands, TolerancesComeFromTheFileBesideTheSettingsAndTheArguments) {
    const Calc calc;
    std::filesystem::create_directory(calc.path() / "coils");
    calc.write("coils/tuner.dat", "14.2,47,20,0\r\n");
    calc.write("coils/nelto.tol", ".01,5,.1,0,.01,1,0,0,0,0\r\n");
    const Json fromFile = calc.json("--settings coils/tuner.dat");
    EXPECT_EQ(fromFile["tolerances"]["C"]["relative"].get<float>(), 0.05f);
    const double l = calc_test::resonantNanohenry(14.2f, 47);
    EXPECT_NEAR(fromFile["bands"]["L"]["low"].get<double>(), l / 1.05 / (1.0001 * 1.0001), 0.01);
    // An argument sets one, the file the others; a file elsewhere is not read.
    const Json overridden = calc.json("--settings coils/tuner.dat tol_C=2 tol_A=0.5");
    EXPECT_EQ(overridden["tolerances"]["C"]["relative"].get<float>(), 0.02f);
    EXPECT_EQ(overridden["tolerances"]["A"]["absolute"].get<float>(), 0.5f);
    EXPECT_EQ(calc.json("f=14.2 C=47")["tolerances"]["C"]["relative"].get<float>(), 0.01f);
}

}  // namespace
