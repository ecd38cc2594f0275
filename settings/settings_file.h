#pragma once
// The settings file on disk ("nelto.dat" unless the user names another): read once at start,
// replaced safely at exit.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace nelto {

// The file's name unless another is given, looked up in and created in the directory the program
// is given.
inline constexpr const char* kSettingsFileName = "nelto.dat";

// Messages of the faults the file system can raise for the settings file.
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathFileAccessError = "Path/File access error";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kDiskFull = "Disk full";

// Reads the ten values from dir/name at start. Each value read is stored into values; on a
// fault the values read before it are kept, the others keep what they held, and the Fault
// ("File not found", "Input past end of file", "Overflow", ... ) is thrown.
void loadSettings(std::array<float, 10>& values, const std::filesystem::path& dir,
                  const std::filesystem::path& name = kSettingsFileName);

// Stores the ten values into dir/name at exit, as one line. Throws Fault when they could
// not be stored; the old file is then exactly as it was.
void storeSettings(const std::array<float, 10>& values, const std::filesystem::path& dir,
                   const std::filesystem::path& name = kSettingsFileName);

// The one-line notice that tells the user the values were not stored, and why.
std::string notStoredNotice(std::string_view faultMessage);

// No file the program writes is longer than one line of ten numbers; a longer one is read only
// this far, as if it ended there, so that a huge file cannot hold up the start or fill memory.
inline constexpr std::size_t kSettingsReadLimit = std::size_t{1} << 20;

// The contents of dir/name, at most kSettingsReadLimit bytes. Throws Fault: "File not found"
// when it is missing, "Permission denied" while another process holds a write lock on it,
// "Path/File access error" when it cannot be read or is not a regular file.
std::string readSettingsFile(const std::filesystem::path& dir,
                             const std::filesystem::path& name = kSettingsFileName);

// The same for a settings file of any name and place: the contents of the file at path.
std::string readSettingsFileAt(const std::filesystem::path& path);

// Replaces dir/name (the file a symbolic link of that name points to) with bytes, so that
// on any failure the old file stays exactly as it was and nothing is left behind. An existing
// file keeps its permission bits. SIGINT, SIGTERM, SIGHUP and SIGQUIT wait until it is done;
// temporary files that killed stores left beside the file ("nelto.dat.new-" and digits, held by
// no running store; see temporaryNameStem) are removed. Throws Fault: "Path/File access error"
// when an existing file may not be written or cannot be replaced, "Permission denied" while
// another process holds a lock on it, "Disk full" when the file system or the user's quota has
// no room. Once the new file has replaced the old one the values count as stored, whatever
// closing it says.
void writeSettingsFile(const std::filesystem::path& dir, std::string_view bytes,
                       const std::filesystem::path& name = kSettingsFileName);

// The start of the names of the temporary files of a settings file named settingsName, in a
// directory whose names may have up to nameLimit bytes: the name and ".new-" (digits follow, at
// most nine). For a name too long for that, the name cut short and "~" with 16 hex digits of a
// hash of the whole name take its place, so that the temporary name fits, and still belongs to
// this settings file alone.
std::string temporaryNameStem(std::string_view settingsName, std::size_t nameLimit);

// Writes all of bytes to an open descriptor, retrying short writes; throws Fault as above.
void writeAllBytes(int fd, std::string_view bytes);

}  // namespace nelto
