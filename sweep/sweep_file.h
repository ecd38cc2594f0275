#pragma once
// A sweep file on disk, read through the decoder a piece at a time: from its start, or from a
// resume point on, so that a second look at a part of a large file reads only that part.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sweep/sweep_codec.h"

namespace nelto {

class SweepFile {
  public:
    // Opens a regular file for reading. A directory, a pipe or a device is refused (a sweep is
    // read more than once), and a FIFO without a writer does not hold the opening up.
    static SweepFile open(const std::filesystem::path& path);

    SweepFile(SweepFile&& other) noexcept;
    SweepFile& operator=(SweepFile&&) = delete;
    SweepFile(const SweepFile&) = delete;
    ~SweepFile();

    // Why the file could not be opened ("No such file or directory", "is a directory"), or "".
    const std::string& failure() const { return failure_; }

    // Feeds the decoder the file's bytes from `offset` on, then finishes it at the end of the
    // file. Returns false when the decoder stopped early (an error in the file, or the sink said
    // stop) or the file could not be read (then failure() says why).
    bool read(SweepDecoder& decoder, const SweepDecoder::Sink& sink, std::uint64_t offset = 0);

  private:
    explicit SweepFile(int fd, std::string failure) : fd_(fd), failure_(std::move(failure)) {}
    int fd_;
    std::string failure_;
};

}  // namespace nelto
