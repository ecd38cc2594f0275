// The terminal backend under a small probe program in a real terminal (tmux): glyphs and colours
// out, the keys a terminal sends in, the wait for any key, idle CPU and the ways out.

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_pane.h"

namespace nelto::e2e {
namespace {

std::string probe() {
    return shellQuoted(NELTO_TERMINAL_PROBE);
}

void startProbe(const TmuxPane& pane) {
    ASSERT_TRUE(pane.waitForText({"keys:"})) << pane.capture();
}

// The probe's rows of keys, in order.
std::vector<std::string> keyRows(const TmuxPane& pane) {
    std::vector<std::string> rows;
    std::istringstream lines(pane.capture());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("key ") || line == "woken") rows.push_back(line);
    }
    return rows;
}

bool hasRows(const TmuxPane& pane, std::size_t count) {
    return keyRows(pane).size() >= count;
}

TEST(TerminalBackend, ShowsCodePageGlyphsAsUtf8InTheirColours) {
    TmuxPane pane(probe());
    startProbe(pane);
    EXPECT_NE(pane.capture().find("glyphs: ☺♥§░█é end"), std::string::npos) << pane.capture();
    const std::string colours = pane.capture(true);
    EXPECT_NE(colours.find("38;2;202;202;0"), std::string::npos) << colours;    // entry 14
    EXPECT_NE(colours.find("38;2;170;170;170"), std::string::npos) << colours;  // entry 7
    EXPECT_NE(colours.find("48;2;0;0;162"), std::string::npos) << colours;      // entry 0
}

TEST(TerminalBackend, ColourModeAndGlyphsFollowTheEnvironment) {
    struct Case {
        std::string environment;  // set for the probe only
        std::string glyphs;
        std::string yellow;  // entry 14, levels 50, 50, 0, as the pane stores it
    };
    const Case cases[] = {
        {"COLORTERM=truecolor", "glyphs: ☺♥§░█é end", "38;2;202;202;0"},
        {"TERM=xterm-256color", "glyphs: ☺♥§░█é end", "38;5;184"},
        {"TERM=xterm", "glyphs: ☺♥§░█é end", "[93m"},
        {"TERM=xterm LC_ALL=C", "glyphs: @vS.#e end", "[93m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        TmuxPane pane("env -u TMUX -u COLORTERM " + c.environment + " " + probe());
        startProbe(pane);
        EXPECT_NE(pane.capture().find(c.glyphs), std::string::npos) << pane.capture();
        const std::string colours = pane.capture(true);
        EXPECT_NE(colours.find(c.yellow), std::string::npos) << colours;
    }
}

TEST(TerminalBackend, KeysArriveAsTheirKeyPresses) {
    TmuxPane pane(probe());
    startProbe(pane);
    struct Key {
        std::string name;  // as tmux send-keys knows it
        std::string shown;
    };
    const std::vector<Key> keys = {
        {"F1", "key 00 3b"},      {"F7", "key 00 41"},     {"F12", "key 00 86"},
        {"Left", "key 00 4b"},    {"Right", "key 00 4d"},  {"Up", "key 00 48"},
        {"Down", "key 00 50"},    {"C-Left", "key 00 73"}, {"C-Right", "key 00 74"},
        {"Home", "key 00 47"},    {"End", "key 00 4f"},    {"NPage", "key 00 51"},
        {"C-NPage", "key 00 76"}, {"IC", "key 00 52"},     {"DC", "key 00 53"},
        {"Tab", "key 09 "},       {"BSpace", "key 08 "},   {"Enter", "key 0d "},
        {"C-c", "key 03 "},       {"C-s", "key 13 "},      {"C-q", "key 11 "},
    };
    std::vector<std::string> expected;
    for (const auto& key : keys) {
        pane.keys(key.name);
        expected.push_back(key.shown);
    }
    ASSERT_TRUE(pane.waitFor([&] { return hasRows(pane, expected.size()); })) << pane.capture();
    // A lone Esc, told from the start of a sequence by its pause.
    pane.keys("Escape");
    expected.push_back("key 1b ");
    ASSERT_TRUE(pane.waitFor([&] { return hasRows(pane, expected.size()); })) << pane.capture();
    // Pasted text arrives as typed characters; a pasted heart is no Ctrl+C.
    pane.paste("a§é♥b");
    for (const char* shown : {"key 61 ", "key 15 ", "key 82 ", "key 62 "})
        expected.push_back(shown);
    ASSERT_TRUE(pane.waitFor([&] { return hasRows(pane, expected.size()); })) << pane.capture();
    std::vector<std::string> rows = keyRows(pane);
    for (auto& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    for (auto& row : expected) row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows, expected);
}

TEST(TerminalBackend, WaitForAnyKeyEndsAtAKeyAndLeavesIt) {
    TmuxPane pane(probe());
    startProbe(pane);
    pane.keys("w");
    pane.keys("z");
    ASSERT_TRUE(pane.waitFor([&] { return hasRows(pane, 2); })) << pane.capture();
    EXPECT_EQ(keyRows(pane), (std::vector<std::string>{"woken", "key 7a"}));
}

TEST(TerminalBackend, WaitingForAKeyUsesNoCpu) {
    TmuxPane pane(probe());
    startProbe(pane);
    const pid_t pid = pane.pid();
    const long before = cpuTicks(pid);
    std::this_thread::sleep_for(1s);  // the probe waits in readKey all the while
    EXPECT_LE(cpuTicks(pid) - before, 1) << "a busy wait would take about 100 ticks";
    pane.keys("q");
    EXPECT_EQ(pane.waitForExit(), 0);
}

TEST(TerminalBackend, EveryWayOutRestoresTheTerminal) {
    struct Way {
        std::string key;  // "" for a signal
        int signal;
        int status;
    };
    const Way ways[] = {
        {"q", 0, 0},                   // the program returns
        {"x", 0, 0},                   // endProgram unwinds
        {"", SIGTERM, 128 + SIGTERM},  // killed from outside
        {"", SIGABRT, 128 + SIGABRT},  // a crash signal
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.key.empty() ? "signal " + std::to_string(way.signal) : "key " + way.key);
        TmuxPane pane(probe());
        startProbe(pane);
        if (way.key.empty()) {
            pane.signal(way.signal);
        } else {
            pane.keys(way.key);
        }
        EXPECT_EQ(pane.waitForExit(), way.status);
        pane.expectTerminalRestored("keys:");
    }
}

}  // namespace
}  // namespace nelto::e2e
