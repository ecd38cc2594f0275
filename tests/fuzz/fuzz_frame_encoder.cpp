// Any sequence of screen changes, terminal sizes, forgotten terminal states and switches between a
// screen and an earlier copy of it (whose rows the encoder must not take for the ones it saw)
// through the frame encoder: no crash, no byte below 32 and no 127 outside an escape sequence,
// valid UTF-8, and on an 80x30 terminal the bytes make a terminal show exactly the screen.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen/fault.h"
#include "console/screen/text_screen.h"
#include "console/terminal/frame_encoder.h"
#include "tests/support/screen_looks.h"
#include "tests/support/terminal_model.h"

namespace {

using namespace nelto;

// True when every control byte starts a complete CSI sequence and the rest is UTF-8.
bool cleanOutput(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1b) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return false;
            i += 2;
            while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20 &&
                   static_cast<unsigned char>(bytes[i]) < 0x40) {
                ++i;
            }
            if (i >= bytes.size() || bytes[i] < 0x40 || bytes[i] > 0x7e) return false;
            ++i;
        } else if (b < 0x20 || b == 0x7f) {
            return false;
        } else {
            const int length = b < 0x80                 ? 1
                               : b >= 0xc2 && b <= 0xdf ? 2
                               : b >= 0xe0 && b <= 0xef ? 3
                               : b >= 0xf0 && b <= 0xf4 ? 4
                                                        : 0;
            if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) return false;
            for (int k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xc0) !=
                    0x80) {
                    return false;
                }
            }
            i += static_cast<std::size_t>(length);
        }
    }
    return true;
}

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

  private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

}  // namespace

// Each input encodes up to kMostChanges whole screens and checks them cell by cell: as a test,
// a few hundred random inputs besides the corpus are enough.
extern "C" int neltoReplayRandomInputs() {
    return 300;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const auto mode = static_cast<ColourMode>(in.next() % 4);
    const bool utf8 = mode != ColourMode::None;  // the checker reads UTF-8 glyphs
    FrameEncoder encoder(FrameStyle{mode, utf8});
    // The checker shows what the bytes draw; cleanOutput checks the bytes themselves.
    constexpr testing::TerminalOptions kChecker{.repertoire = testing::Repertoire::Xterm};
    testing::TerminalModel terminal(kColumns, kRows, kChecker);
    bool terminalKnown = true;  // the checker has seen every byte since the last resize to 80x30
    TextScreen screen;
    screen.setUpScreen();
    TextScreen saved = screen;
    // Enough changes for any state of the encoder; longer inputs only cost time.
    constexpr int kMostChanges = 16;
    for (int changes = 0; changes < kMostChanges && !in.empty(); ++changes) {
        const std::uint8_t op = in.next();
        try {
            // Each operand is read in its own statement: the order of reads must not depend on
            // the compiler, so that a corpus input means the same everywhere.
            const int a = in.next(), b = in.next();
            switch (op % 14) {
                case 0:
                    screen.setColour(a % 16);
                    break;
                case 1:
                    screen.moveCursor(1 + a % kRows, 1 + b % kColumns);
                    break;
                case 2: {
                    std::string text(static_cast<std::size_t>(a % 100), ' ');
                    for (auto& c : text) c = static_cast<char>(in.next());
                    screen.writeText(text);
                    break;
                }
                case 3:
                    screen.lineBreak();
                    break;
                case 4: {
                    const int c = in.next();
                    screen.setPaletteEntry(a % 16, b | c << 8 | in.next() << 16);
                    break;
                }
                case 5:
                    screen.setTextViewport(1 + a % kRows, 1 + b % kRows);
                    break;
                case 6:
                    screen.clearScreen(a % 2 ? nelto::ClearKind::LastRow
                                             : nelto::ClearKind::AllRows);
                    break;
                case 7:
                    screen.setCursorMark(static_cast<CursorMark>(a % 3));
                    break;
                case 8:
                    screen.placeCursor(1 + a % kRows, 1 + b % (kColumns + 1));
                    break;
                case 9: {
                    const int columns = a % 2 ? kColumns : 1 + b;
                    const int rows = in.next() % 2 ? kRows : 1 + in.next() % 64;
                    encoder.resize(columns, rows);
                    terminalKnown = columns == kColumns && rows == kRows;
                    if (terminalKnown) terminal = testing::TerminalModel(kColumns, kRows, kChecker);
                    break;
                }
                case 10:
                    encoder.invalidate();
                    break;
                case 11:
                    saved = screen;
                    break;
                case 12:
                    std::swap(screen, saved);
                    break;
                default:
                    screen.writeLine("-> L = 2672.8 nH");
                    break;
            }
        } catch (const Fault&) {
            // an argument out of range: the screen refuses it and stays as it was
        }
        // Some changes are not shown on their own but together with the next ones.
        const bool last = in.empty() || changes + 1 == kMostChanges;
        if ((op & 0x80) != 0 && !last) continue;
        const std::string frame = encoder.encode(screen);
        if (!cleanOutput(frame)) std::abort();
        if (terminalKnown && utf8) {
            terminal.feed(frame);
            if (!terminal.errors().empty()) std::abort();
            if (!testing::showsCells(terminal, testing::screenLooks(screen, mode))) std::abort();
        }
    }
    return 0;
}
