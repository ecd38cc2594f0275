// Measures the real program on a pseudo-terminal: start-up to the first full frame and the peak
// resident memory after it, key to screen (until the last byte of what the key made it write),
// the bytes each key costs, CPU time while it waits, and the endless iteration: its output, its
// CPU time and the key that stops it. Each figure is taken side by side with a baseline in the
// same run:
// - for start-up and memory, the limit: a static C program that opens the terminal, enters the
//   alternate screen, draws one full frame and waits for a key (c_reference, built beside this
//   tool);
// - for keys, the pty round trip: this tool itself run as a minimal raw-mode program that
//   answers every read with a one-cell frame.
//
// The children of the key measurements, the program and the baseline alike, run on one
// processor of their own and the tool on another (unless --cpus none): the wake-up of an idle
// processor differs from one processor to the next, and a child that the scheduler happened to
// put on a slow one would carry that into every key of its run.
//
// Usage: pty_measure PROGRAM [--keys N] [--idle-seconds S] [--runs N] [--reference PATH]
//                            [--only startup|keys|idle|iteration] [--cpus TOOL,CHILDREN|none]
//        pty_measure --control [--keys N] [--cpus TOOL,CHILDREN|none]
//                   (the key measurements with the baseline in the program's place: the
//                    ratios then show the resolution of the method)
//        pty_measure --echo-child   (the round-trip baseline; started by the tool itself)

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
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

#include "tests/support/pty_child.h"

namespace {

using namespace nelto::testing;

// The keys as an xterm-family terminal sends them.
constexpr std::string_view kF1 = "\x1bOP", kF7 = "\x1b[18~", kEsc = "\x1b", kTab = "\t";
constexpr std::string_view kScreenSaverKey = "\x15";  // Ctrl+U gives code 21
// Esc under the kitty keyboard protocol, and the answer of a terminal that speaks it.
constexpr std::string_view kKittyEsc = "\x1b[27u";
constexpr std::string_view kKittyReply = "\x1b[?0u\x1b[?62;22c";

// Stored values with which the program starts in the measurement section, results shown.
constexpr std::string_view kUsableValues = "14.2,47,20,10000,7.1,47,20,0,10,15\r\n";
// new f = 0: the modification at start-up iterates practically forever, until a key.
constexpr std::string_view kEndlessValues = "14.2,47,20,10000,0,47,20,0,10,15\r\n";

// The quiet after an update by which its end is known: longer than any gap inside one.
constexpr auto kQuiet = 300us;

std::string selfPath;

// The processors of the key measurements: the tool's own and its children's; none: unpinned.
struct Processors {
    int tool = -1, children = -1;
};
Processors processors;

void pin(pid_t pid, int cpu) {
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(pid, sizeof set, &set) != 0) {
        throw std::runtime_error("cannot run on processor " + std::to_string(cpu));
    }
}

// The first processor this tool may run on for itself, the last for its children.
Processors defaultProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < 2) return {};
    Processors p;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        if (p.tool < 0) p.tool = cpu;
        p.children = cpu;
    }
    return p;
}

Processors parseProcessors(const std::string& text) {
    if (text == "none") return {};
    Processors p;
    if (std::sscanf(text.c_str(), "%d,%d", &p.tool, &p.children) != 2 || p.tool < 0 ||
        p.children < 0) {
        throw std::runtime_error("--cpus takes TOOL,CHILDREN or none: " + text);
    }
    return p;
}

// For the key measurements: the tool on its processor until the end of the scope, and the
// children put on theirs as they start.
class PinnedTool {
  public:
    PinnedTool() {
        sched_getaffinity(0, sizeof before_, &before_);
        pin(0, processors.tool);
    }
    ~PinnedTool() { sched_setaffinity(0, sizeof before_, &before_); }
    PinnedTool(const PinnedTool&) = delete;
    PinnedTool& operator=(const PinnedTool&) = delete;

  private:
    cpu_set_t before_{};
};

std::string processorsText() {
    if (processors.tool < 0) return "not pinned";
    return "the tool on processor " + std::to_string(processors.tool) + ", the children on " +
           std::to_string(processors.children);
}

// The round-trip baseline: raw mode, a first frame, then a one-cell frame for every read.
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
        const std::string frame = "\x1b[1;1Hx";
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

struct Programs {
    std::string nelto;
    std::string reference;
};

std::vector<std::string> echoCommand() {
    return {selfPath, "--echo-child"};
}

void ratioLine(const char* what, double ours, double base, const char* unit) {
    std::printf("  %-38s Nelto %10.1f %-3s  baseline %10.1f %-3s  ratio %6.2f\n", what, ours, unit,
                base, unit, base > 0 ? ours / base : 0.0);
}

// The shared objects a process has mapped (the dynamic loader included), by their paths.
int sharedObjects(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return static_cast<int>(paths.size());
}

