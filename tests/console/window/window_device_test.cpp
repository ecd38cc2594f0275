// The window device on SDL's offscreen video driver: pixels, keys, closing, running a program.

#include "console/window/window_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/screen/fault.h"
#include "console/window/builtin_font.h"
#include "console/window/key_mapper.h"
#include "tests/console/window/window_test_support.h"
#include "tests/support/pc_key_codes.h"

namespace {

using namespace std::chrono_literals;
using nelto::KeyEvent;
using nelto::KeyPress;
using nelto::TextScreen;
using nelto::toArgb;
using nelto::WindowDevice;
using nelto::WindowPixels;

SDL_Event keyDown(SDL_Scancode scancode, Uint16 mod = KMOD_NONE, SDL_Keycode sym = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    // Without a sym the key symbol is looked up for the scancode, so the two agree. Passing one
    // imitates another keyboard layout, where the key in that position has a different letter.
    event.key.keysym.sym = sym ? sym : SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event repeated(SDL_Event event) {
    event.key.repeat = 1;
    return event;
}

// Starts from the matching press, so that only the type and the state differ from it.
SDL_Event keyUp(SDL_Scancode scancode) {
    SDL_Event event = keyDown(scancode);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return event;
}

SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

SDL_Event quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

// SDL queues its own copy of the event and wants a non-const pointer, hence the local copy. A
// return of 1 means queued; 0 would mean an event filter dropped it. The assertion leaves only
// this function, so the calling test runs on after a failure.
void push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

// Pushes the event from another thread after a short while, once the caller waits.
std::jthread pushLater(SDL_Event event) {
    // The event is captured by value because this function has returned by the time the thread
    // uses it. The caller must keep the jthread in a variable: a discarded one joins at once, and
    // the event would be queued before the wait begins.
    return std::jthread([event] {
        std::this_thread::sleep_for(50ms);
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
    });
}

// Checks a cell of the captured window, drawn at the given scale from (left, top).
void expectCell(const WindowPixels& shot, const TextScreen& screen, int row, int column,
                int scale = 1, int left = 0, int top = 0) {
    // Glyph and colours are looked up through the same screen and font the device was given, so
    // this checks the drawing. Fixed colour values are checked separately in the tests.
    const nelto::Cell& cell = screen.cell(row, column);
    const auto& glyph = nelto::builtInFont()[cell.code];
    const std::uint32_t ink = toArgb(screen.paletteEntry(cell.colour));
    const std::uint32_t paper = toArgb(screen.paletteEntry(0));
    for (int y = 0; y < 16 * scale; ++y) {
        for (int x = 0; x < 8 * scale; ++x) {
            // Integer division maps each block of scale by scale pixels to one glyph pixel: at
            // scale 2, x = 6 and x = 7 both read glyph column 3.
            const auto expected = window_test::glyphBit(glyph, x / scale, y / scale) ? ink : paper;
            // Rows and columns count from 1. Column 2 at scale 2 with a left margin of 10 starts
            // at 10 + 8 * 2 = 26.
            const int px = left + ((column - 1) * 8) * scale + x;
            const int py = top + ((row - 1) * 16) * scale + y;
            ASSERT_EQ(shot.at(px, py), expected)
                << "cell " << row << "," << column << " at " << px << "," << py;
        }
    }
}

class WindowDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the device is built, since SDL reads these environment variables when
        // it starts its video and audio.
        window_test::useHeadlessSdl();
        device_.emplace(nelto::builtInFont());
        read();  // what the window system says about the new window
    }

    // Returns the keys alone and drops the paste numbers of the events. The default timeout of
    // zero is enough for events pushed beforehand, as they are already in the queue.
    std::vector<KeyPress> read(std::chrono::milliseconds timeout = 0ms) {
        std::vector<KeyEvent> events;
        device_->readInput(timeout, events);
        std::vector<KeyPress> keys;
        for (const auto& event : events) keys.push_back(event.key);
        return keys;
    }

    // Optional so that it can be built after the environment is set, and replaced by a fresh
    // device within a test.
    std::optional<WindowDevice> device_;
};

