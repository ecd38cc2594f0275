// The real program on a pseudo-terminal of its own: the first frame does not wait for the
// terminal's answers to the questions about the kitty keyboard protocol and xterm's Alt, which
// are acted on whenever the answers come; and keys typed while it works reach no other process.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/pty_child.h"

namespace {

using namespace nelto::testing;

constexpr std::string_view kF7 = "\x1b[18~";
constexpr std::string_view kFlagsPush = "\x1b[>31u", kFlagsPop = "\x1b[<u";
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
constexpr std::string_view kAltSendsEsc = "\x1b[?1036h", kAltSendsEscOff = "\x1b[?1036l";

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(TerminalStart, TheFirstFrameDoesNotWaitForTheTerminalsAnswers) {
    struct Case {
        const char* terminal;
        std::string answer;  // sent once the first frame has arrived
        bool protocol;
        bool altSendsEsc;  // turned on, and off again at the end
    };
    for (const Case& c :
         {Case{"one that never answers", "", false, false},
          Case{"one that answers as tmux does", "\x1b[?1;2c", false, true},
          Case{"one that answers as kitty does", "\x1b[?0u\x1b[?62;22c", true, true},
          Case{"an xterm with Alt setting the eighth bit", "\x1b[?1036;2$y\x1b[?64;1;2c", false,
               true},
          Case{"an xterm whose Alt sends ESC already", "\x1b[?1036;1$y\x1b[?64;1;2c", false,
               false}}) {
        PtyChild nelto({NELTO_BINARY}, "14.2,47,20,10000,7.1,47,20,0,10,15\r\n");
        nelto.answerQueries("");
        nelto.keepOutput();
        ASSERT_TRUE(nelto.waitForFrames(1, 5s)) << c.terminal << ": no frame without an answer";
        EXPECT_TRUE(contains(nelto.output(), "\x1b[?u\x1b[?1036$p\x1b[c"))
            << c.terminal << ": not asked";
        ASSERT_TRUE(nelto.send(c.answer));
        nelto.drain(100ms);
        EXPECT_EQ(contains(nelto.output(), kFlagsPush), c.protocol) << c.terminal;
        EXPECT_EQ(contains(nelto.output(), kAltSendsEsc), c.altSendsEsc) << c.terminal;
        ASSERT_TRUE(nelto.send(kF7));
        EXPECT_EQ(nelto.waitForExit(), 0) << c.terminal;
        // The flags are taken back on the alternate screen, before it is left.
        const std::string& out = nelto.output();
        const std::size_t pop = out.rfind(kFlagsPop);
        EXPECT_EQ(pop != std::string::npos, c.protocol) << c.terminal;
        EXPECT_EQ(contains(out, kAltSendsEscOff), c.altSendsEsc) << c.terminal;
        if (c.protocol) {
            EXPECT_LT(pop, out.rfind(kLeaveAlternateScreen)) << c.terminal;
        }
    }
}

// Started by a shell that waits for it, in the terminal's foreground process group: keys typed
// while the program works (the endless iteration, stopped by the first of them) reach the shell
// as no signal that would end it.
TEST(TerminalStart, KeysTypedWhileItWorksReachNoOtherProcessOfItsGroup) {
    PtyChild shell({"/bin/sh", "-c", std::string("'") + NELTO_BINARY + "'; echo \"ended $?\""},
                   "14.2,47,20,10000,0,47,20,0,10,15\r\n");
    shell.keepOutput();
    ASSERT_TRUE(shell.waitForFrames(1, 5s));
    for (int i = 0; i < 3; ++i) {
        shell.drain(30ms);
        ASSERT_TRUE(shell.send(" "));
    }
    shell.drain(30ms);
    ASSERT_TRUE(shell.send(kF7));
    EXPECT_EQ(shell.waitForExit(), 0);
    EXPECT_TRUE(contains(shell.output(), "ended 0")) << "the shell did not see the program end";
}

}  // namespace