// Start-up: fork to the end of the first frame, and the peak resident memory after it, for
// Nelto and the C reference in turn.
void measureStartup(const Programs& programs, int runs) {
    std::vector<double> ours, base, firstBytes, afterFirstByte;
    std::vector<double> hwmOurs, hwmBase;
    int objects = 0;
    for (int i = 0; i < runs; ++i) {
        {
            PtyChild nelto({programs.nelto}, kUsableValues);
            const auto end = nelto.waitForFrames(1);
            if (!end) throw std::runtime_error("no first frame from the program");
            ours.push_back(micros(*end - nelto.started()));
            firstBytes.push_back(micros(*nelto.firstByte() - nelto.started()));
            afterFirstByte.push_back(micros(*end - *nelto.firstByte()));
            nelto.drain(20ms);
            hwmOurs.push_back(static_cast<double>(statusKb(nelto.pid(), "VmHWM")));
            objects = sharedObjects(nelto.pid());
            nelto.send(kF7);
            if (nelto.waitForExit() != 0) throw std::runtime_error("F7 did not end the program");
        }
        {
            PtyChild reference({programs.reference}, "");
            const auto end = reference.waitForFrames(1);
            if (!end) throw std::runtime_error("no first frame from the C reference");
            base.push_back(micros(*end - reference.started()));
            reference.drain(20ms);
            hwmBase.push_back(static_cast<double>(statusKb(reference.pid(), "VmHWM")));
            reference.send("q");
            reference.waitForExit();
        }
    }
    const Summary o = summarise(ours), b = summarise(base);
    std::printf(
        "start-up, %d runs each, against the static C reference (fork to the end of the "
        "first full frame)\n",
        runs);
    ratioLine("median", o.median / 1000, b.median / 1000, "ms");
    ratioLine("slowest", o.max / 1000, b.max / 1000, "ms");
    std::printf(
        "  %-38s %.2f ms to the terminal set-up's first byte, %.2f ms from it to the "
        "end of the frame (medians)\n",
        "where Nelto's start-up goes", summarise(firstBytes).median / 1000,
        summarise(afterFirstByte).median / 1000);
    std::printf("  %-38s %d (the C reference: none)\n", "shared objects mapped", objects);
    std::printf("peak resident memory (VmHWM) after the first frame, median of the runs\n");
    ratioLine("VmHWM", summarise(hwmOurs).median, summarise(hwmBase).median, "kB");
}

// One key's update: the time from its write to the last byte it made the program write, and
// the bytes.
struct Update {
    double micros = 0;
    std::size_t bytes = 0;
    bool synchronized = false;  // it carried synchronized-output marks
};

// Each key is sent once the output has been quiet for `spacing`.
std::vector<Update> timeKeys(PtyChild& child, const std::vector<std::string>& keys,
                             Clock::duration spacing, int* missing) {
    std::vector<Update> updates;
    for (const auto& key : keys) {
        child.drain(spacing);
        const std::uint64_t bytes = child.bytes();
        const int frames = child.frames();
        child.spin(true);  // the time is the child's, not this tool's wake-up
        const auto sent = Clock::now();
        child.send(key);
        const auto end = child.waitForUpdate(1s, kQuiet);
        child.spin(false);
        if (!end) {
            ++*missing;
            continue;
        }
        updates.push_back(
            Update{micros(*end - sent), child.bytes() - bytes, child.frames() != frames});
    }
    return updates;
}

// The program's keys and, after each of them, one key to the round-trip baseline, so that both
// meet the shared machine in the same state.
struct Paired {
    std::vector<Update> ours, base;
    int missing = 0;
};

void timePaired(PtyChild& nelto, PtyChild& echo, const std::vector<std::string>& keys,
                Clock::duration spacing, Paired& into) {
    for (const auto& key : keys) {
        const auto ours = timeKeys(nelto, {key}, spacing, &into.missing);
        into.ours.insert(into.ours.end(), ours.begin(), ours.end());
        const auto base = timeKeys(echo, {"x"}, spacing, &into.missing);
        into.base.insert(into.base.end(), base.begin(), base.end());
    }
}

std::vector<double> timesOf(const std::vector<Update>& updates) {
    std::vector<double> times;
    for (const Update& u : updates) times.push_back(u.micros);
    return times;
}

void printKeys(const std::string& what, const std::vector<Update>& ours,
               const std::vector<Update>& base, int missing) {
    const Summary o = summarise(timesOf(ours)), b = summarise(timesOf(base));
    std::printf("%s: %zu keys (%d without an update)\n", what.c_str(), o.count, missing);
    ratioLine("median", o.median, b.median, "us");
    ratioLine("99th percentile", o.p99, b.p99, "us");
    std::vector<double> bytes;
    int synchronized = 0;
    for (const Update& u : ours) {
        bytes.push_back(static_cast<double>(u.bytes));
        synchronized += u.synchronized;
    }
    const Summary size = summarise(bytes);
    std::printf("  %-38s median %.0f B, largest %.0f B, %d of %zu in synchronized output\n",
                "bytes per key", size.median, size.max, synchronized, ours.size());
}