TEST_F(WindowDeviceTest, ShowsTheScreenInPaletteColoursAtItsSize) {
    const TextScreen screen = window_test::programScreen();
    device_->present(screen);
    const WindowPixels shot = device_->capture();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    expectCell(shot, screen, 1, 1);    // a letter
    expectCell(shot, screen, 1, 2);    // the section sign
    expectCell(shot, screen, 2, 1);    // the light shade
    expectCell(shot, screen, 20, 40);  // a blank
    EXPECT_EQ(shot.at(639, 479), 0xFF0000A2u);
}

TEST_F(WindowDeviceTest, APaletteChangeRecoloursTheWholeWindow) {
    TextScreen screen = window_test::programScreen();
    device_->present(screen);
    screen.setPaletteEntry(0, 0);
    screen.setPaletteEntry(14, 63);
    device_->present(screen);
    const WindowPixels shot = device_->capture();
    EXPECT_EQ(shot.at(0, 0), 0xFF000000u);
    EXPECT_EQ(shot.at(1, 7), 0xFFFF0000u);  // a pixel of the "A"
    expectCell(shot, screen, 1, 1);
    expectCell(shot, screen, 2, 1);
}

TEST_F(WindowDeviceTest, ALargerWindowScalesByWholeMultiplesOnEntryZero) {
    const TextScreen screen = window_test::programScreen();
    device_->present(screen);
    SDL_SetWindowSize(device_->window(), 1300, 1000);
    read();  // the resize
    const WindowPixels shot = device_->capture();
    ASSERT_EQ(shot.width, 1300);
    ASSERT_EQ(shot.height, 1000);
    const std::uint32_t paper = 0xFF0000A2u;
    for (auto [x, y] : {std::pair{0, 0}, {9, 500}, {1290, 500}, {650, 19}, {650, 980}}) {
        EXPECT_EQ(shot.at(x, y), paper) << "margin " << x << "," << y;
    }
    expectCell(shot, screen, 1, 1, 2, 10, 20);
    expectCell(shot, screen, 1, 2, 2, 10, 20);
    expectCell(shot, screen, 2, 1, 2, 10, 20);
}

TEST_F(WindowDeviceTest, DrawsOnlyWhenTheScreenChanged) {
    TextScreen screen = window_test::programScreen();
    device_->present(screen);
    const int frames = device_->framesDrawn();
    device_->present(screen);
    EXPECT_EQ(device_->framesDrawn(), frames);
    screen.writeText("x");
    device_->present(screen);
    EXPECT_EQ(device_->framesDrawn(), frames + 1);
}

struct KeyCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<KeyPress> keys;  // "" is a key event without a key press
};

// Kept apart from chr because the same number means different keys: ext(59) is F1, chr(59) the
// semicolon.
KeyPress ext(unsigned char scanCode) {
    return nelto::extendedKey(scanCode);
}
KeyPress chr(unsigned char code) {
    return nelto::characterKey(code);
}

