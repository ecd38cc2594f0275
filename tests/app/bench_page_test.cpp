// The bench page that F2 opens: its two views as whole screens, the figures on it against their
// closed forms, the tolerances its keys set and keep, and the main screen given back as it was.

#include "app/bench_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/scripted_run.h"
#include "tests/calc/closed_forms.h"

namespace {

using nelto::extendedKey;
using nelto::testing::kModificationUnderline;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;
namespace scan = nelto::scan;

const nelto::KeyPress kF2 = extendedKey(scan::kF2);
// The worked example with its right half: f 14.2, C 47, A 20, Qc 0 (10000); new f 7.1,
// new C 47, old N 20, Di 10, l 15.
constexpr const char* kExample = "14.2,47,20,0,7.1,47,20,0,10,15\r\n";

// The numbers a row shows, in order ("2672.8 2645.8 .. 2700.3" gives three).
std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-')) {
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

TEST(BenchPage, FiguresShowEachReadingsToleranceAndEachResultsBandAndShares) {
    ScriptedRun session(kExample);
    session.keys().key(kF2);
    ASSERT_TRUE(session.runUntilIdle());
    const std::string band(80, '\xB0');
    EXPECT_EQ(session.row(1),
              band.substr(0, 23) + " Bench: how far the figures hold " + band.substr(0, 24));
    EXPECT_EQ(session.colourAt(1, 30), 3);
    EXPECT_EQ(session.colourAt(1, 1), 14);
    const std::string expected[] = {
        rowOf({{3, "Measured        value    tolerance"},
               {43, "To modify       value    tolerance"}}),
        rowOf({{3, "(f) f        14.20 MHz  \xF1  0.01 %"},
               {43, "(F) new f     7.10 MHz  \xF1  0.01 %"}}),
        rowOf({{3, "(c) C         47.0 pF   \xF1  1.00 %"},
               {43, "(C) new C     47.0 pF   \xF1  1.00 %"}}),
        rowOf({{3, "(a) A         20.0 dB   \xF1 0.100 dB"},
               {43, "(n) N         20.0      \xF1 0.000"}}),
        rowOf({{3, "(q) Qc     10000.0      \xF1  0.00 %"},
               {43, "(i) Di        10.0 mm   \xF1 0.000 mm"}}),
        rowOf({{43, "(l) l         15.0 mm   \xF1 0.000 mm"}}),
    };
    for (int row = 3; row <= 8; ++row) EXPECT_EQ(session.row(row), expected[row - 3]) << row;
    // L 2672.8 nH, its band 2645.8 .. 2700.3 with C 1 % and f 0.01 %: +-1.00 % and +-0.02 %.
    EXPECT_EQ(session.row(11), rowOf({{3,
                                       "L / nH       2672.8    2645.8 ..  2700.3   C 1.00 %, "
                                       "f 0.02 %"}}));
    EXPECT_EQ(session.row(30),
              rowOf({{3,
                      "< F2 > : back   < PgDn > : turns to wind   f c a q F C n i l : "
                      "tolerance"}}));
    EXPECT_EQ(session.row(29), std::string(80, '_'));

    // Every result and its band as the closed forms give them over the box of the defaults,
    // to the digits shown (the cylinder coil's within the iteration's 0.5 %).
    const nelto::CoilInputs used{14.2f, 47, 20, 10000, 7.1f, 47, 20, 0, 10, 15};
    const calc_test::ResultValues own = calc_test::closedForms(calc_test::readingValues(used));
    const calc_test::ClosedBands bands = calc_test::closedBands(used, nelto::Tolerances{});
    const double digits[] = {0.05, 0.05, 0.05, 0.005, 0.005, 0.05, 0.05, 0.0005, 0.05, 0.05};
    for (std::size_t i = 0; i < 10; ++i) {
        const std::vector<double> shown = numbersOf(session.text(11 + static_cast<int>(i), 15, 43));
        ASSERT_EQ(shown.size(), 3U) << session.row(11 + static_cast<int>(i));
        const double slack = i >= 8 ? own[i] * 0.006 : digits[i] * 1.01;
        EXPECT_NEAR(shown[0], own[i], slack) << session.row(11 + static_cast<int>(i));
        EXPECT_NEAR(shown[1], bands.low[i], slack) << session.row(11 + static_cast<int>(i));
        EXPECT_NEAR(shown[2], bands.high[i], slack) << session.row(11 + static_cast<int>(i));
    }
    // A change of 20 turns to 40, and of 20 to 66.7, is more than 30 %: measure again.
    EXPECT_EQ(session.text(22, 3, 80), "What to doubt");
    EXPECT_TRUE(session.text(23, 3, 80).starts_with("toroid: 40 turns change the 20 measured"));
}

TEST(BenchPage, TurnsShowThePublishedTrimCase) {
    // 27 turns measured 3.6 uH on a toroid core; 3.0 uH wanted: N = 27 sqrt(3.0 / 3.6) = 24.65.
    // 24 turns give 2.84 uH, 24.5 turns 2.96 and 25 turns 3.09 (L = 3.6 uH (n / 27)^2). The
    // readings: 3.6 uH with 100 pF at 1 / (2 pi sqrt(L C)) = 8.3882 MHz, 3.0 uH at 9.1888 MHz.
    ScriptedRun session("8.3882,100,20,0,9.1888,100,27,0,10,15\r\n");
    session.keys().key(kF2).key(extendedKey(scan::kPageDown));
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(session.row(1).find(" Bench: the turns to wind ") != std::string::npos);
    EXPECT_EQ(session.text(3, 3, 80), "Toroid: N = 24.65 turns give L new = 3000.0 nH");
    EXPECT_EQ(session.text(4, 3, 80), "    turns      L / nH     f / MHz       error");
    const struct {
        int row;
        double turns, microhenry;
        bool nearest;
    } published[] = {{7, 24, 2.84, false}, {8, 24.5, 2.96, true}, {9, 25, 3.09, false}};
    for (const auto& p : published) {
        const std::string text = session.text(p.row, 3, 80);
        const std::vector<double> shown = numbersOf(text);
        ASSERT_EQ(shown.size(), 4U) << text;
        EXPECT_EQ(shown[0], p.turns) << text;
        EXPECT_NEAR(shown[1] / 1000, p.microhenry, 0.005) << text;
        // Its resonance with the 100 pF, 1 / (2 pi sqrt(L C)) in MHz for L in nH and C in pF,
        // and its error against the 3.0 uH wanted.
        const double f =
            std::sqrt(1e9) / (2 * calc_test::kPiOfTheMethod * std::sqrt(shown[1] * 100));
        EXPECT_NEAR(shown[2], f, 0.0015) << text;
        EXPECT_NEAR(shown[3], (shown[1] - 3000) / 3000 * 100, 0.01) << text;
        EXPECT_EQ(text.starts_with(">"), p.nearest) << text;
    }
    EXPECT_EQ(session.text(5, 3, 9), "   23.0");
    EXPECT_EQ(session.text(11, 3, 9), "   26.0") << "half turns from 23 to 26";
    EXPECT_EQ(session.text(30, 3, 30), "< F2 > : back   < PgUp > : f");
}

TEST(BenchPage, ItsKeysSetTheTolerancesWhichTheNextRunKeeps) {
    ScriptedRun session(kExample);
    // C to 5 %, then A to 0.5 dB; the figures follow at once.
    session.keys().key(kF2).type("c5\r").type("a0.5\r");
    ASSERT_TRUE(session.runUntilIdle());
    ScriptedRun stored(kExample);
    stored.keys().key(kF2).type("c5\r").type("a0.5\r").key(kF2).key(extendedKey(scan::kF7));
    EXPECT_EQ(session.text(5, 3, 38), "(c) C         47.0 pF   \xF1  5.00 %");
    EXPECT_EQ(session.text(6, 3, 38), "(a) A         20.0 dB   \xF1 0.500 dB");
    // L / 1.05 .. L / 0.95 with f's 0.01 %: +-5.01 % for C.
    const double l = calc_test::resonantNanohenry(14.2f, 47);
    const std::vector<double> shown = numbersOf(session.text(11, 15, 43));
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_NEAR(shown[1], l / 1.05 / (1.0001 * 1.0001), 0.05);
    EXPECT_NEAR(shown[2], l / 0.95 / (0.9999 * 0.9999), 0.05);
    EXPECT_TRUE(session.text(11, 46, 80).starts_with("C 5.01 %")) << session.row(11);

    EXPECT_FALSE(stored.runUntilIdle());
    std::ifstream file(stored.directory() / "nelto.tol", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
              ".01,5,.5,0,.01,1,0,0,0,0\r\n");
    EXPECT_EQ(stored.storedFile(), "14.2,47,20,10000,7.1,47,20,0,10,15\r\n");

    ScriptedRun next(*stored.storedFile());
    std::ofstream(next.directory() / "nelto.tol", std::ios::binary)
        << ".01,5,.5,0,.01,1,0,0,0,0\r\n";
    next.keys().key(kF2);
    ASSERT_TRUE(next.runUntilIdle());
    EXPECT_EQ(next.text(5, 3, 38), "(c) C         47.0 pF   \xF1  5.00 %");
}

TEST(BenchPage, ARunThatNeverSetsAToleranceWritesNoToleranceFile) {
    ScriptedRun session(kExample);
    session.keys().key(kF2).key("\x1b").key(extendedKey(scan::kF7));
    EXPECT_FALSE(session.runUntilIdle());
    EXPECT_FALSE(std::filesystem::exists(session.directory() / "nelto.tol"));
}

TEST(BenchPage, EscOrF2GiveTheMainScreenBackExactlyAsItWasLeft) {
    struct Case {
        const char* name;
        std::string typed;
        std::optional<nelto::KeyPress> duringWork;  // a key that stops an iteration
    };
    const std::vector<Case> cases{
        {"the measurement half", "", std::nullopt},
        {"the modification half", "\t", std::nullopt},
        {"after a stopped iteration", "\tf0\r", " "},
    };
    for (const Case& c : cases) {
        for (const nelto::KeyPress& back : {kF2, nelto::characterKey(27)}) {
            ScriptedRun left(kExample);
            ScriptedRun returned(kExample);
            for (ScriptedRun* run : {&left, &returned}) {
                run->keys().type(c.typed);
                if (c.duringWork) run->keys().duringWork(*c.duringWork);
            }
            returned.keys().key(kF2).key(extendedKey(scan::kPageDown)).type("c2\r").key(back);
            ASSERT_TRUE(left.runUntilIdle()) << c.name;
            ASSERT_TRUE(returned.runUntilIdle()) << c.name;
            for (int row = 1; row <= 30; ++row) {
                EXPECT_EQ(returned.screen().row(row), left.screen().row(row))
                    << c.name << ", row " << row << ": " << returned.row(row);
            }
            EXPECT_EQ(returned.screen().cursorRow(), left.screen().cursorRow()) << c.name;
            EXPECT_EQ(returned.screen().viewportBottom(), 28) << c.name;
            EXPECT_EQ(returned.program().inputs(), left.program().inputs()) << c.name;
        }
    }
    // And the half that was on takes the keys: in the modification half, f is the new f.
    ScriptedRun session(kExample);
    session.keys().key("\t").key(kF2).key("\x1b").type("f");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(5), kModificationUnderline);
    EXPECT_EQ(session.text(22, 46, 80), "   f / MHz : ?");
}

TEST(BenchPage, WithoutModificationResultsItSaysSoAndHasNoTurns) {
    // After the information pages the right half shows no results.
    ScriptedRun session(kExample);
    session.keys().key(extendedKey(scan::kF1)).key("\x1b").key(kF2);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.text(16, 3, 80), "L new / nH        -   not calculated");
    EXPECT_EQ(session.text(11, 3, 21), "L / nH       2672.8");
    ScriptedRun turns(kExample);
    turns.keys().key(extendedKey(scan::kF1)).key("\x1b").key(kF2).key(" ");
    ASSERT_TRUE(turns.runUntilIdle());
    EXPECT_EQ(turns.text(3, 3, 80), "Toroid: no turns to wind");
}

}  // namespace
