// Typing a value in: each value key's prompt, its place and colour, and the lines it redraws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/scripted_run.h"

namespace {

using nelto::CoilInputs;
using nelto::KeyPress;
using nelto::testing::kKeyBarRow;
using nelto::testing::kMeasurementUnderline;
using nelto::testing::kModificationUnderline;
using nelto::testing::kRuleRow;
using nelto::testing::kTitleRow;
using nelto::testing::kUsable;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;

// A value line after 7 was typed in: where it starts and what it shows.
struct ShownLine {
    int row;
    int column;
    std::string text;
};

struct EntryCase {
    const char* name;
    std::vector<KeyPress> keys;  // the section switch, if any, and the value key
    int promptRow;
    int promptColumn;
    std::string prompt;
    std::vector<ShownLine> lines;
    float CoilInputs::*value;
    std::string underline;  // the active section once the calculation has run
};

const std::vector<EntryCase>& entryCases() {
    const std::string& measurement = kMeasurementUnderline;
    const std::string& modification = kModificationUnderline;
    // clang-format off
    static const std::vector<EntryCase> cases{
        {"f", {"f"}, 12, 5, "   f / MHz : ", {{6, 5, "   f =   7.00 MHz"}},
         &CoilInputs::f, measurement},
        {"C", {"c"}, 12, 5, "   C / pF : ", {{7, 5, "   C =    7.0 pF"}},
         &CoilInputs::c, measurement},
        {"Qc", {"q"}, 12, 5, "   Qc  : ", {{9, 5, "  Qc =    7.0"}},
         &CoilInputs::qc, measurement},
        {"A", {"a"}, 12, 5, "   A / dB : ", {{10, 5, "   A =    7.0 dB"}},
         &CoilInputs::a, measurement},
        {"A by uppercase", {"A"}, 12, 5, "   A / dB : ", {{10, 5, "   A =    7.0 dB"}},
         &CoilInputs::a, measurement},
        {"new f", {"\t", "f"}, 22, 46, "   f / MHz : ", {{6, 48, "   new f =   7.00 MHz"}},
         &CoilInputs::newF, modification},
        {"new C", {"\t", "c"}, 22, 46, "   C / pF  : ", {{7, 48, "   new C =    7.0 pF"}},
         &CoilInputs::newC, modification},
        {"old N, both of its lines", {"\t", "n"}, 22, 46, "   old N  : ",
         {{11, 48, "   old N =    7.0  "}, {16, 48, "   old N =    7.0"}},
         &CoilInputs::oldN, modification},
        {"Di", {"\t", "i"}, 22, 46, "   Di / mm  : ", {{17, 48, "      Di =    7.0 mm   "}},
         &CoilInputs::di, modification},
        {"l", {"\t", "l"}, 22, 46, "   l / mm  : ", {{18, 48, "       l =    7.0 mm   "}},
         &CoilInputs::l, modification},
    };
    // clang-format on
    return cases;
}

// The same entry opened in two runs from the same stored values, after the section switch where
// one is given; each run then gets keys of its own.
struct EntryPair {
    EntryPair(const std::vector<KeyPress>& section, const char* key) {
        for (ScriptedRun* run : {&first, &second}) {
            for (const KeyPress& k : section) run->keys().key(k);
            run->keys().type(key);
        }
    }
    ScriptedRun first{kUsable};
    ScriptedRun second{kUsable};
};

// Runs both and expects them to end on the same screen, row by row, with the same values.
void expectSameEnd(EntryPair& runs, const char* name) {
    ASSERT_TRUE(runs.first.runUntilIdle()) << name;
    ASSERT_TRUE(runs.second.runUntilIdle()) << name;
    for (int row = 1; row <= 30; ++row) {
        EXPECT_EQ(runs.first.screen().row(row), runs.second.screen().row(row))
            << name << ", row " << row << ": " << runs.first.row(row);
    }
    EXPECT_EQ(runs.first.program().inputs(), runs.second.program().inputs()) << name;
}

TEST(ValueEntry, EachValueKeyPromptsAtItsSectionsPlaceInThePromptColour) {
    for (const EntryCase& c : entryCases()) {
        ScriptedRun session(kUsable);
        for (const KeyPress& key : c.keys) session.keys().key(key);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        const int end = c.promptColumn + static_cast<int>(c.prompt.size()) + 1;
        EXPECT_EQ(session.written(c.promptRow, c.promptColumn, c.prompt.size() + 3),
                  c.prompt + "?  ")
            << c.name;
        for (int column = c.promptColumn; column <= end; ++column) {
            EXPECT_EQ(session.colourAt(c.promptRow, column), 4) << c.name << " column " << column;
        }
        EXPECT_EQ(session.screen().cursorRow(), c.promptRow) << c.name;
        EXPECT_EQ(session.screen().cursorColumn(), end + 1) << c.name;
    }
}

TEST(ValueEntry, TypedValueReplacesTheStoredOneAndRedrawsItsLinesThenCalculates) {
    for (const EntryCase& c : entryCases()) {
        ScriptedRun session(kUsable);
        for (const KeyPress& key : c.keys) session.keys().key(key);
        session.keys().type("7\r");
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        EXPECT_EQ(session.program().inputs().*c.value, 7.0f) << c.name;
        for (const ShownLine& line : c.lines) {
            EXPECT_EQ(session.written(line.row, line.column, line.text.size()), line.text)
                << c.name << " row " << line.row;
            EXPECT_EQ(session.colourAt(line.row, line.column + 3), 7) << c.name;
        }
        // The section's calculation has taken the prompt away.
        EXPECT_EQ(session.text(c.promptRow, c.promptColumn, 80).find("?"), std::string::npos)
            << c.name;
        EXPECT_EQ(session.row(5), c.underline) << c.name;
        EXPECT_EQ(session.screen().colour(), 7) << c.name;
    }
}

TEST(ValueEntry, TypedZeroIsStoredAsZeroUntilACalculationReplacesIt) {
    // In the modification half a typed 0 stays 0 when the calculation is skipped, and becomes
    // the placeholder when it runs.
    ScriptedRun skipped("14.2,47,20,0,.000001,47,20,0,10,15\r\n");
    skipped.keys().key("\t").type("l0\r");
    ASSERT_TRUE(skipped.runUntilIdle());
    EXPECT_EQ(skipped.program().inputs().l, 0.0f);

    ScriptedRun computed(kUsable);
    computed.keys().key("\t").type("n0\r");
    ASSERT_TRUE(computed.runUntilIdle());
    EXPECT_EQ(computed.program().inputs().oldN, 10.0f);
    EXPECT_EQ(computed.text(11, 48, 80), "   old N =   10.0");
}

TEST(ValueEntry, RepeatedFailedEntriesScrollOnlyTheRowsAboveTheRule) {
    ScriptedRun session(kUsable);
    // Each failed line adds three rows below the prompt of row 22: an empty one, "Redo from
    // start" and the prompt again. Four of them bring the prompt to row 34, so rows 1-28 have
    // scrolled by six while the entry goes on; rows 29 and 30 stay.
    session.keys().key("\t").key("i");
    for (int i = 0; i < 4; ++i) session.keys().type("x\r");
    session.keys().type("7");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(session.row(29), kRuleRow);
    EXPECT_EQ(session.row(30), kKeyBarRow);
    EXPECT_EQ(session.row(2), rowOf({{52, "-> L = 2672.8 nH"}})) << "row 8 moved up to row 2";
    EXPECT_EQ(session.row(25), "   Di / mm  : ? x");
    EXPECT_EQ(session.row(27), "Redo from start");
    EXPECT_EQ(session.row(28), "   Di / mm  : ? 7") << "the last prompt";
}

TEST(ValueEntry, EntryLeavesTheScreenAsTheSameValueTypedAtOnce) {
    // Failed lines of every kind: a decimal comma, an overflow, a type mismatch, a long line that
    // wraps. Once the good value is taken, the screen is the one that typing it at once gives:
    // the title band, the labels and the other half's results are back, no prompt or message
    // stands, and the cells have their colours as before.
    const std::string failures = "7,1\r4E38\r12.5%\r" + std::string(70, '1') + "x\r";
    struct Case {
        const char* name;
        std::vector<KeyPress> section;
        const char* key;
    };
    const std::vector<Case> cases{
        {"measurement, C", {}, "c"},
        {"measurement, f", {}, "f"},
        {"modification, new f", {"\t"}, "f"},
        {"modification, l", {"\t"}, "l"},
    };
    for (const Case& c : cases) {
        EntryPair runs(c.section, c.key);
        runs.first.keys().type(failures).type("14.2\r");  // failing first
        runs.second.keys().type("14.2\r");                // the value at once
        expectSameEnd(runs, c.name);
        EXPECT_EQ(runs.first.row(1), kTitleRow) << c.name;
    }
}

TEST(ValueEntry, ResultsAreThoseOfTheValueTakenWhateverWasTypedBeforeIt) {
    // However the line was edited before Enter, the screen after it is that of the value taken:
    // the same as when the value comes pasted with its Enter.
    struct Case {
        const char* name;
        std::vector<KeyPress> section;
        const char* key;
        std::string typed;  // Enter is added
        std::string value;
    };
    const std::string back = "\b";
    const std::vector<Case> cases{
        {"C, edited", {}, "c", "47" + back + "8", "48"},
        {"C, a longer number cut back", {}, "c", "4712" + back + back, "47"},
        {"f, zero then minus zero", {}, "f", "0" + back + "-0", "-0"},
        {"A, the line emptied", {}, "a", "20" + back + back, ""},
        {"new f, edited", {"\t"}, "f", "7.1" + back + "2", "7.2"},
        {"old N, edited", {"\t"}, "n", "20" + back + "5", "25"},
        {"Di, a failed line first", {"\t"}, "i", "12,5\r12" + back + "3", "13"},
    };
    for (const Case& c : cases) {
        EntryPair runs(c.section, c.key);
        runs.first.keys().type(c.typed + "\r");
        runs.second.keys().paste(c.value + "\r");
        expectSameEnd(runs, c.name);
    }
}

}  // namespace
