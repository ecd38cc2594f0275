// Bad input to the real program on a pseudo-terminal: floods of random key bytes, endless pastes,
// keys piling up while the terminal is too small, settings files that are no settings at all,
// a terminal that stops reading, and a kill at any moment of storing. Never a crash, a hang or
// memory that grows with the input; the settings file is always the old line or the new one.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/support/pty_child.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace nelto::testing;

constexpr std::string_view kF7 = "\x1b[18~";
constexpr std::string_view kPasteBegin = "\x1b[200~", kPasteEnd = "\x1b[201~";
constexpr std::string_view kUsableValues = "14.2,47,20,10000,7.1,47,20,0,10,15\r\n";
// Peak resident memory that no input may push the program past (it starts at about 8 MB). The
// address sanitizer keeps up to 256 MB of freed memory in quarantine, so its builds get more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryBoundKb = (48 + 256) * 1024;
#else
constexpr long kMemoryBoundKb = 48 * 1024;
#endif

std::vector<std::string> program(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> command{NELTO_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// Started, its first frame shown.
void expectStarted(PtyChild& nelto) {
    ASSERT_TRUE(nelto.waitForFrames(1, 5s)) << "no first frame";
    nelto.drain(50ms);
}

// Still running, still drawing (an entry opened by "f" or the pages' keys draw something), and
// ended by F7 (twice: the first may only close a page or an entry) with status 0.
void expectAliveAndEndsByF7(PtyChild& nelto) {
    ASSERT_TRUE(nelto.running()) << "ended with status " << nelto.waitForExit(0s).value_or(-1);
    for (int i = 0; i < 6 && nelto.running(); ++i) {
        // Esc leaves a page, Enter ends an entry, F7 stores and ends.
        nelto.send("\x1b");
        nelto.drain(80ms);
        nelto.send("\r");
        nelto.drain(20ms);
        nelto.send(kF7);
        nelto.drain(50ms);
    }
    EXPECT_EQ(nelto.waitForExit(3s), 0);
}

std::string randomKeyBytes(std::mt19937& random, std::size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        const auto b = static_cast<char>(random());
        // 'A' stores and ends in the modification section, Ctrl+C ends an entry: both are
        // proper ends, and would end the flood too early.
        if (b == 'A' || b == '\x03') continue;
        bytes.push_back(b);
    }
    return bytes;
}

TEST(ProgramFaults, AFloodOfRandomKeyBytesNeitherCrashesNorGrowsMemory) {
    std::mt19937 random(20261222);
    PtyChild nelto(program(), kUsableValues);
    expectStarted(nelto);
    const long startKb = statusKb(nelto.pid(), "VmHWM");
    for (int chunk = 0; chunk < 100; ++chunk) {
        ASSERT_TRUE(nelto.send(randomKeyBytes(random, 1000))) << "input not taken, chunk " << chunk;
        ASSERT_TRUE(nelto.running())
            << "ended in chunk " << chunk << " with status " << nelto.waitForExit(0s).value_or(-1);
    }
    nelto.drain(200ms);
    EXPECT_LT(statusKb(nelto.pid(), "VmHWM"), std::max(kMemoryBoundKb, 2 * startKb));
    expectAliveAndEndsByF7(nelto);
}

TEST(ProgramFaults, AnEndlessPasteIntoAnEntryIsCutAndMemoryStaysBounded) {
    PtyChild nelto(program(), kUsableValues);
    expectStarted(nelto);
    nelto.send("f");
    ASSERT_TRUE(nelto.waitForUpdate());
    std::string digits;
    for (int i = 0; i < 100000; ++i) digits += "1234567890";
    // A megabyte of pasted digits, the end marker not yet sent.
    nelto.keepOutput();
    const auto pasted = std::chrono::steady_clock::now();
    ASSERT_TRUE(nelto.send(std::string(kPasteBegin) + digits, 30s));
    nelto.drain(300ms);
    EXPECT_TRUE(nelto.running());
    EXPECT_LT(statusKb(nelto.pid(), "VmHWM"), kMemoryBoundKb);
    // Each refused group of the paste rings the bell; the terminal hears a burst as one beep
    // at a time, at most ten a second, not tens of thousands of bell bytes.
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pasted).count();
    const auto bells = std::count(nelto.output().begin(), nelto.output().end(), '\a');
    EXPECT_GE(bells, 1);
    EXPECT_LE(bells, 1 + static_cast<long>(seconds * 10)) << "in " << seconds << " s";
    ASSERT_TRUE(nelto.send(std::string(kPasteEnd)));
    nelto.drain(100ms);
    expectAliveAndEndsByF7(nelto);
}

