/*
 * Runs a Console on a ScriptedDevice, which supplies keys from a script and records frames and
 * bells. The key tests follow keys through pollKey, readKey, waitForKey and discardKeys, and check
 * what is still waiting afterwards. The screen tests count frames to pin down when a changed
 * screen may be shown. Some of them run on real time, so their limits depend on elapsed time and
 * not on exact frame counts.
 */
#include "console/screen/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/screen/fault.h"
#include "tests/support/scripted_device.h"

namespace nelto {
namespace {

using testing::ScriptedDevice;
using testing::ScriptEnded;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A keyboard typed on slowly: each key comes after a pause longer than a frame.
class SlowTypist : public ScriptedDevice {
  public:
    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override {
        // A zero timeout passes without a pause, or polling loops would crawl. The real sleep
        // before a key makes a frame overdue by the time the key arrives. Once the script is empty
        // there is nothing to wait for.
        if (timeout != 0ms && pending() > 0) std::this_thread::sleep_for(30ms);
        ScriptedDevice::readInput(timeout, events);
    }
};

// Polls as long work does, for the given time, each step changing the screen or not.
void work(Console& console, Clock::duration time, bool changing) {
    int step = 0;
    // The end is fixed once, before the first step. The step number makes the text differ from the
    // one before it, so a changing run alters the screen on every step.
    for (const auto end = Clock::now() + time; Clock::now() < end; ++step) {
        if (changing) {
            console.moveCursor(1, 1);
            console.writeText(std::to_string(step));
        }
        EXPECT_EQ(console.pollKey(), "");
    }
}

TEST(ConsoleKeys, PollWithNothingWaitingReturnsEmptyAtOnce) {
    ScriptedDevice device;
    device.key(extendedKey(scan::kF1));  // typed later, when the program waits
    Console console(device);
    EXPECT_EQ(console.pollKey(), "");
    // The key is still in the script, so the poll neither waited for it nor took it.
    EXPECT_EQ(device.pending(), 1u);
}

TEST(ConsoleKeys, ReadKeyWaitsAndReturnsKeysInOrder) {
    ScriptedDevice device;
    device.key(extendedKey(scan::kF1)).type(";").key(extendedKey(scan::kBreak));
    Console console(device);
    // The length is given because a string built from the bare literal would stop at its first
    // NUL. The second byte 0x3b is also the code of ";", so the leading NUL is what tells F1 from
    // a typed semicolon.
    EXPECT_EQ(console.readKey(), std::string("\0\x3b", 2));
    EXPECT_EQ(console.readKey(), ";");
    EXPECT_EQ(console.readKey(), std::string("\0\0", 2));
    // Reading past the script throws instead of waiting forever.
    EXPECT_THROW(console.readKey(), ScriptEnded);
}

TEST(ConsoleKeys, KeysTypedDuringWorkReachAPoll) {
    ScriptedDevice device;
    device.duringWork(characterKey('x'));
    Console console(device);
    EXPECT_EQ(console.pollKey(), "x");
    EXPECT_EQ(console.pollKey(), "");
}

TEST(ConsoleKeys, WaitForKeyEndsOnAModifierAloneAndLeavesNoKey) {
    ScriptedDevice device;
    device.modifierAlone();
    Console console(device);
    console.waitForKey();
    // The modifier ended the wait, but it must not turn up later as a key.
    EXPECT_EQ(console.pollKey(), "");
}

TEST(ConsoleKeys, WaitForKeyDoesNotTakeTheKeyThatEndsIt) {
    ScriptedDevice device;
    device.type("f");
    Console console(device);
    console.waitForKey();
    EXPECT_EQ(console.pollKey(), "f");
}

TEST(ConsoleKeys, KeyTypedBeforeTheWaitDoesNotEndItAndComesFirst) {
    ScriptedDevice device;
    device.duringWork(characterKey('a')).type("b");
    Console console(device);
    console.waitForKey();  // "a" was already waiting; "b" ends the wait
    // "b" has left the device, yet the polls below still return it, after the older "a".
    EXPECT_EQ(device.pending(), 0u);
    EXPECT_EQ(console.pollKey(), "a");
    EXPECT_EQ(console.pollKey(), "b");
}

TEST(ConsoleKeys, DiscardDropsWaitingKeys) {
    ScriptedDevice device;
    device.together({"1", "2", "3"});
    Console console(device);
    // Taking "1" leaves "2" and "3" waiting, so the discard has something to drop.
    EXPECT_EQ(console.readKey(), "1");
    console.discardKeys();
    EXPECT_EQ(console.pollKey(), "");
}

TEST(ConsoleScreen, PresentsBeforeWaitingAndOnlyWhenSomethingChanged) {
    ScriptedDevice device;
    device.type("ab");
    Console console(device);
    console.setUpScreen();
    console.writeLine("hello");
    console.readKey();
    ASSERT_EQ(device.frames(), 1);
    EXPECT_EQ(device.lastFrame()->rowText(1).substr(0, 5), "hello");
    console.readKey();  // nothing changed: no second frame
    EXPECT_EQ(device.frames(), 1);
}

TEST(ConsoleScreen, NothingIsPresentedBetweenTakingAKeyAndDrawingWhatItDoes) {
    SlowTypist device;
    device.type("12");
    Console console(device);
    console.setUpScreen();
    EXPECT_EQ(console.readKey(), "1");
    ASSERT_EQ(device.frames(), 1);
    // What the key does, with the polls of a look for keys typed ahead in the middle of it.
    console.screen().setCursorMark(CursorMark::Block);
    // The pause before "1" has made a frame due, which these polls must hold back: the screen is
    // between two states until writeLine runs. The next readKey shows the finished result.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(console.pollKey(), "");
    console.writeLine("1");
    EXPECT_EQ(device.frames(), 1) << "a frame showed the key half done";
    EXPECT_EQ(console.readKey(), "2");
    ASSERT_EQ(device.frames(), 2);
    EXPECT_EQ(device.lastFrame()->rowText(1).substr(0, 1), "1");
}

TEST(ConsoleScreen, LongWorkShowsItsProgressAtMostOnceAFrameAndOnlyWhenItChanges) {
    ScriptedDevice device;
    Console console(device);
    console.setUpScreen();
    console.present();
    ASSERT_EQ(device.frames(), 1);
    work(console, 80ms, false);
    EXPECT_EQ(device.frames(), 1) << "the same screen presented again";
    const auto start = Clock::now();
    work(console, 80ms, true);
    const auto frames = device.frames() - 1;
    EXPECT_GE(frames, 1) << "no progress shown in 80 ms";
    // The bound uses the time that really passed, so a slow machine raises it too. For exactly 80
    // ms it is 80 / 17 = 4, plus 1 for a frame at the start.
    EXPECT_LE(frames, (Clock::now() - start) / 17ms + 1);
}

TEST(ConsoleScreen, EndProgramUnwindsWithStatusZeroAndIsNotAFault) {
    ScriptedDevice device;
    Console console(device);
    try {
        console.endProgram();
    } catch (const Fault&) {
        FAIL() << "endProgram raised a fault";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
        // Leaving here skips the FAIL below, which is reached only when endProgram comes back
        // without throwing.
        return;
    }
    FAIL() << "endProgram returned";
}

TEST(ConsoleScreen, BellReachesTheDeviceAndLeavesTheScreen) {
    ScriptedDevice device;
    Console console(device);
    console.setUpScreen();
    const auto version = console.screen().version();
    console.soundBell();
    EXPECT_EQ(device.bells(), 1);
    // An unchanged version means that the bell alone gives no reason for a new frame.
    EXPECT_EQ(console.screen().version(), version);
}

}  // namespace
}  // namespace nelto
