#include "settings/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "console/screen/fault.h"
#include "tests/settings/file_situations.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;
using settings_test::ChildReport;
using settings_test::contentsOf;
using settings_test::entriesOf;
using settings_test::faultText;
using settings_test::runInChild;
using settings_test::runOnTinyFileSystem;
using settings_test::runUnprivileged;
using settings_test::ScratchDirectory;
using settings_test::SituationUnavailable;
using settings_test::writeFile;

// A child's step cannot use the test's assertions; it reports, and the test skips when the
// situation could not be made, so that a permission case never passes without its situation.
#define SKIP_UNLESS_CHILD_RAN(report)                        \
    do {                                                     \
        if ((report).skipped) GTEST_SKIP() << (report).text; \
        ASSERT_TRUE((report).ran) << (report).text;          \
    } while (false)

using Values = std::array<float, 10>;

const std::string kOldLine = "14.2,47,3,1000,7.1,100,12,0,10,20\r\n";
const std::string kNewLine = "1,2,3,4,5,6,7,8,9,10\r\n";

std::string attemptStore(const fs::path& dir, const std::string& bytes) {
    try {
        writeSettingsFile(dir, bytes);
        return "stored";
    } catch (const Fault& fault) {
        return faultText(fault.what());
    }
}

std::string attemptLoad(const fs::path& dir) {
    try {
        return "read: " + readSettingsFile(dir);
    } catch (const Fault& fault) {
        return faultText(fault.what());
    }
}

mode_t permissionBits(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return 07777;
    return status.st_mode & 0777;
}

// Fails the child's situation when this user could still open the file in the given way.
void requireDenied(const fs::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        throw SituationUnavailable{"permission bits are not enforced for this user on " +
                                   file.string()};
    }
}

void makeMode(const fs::path& path, mode_t mode) {
    if (::chmod(path.c_str(), mode) != 0) throw SituationUnavailable{"chmod " + path.string()};
}

TEST(SettingsStore, CreatesTheFileWithExactlyTheBytesWhenNoneExists) {
    ScratchDirectory dir;
    const mode_t oldMask = ::umask(022);
    writeSettingsFile(dir.path(), kNewLine);
    ::umask(oldMask);
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kNewLine);
    EXPECT_EQ(permissionBits(dir / "nelto.dat"), 0644u);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
}

TEST(SettingsStore, ReplacesALongerFileWholeAndKeepsItsPermissionBits) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", kOldLine + "trailing text of another tool\r\n");
    fs::permissions(dir / "nelto.dat",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeSettingsFile(dir.path(), kNewLine);
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kNewLine);
    EXPECT_EQ(permissionBits(dir / "nelto.dat"), 0640u);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
}

TEST(SettingsStore, KeepsPermissionBitsThatTheUmaskWouldClear) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", kOldLine);
    ASSERT_EQ(::chmod((dir / "nelto.dat").c_str(), 0666), 0);
    const mode_t oldMask = ::umask(077);
    writeSettingsFile(dir.path(), kNewLine);
    ::umask(oldMask);
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kNewLine);
    EXPECT_EQ(permissionBits(dir / "nelto.dat"), 0666u);
}

TEST(SettingsStore, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
    ScratchDirectory dir;
    fs::create_directory(dir / "work");
    fs::create_directory(dir / "kept");
    writeFile(dir / "kept" / "values.dat", kOldLine);
    fs::create_symlink("../kept/values.dat", dir / "work" / "nelto.dat");

    writeSettingsFile(dir / "work", kNewLine);

    ASSERT_TRUE(fs::is_symlink(dir / "work" / "nelto.dat"));
    EXPECT_EQ(fs::read_symlink(dir / "work" / "nelto.dat"), "../kept/values.dat");
    EXPECT_EQ(contentsOf(dir / "kept" / "values.dat"), kNewLine);
    EXPECT_EQ(entriesOf(dir / "work"), std::set<std::string>{"nelto.dat"});
    EXPECT_EQ(entriesOf(dir / "kept"), std::set<std::string>{"values.dat"});
}

TEST(SettingsStore, ALinkToAMissingFileCreatesThatFile) {
    ScratchDirectory dir;
    fs::create_symlink("values.dat", dir / "nelto.dat");
    writeSettingsFile(dir.path(), kNewLine);
    EXPECT_TRUE(fs::is_symlink(dir / "nelto.dat"));
    EXPECT_EQ(contentsOf(dir / "values.dat"), kNewLine);
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"nelto.dat", "values.dat"}));
}

