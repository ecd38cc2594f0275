#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <random>
#include <system_error>

#include "console/screen/fault.h"
#include "settings/settings_codec.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;

// How many symbolic links are followed before the name counts as a loop (as the kernel does).
constexpr int kMaxLinkHops = 40;
// How many temporary names are tried before giving up.
constexpr int kMaxTempAttempts = 100;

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

[[noreturn]] void raise(const char* message) {
    throw Fault(message);
}
[[noreturn]] void raiseErrno() {
    raise(faultFor(errno));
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
        if (::close(fd) != 0 && errno != EINTR) raiseErrno();
    }

  private:
    int fd_;
};

// True when another process holds a lock on the open file that stands in the way of a lock of
// the given kind (F_RDLCK to read, F_WRLCK to write). Both lock families are checked; this
// program takes none itself.
bool lockedByOther(int fd, short kind) {
    struct flock record {};
    record.l_type = kind;
    record.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &record) == 0 && record.l_type != F_UNLCK) return true;
    const int operation = (kind == F_WRLCK ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(fd, operation) != 0) return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

// Only a regular file is settings; a directory, pipe or device of that name is an access error.
struct stat regularFileStatus(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) raiseErrno();
    if (!S_ISREG(status.st_mode)) raise(kPathFileAccessError);
    return status;
}

// The file a path names after following symbolic links; a link to a missing file gives that
// missing file, so that it is created where the link points.
fs::path followLinks(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) raise(kPathFileAccessError);
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    raise(kPathFileAccessError);
}

// Checks that an existing file may be written, before anything is touched: replacing it by a
// rename would otherwise succeed even for a read-only file. Returns its status, or nothing when
// there is no file yet.
std::optional<struct stat> existingWritableFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        raiseErrno();
    }
    Descriptor file(fd);
    const struct stat status = regularFileStatus(file.get());
    if (lockedByOther(file.get(), F_WRLCK)) raise(kPermissionDenied);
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

// A new file beside the target that is removed again unless it was renamed into place.
class TemporaryFile {
  public:
    TemporaryFile(const fs::path& target, mode_t mode) {
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
            path_ = target;
            path_ += ".new-" + std::to_string(random() % 1000000000U);
            const int fd =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd >= 0) {
                fd_ = fd;
                return;
            }
            if (errno != EEXIST) raiseErrno();
        }
        raise(kPathFileAccessError);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }

    // Flushes the contents to the disk and closes the file, reporting any failure.
    void syncAndClose() {
        if (::fsync(fd_) != 0) raiseErrno();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) raiseErrno();
    }

    // Puts the file in the target's place in one step.
    void renameOver(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) raiseErrno();
        renamed_ = true;
    }

  private:
    fs::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// The replaced file's owner (where this process may set it) and permission bits.
void keepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) raiseErrno();
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) raiseErrno();
}

// Makes the rename itself durable. The new contents are in place already, so a failure here is
// not reported as a failed store.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path directoryOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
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

std::string notStoredNotice(std::string_view faultMessage) {
    return "Values not stored: " + std::string(faultMessage);
}

std::string readSettingsFile(const fs::path& dir, const fs::path& name) {
    const int fd = ::open((dir / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) raise(errno == ENOENT ? kFileNotFound : faultFor(errno));
    Descriptor file(fd);
    regularFileStatus(file.get());
    if (lockedByOther(file.get(), F_RDLCK)) raise(kPermissionDenied);
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < kSettingsReadLimit) {
        const std::size_t wanted = std::min(sizeof buffer, kSettingsReadLimit - bytes.size());
        const ssize_t count = ::read(file.get(), buffer, wanted);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            raiseErrno();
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
            raiseErrno();
        }
        if (count == 0) raise(kDiskFull);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void writeSettingsFile(const fs::path& dir, std::string_view bytes, const fs::path& name) {
    const fs::path target = followLinks(dir / name);
    const std::optional<struct stat> old = existingWritableFile(target);
    const FileSizeSignalIgnored noFileSizeSignal;
    TemporaryFile temporary(target, old ? (old->st_mode & 0777) : 0666);
    writeAllBytes(temporary.fd(), bytes);
    if (old) keepOwnerAndMode(temporary.fd(), *old);
    temporary.syncAndClose();
    temporary.renameOver(target);
    syncDirectory(directoryOf(target));
}

}  // namespace nelto