TEST_F(WindowDeviceTest, TurnsKeyboardEventsIntoKeyPresses) {
    // A key that types something gives two events: an empty one for the press, then the character
    // from SDL's text event. Ctrl with a letter gives 1 to 26, taken from the key symbol if that
    // is a Latin letter (Q's position with symbol a gives 1), otherwise from the position
    // (Cyrillic 0x441 on C gives 3). Left Alt gives a scan code and swallows the text that
    // follows; right Alt counts as AltGr and lets it through. A character outside the code page
    // gives no event at all.
    const KeyCase cases[] = {
        {"typed letter: its key, then its text", {keyDown(SDL_SCANCODE_F), text("f")}, {"", "f"}},
        {"typed capital", {keyDown(SDL_SCANCODE_F, KMOD_LSHIFT), text("F")}, {"", "F"}},
        {"section sign", {text("\u00A7")}, {chr(21)}},
        {"accented letter", {text("\u00E9")}, {chr(130)}},
        {"light shade pasted", {text("\u2591")}, {chr(176)}},
        {"semicolon", {text(";")}, {chr(59)}},
        {"a character the code page lacks", {text("\u20AC")}, {}},
        {"several characters at once", {text("4\u00B17")}, {"4", chr(241), "7"}},
        {"Ctrl+A", {keyDown(SDL_SCANCODE_A, KMOD_LCTRL)}, {chr(1)}},
        {"Ctrl+U", {keyDown(SDL_SCANCODE_U, KMOD_RCTRL)}, {chr(21)}},
        {"Ctrl+Z", {keyDown(SDL_SCANCODE_Z, KMOD_LCTRL)}, {chr(26)}},
        {"Ctrl+C", {keyDown(SDL_SCANCODE_C, KMOD_LCTRL)}, {chr(3)}},
        {"Ctrl+letter of a layout's letter",
         {keyDown(SDL_SCANCODE_Q, KMOD_LCTRL, SDLK_a)},
         {chr(1)}},
        {"Ctrl+letter on a Cyrillic layout",
         {keyDown(SDL_SCANCODE_C, KMOD_LCTRL, 0x441)},
         {chr(3)}},
        {"F1", {keyDown(SDL_SCANCODE_F1)}, {ext(59)}},
        {"F7", {keyDown(SDL_SCANCODE_F7)}, {ext(65)}},
        {"F10", {keyDown(SDL_SCANCODE_F10)}, {ext(68)}},
        {"F11", {keyDown(SDL_SCANCODE_F11)}, {ext(133)}},
        {"F12", {keyDown(SDL_SCANCODE_F12)}, {ext(134)}},
        {"Shift+F1", {keyDown(SDL_SCANCODE_F1, KMOD_LSHIFT)}, {ext(84)}},
        {"Right", {keyDown(SDL_SCANCODE_RIGHT)}, {ext(77)}},
        {"Left", {keyDown(SDL_SCANCODE_LEFT)}, {ext(75)}},
        {"Up", {keyDown(SDL_SCANCODE_UP)}, {ext(72)}},
        {"Down", {keyDown(SDL_SCANCODE_DOWN)}, {ext(80)}},
        {"Home", {keyDown(SDL_SCANCODE_HOME)}, {ext(71)}},
        {"End", {keyDown(SDL_SCANCODE_END)}, {ext(79)}},
        {"Page Up", {keyDown(SDL_SCANCODE_PAGEUP)}, {ext(73)}},
        {"Page Down", {keyDown(SDL_SCANCODE_PAGEDOWN)}, {ext(81)}},
        {"Insert", {keyDown(SDL_SCANCODE_INSERT)}, {ext(82)}},
        {"Delete", {keyDown(SDL_SCANCODE_DELETE)}, {ext(83)}},
        {"keypad 6 without Num Lock", {keyDown(SDL_SCANCODE_KP_6)}, {ext(77)}},
        {"keypad 3 without Num Lock", {keyDown(SDL_SCANCODE_KP_3)}, {ext(81)}},
        {"keypad 0 without Num Lock", {keyDown(SDL_SCANCODE_KP_0)}, {ext(82)}},
        {"keypad point without Num Lock", {keyDown(SDL_SCANCODE_KP_PERIOD)}, {ext(83)}},
        {"keypad Ctrl+4 without Num Lock", {keyDown(SDL_SCANCODE_KP_4, KMOD_LCTRL)}, {ext(115)}},
        {"keypad 6 with Num Lock types 6",
         {keyDown(SDL_SCANCODE_KP_6, KMOD_NUM), text("6")},
         {"", "6"}},
        {"Ctrl+Left", {keyDown(SDL_SCANCODE_LEFT, KMOD_LCTRL)}, {ext(115)}},
        {"Ctrl+Right", {keyDown(SDL_SCANCODE_RIGHT, KMOD_RCTRL)}, {ext(116)}},
        {"Ctrl+Home", {keyDown(SDL_SCANCODE_HOME, KMOD_LCTRL)}, {ext(119)}},
        {"Ctrl+End", {keyDown(SDL_SCANCODE_END, KMOD_LCTRL)}, {ext(117)}},
        {"Ctrl+Page Down", {keyDown(SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL)}, {ext(118)}},
        {"Alt+F, without its text", {keyDown(SDL_SCANCODE_F, KMOD_LALT), text("f")}, {ext(33)}},
        {"Alt+Q", {keyDown(SDL_SCANCODE_Q, KMOD_LALT)}, {ext(16)}},
        {"Alt+1", {keyDown(SDL_SCANCODE_1, KMOD_LALT)}, {ext(120)}},
        {"AltGr+Q types its character", {keyDown(SDL_SCANCODE_Q, KMOD_RALT), text("@")}, {"", "@"}},
        {"Enter", {keyDown(SDL_SCANCODE_RETURN)}, {chr(13)}},
        {"keypad Enter", {keyDown(SDL_SCANCODE_KP_ENTER, KMOD_NUM)}, {chr(13)}},
        {"Tab", {keyDown(SDL_SCANCODE_TAB)}, {chr(9)}},
        {"Shift+Tab", {keyDown(SDL_SCANCODE_TAB, KMOD_LSHIFT)}, {ext(15)}},
        {"Esc", {keyDown(SDL_SCANCODE_ESCAPE)}, {chr(27)}},
        {"Backspace", {keyDown(SDL_SCANCODE_BACKSPACE)}, {chr(8)}},
        {"Space", {keyDown(SDL_SCANCODE_SPACE), text(" ")}, {"", " "}},
        {"Ctrl+Break", {keyDown(SDL_SCANCODE_PAUSE, KMOD_LCTRL)}, {ext(0)}},
        {"Pause alone", {keyDown(SDL_SCANCODE_PAUSE)}, {""}},
        {"Shift alone", {keyDown(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)}, {""}},
        {"Ctrl alone", {keyDown(SDL_SCANCODE_RCTRL, KMOD_RCTRL)}, {""}},
        {"Alt alone", {keyDown(SDL_SCANCODE_LALT, KMOD_LALT)}, {""}},
        {"Caps Lock", {keyDown(SDL_SCANCODE_CAPSLOCK)}, {""}},
        {"Num Lock", {keyDown(SDL_SCANCODE_NUMLOCKCLEAR)}, {""}},
        {"Scroll Lock", {keyDown(SDL_SCANCODE_SCROLLLOCK)}, {""}},
        {"a held key repeats",
         {keyDown(SDL_SCANCODE_F1), repeated(keyDown(SDL_SCANCODE_F1))},
         {ext(59), ext(59)}},
        {"a held letter repeats",
         {keyDown(SDL_SCANCODE_X), text("x"), repeated(keyDown(SDL_SCANCODE_X)), text("x")},
         {"", "x", "", "x"}},
        {"releases give nothing",
         {keyUp(SDL_SCANCODE_F1), keyUp(SDL_SCANCODE_LSHIFT), keyUp(SDL_SCANCODE_A)},
         {}},
    };
    // The cases share one device and run in order, so each has to leave nothing behind that
    // changes the next. A mismatch is reported under the case's name and the loop goes on.
    for (const KeyCase& c : cases) {
        for (const SDL_Event& event : c.events) push(event);
        EXPECT_EQ(read(), c.keys) << c.what;
    }
}