void printPaired(const std::string& what, const Paired& p) {
    printKeys(what, p.ours, p.base, p.missing);
}

void measureKeys(const std::vector<std::string>& program, int keys) {
    // Typing in an entry: "14.2" and four Backspaces, over and over; Enter only at the end.
    std::vector<std::string> typing;
    const std::string cycle[] = {"1", "4", ".", "2", "\x7f", "\x7f", "\x7f", "\x7f"};
    for (int i = 0; i < keys; ++i) typing.push_back(cycle[i % 8]);
    std::vector<std::string> switching(static_cast<std::size_t>(keys), std::string(kTab));
    // Results: a whole value typed, and Enter timed until the results are shown. Half as many
    // Enters as typed keys: the median of a few hundred keys moves by several per cent from run
    // to run on its own (see --control).
    const int results = std::max(50, keys / 2);

    for (const Clock::duration spacing : {Clock::duration(1ms), Clock::duration(20ms)}) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(spacing).count();
        Paired typed, digits, switches, shown;
        PtyChild nelto(program, kUsableValues);
        PtyChild echo(echoCommand(), "");
        pin(nelto.pid(), processors.children);
        pin(echo.pid(), processors.children);
        if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame");
        if (!echo.waitForFrames(1)) throw std::runtime_error("no first frame from the echo");
        nelto.drain(50ms);
        nelto.send("f");
        nelto.waitForUpdate();
        timePaired(nelto, echo, typing, spacing, typed);
        nelto.send("\r");
        nelto.waitForUpdate();
        timePaired(nelto, echo, switching, spacing, switches);
        if (keys % 2) {
            nelto.send(kTab);  // back to the measurement section
            nelto.waitForUpdate();
        }
        for (int i = 0; i < results; ++i) {
            nelto.send("c");
            nelto.waitForUpdate();
            timePaired(nelto, echo, {i % 2 ? "4" : "5", "7"}, spacing, digits);
            timePaired(nelto, echo, {"\r"}, spacing, shown);
        }
        nelto.send(kF7);
        nelto.waitForExit();
        echo.send("\x06");
        echo.waitForExit();
        const std::string apart = ", keys " + std::to_string(ms) + " ms apart";
        printPaired("key to screen, typing into an entry" + apart, typed);
        printPaired("key to screen, a digit typed into an empty entry" + apart, digits);
        printPaired("key to screen, switching sections (Tab)" + apart, switches);
        printPaired("key to screen, Enter to the shown results" + apart, shown);
    }
}

// Esc under the kitty keyboard protocol, on a terminal that answers the program's question as
// kitty does: it is a whole sequence, with no grace time to wait for.
void measureKittyEsc(const std::vector<std::string>& program, int keys) {
    Paired esc;
    PtyChild nelto(program, kUsableValues);
    nelto.answerQueries(std::string(kKittyReply));
    PtyChild echo(echoCommand(), "");
    pin(nelto.pid(), processors.children);
    pin(echo.pid(), processors.children);
    if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame");
    echo.waitForFrames(1);
    nelto.drain(50ms);
    for (int i = 0; i < keys; ++i) {
        nelto.send("f");
        nelto.waitForUpdate();
        nelto.send("7");
        nelto.waitForUpdate();
        timePaired(nelto, echo, {std::string(kKittyEsc)}, 1ms, esc);
        nelto.send("\x1b[13u");  // Enter
        nelto.waitForUpdate();
    }
    nelto.send(kF7);
    nelto.waitForExit();
    echo.send("\x06");
    echo.waitForExit();
    printPaired("key to screen, Esc under the kitty keyboard protocol (clears the entry)", esc);
}

void idleLine(const char* what, std::uint64_t ns, long ticks, double seconds) {
    std::printf("  %-38s %10.3f ms CPU in %.0f s (%ld clock ticks)\n", what, double(ns) / 1e6,
                seconds, ticks);
}