TEST(ProgramFaults, KeysTypedWhileTheTerminalIsTooSmallDoNotPileUpWithoutBound) {
    PtyChild nelto(program(), kUsableValues);
    expectStarted(nelto);
    nelto.resize(20, 5);
    ASSERT_TRUE(nelto.waitForFrames(1)) << "no notice on the small terminal";
    // Two million keys that do nothing in the key loop.
    const std::string keys(1 << 16, 'x');
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(nelto.send(keys, 30s)) << "chunk " << i;
    nelto.drain(300ms);
    EXPECT_LT(statusKb(nelto.pid(), "VmHWM"), kMemoryBoundKb);
    nelto.resize(80, 30);
    EXPECT_TRUE(nelto.waitForFrames(1, 30s)) << "no repaint at full size";
    expectAliveAndEndsByF7(nelto);
}

// The terminal stops reading (a stalled ssh session, a frozen emulator) while resizes make the
// program repaint, until its writes wait for the terminal.
void stallTheTerminal(PtyChild& nelto) {
    for (int i = 0; i < 300; ++i) {
        nelto.resize(i % 2 != 0 ? 100 : 80, i % 2 != 0 ? 40 : 30);
        std::this_thread::sleep_for(3ms);
    }
    std::this_thread::sleep_for(300ms);
}

// Whether the program is inside a write to its terminal: it holds SIGWINCH back only then.
bool waitsForTheTerminal(const PtyChild& nelto) {
    return (statusMask(nelto.pid(), "SigBlk") >> (SIGWINCH - 1) & 1) != 0;
}

// Whether the open file of the program's standard output (its terminal, which it shares with
// the shell that started it) is non-blocking, as /proc tells it.
bool outputNonBlocking(const PtyChild& nelto) {
    std::ifstream in("/proc/" + std::to_string(nelto.pid()) + "/fdinfo/1");
    std::string key, flags;
    while (in >> key >> flags) {
        if (key == "flags:") return (std::stoul(flags, nullptr, 8) & O_NONBLOCK) != 0;
    }
    ADD_FAILURE() << "no flags in /proc for the program's standard output";
    return false;
}

bool cooked(const termios& settings) {
    return (settings.c_lflag & ICANON) != 0 && (settings.c_lflag & ECHO) != 0;
}

// The program ends within a second of an ending signal, and this much more on a slow machine.
constexpr auto kEndingBound = 1s + 9s;

class ProgramOnAStalledTerminal : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        const rlimit noCore{0, RLIM_INFINITY};  // SIGQUIT would leave a core file
        ::setrlimit(RLIMIT_CORE, &noCore);
        expectStarted(nelto_);
        stallTheTerminal(nelto_);
        ASSERT_TRUE(nelto_.running());
        ASSERT_TRUE(waitsForTheTerminal(nelto_)) << "the terminal took every frame";
    }
    PtyChild nelto_{program(), kUsableValues};
};

// Nobody reads: the signal ends the program all the same, and by that signal; the terminal's
// own settings are put back, though the restore bytes cannot reach it.
TEST_P(ProgramOnAStalledTerminal, AnEndingSignalEndsItWhileTheTerminalDoesNotRead) {
    const int signal = GetParam();
    EXPECT_FALSE(outputNonBlocking(nelto_)) << "the shell's open file is left non-blocking";
    nelto_.signal(signal);
    EXPECT_EQ(nelto_.waitForExitUnread(kEndingBound), 128 + signal);
    EXPECT_TRUE(cooked(nelto_.terminalSettings()));
}

