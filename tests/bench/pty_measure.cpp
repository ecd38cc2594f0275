// Measures the real program on a pseudo-terminal: start-up to the first full frame, key to
// screen (until the end of the key's synchronized-output frame), CPU time while it waits, peak
// resident memory, and the frames and bytes of the endless iteration. Each figure is taken side
// by side with a baseline in the same run: this tool itself run as a minimal raw-mode program
// that answers every key with a one-cell frame (the pty round trip and process start alone).
//
// Usage: pty_measure PROGRAM [--keys N] [--idle-seconds S] [--only startup|keys|idle|iteration]
//        pty_measure --echo-child   (the baseline program; started by the tool itself)

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/bench/pty_child.h"

namespace {

using namespace nelto::bench;

// The keys as an xterm-family terminal sends them.
constexpr std::string_view kF1 = "\x1bOP", kF7 = "\x1b[18~", kEsc = "\x1b", kTab = "\t";
constexpr std::string_view kScreenSaverKey = "\x15";  // Ctrl+U gives code 21

// Stored values with which the program starts in the measurement section, results shown.
constexpr std::string_view kUsableValues = "14.2,47,20,10000,7.1,47,20,0,10,15\r\n";
// new f = 0: the modification at start-up iterates practically forever, until a key.
constexpr std::string_view kEndlessValues = "14.2,47,20,10000,0,47,20,0,10,15\r\n";

std::string selfPath;

// The baseline: raw mode, a first frame, then a one-cell frame for every read.
[[noreturn]] void echoChild() {
    termios t{};
    tcgetattr(0, &t);
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
    const std::string first = "\x1b[?1049h\x1b[?2026h\x1b[H\x1b[2J\x1b[?2026l";
    (void)!write(1, first.data(), first.size());
    char buffer[256];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) _exit(0);
        if (std::memchr(buffer, 0x06, static_cast<std::size_t>(n))) _exit(0);  // Ctrl+F ends it
        const std::string frame = "\x1b[?2026h\x1b[1;1Hx\x1b[?2026l";
        (void)!write(1, frame.data(), frame.size());
    }
}

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Summary {
    double median = 0, p99 = 0, max = 0;
    std::size_t count = 0;
};

