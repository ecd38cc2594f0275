#pragma once
// The escape sequences Nelto sends to a terminal and the few it reads back, each spelled here
// and nowhere else: builders for those with numbers, constants for the fixed ones.
// Source: xterm's control sequences (ctlseqs), which the VT100 family of terminals shares, for
// the cursor, erasing, scrolling, SGR colours, modes, window operations and queries; the kitty
// keyboard protocol for its flags; DEC private mode 2026 for synchronized output.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal/colour_mode.h"

namespace nelto::escape {

// DEC private modes: set with CSI ? n h, reset with CSI ? n l.
enum class DecMode : int {
    CursorKeys = 1,            // DECCKM: cursor keys in application mode (SS3 A..D)
    Autowrap = 7,              // DECAWM
    CursorShown = 25,          // DECTCEM
    MetaSendsEscape = 1036,    // xterm: Alt+key as ESC and the key
    AlternateScreen = 1049,    // the alternate screen, the cursor saved and the screen cleared
    BracketedPaste = 2004,     // pastes between CSI 200 ~ and CSI 201 ~
    SynchronizedOutput = 2026  // the terminal shows what comes until the reset at once
};

// CSI ? n h (on) or CSI ? n l (off).
std::string decMode(DecMode mode, bool on);
// DECRQM: asks for the state of a mode; answered with CSI ? n ; state $ y.
std::string decModeQuery(DecMode mode);

inline constexpr std::string_view kKeypadApplication = "\x1b=";  // DECKPAM
inline constexpr std::string_view kKeypadNormal = "\x1b>";       // DECKPNM
inline constexpr std::string_view kBell = "\x07";
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";  // DA1, which all answer

// The kitty keyboard protocol: the question for the flags in force (answered CSI ? flags u),
// flags pushed on the terminal's stack, and popped again.
inline constexpr std::string_view kKeyboardFlagsQuery = "\x1b[?u";
std::string keyboardFlagsPush(int flags);
inline constexpr std::string_view kKeyboardFlagsPop = "\x1b[<u";

// What a terminal in bracketed-paste mode sends before a paste (CSI 200 ~) and after it.
inline constexpr int kPasteBeginNumber = 200;
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

// The cursor, 1-based. CUP leaves out a row and a column of 1 where it may; CUU, CUD, CUF and
// CUB leave out a count of 1; CHA leaves out a column of 1; VPA always has its row.
std::string cursorPosition(int row, int column);
enum class Direction : char { Up = 'A', Down = 'B', Forward = 'C', Back = 'D' };
std::string cursorMotion(Direction direction, int count);
std::string cursorToColumn(int column);
std::string cursorToRow(int row);
// Their lengths, for choosing the shortest way to a cell without building every one.
std::size_t cursorPositionLength(int row, int column);
std::size_t cursorMotionLength(int count);
std::size_t cursorToColumnLength(int column);
std::size_t cursorToRowLength(int row);
inline constexpr std::string_view kCursorHome = "\x1b[H";

// Erasing, in the current background on terminals with back-colour erase: ECH (a count of 1
// left out), EL to the end of the line, ED of the whole screen.
std::string eraseCharacters(int count);
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";

// DECSTBM: the scroll region, rows top to bottom (1-based); reset to the whole screen. DL
// deletes lines at the cursor, moving the rows below it up within the region.
std::string scrollRegion(int top, int bottom);
inline constexpr std::string_view kScrollRegionReset = "\x1b[r";
std::string deleteLines(int count);

// xterm's window operation that asks for a window of this many characters: CSI 8 ; r ; c t.
std::string windowSizeRequest(int rows, int columns);

// SGR: the parameters of one CSI ... m, collected one by one.
class Sgr {
  public:
    static constexpr int kReset = 0, kUnderline = 4, kReverse = 7;
    static constexpr int kUnderlineOff = 24, kReverseOff = 27;

    void add(int parameter);
    // A colour in the mode's form: 38;2;r;g;b or 48;2;r;g;b from 0xRRGGBB, 38;5;n or 48;5;n,
    // 30-37 and 90-97 or 40-47 and 100-107 for ANSI colour 0-15; nothing without colours.
    void addColour(ColourMode mode, bool foreground, std::uint32_t colour);
    bool empty() const { return parameters_.empty(); }
    // CSI parameters m; nothing when no parameter was added.
    void appendTo(std::string& out) const;

  private:
    std::string parameters_;
};
// SGR 0.
inline constexpr std::string_view kColoursReset = "\x1b[0m";

}  // namespace nelto::escape