TEST(SettingsStore, RemovesTheTemporaryFilesThatKilledStoresLeftAndNothingElse) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", kOldLine);
    // Left by stores killed outright: nine digits, and the shorter ones of earlier versions.
    for (const char* name :
         {"nelto.dat.new-123456789", "nelto.dat.new-000000042", "nelto.dat.new-7"})
        writeFile(dir / name, kNewLine);
    // Not of this program's pattern: another program's files.
    const std::set<std::string> theirs{
        "nelto.dat.new-1234567890",    "nelto.dat.new-12a",       "nelto.dat.new-",
        "nelto.dat.new-123456789.bak", "other.dat.new-123456789", "Nelto.dat.new-123456789",
        "xnelto.dat.new-123456789",    "nelto.dat.old",           "nelto.dat.new--123"};
    for (const std::string& name : theirs) writeFile(dir / name, "theirs\n");
    // Of the pattern, but no file a store writes: a directory, and a link to someone's file.
    fs::create_directory(dir / "nelto.dat.new-555555555");
    writeFile(dir / "elsewhere", "theirs\n");
    fs::create_symlink("elsewhere", dir / "nelto.dat.new-666666666");

    writeSettingsFile(dir.path(), kNewLine);

    std::set<std::string> expected = theirs;
    expected.insert(
        {"nelto.dat", "nelto.dat.new-555555555", "nelto.dat.new-666666666", "elsewhere"});
    EXPECT_EQ(entriesOf(dir.path()), expected);
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kNewLine);
    for (const std::string& name : theirs) EXPECT_EQ(contentsOf(dir / name), "theirs\n") << name;
    EXPECT_EQ(contentsOf(dir / "elsewhere"), "theirs\n");
}

// The longest name a file may have here (255 on Linux's common file systems).
std::size_t longestName(const fs::path& dir) {
    const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// A settings file name of the given length: "s" repeated, then ".dat".
std::string nameOfLength(std::size_t length) {
    return std::string(length - 4, 's') + ".dat";
}

// Names up to the longest the file system takes are stored; the short ones beside the long.
TEST(SettingsStore, AFileOfEveryNameLengthTheFileSystemTakesIsStored) {
    ScratchDirectory dir;
    const std::size_t limit = longestName(dir.path());
    ASSERT_GE(limit, 250u) << "this file system takes no 250-byte names";
    for (const std::size_t length :
         {std::size_t{9}, limit - 14, limit - 13, std::size_t{250}, limit}) {
        const std::string name = nameOfLength(length);
        writeFile(dir / name, kOldLine);
        std::string outcome;
        try {
            writeSettingsFile(dir.path(), kNewLine, name);
            outcome = "stored";
        } catch (const Fault& fault) {
            outcome = faultText(fault.what());
        }
        EXPECT_EQ(outcome, "stored") << length << " bytes";
        EXPECT_EQ(contentsOf(dir / name), kNewLine) << length << " bytes";
        EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{name}) << length << " bytes";
        fs::remove(dir / name);
    }
}

TEST(SettingsStore, TemporaryNamesFitTheNameLimitAndBelongToTheirFileAlone) {
    // Short enough: the name itself. Too long: the name cut short and a mark of the whole name.
    EXPECT_EQ(temporaryNameStem("nelto.dat", 255), "nelto.dat.new-");
    EXPECT_EQ(temporaryNameStem(nameOfLength(241), 255), nameOfLength(241) + ".new-");
    const std::string a = std::string(240, 'x') + "a.dat", b = std::string(240, 'x') + "b.dat";
    for (const std::string& name : {nameOfLength(242), nameOfLength(255), a, b}) {
        const std::string stem = temporaryNameStem(name, 255);
        EXPECT_EQ(stem.size() + 9, 255u) << name;
        EXPECT_EQ(stem.substr(0, 224), name.substr(0, 224));
        EXPECT_TRUE(stem.ends_with(".new-")) << stem;
        EXPECT_EQ(temporaryNameStem(name, 255), stem) << "not the same from one store to the next";
    }
    EXPECT_NE(temporaryNameStem(a, 255), temporaryNameStem(b, 255));
    // A smaller limit (eCryptfs has 143), and no cut inside a UTF-8 character ("é" is 2 bytes).
    EXPECT_EQ(temporaryNameStem(nameOfLength(140), 143).size(), 143u - 9u);
    std::string accented = "a";
    for (int i = 0; i < 125; ++i) accented += "\xc3\xa9";
    const std::string stem = temporaryNameStem(accented, 255);
    EXPECT_EQ(stem.size(), 223u + 17u + 5u) << "not cut after the 111th \"\xc3\xa9\", at byte 223";
    EXPECT_EQ(stem.substr(0, 223), accented.substr(0, 223));
    EXPECT_EQ(stem[223], '~');
}

