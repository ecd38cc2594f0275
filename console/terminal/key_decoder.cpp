#include "console/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/screen/cp437.h"
#include "console/screen/utf8.h"
#include "console/terminal/escape_sequences.h"
#include "console/terminal/key_tables.h"

namespace nelto {
namespace {

using namespace keys;

constexpr std::size_t kMaxSequence = 64;  // far more than any key or reply needs
constexpr int kMissing = -1;
constexpr int kLargestNumber = 0x110000;  // larger numbers are clamped to this
constexpr std::uint8_t kEsc = 0x1b;

// The parameters of a CSI or SS3 sequence: "?" "1;5" "97:65;2:1;65" ...
struct Sequence {
    char prefix = 0;                       // < = > ? before the parameters
    std::vector<std::vector<int>> fields;  // separated by ";", each split at ":"
    std::string intermediates;             // bytes 0x20-0x2f after the parameters
    bool invalid = false;

    int at(std::size_t field, std::size_t part = 0, int fallback = kMissing) const {
        if (field >= fields.size() || part >= fields[field].size()) return fallback;
        const int value = fields[field][part];
        return value == kMissing ? fallback : value;
    }
};

void addDigit(int& value, char digit) {
    const int base = value == kMissing ? 0 : value;
    value = std::min(base * 10 + (digit - '0'), kLargestNumber);
}

Sequence parseSequence(std::string_view bytes) {
    Sequence s;
    std::size_t i = 0;
    if (!bytes.empty() && bytes[0] >= '<' && bytes[0] <= '?') s.prefix = bytes[i++];
    s.fields.emplace_back(1, kMissing);
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool parameter = c >= 0x30 && c <= 0x3f;
        if (parameter && !s.intermediates.empty()) s.invalid = true;
        if (c >= '0' && c <= '9') {
            addDigit(s.fields.back().back(), c);
        } else if (c == ';') {
            s.fields.emplace_back(1, kMissing);
        } else if (c == ':') {
            s.fields.back().push_back(kMissing);
        } else if (c >= 0x20 && c <= 0x2f) {
            s.intermediates.push_back(c);
        } else {
            s.invalid = true;  // a private marker in the middle
        }
    }
    return s;
}

void emit(std::vector<KeyEvent>& events, KeyPress key) {
    events.push_back(KeyEvent{std::move(key)});
}

// Kitty's event type (the part after ":" of the modifiers): 1 press, 2 repeat, 3 release.
bool isRelease(const Sequence& s) {
    return s.at(1, 1) == 3;
}

Modifiers modifiersOf(const Sequence& s) {
    return modifiersFromParameter(s.at(1, 0, 1));
}

void emitNamed(NamedKey key, const Sequence& s, std::vector<KeyEvent>& events) {
    if (!isRelease(s)) emit(events, namedKeyPress(key, modifiersOf(s)));
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char upperAscii(char32_t c) {
    return static_cast<char>(c - 'a' + 'A');
}

// Enter, Tab, Esc and Backspace as the kitty protocol and modifyOtherKeys report them.
std::optional<KeyPress> controlKey(std::uint32_t code, Modifiers m) {
    const pc::Modifiers held{.shift = m.shift, .alt = m.alt, .ctrl = m.ctrl};
    switch (code) {
        case code::kEnter:
            return pc::keyPress(pc::Key::Enter, held);
        case code::kTab:
            return pc::keyPress(pc::Key::Tab, held);
        case kEsc:
            return pc::keyPress(pc::Key::Escape, held);
        case code::kCtrlBackspace:
        case code::kBackspace:
            return pc::keyPress(pc::Key::Backspace, held);
        default:
            return std::nullopt;
    }
}

// The text a key types under the kitty protocol: the text field when the terminal sends one,
// else the shifted key, else the key itself with Shift or Caps Lock applied to letters.
void emitText(char32_t code, int shifted, Modifiers m, const std::vector<int>* text,
              std::vector<KeyEvent>& events) {
    const std::size_t before = events.size();
    if (text != nullptr && text->front() != kMissing) {
        for (int cp : *text) {
            if (cp < 0) continue;
            if (auto typed = unicodeToTypedCode(static_cast<char32_t>(cp))) {
                emit(events, characterKey(*typed));
            }
        }
    } else {
        char32_t ch = code;
        if (m.shift && shifted != kMissing) {
            ch = static_cast<char32_t>(shifted);
        } else if (m.shift != m.capsLock && ch >= 'a' && ch <= 'z') {
            ch = static_cast<char32_t>(upperAscii(ch));
        }
        if (auto typed = unicodeToTypedCode(ch)) emit(events, characterKey(*typed));
    }
    if (events.size() == before) emit(events, {});  // a key that types nothing still is a key
}

// A key reported by its code: CSI code;mods u (kitty) or CSI 27;mods;code ~ (modifyOtherKeys).
void emitCodedKey(std::uint32_t code, int shifted, Modifiers m, const std::vector<int>* text,
                  std::vector<KeyEvent>& events) {
    const KittyKey kind = kittyKey(code);
    switch (kind.kind) {
        case KittyKind::ModifierKey:
        case KittyKind::Other:
            emit(events, {});
            return;
        case KittyKind::Pause:
            emit(events, m.ctrl ? extendedKey(scan::kBreak) : KeyPress{});
            return;
        case KittyKind::Named:
            emit(events, namedKeyPress(kind.named, m));
            return;
        case KittyKind::Keypad:
            if (kind.character == code::kEnter) {
                return emit(events, pc::keyPress(pc::Key::KeypadEnter,
                                                 {.shift = m.shift, .alt = m.alt, .ctrl = m.ctrl}));
            }
            code = kind.character;
            shifted = kMissing;
            text = nullptr;
            break;
        case KittyKind::Character:
            break;
    }
    if (auto key = controlKey(code, m)) return emit(events, *key);
    if (m.alt) return emit(events, altKeyPress(code).value_or(KeyPress{}));
    if (m.ctrl) return emit(events, ctrlKeyPress(code).value_or(KeyPress{}));
    emitText(code, shifted, m, text, events);
}

void emitKitty(const Sequence& s, std::vector<KeyEvent>& events) {
    const int code = s.at(0, 0);
    if (code == kMissing || isRelease(s)) return;
    const std::vector<int>* text = s.fields.size() > 2 ? &s.fields[2] : nullptr;
    emitCodedKey(static_cast<std::uint32_t>(code), s.at(0, 1), modifiersOf(s), text, events);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, TimePoint now, std::vector<KeyEvent>& events) {
    expire(now, events);  // a sequence left unfinished by an earlier read is settled first
    for (const char c : bytes) {
        const std::size_t before = events.size();
        const bool pasted = paste_;  // the byte is pasted text, or the paste's end marker
        step(static_cast<unsigned char>(c), events);
        if (pasted) {
            for (std::size_t i = before; i < events.size(); ++i) events[i].paste = pastes_;
        }
    }
    if (state_ != State::Ground) deadline_ = now + kGraceTime;
}

void KeyDecoder::expire(TimePoint now, std::vector<KeyEvent>& events) {
    if (state_ == State::Ground || now < deadline_) return;
    std::optional<KeyPress> key;
    switch (state_) {
        case State::Escape:
            key = characterKey(code::kEscape);  // the lone Esc key
            break;
        case State::Csi:
        case State::Ss3:
            // Alt+[ and Alt+O send exactly the bytes that open these sequences.
            if (sequence_.empty()) key = altKeyPress(state_ == State::Csi ? '[' : 'O');
            break;
        case State::String:
            if (stringEmpty_) key = altKeyPress(static_cast<unsigned char>(introducer_));
            break;
        default:
            break;  // an unfinished sequence or character is dropped
    }
    if (key) emit(events, *key);
    state_ = State::Ground;
}

std::optional<KeyDecoder::TimePoint> KeyDecoder::deadline() const {
    if (state_ == State::Ground) return std::nullopt;
    return deadline_;
}

TerminalReplies KeyDecoder::takeReplies() {
    return std::exchange(replies_, TerminalReplies{});
}

void KeyDecoder::enter(State state) {
    state_ = state;
    sequence_.clear();
    sequenceOverflow_ = false;
}

void KeyDecoder::step(unsigned char byte, std::vector<KeyEvent>& events) {
    switch (state_) {
        case State::Ground:
            return paste_ ? pasted(byte, events) : ground(byte, events);
        case State::Escape:
            return escape(byte, events);
        case State::Csi:
            return csi(byte, events);
        case State::LinuxConsole:
            return linuxConsole(byte, events);
        case State::Ss3:
            return ss3(byte, events);
        case State::String:
            return string(byte);
        case State::StringEscape:
            return stringEscape(byte, events);
        case State::Utf8:
            return utf8(byte, events);
        case State::PasteEnd:
            return pasteEnd(byte, events);
    }
}

void KeyDecoder::ground(unsigned char byte, std::vector<KeyEvent>& events) {
    if (byte == kEsc) return enter(State::Escape);
    if (byte >= 0x80) return startUtf8(byte);
    if (byte == 0x7f || byte == 0x08) return emit(events, characterKey(code::kBackspace));
    if (byte == 0) return emit(events, extendedKey(scan::kCtrlAt));  // Ctrl+@ and Ctrl+Space
    if (byte == '\n' && lineFeedIsEnter_)
        return emit(events, pc::keyPress(pc::Key::KeypadEnter, {}));
    emit(events, characterKey(byte));
}

void KeyDecoder::pasted(unsigned char byte, std::vector<KeyEvent>& events) {
    const bool afterCr = std::exchange(pasteCr_, false);
    if (byte == kEsc) {
        pasteMatched_ = 1;
        state_ = State::PasteEnd;
    } else if (byte >= 0x80) {
        startUtf8(byte);
    } else if (byte == '\r') {
        pasteCr_ = true;
        emit(events, characterKey(code::kEnter));
    } else if (byte == '\n') {
        if (!afterCr) emit(events, characterKey(code::kEnter));  // a pasted line ends as Enter does
    } else if (byte == '\t' || (byte >= 0x20 && byte < 0x7f)) {
        emit(events, characterKey(byte));
    }
    // Other control bytes in pasted text are dropped: a paste never acts as Ctrl keys.
}

void KeyDecoder::pasteEnd(unsigned char byte, std::vector<KeyEvent>& events) {
    if (static_cast<char>(byte) == escape::kPasteEnd[pasteMatched_]) {
        if (++pasteMatched_ == escape::kPasteEnd.size()) {
            paste_ = false;
            state_ = State::Ground;
        }
        return;
    }
    // Not the end of the paste: the escape bytes are dropped, the byte is pasted text.
    state_ = State::Ground;
    pasted(byte, events);
}

void KeyDecoder::escape(unsigned char byte, std::vector<KeyEvent>& events) {
    switch (byte) {
        case '[':
            return enter(State::Csi);
        case 'O':
            return enter(State::Ss3);
        case ']':
        case 'P':
        case '_':
        case '^':
        case 'X':
            introducer_ = static_cast<char>(byte);
            stringEmpty_ = true;
            state_ = State::String;
            return;
        case kEsc:
            return emit(events, characterKey(code::kEscape));  // Esc, and perhaps a sequence next
        default:
            break;
    }
    state_ = State::Ground;
    if (byte >= 0x80) return ground(byte, events);  // Alt with a non-ASCII character: the character
    if (auto key = altKeyPress(byte)) emit(events, *key);
}

void KeyDecoder::csi(unsigned char byte, std::vector<KeyEvent>& events) {
    if (byte >= 0x40 && byte <= 0x7e) {
        if (byte == '[' && sequence_.empty()) {
            state_ = State::LinuxConsole;
            return;
        }
        state_ = State::Ground;
        return finishCsi(static_cast<char>(byte), events);
    }
    if (byte == '$' && allDigits(sequence_)) {  // rxvt's Shift suffix ends the sequence
        state_ = State::Ground;
        return finishCsi('$', events);
    }
    if (byte >= 0x20 && byte <= 0x3f) {
        collect(byte);
        return;
    }
    // Any other byte cuts the sequence short: it is dropped and the byte read afresh.
    state_ = State::Ground;
    step(byte, events);
}

void KeyDecoder::collect(unsigned char byte) {
    if (sequence_.size() < kMaxSequence) {
        sequence_.push_back(static_cast<char>(byte));
    } else {
        sequenceOverflow_ = true;
    }
}

void KeyDecoder::finishCsi(char final, std::vector<KeyEvent>& events) {
    if (sequenceOverflow_) return;
    const Sequence s = parseSequence(sequence_);
    if (s.invalid) return;
    if (s.prefix == '?' && s.intermediates.empty()) {
        if (final == 'u') replies_.keyboardFlags = true;
        if (final == 'c') replies_.deviceAttributes = true;
        return;
    }
    if (s.prefix == '?' && s.intermediates == "$" && final == 'y' &&
        s.at(0) == static_cast<int>(escape::DecMode::MetaSendsEscape)) {
        replies_.metaSendsEscape = s.at(1, 0, 0);  // DECRPM
        return;
    }
    if (s.prefix != 0 || !s.intermediates.empty()) return;  // not a key
    const int first = s.at(0, 0);
    switch (final) {
        case '~':
            if (first == escape::kPasteBeginNumber) {
                paste_ = true;
                pasteCr_ = false;
                ++pastes_;
            } else if (first == 27 && s.fields.size() >= 3) {
                if (!isRelease(s) && s.at(2, 0) != kMissing) {
                    emitCodedKey(static_cast<std::uint32_t>(s.at(2, 0)), kMissing, modifiersOf(s),
                                 nullptr, events);
                }
            } else if (auto key = tildeKey(first)) {
                emitNamed(*key, s, events);
            }
            return;
        case '$':
        case '^':
        case '@':  // rxvt: Shift, Ctrl, Ctrl+Shift after the VT220 number
            if (auto key = tildeKey(first); key && s.fields.size() == 1) {
                emit(events, namedKeyPress(*key, {.shift = final != '^', .ctrl = final != '$'}));
            }
            return;
        case 'u':
            return emitKitty(s, events);
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt: Shift with an arrow
            if (s.fields.size() == 1 && first == kMissing) {
                emit(events, namedKeyPress(*letterKey(upperAscii(final)), {.shift = true}));
            }
            return;
        default:
            if (s.fields.size() == 1 && !(final == 'P' && keyboardProtocol_)) {
                if (auto key = bareEditingKey(first, final)) return emit(events, *key);
            }
            if (auto key = letterKey(final); key && (first == kMissing || first == 1)) {
                emitNamed(*key, s, events);
            }
            return;
    }
}

void KeyDecoder::ss3(unsigned char byte, std::vector<KeyEvent>& events) {
    if ((byte >= '0' && byte <= '9') || byte == ';') {
        collect(byte);
        return;
    }
    state_ = State::Ground;
    if (byte >= 0x40 && byte <= 0x7e) return finishSs3(static_cast<char>(byte), events);
    step(byte, events);
}

void KeyDecoder::finishSs3(char final, std::vector<KeyEvent>& events) {
    if (sequenceOverflow_) return;
    const Sequence s = parseSequence(sequence_);
    // Modifiers come as SS3 1;5P, or as SS3 5P in older xterms.
    const Modifiers m =
        modifiersFromParameter(s.fields.size() >= 2 ? s.at(1, 0, 1) : s.at(0, 0, 1));
    if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with an arrow
        return emit(events, namedKeyPress(*letterKey(upperAscii(final)), {.ctrl = true}));
    }
    if (final == 'M') return emit(events, characterKey(code::kEnter));  // keypad Enter
    if (auto c = keypadCharacter(final)) return emit(events, characterKey(*c));
    if (auto key = letterKey(final); key && final != 'Z') emit(events, namedKeyPress(*key, m));
}

void KeyDecoder::linuxConsole(unsigned char byte, std::vector<KeyEvent>& events) {
    state_ = State::Ground;
    if (byte < 0x40 || byte > 0x7e) return step(byte, events);
    if (auto key = linuxConsoleKey(static_cast<char>(byte))) emit(events, namedKeyPress(*key, {}));
}

void KeyDecoder::string(unsigned char byte) {
    if (byte == 0x07 || byte == 0x18 || byte == 0x1a) {  // BEL ends it; CAN and SUB cancel it
        state_ = State::Ground;
    } else if (byte == kEsc) {
        state_ = State::StringEscape;
    } else {
        stringEmpty_ = false;
    }
}

void KeyDecoder::stringEscape(unsigned char byte, std::vector<KeyEvent>& events) {
    if (byte == '\\') {  // ST
        state_ = State::Ground;
        return;
    }
    // The string ended without its terminator; the ESC opens whatever follows.
    state_ = State::Escape;
    escape(byte, events);
}

void KeyDecoder::startUtf8(unsigned char byte) {
    utf8Length_ = utf8Length(byte);
    if (utf8Length_ < 2) return;  // not the first byte of a character: dropped
    codePoint_ = byte & (0x7fu >> utf8Length_);
    utf8Left_ = utf8Length_ - 1;
    state_ = State::Utf8;
}

void KeyDecoder::utf8(unsigned char byte, std::vector<KeyEvent>& events) {
    if ((byte & 0xc0) != 0x80) {  // cut short: the character is dropped, the byte read afresh
        state_ = State::Ground;
        return step(byte, events);
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3fu);
    if (--utf8Left_ > 0) return;
    state_ = State::Ground;
    if (isWellFormedUtf8(codePoint_, utf8Length_)) character(codePoint_, events);
}

void KeyDecoder::character(char32_t ch, std::vector<KeyEvent>& events) {
    if (auto code = unicodeToTypedCode(ch)) emit(events, characterKey(*code));
}

}  // namespace nelto
