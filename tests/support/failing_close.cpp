// A stand-in for rename and close that the fault tests preload into the real program
// (LD_PRELOAD): the first close after a rename that succeeded closes the descriptor and then
// reports EIO, as a file system that reports a delayed write error at close does. Every other
// call goes straight through.

#include <dlfcn.h>

#include <cerrno>

namespace {

bool renamed = false;
bool failed = false;

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    const int result = next(from, to);
    if (result == 0) renamed = true;
    return result;
}

extern "C" int close(int fd) {
    static const auto next = real<int (*)(int)>("close");
    const int result = next(fd);
    if (result != 0 || !renamed || failed) return result;
    failed = true;
    errno = EIO;
    return -1;
}
