// Measures the reading and fitting of a large sweep file side by side with two baselines in the
// same run, as ratios:
// - reading the same bytes: `cat FILE > /dev/null`, the least any reader of the file must do;
// - scikit-rf's Touchstone reader, `skrf.Network(FILE)` (Debian's python3-scikit-rf), the
//   library most users of these files know, timed inside Python after its import.
// The file is a two-port Touchstone file of 10^6 frequencies (# MHz S DB R 50) of the worked
// coil's notch with 0.05 dB of noise, made in a scratch directory. Nelto is timed as the whole
// `nelto calc --sweep FILE C=47 --json` process and, in this process, as the reading and fitting
// alone (readSweep); its peak resident memory is the process's. The four take turns in rounds,
// so that a slow moment of the machine falls on all of them alike; each figure is the median of
// its rounds.
//
// Usage: sweep_measure NELTO [--samples N] [--runs N] [--python PATH]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/calc_sweep.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/sweep_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The sweep file: from 1 to 30 MHz, the worked coil's 20 dB notch at 14.2 MHz in it.
void writeSweep(const fs::path& path, long samples) {
    const nelto::testing::SweepCircuit coil;
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) throw std::runtime_error("cannot write " + path.string());
    std::fputs("! a sweep of the worked coil's notch\n# MHz S DB R 50\n", out);
    std::mt19937 random(27);
    std::normal_distribution<double> noise(0, 0.05);
    const double step = (30e6 - 1e6) / static_cast<double>(samples - 1);
    for (long i = 0; i < samples; ++i) {
        const double hz = 1e6 + static_cast<double>(i) * step;
        const std::complex<double> s11 = coil.s11(hz), s21 = coil.s21(hz);
        const double s11Db = 20 * std::log10(std::abs(s11)),
                     s11Deg = std::arg(s11) * 180 / std::numbers::pi;
        const double s21Db = 20 * std::log10(std::abs(s21)) + noise(random);
        const double s21Deg = std::arg(s21) * 180 / std::numbers::pi;
        std::fprintf(out, "%.9f %.6f %.4f %.6f %.4f %.6f %.4f %.6f %.4f\n", hz / 1e6, s11Db, s11Deg,
                     s21Db, s21Deg, s21Db, s21Deg, s11Db, s11Deg);
    }
    std::fclose(out);
}

// A child process: its wall time, its peak resident memory and whether it ended with status 0.
struct ChildRun {
    double seconds = 0;
    long maxKb = 0;
    bool ok = false;
};

// Runs a command with its standard output to `out` ("/dev/null" or a file).
ChildRun runChild(const std::vector<std::string>& command, const std::string& out,
                  char** environment = environ) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment) == 0) {
        int status = 0;
        struct rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.maxKb = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The environment without OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE, which this workplace sets for
// old OpenBLAS builds and which slow a current numpy down: scikit-rf gets its best.
std::vector<char*> pythonEnvironment() {
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "OPENBLAS_CORETYPE=", 18) != 0 &&
            std::strncmp(*e, "OPENBLAS_L2_SIZE=", 17) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(nullptr);
    return env;
}

// scikit-rf reading the file `runs` times after one import (which is not timed): each time in
// seconds, its frequency count and its peak memory, from its own output; nothing when it is not
// there.
struct SkrfRuns {
    std::vector<double> seconds;
    long frequencies = 0;
    long maxKb = 0;
};

std::optional<SkrfRuns> measureSkrf(const std::string& python, const fs::path& file,
                                    const fs::path& out, int runs) {
    const std::string script =
        "import resource, sys, time\n"
        "import skrf\n"
        "for _ in range(" +
        std::to_string(runs) +
        "):\n"
        "    t = time.perf_counter(); n = skrf.Network(sys.argv[1]); t = time.perf_counter() - t\n"
        "    print('time', t)\n"
        "print('frequencies', len(n.f))\n"
        "print('maxkb', resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)\n";
    std::vector<char*> env = pythonEnvironment();
    const ChildRun run = runChild({python, "-c", script, file.string()}, out.string(), env.data());
    if (!run.ok) return std::nullopt;
    SkrfRuns skrf;
    // Its lines of figures; scikit-rf writes a line of its own on importing (that matplotlib is
    // not there), which is passed over.
    std::FILE* in = std::fopen(out.c_str(), "r");
    char line[256], word[32];
    double value = 0;
    while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
        if (std::sscanf(line, "%31s %lf", word, &value) != 2) continue;
        if (std::strcmp(word, "time") == 0) skrf.seconds.push_back(value);
        if (std::strcmp(word, "frequencies") == 0) skrf.frequencies = std::lround(value);
        if (std::strcmp(word, "maxkb") == 0) skrf.maxKb = std::lround(value);
    }
    if (in != nullptr) std::fclose(in);
    return skrf;
}

