#include "help/information_pages.h"

#include <array>
#include <span>
#include <string_view>

namespace nelto {
namespace {

// The pages as they appear, one text per screen row from row 2 on; trailing blanks are part of
// the texts. Code 21 shows as the section sign, the glyph of the screen-saver key.

// Page 1: what the program does and its function keys.
constexpr std::string_view kIntroduction[] = {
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
    "                         "
    "\x15"
    " : Screen saver on     ( any key off )",
    "                                                (esc out  space bar more)",
};

// Page 2: the keys that enter the values of both sections.
constexpr std::string_view kInputKeys[] = {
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

// Page 3: the cylinder coil's dimensions and the scaling factor k.
constexpr std::string_view kCylinderCoil[] = {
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

// Page 4: terms of use, no warranty, where to turn with questions.
constexpr std::string_view kNoteToUser[] = {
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

struct Page {
    std::span<const std::string_view> lines;
    bool setsColour;  // the note sets the text colour itself before its first line
};

constexpr std::array<Page, 4> kPages{{
    {kIntroduction, false},
    {kInputKeys, false},
    {kCylinderCoil, false},
    {kNoteToUser, true},
}};

constexpr int kFirstRow = 2;

enum class PageAction { Leave, Next, Ignore };

// What a key does on a page. The tests look at the last character, so a typed "A" acts as F7
// and a typed "Q" as Page Down.
PageAction pageAction(const KeyPress& key) {
    const int last = lastCode(key);
    if (last == scan::kF7 || last == code::kEscape) return PageAction::Leave;
    if (last == scan::kPageDown || key == " ") return PageAction::Next;
    return PageAction::Ignore;
}

void showPage(Console& console, const Page& page, int textColour) {
    console.clearScreen(ClearKind::AllRows);
    if (page.setsColour) console.setColour(textColour);
    console.moveCursor(kFirstRow, 1);
    for (std::string_view line : page.lines) console.writeLine(line);
}

// Waits for a key that leaves or turns the page; readKey blocks, so idling costs nothing.
PageAction nextAction(Console& console) {
    for (;;) {
        const PageAction action = pageAction(console.readKey());
        if (action != PageAction::Ignore) return action;
    }
}

}  // namespace

void showInformationPages(Console& console, int textColour) {
    for (std::size_t page = 0;; page = (page + 1) % kPages.size()) {
        showPage(console, kPages[page], textColour);
        if (nextAction(console) == PageAction::Leave) {
            console.clearScreen(ClearKind::AllRows);
            return;
        }
    }
}

}  // namespace nelto