// The terminal reads again soon after the signal: the frame it was waiting for is finished and
// the restore bytes follow it, the last bytes the program writes.
TEST_P(ProgramOnAStalledTerminal, AnEndingSignalRestoresTheTerminalWhenItReadsAgainSoon) {
    const int signal = GetParam();
    nelto_.signal(signal);
    std::this_thread::sleep_for(50ms);
    nelto_.keepOutput();
    EXPECT_EQ(nelto_.waitForExit(kEndingBound), 128 + signal);
    nelto_.drain(50ms);
    const std::string& output = nelto_.output();
    EXPECT_TRUE(output.ends_with("\x1b[2J\x1b[H\x1b[?1049l"))
        << "not restored; the last bytes: "
        << output.substr(output.size() - std::min<std::size_t>(output.size(), 60));
    EXPECT_TRUE(cooked(nelto_.terminalSettings()));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, ProgramOnAStalledTerminal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

struct BadSettings {
    const char* name;
    PtyChild::Prepare prepare;
    bool storable;  // whether F7 can replace it
};

class ProgramWithBadSettings : public ::testing::TestWithParam<BadSettings> {};

TEST_P(ProgramWithBadSettings, StartsInBoundedMemoryAndF7StoresOrSaysWhyNot) {
    PtyChild nelto(program(), GetParam().prepare);
    ASSERT_TRUE(nelto.waitForFrames(1, 5s)) << "no first frame: the start hangs";
    nelto.drain(100ms);
    EXPECT_LT(statusKb(nelto.pid(), "VmHWM"), kMemoryBoundKb);
    nelto.send(kF7);
    if (GetParam().storable) {
        EXPECT_EQ(nelto.waitForExit(3s), 0);
        std::ifstream in(nelto.directory() / "nelto.dat", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9) << line;
    } else {
        // The store fails: the screen is rebuilt with a notice and the program goes on.
        EXPECT_TRUE(nelto.waitForUpdate(3s));
        EXPECT_TRUE(nelto.running());
        nelto.signal(SIGTERM);
        EXPECT_TRUE(nelto.waitForExit(3s).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramWithBadSettings,
    ::testing::Values(BadSettings{"RandomBytes",
                                  [](const std::filesystem::path& dir) {
                                      std::mt19937 random(7);
                                      std::string bytes(65536, '\0');
                                      for (auto& b : bytes) b = static_cast<char>(random());
                                      std::ofstream(dir / "nelto.dat", std::ios::binary) << bytes;
                                  },
                                  true},
                      BadSettings{"ALineWithoutEnd",
                                  [](const std::filesystem::path& dir) {
                                      std::ofstream(dir / "nelto.dat", std::ios::binary)
                                          << std::string(1 << 22, '7');
                                  },
                                  true},
                      BadSettings{"ADirectory",
                                  [](const std::filesystem::path& dir) {
                                      std::filesystem::create_directory(dir / "nelto.dat");
                                  },
                                  false},
                      BadSettings{"AFifoWithoutWriter",
                                  [](const std::filesystem::path& dir) {
                                      mkfifo((dir / "nelto.dat").c_str(), 0600);
                                  },
                                  false},
                      BadSettings{"ALinkToAnEndlessDevice",
                                  [](const std::filesystem::path& dir) {
                                      std::filesystem::create_symlink("/dev/zero",
                                                                      dir / "nelto.dat");
                                  },
                                  false}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(HugeFiles, ProgramWithBadSettings,
                         ::testing::Values(BadSettings{
                             "AGigabyteOfZeros",
                             [](const std::filesystem::path& dir) {
                                 std::ofstream(dir / "nelto.dat", std::ios::binary) << "";
                                 std::filesystem::resize_file(dir / "nelto.dat", 1ULL << 30);
                             },
                             true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Starts, types f 3.5 and presses F7, which stores it.
void typeAValueAndStore(PtyChild& nelto) {
    expectStarted(nelto);
    nelto.send("f");
    nelto.waitForUpdate();
    nelto.send("3.5\r");
    nelto.waitForUpdate();
    nelto.send(kF7);
}

TEST(ProgramFaults, AKillAtAnyMomentOfStoringLeavesTheOldOrTheNewLine) {
    const std::string oldLine(kUsableValues);
    // The line a completed store writes, from one run that is not killed.
    std::string newLine;
    {
        PtyChild nelto(program(), kUsableValues);
        typeAValueAndStore(nelto);
        ASSERT_EQ(nelto.waitForExit(3s), 0);
        std::ifstream in(nelto.directory() / "nelto.dat", std::ios::binary);
        newLine.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_NE(newLine, oldLine);
    }
    std::mt19937 random(11);
    std::set<std::string> seen;
    for (int run = 0; run < 40; ++run) {
        PtyChild nelto(program(), kUsableValues);
        typeAValueAndStore(nelto);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        nelto.signal(SIGKILL);
        nelto.waitForExit(3s);
        std::ifstream in(nelto.directory() / "nelto.dat", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(line == oldLine || line == newLine) << "run " << run << ": " << line;
        seen.insert(line);
    }
    // Not asserted (it depends on the machine's speed), but worth seeing: both outcomes met.
    std::printf("killed runs left %zu different files\n", seen.size());
}

// The line F7 stores after "f", 3.5, Enter.
const std::string kStoredLine = "3.5,47,20,10000,7.1,47,20,0,10,15\r\n";

std::set<std::string> entriesOf(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The program with a library preloaded and the environment it is given, then the arguments.
std::vector<std::string> programWithPreload(const char* library, std::vector<std::string> extra,
                                            const std::vector<std::string>& arguments = {}) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> command{"/usr/bin/env", std::string("LD_PRELOAD=") + library};
    command.insert(command.end(), extra.begin(), extra.end());
    // The sanitizer runtime would insist on being loaded first.
    command.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                      ":verify_asan_link_order=0");
    command.push_back(NELTO_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// The program with its fsync held at a gate in the directory gate (tests/support/slow_fsync).
std::vector<std::string> programWithFsyncGate(const std::filesystem::path& gate,
                                              const std::vector<std::string>& arguments = {}) {
    return programWithPreload(NELTO_SLOW_FSYNC, {"NELTO_FSYNC_GATE=" + gate.string()}, arguments);
}

// Types a new f and F7, and waits until the store is held in its fsync.
void storeUntilTheGate(PtyChild& nelto, const std::filesystem::path& gate) {
    expectStarted(nelto);
    nelto.send("f");
    nelto.waitForFrames(1);
    nelto.send("3.5\r");
    nelto.waitForFrames(1);
    nelto.send(kF7);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(gate / "fsync-entered") &&
           std::chrono::steady_clock::now() < deadline) {
        nelto.drain(10ms);
    }
}

TEST(ProgramFaults, AnEndingSignalDuringAStoreLetsItFinishAndLeavesOnlyTheNewFile) {
    const rlimit noCore{0, RLIM_INFINITY};  // SIGQUIT would leave a core file in the directory
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        const nelto::testing::ScratchDirectory gate("nelto-gate");
        PtyChild nelto(programWithFsyncGate(gate.path()), kUsableValues);
        storeUntilTheGate(nelto, gate.path());
        ASSERT_TRUE(std::filesystem::exists(gate / "fsync-entered"))
            << "no fsync, signal " << signal;
        EXPECT_EQ(entriesOf(nelto.directory()).size(), 2u) << "no temporary file while storing";
        nelto.signal(signal);
        std::ofstream(gate / "fsync-go").close();  // the store goes on, the signal waiting
        EXPECT_EQ(nelto.waitForExit(10s), 128 + signal) << "not ended by signal " << signal;
        EXPECT_EQ(entriesOf(nelto.directory()), std::set<std::string>{"nelto.dat"}) << signal;
        EXPECT_EQ(contentsOf(nelto.directory() / "nelto.dat"), kStoredLine) << signal;
    }
}

// A killed store's temporary file is removed by the next store: beside "nelto.dat", and beside a
// file of a name so long that its temporary files have a shorter form (250 bytes and those
// files' digits would pass the 255 bytes a name may have).
class KilledStore : public ::testing::TestWithParam<std::string> {
  protected:
    // How the program is told of the file.
    std::vector<std::string> arguments() const {
        if (GetParam() == "nelto.dat") return {};
        return {"--settings", GetParam()};
    }
    PtyChild::Prepare withFile(std::string_view contents) const {
        return [name = GetParam(), contents](const std::filesystem::path& dir) {
            std::ofstream(dir / name, std::ios::binary) << contents;
        };
    }
};

TEST_P(KilledStore, LeavesATemporaryFileThatTheNextStoreRemoves) {
    const std::string& name = GetParam();
    const nelto::testing::ScratchDirectory gate("nelto-gate"), left("nelto-left");
    {
        PtyChild killed(programWithFsyncGate(gate.path(), arguments()), withFile(kUsableValues));
        storeUntilTheGate(killed, gate.path());
        ASSERT_TRUE(std::filesystem::exists(gate / "fsync-entered"));
        killed.signal(SIGKILL);
        ASSERT_EQ(killed.waitForExit(10s), 128 + SIGKILL);
        for (const auto& entry : std::filesystem::directory_iterator(killed.directory()))
            std::filesystem::copy(entry.path(), left / entry.path().filename());
    }
    std::set<std::string> leftover = entriesOf(left.path());
    ASSERT_EQ(leftover.size(), 2u) << "the killed store left no temporary file to remove";
    ASSERT_TRUE(leftover.contains(name));
    EXPECT_EQ(contentsOf(left / name), kUsableValues);
    leftover.erase(name);
    const std::string temporary = *leftover.begin();
    if (name == "nelto.dat") {
        EXPECT_TRUE(temporary.starts_with("nelto.dat.new-")) << temporary;
    }
    leftover.insert(name);

    // The next run in that directory: its F7 removes what the killed one left.
    PtyChild next(program(arguments()), [&](const std::filesystem::path& dir) {
        for (const auto& file : leftover) std::filesystem::copy(left / file, dir / file);
    });
    expectStarted(next);
    next.send(kF7);
    EXPECT_EQ(next.waitForExit(5s), 0);
    EXPECT_EQ(entriesOf(next.directory()), std::set<std::string>{name});
    EXPECT_EQ(contentsOf(next.directory() / name), kUsableValues);
}

INSTANTIATE_TEST_SUITE_P(Names, KilledStore,
                         ::testing::Values("nelto.dat", std::string(246, 'n') + ".dat"),
                         [](const auto& test) {
                             return test.param == "nelto.dat" ? std::string("NeltoDat")
                                                              : std::string("Of250Bytes");
                         });

// A close that fails after the rename (a delayed write error some file systems report there):
// the values are on the disk already, so F7 ends the program as a store that succeeded does.
TEST(ProgramFaults, AStoreWhoseCloseFailsAfterTheRenameEndsTheProgramAsStored) {
    PtyChild nelto(programWithPreload(NELTO_FAILING_CLOSE, {}), kUsableValues);
    typeAValueAndStore(nelto);
    EXPECT_EQ(nelto.waitForExit(5s), 0) << "the store was taken for a failed one";
    EXPECT_EQ(entriesOf(nelto.directory()), std::set<std::string>{"nelto.dat"});
    EXPECT_EQ(contentsOf(nelto.directory() / "nelto.dat"), kStoredLine);
}

}  // namespace
