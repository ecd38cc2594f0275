#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pc_key_codes.h"

namespace nelto {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Keys = std::vector<KeyPress>;  // "" stands for an event without a key press

const KeyDecoder::TimePoint kStart = KeyDecoder::TimePoint{} + 1000s;

Keys keysOf(const std::vector<KeyEvent>& events) {
    Keys keys;
    for (const auto& e : events) keys.push_back(e.key);
    return keys;
}

// Everything the bytes give when they arrive in one read and nothing follows.
Keys decode(std::string_view bytes, bool keyboardProtocol = false) {
    KeyDecoder decoder;
    decoder.setKeyboardProtocol(keyboardProtocol);
    std::vector<KeyEvent> events;
    decoder.feed(bytes, kStart, events);
    decoder.expire(kStart + 1s, events);
    return keysOf(events);
}

KeyPress ext(unsigned char scanCode) {
    return extendedKey(scanCode);
}
KeyPress chr(unsigned char code) {
    return characterKey(code);
}

struct Case {
    std::string bytes;
    Keys keys;
};

void expectTable(const std::vector<Case>& table, bool keyboardProtocol = false) {
    for (const auto& c : table) {
        EXPECT_EQ(decode(c.bytes, keyboardProtocol), c.keys)
            << "bytes: " << ::testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoderXterm, CursorKeysFunctionKeysAndModifiersInNormalAndApplicationMode) {
    using namespace scan;
    expectTable({
        {"\x1b[A", {ext(kUp)}},          {"\x1b[B", {ext(kDown)}},
        {"\x1b[C", {ext(kRight)}},       {"\x1b[D", {ext(kLeft)}},
        {"\x1b[H", {ext(kHome)}},        {"\x1b[F", {ext(kEnd)}},
        {"\x1bOA", {ext(kUp)}},          {"\x1bOD", {ext(kLeft)}},
        {"\x1bOH", {ext(kHome)}},        {"\x1bOF", {ext(kEnd)}},
        {"\x1bOP", {ext(kF1)}},          {"\x1bOQ", {ext(kF2)}},
        {"\x1bOR", {ext(kF3)}},          {"\x1bOS", {ext(kF4)}},
        {"\x1b[1;5D", {ext(kCtrlLeft)}}, {"\x1b[1;5C", {ext(kCtrlRight)}},
        {"\x1b[1;5F", {ext(kCtrlEnd)}},  {"\x1b[1;5H", {ext(kCtrlHome)}},
        {"\x1b[1;2A", {ext(kUp)}},       {"\x1b[1;3D", {ext(155)}},  // Shift+Up, Alt+Left
        {"\x1b[1;5P", {ext(94)}},        {"\x1b[1;2Q", {ext(85)}},   // Ctrl+F1, Shift+F2
        {"\x1bO5P", {ext(94)}},          {"\x1b[Z", {ext(15)}},      // old xterm, Shift+Tab
        {"\x1bOM", {chr('\r')}},         {"\x1bOq", {chr('1')}},     // keypad, application mode
    });
}

// The bytes an xterm-family terminal sends for a PC key with modifiers: the xterm forms with
// their "1 + bits" parameter, and the kitty protocol's CSI code;m u for the keys whose modified
// forms only it reports (Tab, Enter, keypad Enter, Esc, Backspace).
std::string xtermBytes(pc::Key key, pc::Modifiers m) {
    using pc::Key;
    const int bits = (m.shift ? 1 : 0) | (m.alt ? 2 : 0) | (m.ctrl ? 4 : 0);
    std::string modifier;  // appended, not prefixed: GCC 12 warns of a prefix (-Wrestrict)
    if (bits) modifier.append(";").append(std::to_string(1 + bits));
    const auto letter = [&](char final) {
        return bits ? "\x1b[1" + modifier + final : std::string("\x1b[") + final;
    };
    const auto tilde = [&](int number) {
        return "\x1b[" + std::to_string(number) + modifier + "~";
    };
    const auto kitty = [&](int code, std::string plain) {
        return bits ? "\x1b[" + std::to_string(code) + modifier + "u" : plain;
    };
    static constexpr int kTildeNumbers[] = {0, 0, 0, 0, 15, 17, 18, 19, 20, 21, 23, 24};
    switch (key) {
        case Key::F1:
        case Key::F2:
        case Key::F3:
        case Key::F4: {
            const char final = static_cast<char>('P' + static_cast<int>(key));
            return bits ? letter(final) : std::string("\x1bO") + final;
        }
        case Key::Home:
            return letter('H');
        case Key::End:
            return letter('F');
        case Key::Up:
            return letter('A');
        case Key::Down:
            return letter('B');
        case Key::Right:
            return letter('C');
        case Key::Left:
            return letter('D');
        case Key::PageUp:
            return tilde(5);
        case Key::PageDown:
            return tilde(6);
        case Key::Insert:
            return tilde(2);
        case Key::Delete:
            return tilde(3);
        case Key::Tab:
            return bits == 1 ? "\x1b[Z" : kitty(9, "\t");
        case Key::Enter:
            return kitty(13, "\r");
        case Key::KeypadEnter:
            return kitty(57414, "\x1bOM");
        case Key::Escape:
            return kitty(27, "\x1b");
        case Key::Backspace:
            return kitty(127, "\x7f");
        default:
            return tilde(kTildeNumbers[static_cast<int>(key)]);
    }
}

TEST(KeyDecoderPcKeys, EveryKeyWithItsModifiersGivesThePcCode) {
    for (const testing::PcKeyCode& c : testing::pcKeyCodes()) {
        const std::string bytes = xtermBytes(c.key, c.modifiers);
        EXPECT_EQ(decode(bytes), Keys{c.expected})
            << c.name << ", bytes: " << ::testing::PrintToString(bytes);
    }
}

TEST(KeyDecoderVt220, TildeNumbersAsXtermTmuxPuttyAndScreenSendThem) {
    using namespace scan;
    expectTable({
        {"\x1b[1~", {ext(kHome)}},
        {"\x1b[2~", {ext(kInsert)}},
        {"\x1b[3~", {ext(kDelete)}},
        {"\x1b[4~", {ext(kEnd)}},
        {"\x1b[5~", {ext(kPageUp)}},
        {"\x1b[6~", {ext(kPageDown)}},
        {"\x1b[15~", {ext(kF5)}},
        {"\x1b[17~", {ext(kF6)}},
        {"\x1b[18~", {ext(kF7)}},
        {"\x1b[19~", {ext(kF8)}},
        {"\x1b[20~", {ext(kF9)}},
        {"\x1b[21~", {ext(kF10)}},
        {"\x1b[23~", {ext(kF11)}},
        {"\x1b[24~", {ext(kF12)}},
        {"\x1b[6;5~", {ext(kCtrlPageDown)}},
        {"\x1b[5;5~", {ext(kCtrlPageUp)}},
        {"\x1b[18;2~", {ext(90)}},  // Shift+F7
    });
}

TEST(KeyDecoderRxvt, HomeEndFunctionKeysAndModifierSuffixes) {
    using namespace scan;
    expectTable({
        {"\x1b[7~", {ext(kHome)}},
        {"\x1b[8~", {ext(kEnd)}},
        {"\x1b[11~", {ext(kF1)}},
        {"\x1b[12~", {ext(kF2)}},
        {"\x1b[13~", {ext(kF3)}},
        {"\x1b[14~", {ext(kF4)}},
        {"\x1bOd", {ext(kCtrlLeft)}},
        {"\x1bOc", {ext(kCtrlRight)}},
        {"\x1b[d", {ext(kLeft)}},
        {"\x1b[a", {ext(kUp)}},  // Shift+arrows
        {"\x1b[6^", {ext(kCtrlPageDown)}},
        {"\x1b[8^", {ext(kCtrlEnd)}},
        {"\x1b[7^", {ext(kCtrlHome)}},
        {"\x1b[2$", {ext(kInsert)}},
        {"\x1b[18$", {ext(90)}},
        {"\x1b[3@", {ext(147)}},  // Shift+F7, Ctrl+Shift+Del
    });
}

TEST(KeyDecoderLinuxConsole, FunctionKeysAndShiftTab) {
    using namespace scan;
    expectTable({
        {"\x1b[[A", {ext(kF1)}},
        {"\x1b[[B", {ext(kF2)}},
        {"\x1b[[C", {ext(kF3)}},
        {"\x1b[[D", {ext(kF4)}},
        {"\x1b[[E", {ext(kF5)}},
        {"\x1b\t", {ext(15)}},
        {"\x1b[[Z", {}},  // unknown: dropped
    });
}

TEST(KeyDecoderBytes, ControlCodesBackspaceEnterAndAlt) {
    expectTable({
        {"\x7f", {chr(8)}},
        {"\x08", {chr(8)}},
        {"\r", {chr(13)}},
        {"\t", {chr(9)}},
        {"\x03", {chr(3)}},
        {"\x13", {chr(19)}},
        {"\x11", {chr(17)}},
        {"\x15", {chr(21)}},
        {"\x1c", {chr(28)}},
        {"\x00"s, {ext(3)}},
        {";", {chr(';')}},
        {"aZ", {chr('a'), chr('Z')}},
        {"\x1bx", {ext(45)}},
        {"\x1bX", {ext(45)}},
        {"\x1b"
         "1",
         {ext(120)}},  // Alt+x, Alt+1
        {"\x1b\x7f", {ext(14)}},
        {"\x1b\r", {ext(28)}},  // Alt+Backspace, Alt+Enter
        {"\x1b!", {}},          // Alt with a key it has no code for
    });
}

TEST(KeyDecoderUtf8, CharactersMapBackThroughCodePage437AndNothingElseGetsThrough) {
    expectTable({
        {"\xc2\xa7", {chr(21)}},       // § is the screen-saver key
        {"\xc3\xa9", {chr(130)}},      // é
        {"\xe2\x96\x91", {chr(176)}},  // ░
        {"\xc3\x87\xc3\xbc", {chr(128), chr(129)}},
        {"\xe2\x99\xa5", {}},      // ♥ never becomes Ctrl+C
        {"\xe2\x98\xba", {}},      // ☺ never becomes Ctrl+A
        {"\xe2\x82\xac", {}},      // € is not in the code page
        {"\xff\xfe", {}},          // never the first byte of a character
        {"\xc0\xaf", {}},          // overlong
        {"\xed\xa0\x80", {}},      // a surrogate
        {"\xf4\x90\x80\x80", {}},  // beyond U+10FFFF
        {"\xc3"
         "a",
         {chr('a')}},  // cut short: the character is dropped, not the a
        {"\x80"
         "b",
         {chr('b')}},  // a stray continuation byte
    });
}

TEST(KeyDecoderKitty, PressRepeatReleaseAndModifierKeysAlone) {
    using namespace scan;
    expectTable(
        {
            {"\x1b[97u", {chr('a')}},
            {"\x1b[97;1:2u", {chr('a')}},     // a repeat counts as a press
            {"\x1b[97;1:3u", {}},             // a release gives nothing at all
            {"\x1b[97;2u", {chr('A')}},       // Shift, no shifted key reported
            {"\x1b[97:65;2u", {chr('A')}},    // Shift with the shifted key
            {"\x1b[97;65u", {chr('A')}},      // Caps Lock
            {"\x1b[97;1;97u", {chr('a')}},    // with the text it types
            {"\x1b[233;1;233u", {chr(130)}},  // é
            {"\x1b[167u", {chr(21)}},         // §
            {"\x1b[9829u", {""}},             // ♥: a key, but no key press
            {"\x1b[57441u", {""}},            // left Shift alone
            {"\x1b[57442;5u", {""}},          // left Ctrl alone
            {"\x1b[57443;3:2u", {""}},        // left Alt held down
            {"\x1b[57441;2:3u", {}},          // Shift released
            {"\x1b[57358u", {""}},            // Caps Lock
            {"\x1b[57360u", {""}},            // Num Lock
            {"\x1b[57376u", {""}},            // F13
            {"\x1b[13u", {chr('\r')}},
            {"\x1b[27u", {chr(27)}},
            {"\x1b[127u", {chr(8)}},
            {"\x1b[9u", {chr('\t')}},
            {"\x1b[9;2u", {ext(15)}},
            {"\x1b[13;1:3u", {}},
            {"\x1b[97;5u", {chr(1)}},
            {"\x1b[99;5u", {chr(3)}},          // Ctrl+A, Ctrl+C
            {"\x1b[120;3u", {ext(45)}},        // Alt+X
            {"\x1b[57362;5u", {ext(kBreak)}},  // Ctrl+Break
            {"\x1b[57399u", {chr('0')}},
            {"\x1b[57414u", {chr('\r')}},   // keypad 0, Enter
            {"\x1b[57417u", {ext(kLeft)}},  // keypad Left
            {"\x1b[1;1:3A", {}},            // Up released
            {"\x1b[1;5:2D", {ext(kCtrlLeft)}},
            {"\x1b[15;1:3~", {}},  // F5 released
            {"\x1b[P", {ext(kF1)}},
            {"\x1b[13~", {ext(kF3)}},
            {"\x1b[27;5;97~", {chr(1)}},  // xterm's modifyOtherKeys form
        },
        true);
}

// Bytes measured in st 0.9 under Xvfb, first without keypad-transmit mode (its editing keys are
// the terminal's own editing commands), then with it, as Nelto sets it.
TEST(KeyDecoderSt, EditingKeysInBothKeypadModes) {
    using namespace scan;
    expectTable({
        {"\x1b[4h", {ext(kInsert)}},
        {"\x1b[P", {ext(kDelete)}},  // never F1 here
        {"\x1b[J", {ext(kCtrlEnd)}},
        {"\x1b[H", {ext(kHome)}},
        {"\x1b[4~", {ext(kEnd)}},
        {"\x1b[2J", {ext(kHome)}},    // Shift+Home
        {"\x1b[K", {ext(kEnd)}},      // Shift+End
        {"\x1b[2K", {ext(kDelete)}},  // Shift+Delete
        {"\x1b[L", {ext(146)}},       // Ctrl+Insert
        {"\x1b[M", {ext(147)}},       // Ctrl+Delete
        {"\x1by", {ext(21)}},         // Alt+Y
        {"\x1bOP", {ext(kF1)}},
        {"\x1b[2~", {ext(kInsert)}},
        {"\x1b[3~", {ext(kDelete)}},
        {"\x1b[1;5F", {ext(kCtrlEnd)}},
        {"\x1b[1~", {ext(kHome)}},
        {"\x1b[3;5~", {ext(147)}},
        {"\x1b[1;2H", {ext(kHome)}},
        {"\x1b[1P", {ext(kF1)}},  // a parameter: not st's form
        {"\x1b[3J", {}},          // erase the scrollback: no key sends it
    });
}

// The keypad in keypad-transmit (application) mode as xterm, rxvt-unicode and tmux send it
// (VT220 rules), and what Alt and Enter become in each family.
TEST(KeyDecoderKeypad, ApplicationKeypadFormsAreTheirCharactersAndEnter) {
    expectTable({
        {"\x1bOM", {chr('\r')}},  {"\x1bOp", {chr('0')}}, {"\x1bOq", {chr('1')}},
        {"\x1bOr", {chr('2')}},   {"\x1bOs", {chr('3')}}, {"\x1bOt", {chr('4')}},
        {"\x1bOu", {chr('5')}},   {"\x1bOv", {chr('6')}}, {"\x1bOw", {chr('7')}},
        {"\x1bOx", {chr('8')}},   {"\x1bOy", {chr('9')}}, {"\x1bOn", {chr('.')}},
        {"\x1bOk", {chr('+')}},   {"\x1bOm", {chr('-')}}, {"\x1bOj", {chr('*')}},
        {"\x1bOo", {chr('/')}},   {"\x1bOl", {chr(',')}}, {"\x1bOX", {chr('=')}},
        {"\x1bO2M", {chr('\r')}},  // Shift with keypad Enter
        {"\xc3\xb9", {chr(151)}},  // xterm's Alt+Y before CSI ? 1036 h: the letter ù
        {"\x1by", {ext(21)}},      // and after it: Alt+Y
        {"\n", {chr(10)}},         // tmux's keypad Enter outside keypad mode: Ctrl+J
    });
}

// alacritty sends a lone LF for the keypad's Enter in both keypad modes (and for Ctrl+J): there
// it is Enter, as the keypad's Enter is on the PC; in a paste it stays a line end, as anywhere.
TEST(KeyDecoderAlacritty, ALoneLineFeedIsTheKeypadEnter) {
    const std::vector<Case> table{
        {"\n", {chr(13)}},
        {"a\n20.5\n", {chr('a'), chr(13), chr('2'), chr('0'), chr('.'), chr('5'), chr(13)}},
        {"\r\n", {chr(13), chr(13)}},  // Return, then keypad Enter
        {"\x1bOM", {chr(13)}},         // the keypad Enter of other terminals still is one
        {"\x1b[200~a\nb\x1b[201~\n", {chr('a'), chr(13), chr('b'), chr(13)}},
        {"\x1b\n", {}},  // Alt with it: no code, as before
    };
    for (const Case& c : table) {
        KeyDecoder decoder;
        decoder.setLineFeedIsKeypadEnter(true);
        std::vector<KeyEvent> events;
        decoder.feed(c.bytes, kStart, events);
        decoder.expire(kStart + 1s, events);
        EXPECT_EQ(keysOf(events), c.keys) << "bytes: " << ::testing::PrintToString(c.bytes);
    }
    // Elsewhere it keeps its meaning: Ctrl+J, code 10.
    EXPECT_EQ(decode("\n"), (Keys{chr(10)}));
}

TEST(KeyDecoderReplies, QueryAnswersAreNotKeys) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed("\x1b[?31u\x1b[?62;22c", kStart, events);
    EXPECT_TRUE(events.empty());
    const TerminalReplies replies = decoder.takeReplies();
    EXPECT_TRUE(replies.keyboardFlags);
    EXPECT_TRUE(replies.deviceAttributes);
    EXPECT_FALSE(decoder.takeReplies().deviceAttributes);  // taken once

    decoder.feed("\x1b[?1;2c", kStart, events);
    const TerminalReplies tmux = decoder.takeReplies();
    EXPECT_FALSE(tmux.keyboardFlags);
    EXPECT_TRUE(tmux.deviceAttributes);
    EXPECT_FALSE(tmux.metaSendsEscape);

    // xterm's and rxvt-unicode's answers to DECRQM for mode 1036; another mode is not it.
    for (const auto& [reply, state] : {std::pair{"\x1b[?1036;2$y", 2},
                                       {"\x1b[?1036;1$y", 1},
                                       {"\x1b[?1036;0$y", 0},
                                       {"\x1b[?1036$y", 0}}) {
        decoder.feed(reply, kStart, events);
        EXPECT_EQ(decoder.takeReplies().metaSendsEscape, state) << reply;
    }
    decoder.feed("\x1b[?2026;2$y", kStart, events);
    EXPECT_FALSE(decoder.takeReplies().metaSendsEscape);
    EXPECT_TRUE(events.empty());
}

TEST(KeyDecoderUnknown, SequencesItDoesNotKnowAreDroppedWhole) {
    expectTable({
        {"\x1b[99~x", {chr('x')}},
        {"\x1b[>1;2c", {}},
        {"\x1b[I\x1b[O", {}},  // focus reports
        {"\x1b[1;5X", {}},
        {"\x1b[3A", {}},  // a count is not a key
        {"\x1b]11;rgb:0000/0000/0000\x07y", {chr('y')}},
        {"\x1b]0;title\x1b\\z", {chr('z')}},
        {"\x1bP1$r0m\x1b\\", {}},
        {"\x1b[?2026;2$y", {}},
        {"\x1b[" + std::string(500, '1') + "~q", {chr('q')}},
        {"\x1b[12;\x03", {chr(3)}},  // a control byte cuts a sequence short and still counts
        {"\x1b[1;", {}},             // unfinished when the grace time ends
        {"\x1b[1\x1b[B", {ext(scan::kDown)}},
    });
}

TEST(KeyDecoderSplitReads, ASequenceInPiecesWithinTheGraceTimeIsOneKey) {
    const std::vector<std::vector<std::string>> splits{
        {"\x1b", "[A"},   {"\x1b[1;", "5D"},    {"\x1bO", "P"},       {"\x1b[1", "8~"},
        {"\xc2", "\xa7"}, {"\xe2\x96", "\x91"}, {"\x1b[9", "7;1:2u"},
    };
    const Keys expected[] = {{ext(scan::kUp)}, {ext(scan::kCtrlLeft)},
                             {ext(scan::kF1)}, {ext(scan::kF7)},
                             {chr(21)},        {chr(176)},
                             {chr('a')}};
    for (std::size_t i = 0; i < splits.size(); ++i) {
        KeyDecoder decoder;
        std::vector<KeyEvent> events;
        decoder.feed(splits[i][0], kStart, events);
        EXPECT_TRUE(events.empty());
        decoder.feed(splits[i][1], kStart + 30ms, events);
        EXPECT_EQ(keysOf(events), expected[i]) << i;
        EXPECT_FALSE(decoder.deadline().has_value());
    }
}

TEST(KeyDecoderEscape, ALoneEscIsTheEscKeyOnceTheGraceTimeHasPassed) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed("\x1b", kStart, events);
    ASSERT_TRUE(decoder.deadline().has_value());
    EXPECT_EQ(*decoder.deadline(), kStart + KeyDecoder::kGraceTime);
    decoder.expire(kStart + 24ms, events);  // not enough wait
    EXPECT_TRUE(events.empty());
    decoder.expire(kStart + 50ms, events);  // enough wait
    EXPECT_EQ(keysOf(events), Keys{chr(27)});
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoderEscape, BytesAfterTheGraceTimeStartAfresh) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed("\x1b", kStart, events);
    decoder.feed("[A", kStart + 100ms, events);  // typed by hand after Esc, not a sequence
    EXPECT_EQ(keysOf(events), (Keys{chr(27), chr('['), chr('A')}));
}

