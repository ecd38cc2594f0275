#include "settings/settings_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "console/screen/fault.h"
#include "settings/settings_codec.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;

// How many symbolic links are followed before the name counts as a loop (as the kernel does).
constexpr int kMaxLinkHops = 40;
// How many temporary names are tried before giving up.
constexpr int kMaxTempAttempts = 100;
// A temporary file is named after the settings file, ".new-" and up to this many digits.
constexpr std::string_view kTempInfix = ".new-";
constexpr std::size_t kTempDigits = 9;
// A settings file name too long for that is cut short and marked with "~" and 16 hex digits.
constexpr std::size_t kHashMarkSize = 17;
// A store holds a lock on this one byte, far beyond any settings file, of its temporary file
// while that file has its temporary name: a file of that name that can be locked was left by a
// store that is gone. Other programs' locks on the settings file are looked for only below it,
// so this lock, which the renamed file keeps until it is closed, never reads as one of theirs.
constexpr off_t kLiveStoreByte = off_t{1} << 40;
// How often a whole-file lock on the settings file is looked for, and how far apart.
constexpr int kWholeFileLockLooks = 5;
constexpr std::chrono::milliseconds kWholeFileLockLookGap{2};
// The signals that end the program: held while a store runs, so that the store finishes (or
// fails) first and the signal then ends the program as it would have.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The fault message for an error number of the file system.
const char* faultFor(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        case EWOULDBLOCK:
        case EBUSY:
        case ETXTBSY:
            return kPermissionDenied;
        default:
            return kPathFileAccessError;
    }
}

[[noreturn]] void fail(const char* message) {
    throw Fault(message);
}
[[noreturn]] void failWithErrno() {
    fail(faultFor(errno));
}

// An open descriptor that is closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports a failure (a delayed write error shows up here on some systems).
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) failWithErrno();
    }

  private:
    int fd_;
};

// True when another process holds a lock on the open file that stands in the way of a lock of
// the given kind (F_RDLCK to read, F_WRLCK to write). Both lock families are checked. This
// program holds no lock there (its stores' lock lies beyond), but whole-file locks can only be
// looked for by taking one for a moment, so another Nelto storing or starting at the same
// moment may be seen holding one: a whole-file lock counts only when it is still there after a
// few looks a little apart.
bool lockedByOther(int fd, short kind) {
    struct flock record {};
    record.l_type = kind;
    record.l_whence = SEEK_SET;
    record.l_len = kLiveStoreByte;
    if (::fcntl(fd, F_OFD_GETLK, &record) == 0 && record.l_type != F_UNLCK) return true;
    const int operation = (kind == F_WRLCK ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (int look = 0; look < kWholeFileLockLooks; ++look) {
        if (look > 0) std::this_thread::sleep_for(kWholeFileLockLookGap);
        if (::flock(fd, operation) == 0) {
            ::flock(fd, LOCK_UN);
            return false;
        }
        if (errno != EWOULDBLOCK) return false;
    }
    return true;
}

// Only a regular file is settings; a directory, pipe or device of that name is an access error.
struct stat regularFileStatus(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) failWithErrno();
    if (!S_ISREG(status.st_mode)) fail(kPathFileAccessError);
    return status;
}

// The file a path names after following symbolic links; a link to a missing file gives that
// missing file, so that it is created where the link points.
fs::path followLinks(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) fail(kPathFileAccessError);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fail(kPathFileAccessError);
}

// Checks that an existing file may be written, before anything is touched: replacing it by a
// rename would otherwise succeed even for a read-only file. Returns its status, or nothing when
// there is no file yet.
std::optional<struct stat> existingWritableFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        failWithErrno();
    }
    Descriptor file(fd);
    const struct stat status = regularFileStatus(file.get());
    if (lockedByOther(file.get(), F_WRLCK)) fail(kPermissionDenied);
    return status;
}

// SIGXFSZ ignored while the file is written: a file-size limit would otherwise end the process
// in the middle of the write, losing every value typed in this run, instead of failing the write.
class FileSizeSignalIgnored {
  public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        active_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
    ~FileSizeSignalIgnored() {
        if (active_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }

  private:
    struct sigaction previous_ {};
    bool active_ = false;
};

// The ending signals held back while it lives; one that arrives meanwhile acts when it goes.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kEndingSignals) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_;
};

// Takes the lock on kLiveStoreByte without waiting: F_WRLCK for the store that owns the file,
// F_RDLCK for one that makes sure that no store owns it any more. 0, or the error: EAGAIN when
// another open file holds it.
int lockLiveStoreByte(int fd, short kind) {
    struct flock record {};
    record.l_type = kind;
    record.l_whence = SEEK_SET;
    record.l_start = kLiveStoreByte;
    record.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &record) == 0) return 0;
    return errno == EACCES ? EAGAIN : errno;
}

// True for the name of a temporary file whose name starts with stem (temporaryNameStem).
bool isTemporaryName(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem)) return false;
    name.remove_prefix(stem.size());
    return !name.empty() && name.size() <= kTempDigits &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The most bytes a name may have in the directory (NAME_MAX where the file system does not say).
