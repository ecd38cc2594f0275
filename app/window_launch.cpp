/*
 * Locates the window display program and replaces this process with it. The path found becomes
 * both the file to execute and the new argument zero, and control comes back only on failure.
 */
#include "app/window_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace nelto {
namespace {

constexpr const char* kWindowProgramName = "nelto-window";

// The directory of this program: where /proc says it was started from.
std::filesystem::path ownDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path();
}

}  // namespace

std::filesystem::path windowProgram() {
    if (const char* named = std::getenv(kWindowProgramVariable); named && *named != '\0') {
        return named;
    }
    const std::filesystem::path own = ownDirectory();
    const std::filesystem::path beside = own / kWindowProgramName;
    // A file here without execute permission is passed over too. The fallback path below is
    // returned unchecked, so a missing program shows up only when execv fails.
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    return (own / NELTO_WINDOW_FROM_BINDIR / kWindowProgramName).lexically_normal();
}

int startWindowProgram(char* const* argv) {
    const std::string program = windowProgram().string();
    // The pointer refers into program, which must stay alive and unchanged until execv.
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    for (char* const* arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
    args.push_back(nullptr);
    // A successful execv discards unwritten stdio buffers, so pending output goes out first.
    std::fflush(stdout);
    ::execv(program.c_str(), args.data());
    std::fprintf(stderr, "nelto: cannot start the window display: %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace nelto
