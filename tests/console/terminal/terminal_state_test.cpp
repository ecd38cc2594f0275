#include "console/terminal/terminal_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace nelto::terminal {
namespace {

// The DEC private modes a sequence sets (h) or resets (l), in order.
std::vector<std::string> privateModes(const std::string& bytes, char action) {
    std::vector<std::string> modes;
    const std::regex mode(std::string("\x1b\\[\\?([0-9]+)") + action);
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), mode), end; it != end; ++it)
        modes.push_back((*it)[1]);
    return modes;
}

TEST(TerminalState, TheRestoreUndoesEveryModeTheEnterSets) {
    for (const bool keyboardProtocol : {false, true}) {
        for (const bool metaSendsEscape : {false, true}) {
            const Modes modes{keyboardProtocol, metaSendsEscape};
            const std::string enter = enterSequence(modes), restore = restoreSequence(modes);
            const std::string what = "keyboard protocol " + std::to_string(keyboardProtocol) +
                                     ", meta sends escape " + std::to_string(metaSendsEscape);
            std::vector<std::string> set = privateModes(enter, 'h'),
                                     reset = privateModes(restore, 'l');
            std::sort(set.begin(), set.end());
            std::sort(reset.begin(), reset.end());
            // Synchronized output (2026) is ended whether or not a frame was cut short; autowrap
            // (7) and the cursor (25) are turned off at the start and back on at the end.
            std::erase(reset, "2026");
            std::vector<std::string> turnedOff = privateModes(enter, 'l');
            std::vector<std::string> turnedOn = privateModes(restore, 'h');
            std::sort(turnedOff.begin(), turnedOff.end());
            std::sort(turnedOn.begin(), turnedOn.end());
            EXPECT_EQ(set, reset) << what;
            EXPECT_EQ(turnedOff, turnedOn) << what;
            EXPECT_NE(enter.find("\x1b="), std::string::npos) << "keypad transmit: " << what;
            EXPECT_NE(restore.find("\x1b>"), std::string::npos) << "keypad back: " << what;
            EXPECT_EQ(enter.find("\x1b[>31u") != std::string::npos, keyboardProtocol) << what;
            EXPECT_EQ(restore.find("\x1b[<u") != std::string::npos, keyboardProtocol) << what;
            EXPECT_EQ(restore.find("\x1b[?1036l") != std::string::npos, metaSendsEscape) << what;
            // Blank for a terminal without an alternate screen: cleared and homed just before.
            EXPECT_TRUE(restore.ends_with("\x1b[2J\x1b[H\x1b[?1049l")) << what;
            EXPECT_TRUE(restore.starts_with("\x1b[?2026l")) << what;
        }
    }
}

TEST(TerminalState, TheResizeRequestIsXtermsWindowOperationInCharacters) {
    EXPECT_EQ(resizeRequest({80, 30}), "\x1b[8;30;80t");
    EXPECT_EQ(resizeRequest({132, 43}), "\x1b[8;43;132t");
}

}  // namespace
}  // namespace nelto::terminal
