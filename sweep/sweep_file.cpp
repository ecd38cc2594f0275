#include "sweep/sweep_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace nelto {
namespace {

// How much of the file one read takes: large enough that the system calls cost nothing beside
// the decoding, small enough to stay in the caches.
constexpr std::size_t kReadSize = std::size_t{1} << 18;

}  // namespace

SweepFile SweepFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return SweepFile(-1, std::strerror(errno));
    struct stat status {};
    std::string failure;
    if (::fstat(fd, &status) != 0) {
        failure = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        failure = "is a directory";
    } else if (!S_ISREG(status.st_mode)) {
        failure = "is not a regular file";
    }
    if (!failure.empty()) {
        ::close(fd);
        return SweepFile(-1, failure);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return SweepFile(fd, {});
}

SweepFile::SweepFile(SweepFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), failure_(std::move(other.failure_)) {}

SweepFile::~SweepFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool SweepFile::read(SweepDecoder& decoder, const SweepDecoder::Sink& sink, std::uint64_t offset) {
    if (fd_ < 0) return false;
    std::vector<char> buffer(kReadSize);
    while (true) {
        const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            failure_ = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) return decoder.finish(sink);
        offset += static_cast<std::uint64_t>(got);
        if (!decoder.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), sink)) {
            return false;
        }
    }
}

}  // namespace nelto