TEST(KeyDecoderEscape, EscEscAndAltOfSequenceIntroducers) {
    expectTable({
        {"\x1b\x1b", {chr(27), chr(27)}},
        {"\x1b\x1b[A", {chr(27), ext(scan::kUp)}},
        {"\x1b[", {ext(26)}},  // Alt+[ once the grace time is over
        {"\x1bO", {ext(24)}},  // Alt+O
        {"\x1bP", {ext(25)}},  // Alt+P
    });
}

TEST(KeyDecoderPaste, PastedTextArrivesAsTypedCharactersNeverAsKeys) {
    expectTable({
        {"\x1b[200~12,5\x1b[201~", {chr('1'), chr('2'), chr(','), chr('5')}},
        {"\x1b[200~a\r\nb\nc\x1b[201~", {chr('a'), chr(13), chr('b'), chr(13), chr('c')}},
        {"\x1b[200~\xc2\xa7\xc3\xa9\xe2\x99\xa5\x1b[201~", {chr(21), chr(130)}},
        {"\x1b[200~\x03\x1bOP\t\x1b[201~", {chr('O'), chr('P'), chr('\t')}},  // no Ctrl+C, no F1
        {"\x1b[200~x\x1b[201~\x1bOP", {chr('x'), ext(scan::kF1)}},            // keys again after it
    });
}

TEST(KeyDecoderPaste, TheEndMarkerMayArriveInPieces) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed("\x1b[20", kStart, events);
    decoder.feed("0~ab\x1b[2", kStart + 1ms, events);
    EXPECT_TRUE(decoder.inPaste());
    decoder.feed("01~\x1b[A", kStart + 2ms, events);
    EXPECT_FALSE(decoder.inPaste());
    EXPECT_EQ(keysOf(events), (Keys{chr('a'), chr('b'), ext(scan::kUp)}));
}

TEST(KeyDecoderPaste, EachPasteMarksItsKeysWithItsOwnNumber) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed("1\x1b[200~23\x1b[201~4\x1b[200~\xc2\xa7\r", kStart, events);
    decoder.feed("5\x1b[201~6", kStart + 1ms, events);
    const std::vector<KeyEvent> expected{{chr('1'), 0}, {chr('2'), 1}, {chr('3'), 1},
                                         {chr('4'), 0}, {chr(21), 2},  {chr(13), 2},
                                         {chr('5'), 2}, {chr('6'), 0}};
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace nelto
