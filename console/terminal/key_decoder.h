#pragma once
// Terminal input to key events: the escape sequences of xterm, VT220, rxvt, the Linux console
// and the kitty keyboard protocol, bracketed paste and UTF-8 text. Pure: bytes and the time they
// were read go in, key events come out.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/device.h"

namespace nelto {

// What the terminal said that is not a key: the answers to the start-up queries.
struct TerminalReplies {
    bool keyboardFlags = false;     // CSI ? flags u: the kitty keyboard protocol is there
    bool deviceAttributes = false;  // CSI ? ... c: the primary device attributes (the sentinel)
    // CSI ? 1036 ; state $ y: xterm's answer to DECRQM for metaSendsEscape (0 not known, 1 set,
    // 2 reset, 3 set for good, 4 reset for good).
    std::optional<int> metaSendsEscape;
};

class KeyDecoder {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // How long an unfinished sequence waits for the rest of its bytes; after it a lone Esc is
    // the Esc key and an unfinished sequence is dropped.
    static constexpr std::chrono::milliseconds kGraceTime{40};

    // Decodes the bytes of one read made at now, appending the key events they complete.
    void feed(std::string_view bytes, TimePoint now, std::vector<KeyEvent>& events);
    // Settles an unfinished sequence whose grace time has run out by now.
    void expire(TimePoint now, std::vector<KeyEvent>& events);
    // When expire has something to settle; nothing while no sequence is unfinished.
    std::optional<TimePoint> deadline() const;
    // The replies seen since the last call.
    TerminalReplies takeReplies();
    // True while pasted text is arriving.
    bool inPaste() const { return paste_; }
    // Whether the kitty keyboard protocol is on from now: under it CSI P is F1, not st's
    // Delete.
    void setKeyboardProtocol(bool on) { keyboardProtocol_ = on; }
    // Whether a lone LF outside a paste is the keypad's Enter (alacritty sends it for that key in
    // every keypad mode, and for Ctrl+J too) rather than Ctrl+J, code 10.
    void setLineFeedIsKeypadEnter(bool on) { lineFeedIsEnter_ = on; }

  private:
    enum class State : std::uint8_t {
        Ground,        // between keys
        Escape,        // after ESC
        Csi,           // after ESC [
        LinuxConsole,  // after ESC [ [
        Ss3,           // after ESC O
        String,        // inside OSC, DCS, APC, PM or SOS: dropped up to its end
        StringEscape,  // ESC inside such a string
        Utf8,          // inside a multi-byte character
        PasteEnd,      // ESC inside pasted text: perhaps the end of the paste
    };

    void step(unsigned char byte, std::vector<KeyEvent>& events);
    void ground(unsigned char byte, std::vector<KeyEvent>& events);
    void pasted(unsigned char byte, std::vector<KeyEvent>& events);
    void escape(unsigned char byte, std::vector<KeyEvent>& events);
    void csi(unsigned char byte, std::vector<KeyEvent>& events);
    void ss3(unsigned char byte, std::vector<KeyEvent>& events);
    // Adds a byte to the sequence being read, or marks it too long to be a key.
    void collect(unsigned char byte);
    void linuxConsole(unsigned char byte, std::vector<KeyEvent>& events);
    void string(unsigned char byte);
    void stringEscape(unsigned char byte, std::vector<KeyEvent>& events);
    void utf8(unsigned char byte, std::vector<KeyEvent>& events);
    void pasteEnd(unsigned char byte, std::vector<KeyEvent>& events);
    void startUtf8(unsigned char byte);
    void character(char32_t ch, std::vector<KeyEvent>& events);
    void finishCsi(char final, std::vector<KeyEvent>& events);
    void finishSs3(char final, std::vector<KeyEvent>& events);
    void enter(State state);

    State state_ = State::Ground;
    bool keyboardProtocol_ = false;  // the kitty keyboard protocol is on
    bool lineFeedIsEnter_ = false;   // a lone LF is the keypad's Enter (alacritty)
    bool paste_ = false;             // between CSI 200~ and CSI 201~
    bool pasteCr_ = false;           // the last pasted byte was CR (so LF adds no second Enter)
    std::uint32_t pastes_ = 0;       // pastes begun so far: the number of the current one
    std::string sequence_;           // parameter and intermediate bytes of CSI or SS3
    bool sequenceOverflow_ = false;  // more bytes than any key sends: dropped at its end
    char introducer_ = 0;            // the byte after ESC that opened a string
    bool stringEmpty_ = true;        // nothing after the introducer yet
    char32_t codePoint_ = 0;         // the character being assembled
    int utf8Left_ = 0;               // continuation bytes still expected
    int utf8Length_ = 0;             // length of the character being assembled
    std::size_t pasteMatched_ = 0;   // bytes of the paste's end marker seen
    TimePoint deadline_{};
    TerminalReplies replies_;
};

}  // namespace nelto
