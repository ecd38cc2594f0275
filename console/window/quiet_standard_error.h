#pragma once
// Standard error sent to /dev/null for a while: the libraries SDL loads (video, GL, sound) write
// their complaints ("XDG_RUNTIME_DIR is invalid or not set", a missing sound card) straight to
// it, into the user's terminal. What matters comes back as SDL's error text, said in one line.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace nelto {

class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

  private:
    int saved_ = -1;
};

}  // namespace nelto
