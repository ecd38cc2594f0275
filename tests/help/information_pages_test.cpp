/*
 * Runs the information pages on a scripted keyboard and compares whole screens with the expected
 * texts. A test queues keys on a WatchedDevice, calls showInformationPages, and then looks at the
 * screens the device recorded, one for each wait for a key. The first recorded screen is therefore
 * the one before the first key took effect, and n scripted keys give n screens when the last one
 * leaves. A script has to end with a key that leaves the pages, and keys queued after it must
 * remain unread.
 */
#include "help/information_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen/fault.h"
#include "tests/help/watched_device.h"

namespace nelto {
namespace {

using testing::shownRows;
using testing::WatchedDevice;
using testing::writtenColours;

// The pages as the user sees them, from row 2 on, trailing blanks included.
const std::vector<std::string> kPage1 = {
    "    ****   Information of the program Nelto  ****",
    "           Inductance, Q and turns number of RF coils",
    "",
    "",
    "    The program is used to calculate inductance and Q values for a coil from",
    "    the following measurement:",
    "    ",
    "    1)   The coil is connected in series with a known capacitor.",
    "    2)   The circuit is connected over a 50 ohm line between a frequency",
    "         sweeping RF-generator and a level meter.",
    "    3)   The frequency and depth of the notch are measured.",
    "    ",
    "    If Q-value is not of interest, any kind of measurement for determining ",
    "    the resonant frequency will suffice.",
    "    ",
    "    The other part of the program calculates the alteration in the turns",
    "    number needed to resonate the coil at another frequency with another",
    "    capacitor.",
    "    Coil capacitance is assumed to be negligible.",
    "",
    "    Use tab or right/left arrows to flip between these sections.",
    "",
    "    Function keys:       F1: This info     ",
    "                         F7: Exit   ",
    "                         § : Screen saver on     ( any key off )",
    "                                                (esc out  space bar more)",
};

// Entries of blanks and empty entries are not interchangeable: rows are compared as whole strings,
// so a line of four blanks must be shown as four blanks and an empty one as nothing.
const std::vector<std::string> kPage2 = {
    "    Input values are entered by stroking the respective character,",
    "    ",
    "    1. L/Q measurement                            key:",
    "    ",
    "         f  = notch frequency                     <f>",
    "         C  = series capacitance                  <c>",
    "         Qc = Q of the series capacitor           <q>",
    "         A  = depth of the notch                  <a>",
    "    ",
    "    ",
    "    2. To modify the inductor",
    "    ",
    "         f  = new frequency                       <f>",
    "         C  = new capacitance                     <c>",
    "         N  = old turns number                    <n>",
    "",
    "    The program calculates new turns number for a toroid and for a one ",
    "    layer cylinder coil. ",
    "    Turns increment or decrement (minus) is given in brackets to the right",
    "    of the new turns number.",
    "    Enter or space starts iteration, too.",
    "",
    "                                                 (esc out  space bar more)",
};

// The text starts on row 3, as the first entry is empty, and ends on row 20. Page 2 reaches row
// 24, so turning from it to this page also shows that the longer page's last rows are cleared.
const std::vector<std::string> kPage3 = {
    "",
    "    For a cylinder coil also main dimensions have to be given:",
    "  ",
    "        Di = diameter of the coil former         <i>",
    "         l = original coil length                <l>",
    "",
    "    The new turns number is calculated by taking Di and turns per length ",
    "    ratio as constants. ",
    "",
    "    k in brackets is the ratio of the measured inductance to the inductance ",
    "    calculated from the dimensions of the cylinder coil.",
    "    It is taken as a scaling factor, when the new turns number is calculated.  ",
    "    In this way the starting point is the measured value.",
    "",
    "    Always run the basic calculations in left before inductor modification",
    "    calculations.",
    "",
    "",
    "                                                (esc. out     spacebar more)",
};

const std::vector<std::string> kPage4 = {
    "             ****         A note to the user           ****",
    "",
    "    Nelto may be used, copied and passed on freely, for private, teaching",
    "    and professional work alike, as long as this note stays with every copy.",
    "    Changed versions may be passed on when they are marked as changed.",
    "",
    "    The results are computed from the values you enter, with simplified",
    "    models of the coil: its own capacitance is neglected, and the cylinder",
    "    coil formulas are approximations. Check every result by measurement",
    "    before you rely on it.",
    "",
    "    Nelto is provided as it is, without warranty of any kind, express or",
    "    implied, including fitness for a particular purpose. No one who wrote",
    "    or passed on the program is liable for any damage or loss arising from",
    "    its use, be it to equipment, components, data or working time.",
    "",
    "    Questions, error reports and suggestions are welcome. The file",
    "    README.md that comes with Nelto tells how to build and run the program",
    "    and is the place to look for the current contact address.",
    "",
    "    Esc or F7 takes you back to the calculator with your values as they",
    "    were; F7 there stores them and ends the program.",
    "",
    "",
    "                                        (esc. out   spacebar back)",
};

// Character keys and extended keys are separate kinds: Esc and Space carry a character code, F7
// and PageDown a scan code. The same number can occur in both.
const KeyPress kEsc = characterKey(27);
const KeyPress kF7 = extendedKey(scan::kF7);
const KeyPress kPageDown = extendedKey(scan::kPageDown);
const KeyPress kSpace = characterKey(' ');

// Rows 1-30 of a screen that shows the page's lines from row 2 on and nothing else.
std::vector<std::string> screenOf(const std::vector<std::string>& lines) {
    // Rows not covered by a page stay empty strings, so leftovers below the text count as
    // differences. Entry i goes to index i + 1, which is screen row i + 2; lines must therefore
    // have fewer than kRows entries.
    std::vector<std::string> rows(kRows);
    for (std::size_t i = 0; i < lines.size(); ++i) rows[i + 1] = lines[i];
    return rows;
}

void expectShows(const TextScreen& screen, const std::vector<std::string>& lines) {
    // Each row gets its own EXPECT, so one failing page lists every row that differs instead of
    // stopping at the first.
    const std::vector<std::string> expected = screenOf(lines);
    const std::vector<std::string> shown = shownRows(screen);
    for (int row = 0; row < kRows; ++row) {
        EXPECT_EQ(shown[row], expected[row]) << "row " << row + 1;
    }
}

// The console as the main screen's key loops leave it: text on every row, viewport rows 1-28,
// colour 7.
class InformationPages : public ::testing::Test {
  protected:
    // The viewport is opened to 30 rows for the fill and narrowed to 28 only afterwards. Rows 29
    // and 30 thus hold old text outside the final viewport, and the tests fail if the pages leave
    // it standing.
    void SetUp() override {
        console.setUpScreen();
        console.setTextViewport(1, 30);
        for (int row = 1; row <= kRows; ++row) {
            console.moveCursor(row, 1);
            console.writeText("main screen row " + std::to_string(row));
        }
        console.setTextViewport(1, 28);
        console.setColour(7);
    }

