// A stand-in for fsync that the fault tests preload into the real program (LD_PRELOAD), to hold
// a store in the middle of flushing its file while the test acts: with NELTO_FSYNC_GATE naming
// a directory, the first fsync creates "fsync-entered" there and waits until "fsync-go" appears
// (at most a minute), then does the real fsync. Later calls, and all calls without the
// variable, go straight through.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool gateUsed = false;

void waitAtGate(const std::string& dir) {
    const int marker =
        ::open((dir + "/fsync-entered").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (marker >= 0) ::close(marker);
    const std::string go = dir + "/fsync-go";
    const timespec step{0, 10'000'000};
    for (int i = 0; i < 6000 && ::access(go.c_str(), F_OK) != 0; ++i) ::nanosleep(&step, nullptr);
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const char* gate = std::getenv("NELTO_FSYNC_GATE");
    if (gate != nullptr && !gateUsed) {
        gateUsed = true;
        waitAtGate(gate);
    }
    return real(fd);
}