Summary summarise(std::vector<double> v) {
    Summary s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

std::vector<std::string> neltoCommand(const std::string& program) {
    return {program};
}
std::vector<std::string> echoCommand() {
    return {selfPath, "--echo-child"};
}

void ratioLine(const char* what, double ours, double base, const char* unit) {
    std::printf("  %-34s Nelto %10.1f %-3s  baseline %10.1f %-3s  ratio %6.2f\n", what, ours, unit,
                base, unit, base > 0 ? ours / base : 0.0);
}

// Start-up: exec to the end of the first frame, and the peak resident memory after it.
void measureStartup(const std::string& program, int runs) {
    std::vector<double> ours, base;
    long hwmOurs = 0, hwmBase = 0;
    for (int i = 0; i < runs; ++i) {
        {
            PtyChild nelto(neltoCommand(program), kUsableValues);
            const auto end = nelto.waitForFrames(1);
            if (!end) throw std::runtime_error("no first frame from the program");
            ours.push_back(micros(*end - nelto.started()));
            nelto.drain(20ms);
            hwmOurs = std::max(hwmOurs, statusKb(nelto.pid(), "VmHWM"));
            nelto.send(kF7);
            if (nelto.waitForExit() != 0) throw std::runtime_error("F7 did not end the program");
        }
        {
            PtyChild echo(echoCommand(), "");
            const auto end = echo.waitForFrames(1);
            if (!end) throw std::runtime_error("no first frame from the baseline");
            base.push_back(micros(*end - echo.started()));
            echo.drain(20ms);
            hwmBase = std::max(hwmBase, statusKb(echo.pid(), "VmHWM"));
            echo.send("\x06");
            echo.waitForExit();
        }
    }
    const Summary o = summarise(ours), b = summarise(base);
    std::printf("start-up, %d runs each (fork + exec to the end of the first full frame)\n", runs);
    ratioLine("median", o.median / 1000, b.median / 1000, "ms");
    ratioLine("slowest", o.max / 1000, b.max / 1000, "ms");
    std::printf("peak resident memory (VmHWM) after the first frame\n");
    ratioLine("VmHWM", static_cast<double>(hwmOurs), static_cast<double>(hwmBase), "kB");
}

// Key to screen: each key is sent once the previous frame has arrived and the output has been
// quiet for a moment; its time runs until the end of its frame.
std::vector<double> timeKeys(PtyChild& child, const std::vector<std::string>& keys, int* missing) {
    std::vector<double> times;
    for (const auto& key : keys) {
        child.drain(300us);
        const auto sent = Clock::now();
        child.send(key);
        const auto end = child.waitForFrames(1, 1s);
        if (!end) {
            ++*missing;
            continue;
        }
        times.push_back(micros(*end - sent));
    }
    return times;
}

void printKeys(const char* what, const std::vector<double>& ours, const std::vector<double>& base,
               int missing) {
    const Summary o = summarise(ours), b = summarise(base);
    std::printf("%s: %zu keys (%d without a frame)\n", what, o.count, missing);
    ratioLine("median", o.median, b.median, "us");
    ratioLine("99th percentile", o.p99, b.p99, "us");
    ratioLine("slowest", o.max, b.max, "us");
}

void measureKeys(const std::string& program, int keys) {
    // Typing in an entry: "14.2" and four Backspaces, over and over; Enter only at the end.
    std::vector<std::string> typing;
    const std::string cycle[] = {"1", "4", ".", "2", "\x7f", "\x7f", "\x7f", "\x7f"};
    for (int i = 0; i < keys; ++i) typing.push_back(cycle[i % 8]);
    std::vector<std::string> switching(static_cast<std::size_t>(keys), std::string(kTab));
    // Results: a whole value typed, and Enter timed until the results are shown.
    const int results = std::max(50, keys / 10);

    std::vector<double> typedOurs, switchOurs, resultOurs, typedBase, switchBase;
    int missingOurs = 0, missingBase = 0, missingResults = 0;
    {
        PtyChild nelto(neltoCommand(program), kUsableValues);
        if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame from the program");
        nelto.drain(50ms);
        nelto.send("f");
        nelto.waitForFrames(1);
        typedOurs = timeKeys(nelto, typing, &missingOurs);
        nelto.send("\r");
        nelto.waitForFrames(1);
        switchOurs = timeKeys(nelto, switching, &missingOurs);
        if (keys % 2) {
            nelto.send(kTab);  // back to the measurement section
            nelto.waitForFrames(1);
        }
        for (int i = 0; i < results; ++i) {
            nelto.send("c");
            nelto.waitForFrames(1);
            nelto.send(i % 2 ? "47" : "56");
            nelto.drain(2ms);
            const auto r = timeKeys(nelto, {"\r"}, &missingResults);
            resultOurs.insert(resultOurs.end(), r.begin(), r.end());
        }
        nelto.send(kF7);
        nelto.waitForExit();
    }
    {
        PtyChild echo(echoCommand(), "");
        echo.waitForFrames(1);
        typedBase = timeKeys(echo, typing, &missingBase);
        switchBase = timeKeys(echo, switching, &missingBase);
        echo.send("\x06");
        echo.waitForExit();
    }
    printKeys("key to screen, typing into an entry", typedOurs, typedBase, missingOurs);
    printKeys("key to screen, switching sections (Tab)", switchOurs, switchBase, 0);
    printKeys("key to screen, Enter to the shown results", resultOurs, typedBase, missingResults);
}

void idleLine(const char* what, std::uint64_t ns, long ticks, double seconds) {
    std::printf("  %-34s %10.3f ms CPU in %.0f s (%ld clock ticks)\n", what, double(ns) / 1e6,
                seconds, ticks);
}

// CPU time while the program waits: the key loop, an information page, the blank screen.
void measureIdle(const std::string& program, double seconds) {
    const auto wait =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    PtyChild nelto(neltoCommand(program), kUsableValues);
    if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame from the program");
    nelto.drain(200ms);
    std::printf("idle CPU time (/proc/<pid>/schedstat; clock ticks from /proc/<pid>/stat)\n");
    const auto span = [&](const char* what) {
        const std::uint64_t ns = cpuNanoseconds(nelto.pid());
        const long ticks = cpuTicks(nelto.pid());
        const int frames = nelto.frames();
        nelto.drain(wait);
        idleLine(what, cpuNanoseconds(nelto.pid()) - ns, cpuTicks(nelto.pid()) - ticks, seconds);
        if (nelto.frames() != frames)
            std::printf("    (%d frames while idle)\n", nelto.frames() - frames);
    };
    span("measurement key loop");
    nelto.send(kF1);
    nelto.waitForFrames(1);
    nelto.drain(200ms);
    span("information page");
    nelto.send(kEsc);
    nelto.waitForFrames(1);
    nelto.drain(200ms);
    nelto.send(kScreenSaverKey);
    nelto.waitForFrames(1);
    nelto.drain(200ms);
    span("screen saver (blank screen)");
    nelto.send(" ");
    nelto.waitForFrames(1);
    nelto.send(kF7);
    nelto.waitForExit();

    PtyChild echo(echoCommand(), "");
    echo.waitForFrames(1);
    echo.drain(200ms);
    const std::uint64_t ns = cpuNanoseconds(echo.pid());
    const long ticks = cpuTicks(echo.pid());
    echo.drain(wait);
    idleLine("baseline (blocked in read)", cpuNanoseconds(echo.pid()) - ns,
             cpuTicks(echo.pid()) - ticks, seconds);
    echo.send("\x06");
    echo.waitForExit();
}

// The endless iteration: frames, bytes and CPU while it runs, and the key that stops it.
void measureIteration(const std::string& program, double seconds) {
    PtyChild nelto(neltoCommand(program), kEndlessValues);
    if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame from the program");
    const int frames = nelto.frames();
    const std::uint64_t bytes = nelto.bytes();
    const std::uint64_t ns = cpuNanoseconds(nelto.pid());
    const auto from = Clock::now();
    nelto.drain(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
    const double cpu = double(cpuNanoseconds(nelto.pid()) - ns) / 1e9;
    const int frameCount = nelto.frames() - frames;
    const std::uint64_t byteCount = nelto.bytes() - bytes;
    const auto sent = Clock::now();
    nelto.send(" ");
    const auto stopped = nelto.waitForFrames(1);
    std::printf("endless iteration (new f = 0) over %.1f s\n", elapsed);
    std::printf("  %-34s %10.1f per s (%d frames)\n", "frames", frameCount / elapsed, frameCount);
    std::printf("  %-34s %10.1f B/s (%llu B)\n", "bytes to the terminal", byteCount / elapsed,
                static_cast<unsigned long long>(byteCount));
    std::printf("  %-34s %10.2f s of %.2f s\n", "CPU time", cpu, elapsed);
    if (stopped) {
        std::printf("  %-34s %10.1f us\n", "key to stopped iteration", micros(*stopped - sent));
    } else {
        std::printf("  the key did not stop the iteration\n");
    }
    nelto.send(kF7);
    nelto.waitForExit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--echo-child") == 0) echoChild();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [--keys N] [--idle-seconds S] [--only WHAT]\n",
                     argv[0]);
        return 2;
    }
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    const std::string program = std::filesystem::absolute(argv[1]).string();
    int keys = 1000;
    double idleSeconds = 10;
    std::string only;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--keys") == 0) keys = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--idle-seconds") == 0) idleSeconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    signal(SIGPIPE, SIG_IGN);
    try {
        if (only.empty() || only == "startup") measureStartup(program, 20);
        if (only.empty() || only == "keys") measureKeys(program, keys);
        if (only.empty() || only == "idle") measureIdle(program, idleSeconds);
        if (only.empty() || only == "iteration") measureIteration(program, 3);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pty_measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