    // Shows the pages with the keys scripted so far, then checks that they returned.
    void show() { ASSERT_NO_THROW(showInformationPages(console, 7)); }

    // Index 0 is the screen at the first wait, before a key has been read; index k is the screen
    // after k keys.
    const std::vector<TextScreen>& shown() const { return device.shownAtWaits(); }

    // The console reads keys from this device, so the device is declared first: it is built before
    // the console and destroyed after it.
    WatchedDevice device;
    Console console{device};
};

TEST_F(InformationPages, EachPageShowsItsTextsFromRowTwoAndPageFourLeadsBackToPageOne) {
    // Four Spaces go through pages 2, 3 and 4 and back to page 1, where Esc leaves; that makes
    // five waits.
    device.key(kSpace).key(kSpace).key(kSpace).key(kSpace).key(kEsc);
    show();
    ASSERT_EQ(shown().size(), 5u);
    expectShows(shown()[0], kPage1);
    expectShows(shown()[1], kPage2);
    expectShows(shown()[2], kPage3);
    expectShows(shown()[3], kPage4);
    expectShows(shown()[4], kPage1);
}

TEST_F(InformationPages, SpacePageDownAndATypedQTurnToTheNextPage) {
    // 'Q' has character code 81, the number PageDown has as a PC scan code, so the typed letter
    // turns the page too. Lowercase q does not, as the test of ignored keys shows.
    for (const KeyPress& key : {kSpace, kPageDown, characterKey('Q')}) {
        device.key(key);
    }
    device.key(kEsc);
    show();
    ASSERT_EQ(shown().size(), 4u);
    expectShows(shown()[1], kPage2);
    expectShows(shown()[2], kPage3);
    expectShows(shown()[3], kPage4);
}

TEST_F(InformationPages, EscF7AndATypedALeaveFromEveryPageWithTheScreenCleared) {
    // 'A' is character 65, which is the PC scan code of F7, and it leaves the pages in the same
    // way.
    for (const KeyPress& leave : {kEsc, kF7, characterKey('A')}) {
        for (int page = 1; page <= 4; ++page) {
            SCOPED_TRACE("page " + std::to_string(page) + ", key code " +
                         std::to_string(lastCode(leave)));
            // Each of the 12 combinations gets its own device and console, since recorded screens
            // and unread keys would otherwise carry over into the next count.
            WatchedDevice keys;
            Console pages(keys);
            pages.setUpScreen();
            pages.setTextViewport(1, 28);
            pages.setColour(7);
            // Page p needs p - 1 turns: for page 3 two Spaces are queued, the leaving key is read
            // at the third wait, and three screens are recorded.
            for (int turn = 1; turn < page; ++turn) keys.key(kSpace);
            keys.key(leave).type("f");

            ASSERT_NO_THROW(showInformationPages(pages, 7));  // F7 does not end the program here

            ASSERT_EQ(keys.shownAtWaits().size(), static_cast<std::size_t>(page));
            // An empty string for every row means that neither page text nor blanks written over
            // it remain.
            EXPECT_EQ(shownRows(pages.screen()), std::vector<std::string>(kRows));
            EXPECT_EQ(pages.screen().cursorRow(), 1);
            EXPECT_EQ(pages.screen().cursorColumn(), 1);
            EXPECT_EQ(keys.pending(), 1u);  // the key after the one that left is still to come
            EXPECT_EQ(pages.readKey(), "f");
        }
    }
}

TEST_F(InformationPages, OtherKeysLeaveThePageAsItIs) {
    // The list holds near misses: lowercase forms of the letters that work, F6 and F8 beside F7,
    // and PageUp as the counterpart of PageDown.
    const std::vector<KeyPress> ignored = {
        characterKey('q'),      characterKey('a'),          characterKey('x'),
        characterKey('\r'),     characterKey('\t'),         characterKey(21),
        extendedKey(scan::kF1), extendedKey(scan::kPageUp), extendedKey(scan::kDown),
        extendedKey(scan::kF6), extendedKey(scan::kF8),     extendedKey(scan::kBreak),
        extendedKey(' '),  // an extended key whose scan code is that of Space is not Space
    };
    for (const KeyPress& key : ignored) device.key(key);
    device.modifierAlone().key(kEsc);
    show();
    // The 13 ignored keys, the modifier pressed alone and the final Esc each cause one wait, so 15
    // screens are due, and page 1 must be on all of them.
    ASSERT_EQ(shown().size(), ignored.size() + 2);
    for (const TextScreen& screen : shown()) expectShows(screen, kPage1);
}

TEST_F(InformationPages, PagesAreWrittenInTheCurrentColourAndTheNoteSetsColourSevenItself) {
    console.setColour(14);
    device.key(kSpace).key(kSpace).key(kSpace).key(kSpace).key(kEsc);
    show();
    ASSERT_EQ(shown().size(), 5u);
    // The expected vector borrows its length from the actual one, so this checks the colour of
    // each written cell and not how many there are.
    EXPECT_EQ(writtenColours(shown()[0]), std::vector<int>(writtenColours(shown()[0]).size(), 14));
    EXPECT_EQ(writtenColours(shown()[3]), std::vector<int>(writtenColours(shown()[3]).size(), 7));
    // Colour 7 outlives the note: page 1, reached again from page 4, is no longer in 14, and the
    // console still has 7 after the return.
    EXPECT_EQ(writtenColours(shown()[4]), std::vector<int>(writtenColours(shown()[4]).size(), 7));
    EXPECT_EQ(console.screen().colour(), 7);
}

TEST_F(InformationPages, TheNoteKeepsTheMarginFillsRowsTwoToTwentySixAndPointsToTheReadme) {
    device.key(kSpace).key(kSpace).key(kSpace).key(kEsc);
    show();
    ASSERT_EQ(shown().size(), 4u);
    const std::vector<std::string> rows = shownRows(shown()[3]);
    // The vector counts from 0, so rows[1] is screen row 2 and rows[25] is row 26.
    EXPECT_EQ(rows[1], "             ****         A note to the user           ****");
    EXPECT_EQ(rows[25], "                                        (esc. out   spacebar back)");
    bool mentionsReadme = false;
    int emptyLines = 0;
    // Only rows 3-25 are held to the margin rule; the title on row 2 and the key hint on row 26
    // are indented further.
    for (int row = 3; row <= 25; ++row) {
        const std::string& text = rows[row - 1];
        SCOPED_TRACE("row " + std::to_string(row));
        if (text.empty()) {
            ++emptyLines;
            continue;
        }
        // Together these two checks ask for exactly four leading blanks, neither fewer nor more.
        EXPECT_EQ(text.substr(0, 4), "    ");
        EXPECT_NE(text[4], ' ');
        EXPECT_NE(text.back(), ' ');
        mentionsReadme = mentionsReadme || text.find("README.md") != std::string::npos;
    }
    EXPECT_TRUE(mentionsReadme);
    EXPECT_GE(emptyLines, 3);  // paragraphs, not one block
    // Page 1 was shown earlier in this run and writes its hint on row 27, so an empty row here
    // also proves that it was cleared.
    for (int row = 27; row <= kRows; ++row) EXPECT_EQ(rows[row - 1], "") << "row " << row;
}

}  // namespace
}  // namespace nelto