// The same cleaning as for "nelto.dat" (see the test above) for a name so long that its
// temporary files have the short form.
TEST(SettingsStore, ALongNamesLeftTemporaryFilesAreRemovedAndOnlyThose) {
    ScratchDirectory dir;
    const std::size_t limit = longestName(dir.path());
    ASSERT_GE(limit, 250u) << "this file system takes no 250-byte names";
    const std::string name = nameOfLength(250);
    const std::string stem = temporaryNameStem(name, limit);
    ASSERT_NE(stem, name + ".new-");
    writeFile(dir / name, kOldLine);
    for (const std::string& left : {stem + "123456789", stem + "7"})
        writeFile(dir / left, kNewLine);
    // The cut name without the mark, more than digits after the stem, and the temporary files
    // of another long name that starts the same.
    const std::string other = std::string(230, 's') + "other.dat";
    const std::set<std::string> theirs{name.substr(0, stem.size() - 22) + ".new-123456789",
                                       stem + "12a", temporaryNameStem(other, limit) + "5"};
    for (const std::string& left : theirs) writeFile(dir / left, "theirs\n");

    writeSettingsFile(dir.path(), kNewLine, name);

    std::set<std::string> expected = theirs;
    expected.insert(name);
    EXPECT_EQ(entriesOf(dir.path()), expected);
    EXPECT_EQ(contentsOf(dir / name), kNewLine);
}

// Several programs pressing F7 at the same moment, many times over: every store succeeds, and
// one complete line and none of their temporary files remain. (A store that took another's file
// in progress for a left one would make that store fail.)
TEST(SettingsStore, StoresAtTheSameMomentAllSucceedAndLeaveOneCompleteLineAndNoTemporaryFile) {
    ScratchDirectory dir;
    constexpr int kWriters = 6, kStores = 150;
    std::set<std::string> lines;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const std::string line = std::to_string(w + 1) + ",2,3,4,5,6,7,8,9,10\r\n";
        lines.insert(line);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < kStores; ++i)
                failures += attemptStore(dir.path(), line) != "stored";
            ::_exit(std::min(failures, 255));
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "stores that failed in one writer";
    }
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
    EXPECT_TRUE(lines.contains(contentsOf(dir / "nelto.dat"))) << contentsOf(dir / "nelto.dat");
}

// Something that is not a writable regular file stands where the file belongs.
struct InTheWay {
    const char* what;
    void (*make)(const fs::path& dir);
};

void PrintTo(const InTheWay& situation, std::ostream* out) {
    *out << situation.what;
}

class SettingsStoreRefused : public ::testing::TestWithParam<InTheWay> {};

