#pragma once
// A program on a pseudo-terminal of its own, for measuring and for fault tests: keys in, frames
// counted by the end of their synchronized output (which frames of more than one row have) or
// updates told apart by the quiet after them, the terminal's device-attributes query answered
// as tmux answers it, and the process's CPU time and memory from /proc.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace nelto::testing {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline constexpr std::string_view kFrameEnd = "\x1b[?2026l";
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
inline constexpr std::string_view kDeviceAttributesReply = "\x1b[?1;2c";  // as tmux answers

// A child on a pty of 80x30 with TERM=xterm-256color and a UTF-8 locale, in a scratch directory
// of its own that `prepare` fills (with "nelto.dat", say) before the child starts.
class PtyChild {
  public:
    using Prepare = std::function<void(const std::filesystem::path& dir)>;

    PtyChild(const std::vector<std::string>& argv, const Prepare& prepare) {
        if (prepare) prepare(dir_.path());
        winsize size{};
        size.ws_row = 30;
        size.ws_col = 80;
        started_ = Clock::now();
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
        if (pid_ == 0) {
            if (chdir(dir_.path().c_str()) != 0) _exit(126);
            setenv("TERM", "xterm-256color", 1);
            unsetenv("COLORTERM");
            unsetenv("TMUX");
            unsetenv("NO_COLOR");
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    // With "nelto.dat" holding the given bytes (none when empty).
    PtyChild(const std::vector<std::string>& argv, std::string_view values)
        : PtyChild(argv, [values](const std::filesystem::path& dir) {
              if (!values.empty()) std::ofstream(dir / "nelto.dat", std::ios::binary) << values;
          }) {}
    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(fd_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }
    // When the child's first byte arrived, once it has.
    std::optional<Clock::time_point> firstByte() const { return firstByte_; }
    std::uint64_t bytes() const { return total_; }
    int frames() const { return frames_; }

    const std::filesystem::path& directory() const { return dir_.path(); }
    // What the terminal answers to the device-attributes query from now on, all that comes
    // before it included (a kitty keyboard protocol reply, say); empty: it does not answer.
    void answerQueries(std::string reply) { reply_ = std::move(reply); }
    // Everything the child wrote, when kept (see keepOutput).
    const std::string& output() const { return output_; }
    void keepOutput() { keep_ = true; }

    // Writes the keys, reading the child's output meanwhile so that neither side blocks the
    // other; false when they could not all be written within the limit.
    bool send(std::string_view keys, Clock::duration limit = 10s) {
        const auto deadline = Clock::now() + limit;
        while (!keys.empty()) {
            const ssize_t n = write(fd_, keys.data(), keys.size());
            if (n > 0) {
                keys.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return false;
            if (Clock::now() >= deadline) return false;
            pollfd p{fd_, POLLIN | POLLOUT, 0};
            if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) readSome(Clock::now());
        }
        return true;
    }

    // While spinning, reading never sleeps: the time a reply takes is then not lengthened by
    // the reader's own wake-up (for measuring; it keeps a processor busy).
    void spin(bool on) { spinning_ = on; }

    // Gives the pty a new size; the child gets SIGWINCH.
    void resize(int columns, int rows) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(fd_, TIOCSWINSZ, &size);
    }

    void signal(int number) { ::kill(pid_, number); }

    // The terminal's settings as the child's side of the pty has them now.
    termios terminalSettings() const {
        termios settings{};
        tcgetattr(fd_, &settings);
        return settings;
    }

    // True while the child has not ended.
    bool running() {
        if (reaped_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }

    // Reads until `count` more frames have ended, or the deadline; the time the last one ended.
    std::optional<Clock::time_point> waitForFrames(int count, Clock::duration limit = 3s) {
        const int target = frames_ + count;
        const auto deadline = Clock::now() + limit;
        while (frames_ < target) {
            if (!readSome(deadline)) return std::nullopt;
        }
        return lastFrameEnd_;
    }

    // Reads until the child has written something and then nothing for `quiet`, or until the
    // limit: the time its last byte arrived, or nothing when it wrote nothing in time. An
    // update is one frame, with or without synchronized output, or whatever a key made it
    // write at once.
    std::optional<Clock::time_point> waitForUpdate(Clock::duration limit = 3s,
                                                   Clock::duration quiet = 2ms) {
        const auto deadline = Clock::now() + limit;
        const std::uint64_t before = total_;
        while (total_ == before) {
            if (!readSome(deadline)) return std::nullopt;
        }
        while (readSome(std::min(deadline, lastByte_ + quiet))) {
        }
        return lastByte_;
    }

    // Reads whatever arrives for the given time.
    void drain(Clock::duration time) {
        const auto deadline = Clock::now() + time;
        while (readSome(deadline)) {
        }
    }

    // Waits for the child to end; its exit status (128 + the signal when a signal ended it),
    // or nothing when it did not end in time.
    std::optional<int> waitForExit(Clock::duration limit = 3s) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (!running()) return status_;
            drain(5ms);
        }
        return std::nullopt;
    }