TEST(KeyMapper, EveryPcKeyWithItsModifiersGivesThePcCode) {
    using nelto::pc::Key;
    const std::pair<Key, SDL_Scancode> scancodes[] = {
        {Key::F1, SDL_SCANCODE_F1},
        {Key::F2, SDL_SCANCODE_F2},
        {Key::F3, SDL_SCANCODE_F3},
        {Key::F4, SDL_SCANCODE_F4},
        {Key::F5, SDL_SCANCODE_F5},
        {Key::F6, SDL_SCANCODE_F6},
        {Key::F7, SDL_SCANCODE_F7},
        {Key::F8, SDL_SCANCODE_F8},
        {Key::F9, SDL_SCANCODE_F9},
        {Key::F10, SDL_SCANCODE_F10},
        {Key::F11, SDL_SCANCODE_F11},
        {Key::F12, SDL_SCANCODE_F12},
        {Key::Home, SDL_SCANCODE_HOME},
        {Key::Up, SDL_SCANCODE_UP},
        {Key::PageUp, SDL_SCANCODE_PAGEUP},
        {Key::Left, SDL_SCANCODE_LEFT},
        {Key::Right, SDL_SCANCODE_RIGHT},
        {Key::End, SDL_SCANCODE_END},
        {Key::Down, SDL_SCANCODE_DOWN},
        {Key::PageDown, SDL_SCANCODE_PAGEDOWN},
        {Key::Insert, SDL_SCANCODE_INSERT},
        {Key::Delete, SDL_SCANCODE_DELETE},
        {Key::Tab, SDL_SCANCODE_TAB},
        {Key::Enter, SDL_SCANCODE_RETURN},
        {Key::KeypadEnter, SDL_SCANCODE_KP_ENTER},
        {Key::Escape, SDL_SCANCODE_ESCAPE},
        {Key::Backspace, SDL_SCANCODE_BACKSPACE},
    };
    for (const nelto::testing::PcKeyCode& c : nelto::testing::pcKeyCodes()) {
        // A key of the shared list that is absent from the table above stays unknown here, so a
        // key added to that list needs an entry there too.
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        for (const auto& [key, sdl] : scancodes) {
            if (key == c.key) scancode = sdl;
        }
        // Left-hand modifiers on purpose: the right Alt key would be taken for AltGr.
        const Uint16 mod = (c.modifiers.shift ? KMOD_LSHIFT : 0) |
                           (c.modifiers.alt ? KMOD_LALT : 0) | (c.modifiers.ctrl ? KMOD_LCTRL : 0);
        // A new mapper for each key, so that nothing remembered from one, such as text to swallow
        // after Alt, reaches the next.
        nelto::KeyMapper mapper;
        std::vector<KeyEvent> events;
        mapper.translate(keyDown(scancode, mod), events);
        // Compares whole events, so exactly one must come out and its paste number must be the
        // default.
        EXPECT_EQ(events, std::vector<KeyEvent>{KeyEvent{c.expected}}) << c.name;
    }
}

