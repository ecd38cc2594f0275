#pragma once
// One program in a tmux pane of its own private tmux server, for the end-to-end tests.
//
// The program runs in a fresh working directory under a small shell wrapper that records the
// terminal settings before and after it (stty -g) and runs it as a foreground job through the
// job launcher, which writes its process id and its exit status. Every wait polls the pane
// against a deadline; nothing sleeps for a fixed time hoping the program is ready.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/scratch_directory.h"

namespace nelto::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The text in single quotes for sh.
inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

// Runs a shell command and returns what it printed.
inline std::string run(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    ::pclose(pipe);
    return output;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// utime + stime of a process, in clock ticks.
inline long cpuTicks(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // from field 3 on
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stol(field);
    }
    return ticks;
}

class TmuxPane {
  public:
    static constexpr auto kDeadline = 15s;  // sanitizer builds on a busy machine are slow

    // Starts the program (a path and its arguments, already quoted for sh) in a pane of the
    // given size. settings, when not empty, is written to nelto.dat in the working directory.
    TmuxPane(const std::string& program, const std::string& settings = {}, int columns = 80,
             int rows = 30) {
        socket_ = "nelto-e2e-" + std::to_string(::getpid()) + "-" + dir_.filename().string();
        if (!settings.empty()) std::ofstream(dir_ / "nelto.dat", std::ios::binary) << settings;
        // No status line: the pane gets every row. The wrapper keeps the pane alive after the
        // program (a dead pane's cursor is always hidden), so its modes can be read.
        std::ofstream(dir_ / "tmux.conf") << "set -g status off\n"
                                          << "set -g default-terminal xterm-256color\n";
        const std::string wrapper =
            "cd " + shellQuoted(dir_.string()) +
            " && ulimit -c 0 && stty -g > stty.before && "
            "env LC_ALL=C.UTF-8 COLORTERM=truecolor "
            "ASAN_OPTIONS=handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0:"
            "handle_sigill=0 " +
            shellQuoted(NELTO_JOB_LAUNCHER) + " pid status " + program +
            "; stty -g > stty.after; echo done > done; exec sleep 3600";
        tmux("new-session -d -s t -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
             " " + shellQuoted("sh -c " + shellQuoted(wrapper)));
    }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;
    ~TmuxPane() { tmux("kill-server"); }

    // A tmux command on this pane's server.
    std::string tmux(const std::string& arguments) const {
        return run("env -u TMUX tmux -L " + socket_ + " -f " +
                   shellQuoted((dir_ / "tmux.conf").string()) + " " + arguments);
    }
    // The pane's text; with escapes, its colours as SGR sequences too.
    std::string capture(bool escapes = false) const {
        return tmux(std::string("capture-pane -p -t t") + (escapes ? " -e" : ""));
    }
    std::string display(const std::string& format) const {
        std::string text = tmux("display -p -t t " + shellQuoted(format));
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    void keys(const std::string& names) const { tmux("send-keys -t t " + names); }
    void literal(const std::string& text) const { tmux("send-keys -t t -l " + shellQuoted(text)); }
    // Pastes the text the way a terminal does, bracketed when the program asked for it.
    void paste(const std::string& text) const {
        tmux("set-buffer " + shellQuoted(text));
        tmux("paste-buffer -p -t t");
    }
    void resize(int columns, int rows) const {
        tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    // Polls until the condition holds; false when the deadline passed first.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::seconds limit = kDeadline) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    // Waits until the pane shows every one of the texts.
    bool waitForText(std::initializer_list<std::string> texts) const {
        return waitFor([&] {
            const std::string screen = capture();
            for (const auto& text : texts) {
                if (screen.find(text) == std::string::npos) return false;
            }
            return true;
        });
    }
    bool waitForState(const std::string& format, const std::string& value) const {
        return waitFor([&] { return display(format) == value; });
    }

    // The program's process id, once the launcher has written it.
    pid_t pid() const {
        pid_t found = 0;
        waitFor([&] {
            found = static_cast<pid_t>(std::atoi(readFile(dir_ / "pid").c_str()));
            return found > 0;
        });
        return found;
    }
    void signal(int number) const { ::kill(pid(), number); }
    // Waits for the program and the wrapper to end; the program's status, or -1 on timeout.
    int waitForExit() const {
        if (!waitFor([&] { return fs::exists(dir_ / "done"); })) return -1;
        return std::atoi(readFile(dir_ / "status").c_str());
    }
    std::string file(const std::string& name) const { return readFile(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
    // The files in the working directory other than the wrapper's own.
    std::set<std::string> files() const {
        static const std::set<std::string> wrapper{"tmux.conf", "stty.before", "stty.after",
                                                   "pid",       "status",      "done"};
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (!wrapper.contains(name)) names.insert(name);
        }
        return names;
    }
    // From now on, every byte the program writes to the pane goes to the file of that name too.
    void recordOutput(const std::string& name) const {
        tmux("pipe-pane -O -t t " + shellQuoted("cat > " + shellQuoted((dir_ / name).string())));
    }

    // After the program ended: the terminal is as it was before it started, and the text that
    // marked the program's screen is gone with the alternate screen.
    void expectTerminalRestored(const std::string& programMark) const {
        EXPECT_EQ(display("#{alternate_on}"), "0") << "the alternate screen was not left";
        EXPECT_EQ(display("#{cursor_flag}"), "1") << "the cursor is still hidden";
        EXPECT_EQ(display("#{keypad_cursor_flag} #{keypad_flag}"), "0 0")
            << "cursor keys or keypad left in application mode";
        EXPECT_EQ(file("stty.after"), file("stty.before")) << "terminal settings not restored";
        EXPECT_FALSE(file("stty.before").empty());
        EXPECT_EQ(capture().find(programMark), std::string::npos)
            << "the program's screen is still shown:\n"
            << capture();
    }

  private:
    testing::ScratchDirectory scratch_{"nelto-e2e"};
    const fs::path& dir_ = scratch_.path();
    std::string socket_;
};

}  // namespace nelto::e2e
