#include "console/terminal/input_signal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace nelto::terminal {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal: the program's side and the terminal's, and a pipe of the program's own.
struct Pty {
    Pty() {
        termios raw{};
        ::cfmakeraw(&raw);  // as the program has it: each key can be read at once
        EXPECT_EQ(::openpty(&terminal, &program, nullptr, &raw, nullptr), 0);
        EXPECT_EQ(::pipe2(pipe, O_NONBLOCK | O_CLOEXEC), 0);
    }
    ~Pty() {
        for (int fd : {terminal, program, pipe[0], pipe[1]}) ::close(fd);
    }
    // Types a key on the terminal and gives the signal time to arrive.
    void type() {
        ASSERT_EQ(::write(terminal, "x", 1), 1);
        std::this_thread::sleep_for(20ms);
    }
    void drain() {
        char bytes[64];
        while (::read(program, bytes, sizeof bytes) > 0) {
        }
    }
    int terminal = -1, program = -1;
    int pipe[2] = {-1, -1};
};

TEST(InputSignal, TellsOfInputWhileArmedAndLeavesTheSharedDescriptionAlone) {
    Pty pty;
    ::fcntl(pty.program, F_SETFL, ::fcntl(pty.program, F_GETFL) | O_NONBLOCK);
    const int flags = ::fcntl(pty.program, F_GETFL);
    {
        InputSignal signal(pty.program, {pty.pipe[0]});
        ASSERT_TRUE(signal.usable());
        EXPECT_TRUE(signal.take()) << "not armed: input has to be asked for";
        signal.arm();
        EXPECT_FALSE(signal.take()) << "nothing has arrived since it was armed";
        pty.type();
        EXPECT_TRUE(signal.take()) << "a key arrived";
        EXPECT_FALSE(signal.take()) << "taken once";
        pty.drain();
        ASSERT_EQ(::write(pty.pipe[1], "w", 1), 1);  // as a signal handler wakes the program
        std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(signal.take()) << "the wake-up pipe";
        signal.raise();
        EXPECT_TRUE(signal.take()) << "raised by hand";
        signal.disarm();
        EXPECT_TRUE(signal.take()) << "disarmed: always worth asking";
        EXPECT_EQ(::fcntl(pty.program, F_GETFL), flags) << "the program's own description";
        EXPECT_EQ(::fcntl(pty.pipe[0], F_GETFL) & O_ASYNC, 0);
        signal.arm();
        EXPECT_NE(::fcntl(pty.pipe[0], F_GETFL) & O_ASYNC, 0);
    }
    // Gone: the pipe signals no more, and a key typed now sends nothing.
    EXPECT_EQ(::fcntl(pty.pipe[0], F_GETFL) & O_ASYNC, 0);
    pty.type();
    SUCCEED() << "still running";
}

TEST(InputSignal, WithoutATerminalToOpenAgainItIsNotUsable) {
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    {
        InputSignal signal(pipe[0], {});
        EXPECT_FALSE(signal.usable());
        signal.arm();
        EXPECT_FALSE(signal.armed());
        EXPECT_TRUE(signal.take());
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace nelto::terminal