TEST(KeyMapper, OneTextOfSeveralCharactersIsOnePaste) {
    nelto::KeyMapper mapper;
    std::vector<nelto::KeyEvent> events;
    for (const char* utf8 : {"4\u00B17", "x", "12"}) mapper.translate(text(utf8), events);
    // The second member is the paste number: characters that arrive in one text share it, a single
    // character has 0 and uses up no number. So the three texts give 1, 0 and 2.
    const std::vector<nelto::KeyEvent> expected{{"4", 1}, {chr(241), 1}, {"7", 1},
                                                {"x", 0}, {"1", 2},      {"2", 2}};
    EXPECT_EQ(events, expected);
}

TEST_F(WindowDeviceTest, AWaitEndsAtTheTimeoutWithoutEvents) {
    EXPECT_EQ(read(20ms), std::vector<KeyPress>{});
}

// Has the signature of the function pointers in the test below, and needs the live window because
// the event carries that window's ID.
SDL_Event windowClosed(SDL_Window* window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window);
    return event;
}

TEST_F(WindowDeviceTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    const std::pair<const char*, SDL_Event (*)(SDL_Window*)> ways[] = {
        {"quit", [](SDL_Window*) { return quit(); }},
        {"window closed", windowClosed},
    };
    for (const auto& [what, closing] : ways) {
        device_.reset();  // a fresh window for each way of closing it
        device_.emplace(nelto::builtInFont());
        read();
        push(closing(device_->window()));
        try {
            // The close request surfaces as a ProgramEnd thrown out of the read; the failure after
            // it is reached only if nothing was thrown.
            read();
            ADD_FAILURE() << "closing the window did not end the program: " << what;
        } catch (const nelto::ProgramEnd& end) {
            EXPECT_EQ(end.status, 0) << what;
        }
    }
}

