#include "app/window_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "app/option_scan.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWindowProgramName = "nelto-window";

// The directory of this program, where /proc says it was started from; empty, with the reason
// in why, when that cannot be read.
fs::path ownDirectory(std::string& why) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || !self.is_absolute()) {
        why = "the directory of nelto itself is not known (/proc/self/exe: " +
              (error ? error.message() : std::string("not an absolute path")) + ")";
        return {};
    }
    return self.parent_path();
}

}  // namespace

WindowProgram windowProgram() {
    if (const char* named = std::getenv(kWindowProgramVariable); named && *named != '\0') {
        if (fs::path(named).is_absolute()) return {named, {}};
        return {{},
                std::string(kWindowProgramVariable) + "=" + printable(named) +
                    " is not an absolute path"};
    }
    WindowProgram program;
    const fs::path own = ownDirectory(program.refusal);
    if (own.empty()) return program;
    const fs::path beside = own / kWindowProgramName;
    if (::access(beside.c_str(), X_OK) == 0) return {beside, {}};
    return {(own / NELTO_WINDOW_FROM_BINDIR / kWindowProgramName).lexically_normal(), {}};
}

int startWindowProgram(char* const* argv) {
    const WindowProgram found = windowProgram();
    if (!found.refusal.empty()) {
        std::fprintf(stderr, "nelto: cannot start the window display: %s\n", found.refusal.c_str());
        return 1;
    }
    const std::string program = found.path.string();
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    for (char* const* arg = argv + 1; *arg != nullptr; ++arg) args.push_back(*arg);
    args.push_back(nullptr);
    std::fflush(stdout);
    ::execv(program.c_str(), args.data());
    std::fprintf(stderr, "nelto: cannot start the window display: %s: %s\n",
                 printable(program).c_str(), std::strerror(errno));
    return 1;
}

}  // namespace nelto
