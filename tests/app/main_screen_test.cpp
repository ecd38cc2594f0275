// The main screen as the program draws it: frame, value lines and the section underline.

#include "app/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/scripted_run.h"

namespace {

using nelto::extendedKey;
using nelto::Rgb;
using nelto::testing::kKeyBarRow;
using nelto::testing::kMeasurementUnderline;
using nelto::testing::kModificationUnderline;
using nelto::testing::kRuleRow;
using nelto::testing::kTitleRow;
using nelto::testing::rowOf;
using nelto::testing::ScriptedRun;
namespace scan = nelto::scan;

TEST(MainScreen, FirstStartWithoutSettingsShowsEveryRowOfTheScreenMap) {
    // Without a settings file the measured inputs start at 0, and the measurement puts in its
    // placeholders: 0.000001 for f, C and A, and 10000 for Qc.
    ScriptedRun session;
    ASSERT_TRUE(session.runUntilIdle());

    // A leading % marks a number too wide for its field. The placeholders mean f = 1 Hz and C =
    // 1E-18 F, so L = 1 / ((2 pi f) squared x C) = 2.533E+16 H, shown as 2533.0E+22 nH, and X = 2
    // pi f L = 1.5915E+17 ohm. X divided by Q = -10000.1 gives Rs and multiplied by it gives Rp,
    // hence their minus signs. Element 0 is a filler that makes index and row number agree.
    const std::string expected[31] = {
        "",
        kTitleRow,
        "",
        "",
        rowOf({{6, "  Measured :"}, {48, "To modify the coil :"}}),
        kMeasurementUnderline,
        rowOf({{5, "   f =   0.00 MHz"}, {48, "   new f =   0.00 MHz"}}),
        rowOf({{5, "   C =    0.0 pF"}, {48, "   new C =    0.0 pF"}}),
        "",
        rowOf({{5, "  Qc =10000.0"}}),
        rowOf({{5, "   A =    0.0 dB"}, {48, "toroid:"}}),
        rowOf({{48, "   old N =    0.0"}}),
        "",
        "",
        "",
        rowOf({{5, "   for the inductor:"}, {48, "cyl. coil:"}}),
        rowOf({{48, "   old N =    0.0"}}),
        rowOf({{5, "-> L =% 2533.0E+22 nH"}, {48, "      Di =    0.0 mm"}}),
        rowOf({{5, "-> Q =%-10000.1"}, {48, "       l =    0.0 mm"}}),
        "",
        rowOf({{5, "-> X =% 1591.5E+14 ohm"}}),
        rowOf({{5, "-> Rs =%-159.15E+11 ohm"}}),
        rowOf({{5, "-> Rp =%-159.16E+16 kohm"}}),
        "",
        "",
        "",
        "",
        "",
        "",
        kRuleRow,
        kKeyBarRow,
    };
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(session.row(r), expected[r]) << "row " << r;

    // The placeholders stay, the modification was skipped and the measurement section is on.
    EXPECT_EQ(session.program().passCount(), 1);
    // Row 6 shows this f as 0.00 because two decimals hide the placeholder, so the value itself is
    // checked.
    EXPECT_FLOAT_EQ(session.program().inputs().f, 0.000001f);
    EXPECT_FLOAT_EQ(session.program().inputs().qc, 10000.0f);
    // A skipped modification puts in no placeholder of its own, so new f is still exactly 0.
    EXPECT_EQ(session.program().inputs().newF, 0.0f);
}

TEST(MainScreen, FrameUsesItsColoursAndPalette) {
    ScriptedRun session;
    ASSERT_TRUE(session.runUntilIdle());

    EXPECT_EQ(session.colourAt(1, 1), 14) << "band";
    // The title takes columns 25 to 52. The cells on both sides of each edge are checked, so a
    // shift by one column fails.
    EXPECT_EQ(session.colourAt(1, 24), 14) << "band";
    EXPECT_EQ(session.colourAt(1, 25), 3) << "title";
    EXPECT_EQ(session.colourAt(1, 52), 3) << "title";
    EXPECT_EQ(session.colourAt(1, 53), 14) << "band";
    EXPECT_EQ(session.colourAt(4, 8), 3) << "measurement heading";
    EXPECT_EQ(session.colourAt(4, 48), 3) << "modification heading";
    EXPECT_EQ(session.colourAt(5, 7), 7) << "underline";
    EXPECT_EQ(session.colourAt(6, 8), 7) << "value line";
    EXPECT_EQ(session.colourAt(10, 48), 7) << "label";
    EXPECT_EQ(session.colourAt(17, 5), 7) << "result";
    EXPECT_EQ(session.colourAt(29, 1), 14) << "rule";
    EXPECT_EQ(session.colourAt(29, 80), 14) << "rule";
    EXPECT_EQ(session.colourAt(30, 7), 3) << "key bar";

    const nelto::TextScreen& screen = session.screen();
    EXPECT_EQ(screen.paletteEntry(0), (Rgb{0, 0, 40}));
    EXPECT_EQ(screen.paletteEntry(3), (Rgb{0, 50, 40}));
    EXPECT_EQ(screen.paletteEntry(4), (Rgb{50, 50, 35}));
    EXPECT_EQ(screen.paletteEntry(14), (Rgb{50, 50, 0}));
    EXPECT_EQ(screen.paletteEntry(7), (Rgb{42, 42, 42}));
    // The viewport ends above the rule and the key bar, which stand in rows 29 and 30.
    EXPECT_EQ(screen.viewportTop(), 1);
    EXPECT_EQ(screen.viewportBottom(), 28);
    EXPECT_EQ(screen.colour(), 7);
}

TEST(MainScreen, SwitchingSectionsMovesTheOneUnderline) {
    struct Case {
        const char* name;
        std::vector<nelto::KeyPress> keys;
        std::string underline;
    };
    // An arrow switches in one direction: Right does nothing in the modification half, nor Left in
    // the measurement half, whereas Tab works both ways. M and K act as the arrows whose codes
    // they share.
    const std::vector<Case> cases{
        {"Tab", {"\t"}, kModificationUnderline},
        {"Right arrow", {extendedKey(scan::kRight)}, kModificationUnderline},
        {"typed M", {"M"}, kModificationUnderline},
        {"Tab and Tab", {"\t", "\t"}, kMeasurementUnderline},
        {"Right and Left arrows",
         {extendedKey(scan::kRight), extendedKey(scan::kLeft)},
         kMeasurementUnderline},
        {"Tab and typed K", {"\t", "K"}, kMeasurementUnderline},
        {"Left arrow in the measurement section",
         {extendedKey(scan::kLeft)},
         kMeasurementUnderline},
        {"Right arrow in the modification section",
         {"\t", extendedKey(scan::kRight)},
         kModificationUnderline},
    };
    for (const Case& c : cases) {
        ScriptedRun session;
        for (const auto& key : c.keys) session.keys().key(key);
        ASSERT_TRUE(session.runUntilIdle()) << c.name;
        // Comparing the whole row shows that the old underline was removed as well as the new one
        // drawn.
        EXPECT_EQ(session.row(5), c.underline) << c.name;
    }
}

TEST(MainScreen, UpperOldNLineGainsItsTwoTrailingBlanksOnRedraw) {
    // An old N too wide for its field: before the redraw both lines read "   old N =%123456.0".
    ScriptedRun session("14.2,47,20,0,.000001,47,123456,0,10,15\r\n");
    // New f is the placeholder 0.000001, so the modification is skipped at start-up and again
    // after this entry, and no k value joins the lower old N line.
    session.keys().key("\t").type("n5\r");
    ASSERT_TRUE(session.runUntilIdle());

    // The upper line writes its two trailing blanks in the text colour; the lower line ends at
    // its field, and the wider text's last two cells are blanked as cleared cells are.
    EXPECT_EQ(session.text(11, 48, 80), "   old N =    5.0");
    EXPECT_EQ(session.text(16, 48, 80), "   old N =    5.0");
    // The wider text has 19 characters and fills columns 48 to 66; the new one has 17 and ends at
    // column 64. Columns 65 and 66 are the two left over, and just their colour tells a written
    // blank from a cleared cell.
    for (const int column : {65, 66}) {
        EXPECT_EQ(session.colourAt(11, column), 7) << column;
        EXPECT_EQ(session.colourAt(16, column), 0) << column;
    }
}

TEST(MainScreen, ALineWhoseLineBreakScrolledLeavesWhatOthersWroteWhereItStood) {
    nelto::testing::ScriptedDevice device;
    nelto::Console console{device};
    nelto::MainScreen screen{console};
    console.setUpScreen();
    console.setTextViewport(1, 28);
    const nelto::ScreenPlace lastRow{28, 68};
    // "-> 1234567.0" to column 80 of the viewport's last row: the line break scrolls.
    const nelto::FieldValue wide = 1234567.0f, narrow = 1.0f;
    screen.showLine(lastRow, "-> ###.#", std::span(&wide, 1));
    ASSERT_EQ(console.screen().rowText(27).substr(67), "-> %1234567.0");
    // Another write puts what the line's tail was where that tail stood before the scroll.
    console.moveCursor(28, 76);
    console.writeText("567.0");
    // The line written again shorter: what the other write put there is its own, and stays.
    screen.showLine(lastRow, "-> ###.#", std::span(&narrow, 1));
    EXPECT_EQ(console.screen().rowText(27).substr(67), "->   1.0567.0");
}

}  // namespace
