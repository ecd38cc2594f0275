#include "tests/settings/file_situations.h"

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace nelto::settings_test {
namespace {

namespace fs = std::filesystem;

// The user and group "nobody" on Debian and most other systems.
constexpr uid_t kNobodyUser = 65534;
constexpr gid_t kNobodyGroup = 65534;

// Reported by a child whose situation could not be made.
constexpr char kSkipMark = '\1';

void writeAllToPipe(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count <= 0) return;
        done += static_cast<std::size_t>(count);
    }
}

std::string readAllFromPipe(int fd) {
    std::string text;
    char buffer[512];
    ssize_t count = 0;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// Gives the scratch directory to nobody and becomes nobody; the reason when that fails.
std::string becomeNobody(const fs::path& dir) {
    if (::chown(dir.c_str(), kNobodyUser, kNobodyGroup) != 0)
        return "cannot give the directory to nobody";
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobodyUser) != 0) {
        return "cannot drop root privileges to the user nobody";
    }
    if (::geteuid() != kNobodyUser || ::setuid(0) == 0) return "root privileges are still held";
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        return "nobody cannot use the scratch directory " + dir.string();
    }
    return "";
}

// Runs the step in the child and never returns.
[[noreturn]] void childMain(int out, const std::function<std::string()>& prepare,
                            const std::function<std::string()>& step) {
    std::string report;
    try {
        const std::string unavailable = prepare();
        report = unavailable.empty() ? step() : kSkipMark + unavailable;
    } catch (const SituationUnavailable& e) {
        report = kSkipMark + e.why;
    } catch (const std::exception& e) {
        report = std::string("unexpected exception: ") + e.what();
    } catch (...) {
        report = "unexpected exception";
    }
    writeAllToPipe(out, report);
    ::_exit(0);
}

ChildReport runForked(const std::function<std::string()>& prepare,
                      const std::function<std::string()>& step) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {false, false, "cannot make a pipe"};
    const pid_t child = ::fork();
    if (child < 0) return {false, false, "cannot fork"};
    if (child == 0) {
        ::close(pipeEnds[0]);
        childMain(pipeEnds[1], prepare, step);
    }
    ::close(pipeEnds[1]);
    ChildReport report;
    report.text = readAllFromPipe(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report.text = "child ended abnormally (status " + std::to_string(status) + ")";
        return report;
    }
    report.ran = true;
    if (!report.text.empty() && report.text.front() == kSkipMark) {
        report.skipped = true;
        report.text.erase(0, 1);
    }
    return report;
}

}  // namespace

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw SituationUnavailable{"cannot write " + file.string()};
}

std::set<std::string> entriesOf(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

ChildReport runUnprivileged(const fs::path& dir, const std::function<std::string()>& step) {
    return runForked([&] { return ::geteuid() == 0 ? becomeNobody(dir) : std::string(); }, step);
}

ChildReport runInChild(const std::function<std::string()>& step) {
    return runForked([] { return std::string(); }, step);
}

ChildReport runOnTinyFileSystem(const fs::path& mountPoint,
                                const std::function<std::string()>& step) {
    return runForked(
        [&]() -> std::string {
            if (::unshare(CLONE_NEWNS) != 0) return "cannot make a mount namespace";
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return "cannot make the mounts private";
            }
            if (::mount("nelto-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=4k,mode=0755") != 0) {
                return "cannot mount a tmpfs on " + mountPoint.string();
            }
            return "";
        },
        step);
}

std::string faultText(const std::string& message) {
    return "fault: " + message;
}

}  // namespace nelto::settings_test