TEST_P(SettingsStoreRefused, FailsWithAnAccessErrorAndTouchesNothing) {
    ScratchDirectory dir;
    GetParam().make(dir.path());
    const std::set<std::string> before = entriesOf(dir.path());
    EXPECT_EQ(attemptStore(dir.path(), kNewLine), faultText(kPathFileAccessError));
    EXPECT_EQ(entriesOf(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, SettingsStoreRefused,
    ::testing::Values(InTheWay{"DirectoryOfThatName",
                               [](const fs::path& dir) {
                                   fs::create_directory(dir / "nelto.dat");
                                   writeFile(dir / "nelto.dat" / "inside", "kept");
                               }},
                      InTheWay{
                          "NamedPipe",
                          [](const fs::path& dir) { ::mkfifo((dir / "nelto.dat").c_str(), 0644); }},
                      InTheWay{"LinkLoop",
                               [](const fs::path& dir) {
                                   fs::create_symlink("other.dat", dir / "nelto.dat");
                                   fs::create_symlink("nelto.dat", dir / "other.dat");
                               }}),
    [](const auto& test) { return std::string(test.param.what); });

TEST(SettingsStore, AStoreIntoAMissingDirectoryFails) {
    ScratchDirectory dir;
    EXPECT_EQ(attemptStore(dir / "absent", kNewLine), faultText(kPathFileAccessError));
    EXPECT_FALSE(fs::exists(dir / "absent"));
}

TEST(SettingsStore, AReadOnlyFileInAWritableDirectoryIsLeftUnchanged) {
    ScratchDirectory dir;
    const ChildReport report = runUnprivileged(dir.path(), [&] {
        writeFile(dir / "nelto.dat", kOldLine);
        makeMode(dir / "nelto.dat", 0444);
        requireDenied(dir / "nelto.dat", O_WRONLY);
        return attemptStore(dir.path(), kNewLine);
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, faultText(kPathFileAccessError));
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kOldLine);
    EXPECT_EQ(permissionBits(dir / "nelto.dat"), 0444u);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
}

TEST(SettingsStore, AWritableFileInAReadOnlyDirectoryIsLeftUnchanged) {
    ScratchDirectory dir;
    const ChildReport report = runUnprivileged(dir.path(), [&] {
        writeFile(dir / "nelto.dat", kOldLine);
        makeMode(dir.path(), 0555);
        requireDenied(dir / "probe", O_WRONLY | O_CREAT);
        return attemptStore(dir.path(), kNewLine);
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, faultText(kPathFileAccessError));
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kOldLine);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
}

TEST(SettingsStore, NothingIsCreatedInAReadOnlyDirectory) {
    ScratchDirectory dir;
    const ChildReport report = runUnprivileged(dir.path(), [&] {
        makeMode(dir.path(), 0555);
        requireDenied(dir / "probe", O_WRONLY | O_CREAT);
        return attemptStore(dir.path(), kNewLine);
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, faultText(kPathFileAccessError));
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

// How SIGXFSZ is set up when the file-size limit is reached.
struct SizeSignal {
    const char* what;
    void (*handler)(int);
};

void PrintTo(const SizeSignal& signal, std::ostream* out) {
    *out << signal.what;
}

class SettingsStoreOverFileSizeLimit : public ::testing::TestWithParam<SizeSignal> {};

TEST_P(SettingsStoreOverFileSizeLimit, FailsAndLeavesTheOldFileAndNoTemporaryFile) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", kOldLine);
    const std::string longLine(200, '7');
    const ChildReport report = runInChild([&] {
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw SituationUnavailable{"setrlimit"};
        std::signal(SIGXFSZ, GetParam().handler);
        return attemptStore(dir.path(), longLine);
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, faultText(kPathFileAccessError));
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kOldLine);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
}

INSTANTIATE_TEST_SUITE_P(Signal, SettingsStoreOverFileSizeLimit,
                         ::testing::Values(SizeSignal{"Ignored", SIG_IGN},
                                           SizeSignal{"DefaultAction", SIG_DFL}),
                         [](const auto& test) { return std::string(test.param.what); });

// A lock another program holds on the file while the values are stored or read.
struct HeldLock {
    const char* what;
    bool (*take)(int fd, bool exclusive);
};

bool takeWholeFileLock(int fd, bool exclusive) {
    return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

bool takeRecordLock(int fd, bool exclusive) {
    struct flock record {};
    record.l_type = exclusive ? F_WRLCK : F_RDLCK;
    record.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &record) == 0;
}

void PrintTo(const HeldLock& lock, std::ostream* out) {
    *out << lock.what;
}

class SettingsFileLocked : public ::testing::TestWithParam<HeldLock> {};

TEST_P(SettingsFileLocked, StoreIsRefusedWithPermissionDeniedAndTouchesNothing) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", kOldLine);
    const int holder = ::open((dir / "nelto.dat").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(GetParam().take(holder, false));
    EXPECT_EQ(attemptStore(dir.path(), kNewLine), faultText(kPermissionDenied));
    ::close(holder);
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kOldLine);
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"nelto.dat"});
}