std::size_t nameLimit(const fs::path& dir) {
    const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

// 64-bit FNV-1a: a hash fixed by its definition, so that a later build still knows the
// temporary files of an earlier one (std::hash may change with the standard library).
std::uint64_t nameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

fs::path directoryOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Removes the temporary files that stores killed outright (SIGKILL, a power cut) left beside
// the target: only names of this program's pattern, only regular files, and only those no
// running store holds. Where the file system has no locks nothing is removed. Never fails.
void removeLeftTemporaries(const fs::path& target) {
    const std::string stem =
        temporaryNameStem(target.filename().string(), nameLimit(directoryOf(target)));
    std::error_code error;
    for (fs::directory_iterator it(directoryOf(target), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path path = it->path();
        if (!isTemporaryName(path.filename().string(), stem)) continue;
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        Descriptor file(fd);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !sameFile(opened, named)) continue;
        // Held while the name goes, so that a store cannot take this file up meanwhile.
        if (lockLiveStoreByte(fd, F_RDLCK) == 0) ::unlink(path.c_str());
    }
}

// A new file beside the target that is removed again unless it was renamed into place. While it
// has its temporary name it holds the lock on kLiveStoreByte, so that other stores leave it.
class TemporaryFile {
  public:
    TemporaryFile(const fs::path& target, mode_t mode) {
        std::random_device seed;
        std::mt19937 random(seed());
        const fs::path dir = directoryOf(target);
        const std::string stem = temporaryNameStem(target.filename().string(), nameLimit(dir));
        for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
            std::string digits = std::to_string(random() % 1000000000U);
            digits.insert(0, kTempDigits - digits.size(), '0');
            path_ = dir / (stem + digits);
            const int fd =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd < 0) {
                if (errno != EEXIST) failWithErrno();
                continue;
            }
            if (claim(fd)) {
                fd_ = fd;
                return;
            }
            ::close(fd);  // another store took it for a left one and removes it
        }
        fail(kPathFileAccessError);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }

    // Flushes the contents to the disk, reporting any failure.
    void sync() {
        if (::fsync(fd_) != 0) failWithErrno();
    }

    // Puts the file in the target's place in one step, then closes it (and so gives up its
    // lock). Once renamed the values are stored: they were on the disk before the rename, so a
    // close that fails after it (a delayed write error some file systems report there) takes
    // nothing from them and is not reported.
    void renameOverAndClose(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) failWithErrno();
        renamed_ = true;
        ::close(std::exchange(fd_, -1));
    }

  private:
    // Takes the live-store lock of a file just created under path_, and makes sure that the
    // name still is this file: a store that looked at it in between may have taken it for a
    // left one. Without locks on the file system the file is used unprotected.
    bool claim(int fd) const {
        const int locked = lockLiveStoreByte(fd, F_WRLCK);
        if (locked == EAGAIN) return false;
        if (locked != 0) return true;
        struct stat opened {};
        struct stat named {};
        return ::fstat(fd, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
               sameFile(opened, named);
    }

    fs::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// The replaced file's owner (where this process may set it) and permission bits.
void keepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) failWithErrno();
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) failWithErrno();
}

// Makes the rename itself durable. The new contents are in place already, so a failure here is
// not reported as a failed store.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void loadSettings(std::array<float, 10>& values, const fs::path& dir, const fs::path& name) {
    const DecodedSettings decoded = decodeSettings(readSettingsFile(dir, name));
    std::copy_n(decoded.values.begin(), decoded.count, values.begin());
    if (decoded.fault) throw Fault(*decoded.fault);
}

void storeSettings(const std::array<float, 10>& values, const fs::path& dir, const fs::path& name) {
    writeSettingsFile(dir, encodeSettings(values), name);
}

std::string temporaryNameStem(std::string_view settingsName, std::size_t nameLimit) {
    const std::size_t tail = kTempInfix.size() + kTempDigits;
    std::string stem;
    if (settingsName.size() + tail <= nameLimit) {
        stem = settingsName;
    } else {
        // Cut where the name still fits with the mark, not in the middle of a UTF-8 character
        // (some file systems take only whole ones).
        std::size_t kept = nameLimit > tail + kHashMarkSize ? nameLimit - tail - kHashMarkSize : 0;
        while (kept > 0 && (static_cast<unsigned char>(settingsName[kept]) & 0xC0) == 0x80) --kept;
        char hash[16];
        const auto digits = std::to_chars(hash, hash + sizeof hash, nameHash(settingsName), 16);
        stem = settingsName.substr(0, kept);
        stem += '~';
        stem.append(static_cast<std::size_t>(hash + sizeof hash - digits.ptr), '0');
        stem.append(hash, digits.ptr);
    }
    stem += kTempInfix;
    return stem;
}

std::string notStoredNotice(std::string_view faultMessage) {
    return "Values not stored: " + std::string(faultMessage);
}

std::string readSettingsFile(const fs::path& dir, const fs::path& name) {
    return readSettingsFileAt(dir / name);
}

std::string readSettingsFileAt(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(errno == ENOENT ? kFileNotFound : faultFor(errno));
    Descriptor file(fd);
    regularFileStatus(file.get());
    if (lockedByOther(file.get(), F_RDLCK)) fail(kPermissionDenied);
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < kSettingsReadLimit) {
        const std::size_t wanted = std::min(sizeof buffer, kSettingsReadLimit - bytes.size());
        const ssize_t count = ::read(file.get(), buffer, wanted);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            failWithErrno();
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    file.close();
    return bytes;
}

void writeAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            failWithErrno();
        }
        if (count == 0) fail(kDiskFull);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void writeSettingsFile(const fs::path& dir, std::string_view bytes, const fs::path& name) {
    const EndingSignalsHeld finishFirst;
    const fs::path target = followLinks(dir / name);
    const std::optional<struct stat> old = existingWritableFile(target);
    const FileSizeSignalIgnored noFileSizeSignal;
    removeLeftTemporaries(target);
    TemporaryFile temporary(target, old ? (old->st_mode & 0777) : 0666);
    writeAllBytes(temporary.fd(), bytes);
    if (old) keepOwnerAndMode(temporary.fd(), *old);
    temporary.sync();
    temporary.renameOverAndClose(target);
    syncDirectory(directoryOf(target));
}

}  // namespace nelto
