#pragma once
// A fresh empty directory under the system's temporary directory, removed with everything in it
// when it goes out of scope.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace nelto::testing {

class ScratchDirectory {
  public:
    // Others may pass through it (not list or change it), so that a child that runs as another
    // user reaches the files it is given.
    explicit ScratchDirectory(const std::string& prefix = "nelto-test") {
        namespace fs = std::filesystem;
        std::string name = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name;
        fs::permissions(path_, fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    // Directories that a test made unwritable or unreadable are opened up first.
    ~ScratchDirectory() {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(path_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
            }
        }
        fs::remove_all(path_, error);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace nelto::testing