TEST_P(SettingsFileLocked, LoadIsRefusedOnlyWhileAWriterHoldsIt) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", kOldLine);
    const int holder = ::open((dir / "nelto.dat").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_TRUE(GetParam().take(holder, false));
    EXPECT_EQ(attemptLoad(dir.path()), "read: " + kOldLine);
    ASSERT_TRUE(GetParam().take(holder, true));
    EXPECT_EQ(attemptLoad(dir.path()), faultText(kPermissionDenied));
    ::close(holder);
    EXPECT_EQ(attemptLoad(dir.path()), "read: " + kOldLine);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsFileLocked,
                         ::testing::Values(HeldLock{"WholeFileLock", takeWholeFileLock},
                                           HeldLock{"RecordLock", takeRecordLock}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST(SettingsStore, AFullDiskIsReportedAsDiskFull) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "/dev/full is not available";
    try {
        writeAllBytes(full, kNewLine);
        ADD_FAILURE() << "a write to a full device succeeded";
    } catch (const Fault& fault) {
        EXPECT_STREQ(fault.what(), kDiskFull);
    }
    ::close(full);
}

// Fills the file system that holds file until it has no room left.
void fillUp(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw SituationUnavailable{"cannot make " + file.string()};
    const std::string block(512, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    if (!full) throw SituationUnavailable{"the file system did not fill up"};
}

TEST(SettingsStore, AFullFileSystemIsDiskFullAndLeavesTheOldFileAndNoTemporaryFile) {
    ScratchDirectory dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    const ChildReport report = runOnTinyFileSystem(disk, [&] {
        writeFile(disk / "nelto.dat", kOldLine);
        fillUp(disk / "filler");
        std::string outcome;
        try {
            storeSettings(Values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, disk);
            outcome = "stored";
        } catch (const Fault& fault) {
            outcome = notStoredNotice(fault.what());
        }
        outcome += " | " + contentsOf(disk / "nelto.dat") + " |";
        for (const std::string& name : entriesOf(disk)) outcome += " " + name;
        return outcome;
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, "Values not stored: Disk full | " + kOldLine + " | filler nelto.dat");
}

TEST(SettingsLoad, ReturnsEveryByteOfTheFile) {
    ScratchDirectory dir;
    const std::string bytes =
        std::string("1,2\0,3\x1a", 7) + "after the end\n" + std::string(9000, ' ');
    writeFile(dir / "nelto.dat", bytes);
    EXPECT_EQ(readSettingsFile(dir.path()), bytes);
}

TEST(SettingsLoad, AMissingFileOrDirectoryIsFileNotFound) {
    ScratchDirectory dir;
    EXPECT_EQ(attemptLoad(dir.path()), faultText(kFileNotFound));
    EXPECT_EQ(attemptLoad(dir / "absent"), faultText(kFileNotFound));
}

TEST(SettingsLoad, SomethingOtherThanAFileIsAnAccessError) {
    ScratchDirectory dir;
    fs::create_directory(dir / "nelto.dat");
    EXPECT_EQ(attemptLoad(dir.path()), faultText(kPathFileAccessError));
    fs::remove(dir / "nelto.dat");
    ASSERT_EQ(::mkfifo((dir / "nelto.dat").c_str(), 0644), 0);
    EXPECT_EQ(attemptLoad(dir.path()), faultText(kPathFileAccessError));  // and does not wait
}

TEST(SettingsLoad, AnUnreadableFileIsAnAccessError) {
    ScratchDirectory dir;
    const ChildReport report = runUnprivileged(dir.path(), [&] {
        writeFile(dir / "nelto.dat", kOldLine);
        makeMode(dir / "nelto.dat", 0200);
        requireDenied(dir / "nelto.dat", O_RDONLY);
        return attemptLoad(dir.path());
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, faultText(kPathFileAccessError));
}

std::string attemptLoadValues(Values& values, const fs::path& dir) {
    try {
        loadSettings(values, dir);
        return "loaded";
    } catch (const Fault& fault) {
        return faultText(fault.what());
    }
}

TEST(SettingsValues, AFirstRunLeavesTheValuesAndCreatesTheFileAtExit) {
    ScratchDirectory dir;
    Values values{};
    EXPECT_EQ(attemptLoadValues(values, dir.path()), faultText(kFileNotFound));
    EXPECT_EQ(values, Values{});
    values[0] = 0.000001f;
    values[3] = 10000;
    storeSettings(values, dir.path());
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), ".000001,0,0,10000,0,0,0,0,0,0\r\n");
}

TEST(SettingsValues, AShortFileStoresTheValuesReadAndKeepsTheRest) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", "1,2,3\r\n");
    Values values;
    values.fill(5);
    EXPECT_EQ(attemptLoadValues(values, dir.path()), faultText("Input past end of file"));
    EXPECT_EQ(values, (Values{1, 2, 3, 5, 5, 5, 5, 5, 5, 5}));
}

TEST(SettingsValues, AFaultInTheFifthFieldKeepsTheFourBeforeIt) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", "1,2,3,4,1E39,6,7,8,9,10\r\n");
    Values values{};
    EXPECT_EQ(attemptLoadValues(values, dir.path()), faultText("Overflow"));
    EXPECT_EQ(values, (Values{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
}

TEST(SettingsValues, AHugeFileIsReadOnlyAsFarAsTheReadLimit) {
    ScratchDirectory dir;
    const std::string head = "1,2,3,4,5,";
    writeFile(dir / "nelto.dat", head + std::string(kSettingsReadLimit, ' ') + "6,7,8,9,10\r\n");
    const std::string read = readSettingsFile(dir.path());
    ASSERT_EQ(read.size(), kSettingsReadLimit);
    EXPECT_EQ(read.substr(0, head.size()), head);
    // What lies beyond the limit counts as past the end of the file.
    Values values{};
    EXPECT_EQ(attemptLoadValues(values, dir.path()), faultText("Input past end of file"));
    EXPECT_EQ(values, (Values{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));
}

TEST(SettingsValues, ElevenValuesAreRewrittenAsTenWithTheReservedValueKept) {
    ScratchDirectory dir;
    writeFile(dir / "nelto.dat", "14.2 47 3 1000 7.1 100 12 99 10 20 11\r\n");
    Values values{};
    EXPECT_EQ(attemptLoadValues(values, dir.path()), "loaded");
    EXPECT_EQ(values[7], 99.0f);
    storeSettings(values, dir.path());
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), "14.2,47,3,1000,7.1,100,12,99,10,20\r\n");
    Values again{};
    EXPECT_EQ(attemptLoadValues(again, dir.path()), "loaded");
    EXPECT_EQ(again, values);
}

TEST(SettingsValues, AllTenValuesComeBackAsTheNearestToTheirSevenDigitTexts) {
    ScratchDirectory dir;
    const Values stored{12345678.0f,
                        1.5E-07f,
                        std::numeric_limits<float>::lowest(),
                        std::numeric_limits<float>::denorm_min(),
                        0.000001f,
                        47.0f,
                        2.533029E+25f,
                        99.0f,
                        -0.1f,
                        1234567.0f};
    storeSettings(stored, dir.path());
    const std::string line =
        "1.234568E+07,1.5E-07,-3.402823E+38,1.401298E-45,.000001,47,2.533029E+25,99,-.1,1234567"
        "\r\n";
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), line);

    Values loaded{};
    EXPECT_EQ(attemptLoadValues(loaded, dir.path()), "loaded");
    // 12345678 and the largest value need an eighth digit; they come back rounded to seven.
    EXPECT_EQ(loaded, (Values{12345680.0f, 1.5E-07f, -3.402823E+38f,
                              std::numeric_limits<float>::denorm_min(), 0.000001f, 47.0f,
                              2.533029E+25f, 99.0f, -0.1f, 1234567.0f}));
    EXPECT_NE(loaded[0], stored[0]);
    EXPECT_NE(loaded[2], stored[2]);

    // What was read stores as the same line again.
    storeSettings(loaded, dir.path());
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), line);
}

TEST(SettingsValues, AFailedStoreKeepsTheOldFile) {
    ScratchDirectory dir;
    const ChildReport report = runUnprivileged(dir.path(), [&] {
        writeFile(dir / "nelto.dat", kOldLine);
        makeMode(dir.path(), 0555);
        requireDenied(dir / "probe", O_WRONLY | O_CREAT);
        try {
            storeSettings(Values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, dir.path());
            return std::string("stored");
        } catch (const Fault& fault) {
            return notStoredNotice(fault.what());
        }
    });
    SKIP_UNLESS_CHILD_RAN(report);
    EXPECT_EQ(report.text, "Values not stored: Path/File access error");
    EXPECT_EQ(contentsOf(dir / "nelto.dat"), kOldLine);
}

}  // namespace
}  // namespace nelto