TEST_F(WindowDeviceTest, AModifierAloneEndsTheWaitForAKeyAndGivesNoKeyPress) {
    nelto::Console console(*device_);
    // The thread lives until the test ends. Its delay lets the wait begin before the key arrives.
    const auto pusher = pushLater(keyDown(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    console.waitForKey();
    EXPECT_EQ(console.pollKey(), "");
}

TEST_F(WindowDeviceTest, TheKeyThatEndsTheWaitComesAfterTheKeysAlreadyWaiting) {
    nelto::Console console(*device_);
    // The press and its text are queued before the wait starts. They must not be lost when the
    // later key ends it, and must come out first.
    push(keyDown(SDL_SCANCODE_X));
    push(text("x"));
    {
        // The inner block joins the thread before the polls, so the f has certainly been pushed by
        // the time they look for it.
        const auto pusher = pushLater(text("f"));
        console.waitForKey();
    }
    EXPECT_EQ(console.pollKey(), "x");
    EXPECT_EQ(console.pollKey(), "f");
}

TEST_F(WindowDeviceTest, ReleasingAKeyDoesNotEndTheWait) {
    nelto::Console console(*device_);
    // The release comes after about 30 ms and the press 30 ms later. Had the release ended the
    // wait, the poll would run before the press and find no key.
    const auto pusher = std::jthread([] {
        std::this_thread::sleep_for(30ms);
        SDL_Event up = keyUp(SDL_SCANCODE_F1);
        SDL_PushEvent(&up);
        std::this_thread::sleep_for(30ms);
        SDL_Event down = keyDown(SDL_SCANCODE_F1);
        SDL_PushEvent(&down);
    });
    console.waitForKey();
    EXPECT_EQ(console.pollKey(), ext(59)) << "the wait ended at the press, not the release";
}

TEST_F(WindowDeviceTest, TheBellNeedsNoSoundCard) {
    device_->bell();
    device_->bell();
    // Two bells in a row must also leave no key event behind.
    EXPECT_EQ(read(), std::vector<KeyPress>{});
}

class RunInWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { window_test::useHeadlessSdl(); }
};

TEST_F(RunInWindowTest, ReturnsTheProgramsStatus) {
    bool ran = false;
    const int status = nelto::runInWindow(
        [&](nelto::Console& console) {
            console.setUpScreen();
            console.writeLine("Hello");
            console.present();
            ran = true;
            return 7;
        },
        {});
    EXPECT_TRUE(ran);
    EXPECT_EQ(status, 7);
}

TEST_F(RunInWindowTest, EndProgramAndClosingTheWindowGiveStatusZero) {
    // The lambda has no return statement, so its int result must be spelled out. The call to
    // endProgram leaves by unwinding, and runInWindow turns that into the status.
    EXPECT_EQ(nelto::runInWindow([](nelto::Console& console) -> int { console.endProgram(); }, {}),
              0);
    const int status = nelto::runInWindow(
        [](nelto::Console& console) {
            // Started inside the program, once the window exists. Unwinding out of readKey
            // destroys the thread object, which joins it.
            const auto closer = pushLater(quit());
            console.readKey();
            return 5;  // not reached: closing the window unwinds
        },
        {});
    EXPECT_EQ(status, 0);
}

TEST_F(RunInWindowTest, AnUnusableFontFileIsReportedInOneLineBeforeTheProgramRuns) {
    window_test::TempDir dir;
    // Five bytes of plain text under a font's file name: the content decides, not the extension.
    const auto file = dir.write("notafont.psf", {'h', 'e', 'l', 'l', 'o'});
    bool ran = false;
    ::testing::internal::CaptureStderr();
    const int status = nelto::runInWindow(
        [&](nelto::Console&) {
            ran = true;
            return 0;
        },
        {.fontFile = file});
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(error, "nelto: " + file.string() + ": not a PSF font\n");
}

TEST_F(RunInWindowTest, AWindowThatCannotOpenIsReportedInOneLine) {
    // Replaces the driver chosen in SetUp, for this run only; the setting is process-wide and is
    // put back before the checks.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    const int status = nelto::runInWindow([](nelto::Console&) { return 0; }, {});
    const std::string error = ::testing::internal::GetCapturedStderr();
    window_test::useHeadlessSdl();
    EXPECT_EQ(status, 1);
    // The search from position 0 tests for a prefix. The reason after it is left open.
    EXPECT_EQ(error.rfind("nelto: cannot open the window: ", 0), 0u) << error;
    // The first line break must be the last character, so there is exactly one line. An empty text
    // would also pass, both sides being npos, but the prefix check rules it out.
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

}  // namespace