struct Medians {
    double cat = 0, process = 0, inProcess = 0;
    long maxKb = 0;
};

// The rounds: in each, cat, the nelto calc process, readSweep in this process and a Python
// child's skrf.Network, one after the other, so that a slow moment of the machine falls on all
// of them alike. scikit-rf is left out of the rounds when the Python child cannot read the file.
Medians measureRounds(const std::string& nelto, const std::string& python, const fs::path& file,
                      int runs, nelto::SweepReading& reading, std::optional<SkrfRuns>& skrf) {
    std::vector<double> cat, process, inProcess;
    Medians m;
    const nelto::SweepRequest request{file.filename().string(), std::nullopt, 47,
                                      nelto::FixtureKind::Shunt, std::nullopt};
    skrf = SkrfRuns{};
    for (int round = 0; round < runs; ++round) {
        cat.push_back(runChild({"/bin/cat", file.string()}, "/dev/null").seconds);
        const ChildRun run =
            runChild({nelto, "calc", "--sweep", file.string(), "C=47", "--json"}, "/dev/null");
        if (!run.ok) throw std::runtime_error("nelto calc failed on the sweep");
        process.push_back(run.seconds);
        m.maxKb = std::max(m.maxKb, run.maxKb);
        const Clock::time_point start = Clock::now();
        const nelto::SweepOutcome outcome = nelto::readSweep(request, file.parent_path());
        inProcess.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (!outcome.reading) throw std::runtime_error(outcome.error);
        reading = *outcome.reading;
        if (!skrf) continue;
        const std::optional<SkrfRuns> once =
            measureSkrf(python, file, file.parent_path() / "skrf.txt", 1);
        if (!once || once->seconds.empty()) {
            skrf.reset();
            continue;
        }
        skrf->seconds.push_back(once->seconds.front());
        skrf->frequencies = once->frequencies;
        skrf->maxKb = std::max(skrf->maxKb, once->maxKb);
    }
    m.cat = median(cat);
    m.process = median(process);
    m.inProcess = median(inProcess);
    return m;
}

void report(const Medians& m, const std::optional<SkrfRuns>& skrf, long samples,
            std::uintmax_t bytes, const nelto::SweepReading& reading) {
    std::printf("sweep of %ld samples, %.1f MB (# MHz S DB R 50), medians:\n", samples,
                static_cast<double>(bytes) / 1e6);
    std::printf("  cat FILE > /dev/null            %8.1f ms\n", m.cat * 1e3);
    std::printf("  nelto calc --sweep (process)    %8.1f ms   %.2f x cat\n", m.process * 1e3,
                m.process / m.cat);
    std::printf("  readSweep (read and fit)        %8.1f ms   %.2f x cat\n", m.inProcess * 1e3,
                m.inProcess / m.cat);
    if (skrf && !skrf->seconds.empty()) {
        const double s = median(skrf->seconds);
        std::printf(
            "  skrf.Network(FILE)              %8.1f ms   %.1f x nelto calc, %.1f x "
            "readSweep (%ld frequencies)\n",
            s * 1e3, s / m.process, s / m.inProcess, skrf->frequencies);
        std::printf("  peak memory: nelto calc %ld kB, the python with scikit-rf %ld kB\n", m.maxKb,
                    skrf->maxKb);
    } else {
        std::printf("  skrf.Network(FILE)              not measured: no python3 with scikit-rf\n");
        std::printf("  peak memory: nelto calc %ld kB\n", m.maxKb);
    }
    std::printf("  the fit: f %.6f MHz, A %.3f dB, %lld samples fitted, %lld in the notch\n",
                reading.fit.hz / 1e6, reading.fit.depthDb,
                static_cast<long long>(reading.fit.samples),
                static_cast<long long>(reading.fit.inNotch));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NELTO [--samples N] [--runs N] [--python PATH]\n", argv[0]);
        return 2;
    }
    const std::string nelto = fs::absolute(argv[1]).string();
    long samples = 1000000;
    int runs = 7;
    std::string python = "/usr/bin/python3";
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--samples") == 0) samples = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--python") == 0) python = argv[i + 1];
    }
    try {
        const nelto::testing::ScratchDirectory dir("nelto-sweep-bench");
        const fs::path file = dir / "sweep.s2p";
        writeSweep(file, std::max(samples, 16L));
        // The file in the page cache for every reader alike.
        runChild({"/bin/cat", file.string()}, "/dev/null");
        nelto::SweepReading reading;
        std::optional<SkrfRuns> skrf;
        const Medians m = measureRounds(nelto, python, file, runs, reading, skrf);
        report(m, skrf, samples, fs::file_size(file), reading);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sweep_measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