    // Waits for the child to end without reading its terminal, as a terminal that has stopped
    // reading would; its exit status as waitForExit gives it.
    std::optional<int> waitForExitUnread(Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (!running()) return status_;
            ::usleep(2000);
        }
        return std::nullopt;
    }

  private:
    // One poll and read; false once the deadline has passed with nothing read, or the pty is
    // closed.
    bool readSome(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd_, POLLIN, 0};
        const int wait = spinning_ ? 0 : static_cast<int>(std::max<long long>(0, left.count()));
        const int ready = poll(&p, 1, wait);
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return Clock::now() < deadline;
        char buffer[65536];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        const auto now = Clock::now();
        if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR);
        total_ += static_cast<std::uint64_t>(n);
        lastByte_ = now;
        if (!firstByte_) firstByte_ = now;
        if (keep_) output_.append(buffer, static_cast<std::size_t>(n));
        // Keep only a tail long enough to find markers split across reads.
        tail_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t at = 0; (at = tail_.find(kFrameEnd, at)) != std::string::npos;
             at += kFrameEnd.size()) {
            ++frames_;
            lastFrameEnd_ = now;
        }
        for (std::size_t at = 0; (at = tail_.find(kDeviceAttributesQuery, at)) != std::string::npos;
             at += kDeviceAttributesQuery.size()) {
            if (!reply_.empty()) send(reply_);
        }
        if (tail_.size() > 16) tail_.erase(0, tail_.size() - 16);
        // A marker wholly inside the kept tail was counted already: drop up to its end.
        if (auto at = tail_.rfind(kFrameEnd); at != std::string::npos) {
            tail_.erase(0, at + kFrameEnd.size());
        }
        if (auto at = tail_.rfind(kDeviceAttributesQuery); at != std::string::npos) {
            tail_.erase(0, at + kDeviceAttributesQuery.size());
        }
        return true;
    }

    ScratchDirectory dir_{"nelto-pty"};  // removed after the child has ended
    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    bool keep_ = false;
    bool spinning_ = false;
    std::string output_;
    Clock::time_point started_;
    Clock::time_point lastFrameEnd_;
    Clock::time_point lastByte_;
    std::optional<Clock::time_point> firstByte_;
    std::string tail_;
    std::string reply_{kDeviceAttributesReply};
    std::uint64_t total_ = 0;
    int frames_ = 0;
};

// CPU time of a process in nanoseconds (the scheduler's figure, finer than clock ticks).
inline std::uint64_t cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    std::uint64_t ns = 0;
    in >> ns;
    return ns;
}

// utime + stime from /proc/<pid>/stat, in clock ticks.
inline long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto close = text.rfind(')');
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// A field of /proc/<pid>/status in kB (VmHWM, VmRSS).
inline long statusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

// A signal mask of /proc/<pid>/status (SigBlk, SigPnd), bit n - 1 for signal n.
inline std::uint64_t statusMask(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1), nullptr, 16);
    }
    return 0;
}

}  // namespace nelto::testing
