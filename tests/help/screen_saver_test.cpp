#include "help/screen_saver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/help/watched_device.h"

namespace nelto {
namespace {

using testing::shownRows;
using testing::WatchedDevice;

constexpr std::int32_t kDarkBlue = 2621440;  // red 0, green 0, blue 40, packed

// The console as the main screen leaves it: its palette, text in several colours, viewport 1-28.
class ScreenSaver : public ::testing::Test {
  protected:
    void SetUp() override {
        console.setUpScreen();
        console.setPaletteEntry(0, kDarkBlue);
        console.setPaletteEntry(14, 12850);
        console.setPaletteEntry(3, 2634240);
        console.setPaletteEntry(4, 2306610);
        for (int colour : {3, 4, 7, 14}) {
            console.setColour(colour);
            console.writeLine("text in colour " + std::to_string(colour));
        }
        console.setTextViewport(1, 28);
        console.setColour(7);
        palette = paletteOf(console.screen());
    }

    static std::vector<Rgb> paletteOf(const TextScreen& screen) {
        std::vector<Rgb> entries;
        for (int index = 0; index < 16; ++index) entries.push_back(screen.paletteEntry(index));
        return entries;
    }

    WatchedDevice device;
    Console console{device};
    std::vector<Rgb> palette;
};

TEST_F(ScreenSaver, WhileWaitingTheScreenIsBlankOnBlackWithTheOtherEntriesKept) {
    device.modifierAlone();
    runScreenSaver(console);

    ASSERT_EQ(device.shownAtWaits().size(), 1u);
    const TextScreen& blank = device.shownAtWaits()[0];
    EXPECT_EQ(shownRows(blank), std::vector<std::string>(kRows));
    std::vector<Rgb> black = palette;
    black[0] = Rgb{0, 0, 0};
    EXPECT_EQ(paletteOf(blank), black);
}

TEST_F(ScreenSaver, OnReturnTheBackgroundIsDarkBlueAgainAndTheScreenStillBlank) {
    device.modifierAlone();
    runScreenSaver(console);

    EXPECT_EQ(packColour(console.screen().paletteEntry(0)), kDarkBlue);
    EXPECT_EQ(paletteOf(console.screen()), palette);
    EXPECT_EQ(shownRows(console.screen()), std::vector<std::string>(kRows));
    EXPECT_EQ(console.screen().cursorRow(), 1);
    EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(ScreenSaver, OnReturnTheBackgroundIsWhateverItWasBefore) {
    constexpr std::int32_t kGreen = 40 * 256;
    console.setPaletteEntry(0, kGreen);
    device.modifierAlone();
    runScreenSaver(console);
    EXPECT_EQ(packColour(console.screen().paletteEntry(0)), kGreen);
}

TEST_F(ScreenSaver, TheKeyThatEndsItIsLeftForTheNextPoll) {
    const std::vector<KeyPress> keys = {characterKey('f'), characterKey(21), characterKey(27),
                                        extendedKey(scan::kF1), extendedKey(scan::kF7)};
    for (const KeyPress& key : keys) {
        SCOPED_TRACE("key code " + std::to_string(lastCode(key)));
        WatchedDevice keyboard;
        Console saver(keyboard);
        saver.setUpScreen();
        keyboard.key(key);

        runScreenSaver(saver);

        EXPECT_EQ(keyboard.shownAtWaits().size(), 1u);
        EXPECT_EQ(keyboard.pending(), 0u);
        EXPECT_EQ(saver.pollKey(), key);
        EXPECT_EQ(saver.pollKey(), "");
    }
}

TEST_F(ScreenSaver, AModifierAloneEndsItAndLeavesNoKey) {
    device.modifierAlone().type("c");
    runScreenSaver(console);

    EXPECT_EQ(device.pending(), 1u);  // the "c" comes later and was not needed to end it
    EXPECT_EQ(console.pollKey(), "");
}

TEST_F(ScreenSaver, KeysTypedBeforeItBeganDoNotEndItAndComeFirst) {
    device.duringWork(characterKey('c')).type("f");
    runScreenSaver(console);

    EXPECT_EQ(device.pending(), 0u);  // the "f" had to come to end it
    EXPECT_EQ(console.pollKey(), "c");
    EXPECT_EQ(console.pollKey(), "f");
    EXPECT_EQ(console.pollKey(), "");
}

}  // namespace
}  // namespace nelto
