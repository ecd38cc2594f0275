#pragma once
// The line editor of typed entry: echo, editing keys, wrapping and the cursor mark on the console.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/entry/line_editor.h"
#include "console/screen/console.h"

namespace nelto {

// How long "Hit any key to return to system" stands before a key can end the program, so that
// keys still arriving from a held Ctrl+C do not dismiss it unseen.
inline constexpr std::chrono::milliseconds kBreakPause{250};

// At most this many characters typed ahead are taken at once and drawn together.
inline constexpr std::size_t kMaxTypedAhead = 16;

class LineReader {
  public:
    // breakPause: how long the notice after a break stands before a key can end the program.
    explicit LineReader(Console& console, std::chrono::milliseconds breakPause = kBreakPause)
        : console_(console), breakPause_(breakPause) {}

    // Lets the user type and edit one line at the cursor, in the current colour, and returns it
    // at Enter without a terminator; the screen cursor is then back where it stood when Enter was
    // pressed. Ctrl+C or Ctrl+Break writes "*Break*", waits for a key and ends the program
    // through Console::endProgram. With ownRows, every row the line reaches after the one it starts
    // on is blanked to its end as it is reached, so that nothing that stood there shows beside it.
    std::string readLine(bool ownRows = false);

  private:
    // Input: the next key, the rest of a paste that did not fit skipped.
    KeyEvent nextKey();
    // Characters typed ahead, taken at once; paste: the paste of the last of them (0: typed).
    struct Group {
        std::string characters;
        std::uint32_t paste = 0;
    };
    Group typedAhead(const KeyEvent& first);
    bool refused(const KeyEvent& event) const {
        return event.paste != 0 && event.paste == refusedPaste_;
    }
    [[noreturn]] void breakOff();

    // Display: the line occupies consecutive cells from the anchor, 80 to a row.
    void startLine();
    void show(const Edit& edit, std::size_t oldLength);
    void redraw(std::size_t from, std::size_t oldLength);
    void writeRest();
    void placeAtCursor();
    void moveToIndex(std::size_t index);
    void writeTracked(std::string_view text);
    void placeAt(long position);
    std::size_t firstVisibleIndex() const;
    long screenPosition() const;
    void showMark(bool shown);

    Console& console_;
    std::chrono::milliseconds breakPause_;
    EditLine line_;
    long anchor_ = 0;  // cell of index 0 as (row - 1) * 80 + column - 1; moves up as rows scroll
    // With ownRows: the cell after the last row that was blanked for the line, moving with it;
    // none without.
    std::optional<long> ownedTo_;
    std::optional<KeyEvent> pending_;  // a key taken while collecting characters typed ahead
    // A paste whose characters did not all fit: the rest of it is dropped, so that the line
    // never holds a number made of the pasted text's beginning and its end.
    std::uint32_t refusedPaste_ = 0;
};

}  // namespace nelto
