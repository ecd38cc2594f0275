// The bell's tone, and a bell without a sound card.

#include "console/window/bell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/console/window/window_test_support.h"

namespace {

TEST(BellTone, IsAQuarterSecondToneThatStartsAndEndsSilently) {
    const auto tone = nelto::bellTone(44100);
    ASSERT_EQ(tone.size(), 44100u / 4);
    EXPECT_EQ(tone.front(), 0);
    // The last sample need not be exactly zero, only so close that the end makes no audible jump.
    EXPECT_LT(std::abs(tone.back()), 100);
    const auto [low, high] = std::minmax_element(tone.begin(), tone.end());
    EXPECT_GT(*high, 4000);
    EXPECT_LT(*low, -4000);
    int crossings = 0;  // two per period
    // Zero counts as positive here, so a wave passing through an exact zero sample still gives one
    // crossing, not two.
    for (std::size_t i = 1; i < tone.size(); ++i) crossings += (tone[i - 1] < 0) != (tone[i] < 0);
    // A quarter second holds kBellHz / 4 periods; the tolerance of 4 allows for periods cut at the
    // ends.
    EXPECT_NEAR(crossings, 2 * nelto::kBellHz / 4, 4);
}

class BellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_test::useHeadlessSdl();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

TEST_F(BellTest, FallsQuietOnceTheTonePlayed) {
    nelto::Bell bell;
    bell.ring();
    ASSERT_TRUE(bell.sounding());
    SDL_Event event;
    bool quietened = false;
    // The two seconds limit each wait, not the whole loop: unrelated events are skipped and the
    // wait starts again.
    while (!quietened && SDL_WaitEventTimeout(&event, 2000) == 1) {
        if (bell.isQuietEvent(event)) {
            bell.quieten();
            quietened = true;
        }
    }
    EXPECT_TRUE(quietened);
    EXPECT_FALSE(bell.sounding());
}

TEST_F(BellTest, WithoutAnAudioDeviceDoesNothingAndPrintsNothing) {
    struct Case {
        const char* what;
        const char* driver;
        const char* device;
    };
    const Case cases[] = {
        {"no such audio driver", "no-such-driver", ""},
        // The sound library itself reports the missing device on standard error.
        {"no such sound device", "alsa", "nelto-no-such-device"},
    };
    for (const Case& c : cases) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("AUDIODEV", c.device, 1);
        ::testing::internal::CaptureStderr();
        {
            // The inner scope destroys the bell before the captured text is read, so output from
            // closing it counts too.
            nelto::Bell bell;
            bell.ring();
            // The second ring shows that a failed first one leaves nothing behind that makes the
            // next one sound or print.
            bell.ring();
            EXPECT_FALSE(bell.sounding()) << c.what;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
    }
    // Environment variables belong to the whole process and would otherwise reach later tests.
    unsetenv("AUDIODEV");
    window_test::useHeadlessSdl();
}

}  // namespace