// CPU time while the program waits: the key loop, an information page, the blank screen.
void measureIdle(const std::string& program, double seconds) {
    const auto wait =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    PtyChild nelto({program}, kUsableValues);
    if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame from the program");
    nelto.drain(200ms);
    std::printf("idle CPU time (/proc/<pid>/schedstat; clock ticks from /proc/<pid>/stat)\n");
    const auto span = [&](const char* what) {
        const std::uint64_t ns = cpuNanoseconds(nelto.pid());
        const long ticks = cpuTicks(nelto.pid());
        const std::uint64_t bytes = nelto.bytes();
        nelto.drain(wait);
        idleLine(what, cpuNanoseconds(nelto.pid()) - ns, cpuTicks(nelto.pid()) - ticks, seconds);
        if (nelto.bytes() != bytes)
            std::printf("    (%llu bytes written while idle)\n",
                        static_cast<unsigned long long>(nelto.bytes() - bytes));
    };
    span("measurement key loop");
    nelto.send(kF1);
    nelto.waitForUpdate();
    nelto.drain(200ms);
    span("information page");
    nelto.send(kEsc);
    nelto.waitForUpdate();
    nelto.drain(200ms);
    nelto.send(kScreenSaverKey);
    nelto.waitForUpdate();
    nelto.drain(200ms);
    span("screen saver (blank screen)");
    nelto.send(" ");
    nelto.waitForUpdate();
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

// The endless iteration: what it writes and the CPU it takes while it runs, and the key that
// stops it, against the round trip of a key on the same pty.
void measureIteration(const std::string& program, int runs) {
    {
        PtyChild nelto({program}, kEndlessValues);
        if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame from the program");
        nelto.drain(100ms);  // the notice has gone out by now
        const std::uint64_t bytes = nelto.bytes();
        const std::uint64_t ns = cpuNanoseconds(nelto.pid());
        const auto from = Clock::now();
        nelto.drain(3s);
        const double elapsed = std::chrono::duration<double>(Clock::now() - from).count();
        const double cpu = double(cpuNanoseconds(nelto.pid()) - ns) / 1e9;
        std::printf("endless iteration (new f = 0) over %.1f s, after its first 0.1 s\n", elapsed);
        std::printf("  %-38s %10.1f B/s (%llu B)\n", "bytes to the terminal",
                    double(nelto.bytes() - bytes) / elapsed,
                    static_cast<unsigned long long>(nelto.bytes() - bytes));
        std::printf("  %-38s %10.2f s of %.2f s\n", "CPU time", cpu, elapsed);
        nelto.send(" ");
        nelto.waitForUpdate();
        nelto.send(kF7);
        nelto.waitForExit();
    }
    Paired stops;
    PtyChild echo(echoCommand(), "");
    echo.waitForFrames(1);
    for (int i = 0; i < runs; ++i) {
        PtyChild nelto({program}, kEndlessValues);
        if (!nelto.waitForFrames(1)) throw std::runtime_error("no first frame from the program");
        timePaired(nelto, echo, {" "}, 50ms, stops);
        nelto.send(kF7);
        nelto.waitForExit();
    }
    echo.send("\x06");
    echo.waitForExit();
    printPaired("key to screen, Space during the iteration (" + std::to_string(runs) + " runs)",
                stops);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--echo-child") == 0) echoChild();
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s PROGRAM [--keys N] [--idle-seconds S] [--runs N] "
                     "[--reference PATH] [--only startup|keys|idle|iteration] "
                     "[--cpus TOOL,CHILDREN|none]\n"
                     "       %s --control [--keys N] [--cpus TOOL,CHILDREN|none]\n",
                     argv[0], argv[0]);
        return 2;
    }
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    // Under --control the baseline stands in for the program: the key measurements only.
    const bool control = std::strcmp(argv[1], "--control") == 0;
    Programs programs{control ? std::string() : std::filesystem::absolute(argv[1]).string(),
                      (std::filesystem::path(selfPath).parent_path() / "c_reference").string()};
    int keys = 1000;
    int runs = 20;
    double idleSeconds = 10;
    std::string only = control ? "keys" : "";
    signal(SIGPIPE, SIG_IGN);
    try {
        processors = defaultProcessors();
        for (int i = 2; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--keys") == 0) keys = std::atoi(argv[i + 1]);
            if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
            if (std::strcmp(argv[i], "--idle-seconds") == 0) idleSeconds = std::atof(argv[i + 1]);
            if (std::strcmp(argv[i], "--reference") == 0) programs.reference = argv[i + 1];
            if (std::strcmp(argv[i], "--only") == 0 && !control) only = argv[i + 1];
            if (std::strcmp(argv[i], "--cpus") == 0) processors = parseProcessors(argv[i + 1]);
        }
        if (only.empty() || only == "startup") measureStartup(programs, runs);
        if (only.empty() || only == "keys") {
            const std::vector<std::string> program =
                control ? echoCommand() : std::vector<std::string>{programs.nelto};
            std::printf("key measurements: %s%s\n", processorsText().c_str(),
                        control ? "; the baseline in the program's place" : "");
            const PinnedTool pinned;
            measureKeys(program, keys);
            measureKittyEsc(program, std::max(20, keys / 20));
        }
        if (only.empty() || only == "idle") measureIdle(programs.nelto, idleSeconds);
        if (only.empty() || only == "iteration") measureIteration(programs.nelto, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pty_measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
