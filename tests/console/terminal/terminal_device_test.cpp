// The terminal device's frames when a write to the terminal fails: the next frame paints the
// whole screen, since the terminal may show anything after a frame it did not get whole.

#include "console/terminal/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/terminal_model.h"

namespace nelto {
namespace {

// The device reads a pseudo-terminal and writes its frames into a pipe; for one frame the
// pipe's descriptor is made to point at /dev/full, where every write fails.
class TerminalDeviceFrames : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
        frames_ = pipe[0];
        out_ = pipe[1];
        pipeEnd_ = ::dup(out_);
        full_ = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(pipeEnd_, 0);
        ASSERT_GE(full_, 0) << "/dev/full is not available";
        device_.emplace(slave_, out_, FrameStyle{ColourMode::Palette256, true}, false, false);
        ASSERT_FALSE(take().empty()) << "no enter sequence";
    }
    void TearDown() override {
        device_.reset();
        for (const int fd : {master_, slave_, frames_, out_, pipeEnd_, full_}) {
            if (fd >= 0) ::close(fd);
        }
    }

    // The bytes written since the last call.
    std::string take() {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(frames_, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

    int master_ = -1, slave_ = -1, frames_ = -1, out_ = -1, pipeEnd_ = -1, full_ = -1;
    std::optional<TerminalDevice> device_;
};

TEST_P(TerminalDeviceFrames, TheFrameAfterOneThatFailedPaintsEverything) {
    const bool fails = GetParam();
    testing::TerminalModel terminal(kColumns, kRows);  // what the terminal shows
    TextScreen screen;
    screen.setUpScreen();
    screen.moveCursor(1, 1);
    screen.writeText("first frame");
    device_->present(screen);
    terminal.feed(take());
    ASSERT_EQ(terminal.touched().size(), 2400u);

    screen.moveCursor(5, 5);
    screen.writeText("B");
    if (fails) {
        ASSERT_EQ(::dup2(full_, out_), out_);
    }
    device_->present(screen);
    ASSERT_EQ(::dup2(pipeEnd_, out_), out_);
    const std::string second = take();
    ASSERT_EQ(second.empty(), fails);
    terminal.feed(second);

    screen.moveCursor(6, 6);
    screen.writeText("C");
    device_->present(screen);
    terminal.feed(take());
    ASSERT_TRUE(terminal.errors().empty()) << terminal.errors().front();
    EXPECT_EQ(terminal.touched().size(), fails ? 2400u : 1u);
    EXPECT_EQ(terminal.rowText(1).substr(0, 11), U"first frame");
    EXPECT_EQ(terminal.cell(5, 5).glyph, U'B');
    EXPECT_EQ(terminal.cell(6, 6).glyph, U'C');
}

INSTANTIATE_TEST_SUITE_P(Write, TerminalDeviceFrames, ::testing::Values(false, true),
                         [](const auto& test) {
                             return std::string(test.param ? "Failed" : "ReachedTheTerminal");
                         });

}  // namespace
}  // namespace nelto
