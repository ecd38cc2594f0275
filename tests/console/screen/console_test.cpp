#include "console/screen/console.h"

#include <gtest/gtest.h>

#include "console/screen/fault.h"
#include "tests/support/scripted_device.h"

namespace nelto {
namespace {

using testing::ScriptedDevice;
using testing::ScriptEnded;

TEST(ConsoleKeys, PollWithNothingWaitingReturnsEmptyAtOnce) {
    ScriptedDevice device;
    device.key(extendedKey(scan::kF1));  // typed later, when the program waits
    Console console(device);
    EXPECT_EQ(console.pollKey(), "");
    EXPECT_EQ(device.pending(), 1u);
}

TEST(ConsoleKeys, ReadKeyWaitsAndReturnsKeysInOrder) {
    ScriptedDevice device;
    device.key(extendedKey(scan::kF1)).type(";").key(extendedKey(scan::kBreak));
    Console console(device);
    EXPECT_EQ(console.readKey(), std::string("\0\x3b", 2));
    EXPECT_EQ(console.readKey(), ";");
    EXPECT_EQ(console.readKey(), std::string("\0\0", 2));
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
    EXPECT_EQ(device.pending(), 0u);
    EXPECT_EQ(console.pollKey(), "a");
    EXPECT_EQ(console.pollKey(), "b");
}

TEST(ConsoleKeys, DiscardDropsWaitingKeys) {
    ScriptedDevice device;
    device.together({"1", "2", "3"});
    Console console(device);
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

TEST(ConsoleScreen, EndProgramUnwindsWithStatusZeroAndIsNotAFault) {
    ScriptedDevice device;
    Console console(device);
    try {
        console.endProgram();
    } catch (const Fault&) {
        FAIL() << "endProgram raised a fault";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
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
    EXPECT_EQ(console.screen().version(), version);
}

}  // namespace
}  // namespace nelto
