#pragma once
// Real file-system situations for the settings file tests: a scratch directory, and a child
// process that runs a step as an unprivileged user so that permission bits really apply.

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "tests/support/scratch_directory.h"

namespace nelto::settings_test {

using testing::ScratchDirectory;

// The whole contents of a file ("" when it cannot be read).
std::string contentsOf(const std::filesystem::path& file);
// Writes a file with exactly these bytes.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// The names of the entries of a directory.
std::set<std::string> entriesOf(const std::filesystem::path& dir);

// What a step run in a child process reported.
struct ChildReport {
    bool ran = false;      // the child ended normally and reported
    bool skipped = false;  // the situation could not be made; text says why
    std::string text;      // what the step returned, or why it was skipped or failed
};

// Thrown by a step when the situation it needs cannot be made (the text says why).
struct SituationUnavailable {
    std::string why;
};

// Runs step in a forked child and returns the text it gives back. When this process is root,
// the child first gives dir to the user nobody and becomes nobody, so that permission bits
// apply to it as to any user.
ChildReport runUnprivileged(const std::filesystem::path& dir,
                            const std::function<std::string()>& step);

// Runs step in a forked child with the privileges of this process (for process-wide settings
// such as resource limits).
ChildReport runInChild(const std::function<std::string()>& step);

// Runs step in a forked child in its own mount namespace, with a file system of one page
// (tmpfs) mounted on mountPoint, an existing empty directory. The file system is gone when the
// child ends, so the step must report everything the test checks. Skipped where mounting is not
// allowed.
ChildReport runOnTinyFileSystem(const std::filesystem::path& mountPoint,
                                const std::function<std::string()>& step);

// Text for a step that ended with the given fault message, so reports compare as strings.
std::string faultText(const std::string& message);

}  // namespace nelto::settings_test
