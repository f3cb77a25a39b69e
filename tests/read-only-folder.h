// A folder nothing may be written into, for the tests of failed writes. Read and execute rights
// only; for a user whom rights do not stop (root), also the file system's immutable flag where it
// has one. Writable again when the fixture goes.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace tolva::test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
  }
  ~ReadOnlyFolder() { unlock(); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Takes write rights away; false when this user can still create a file in it.
  bool lock() {
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (!writable()) return true;
    setImmutable(true);
    return !writable();
  }

  void unlock() {
    namespace fs = std::filesystem;
    setImmutable(false);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

 private:
  bool writable() const {
    const std::filesystem::path probe = dir_ / ".probe";
    const bool made = static_cast<bool>(std::ofstream(probe));
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return made;
  }

  void setImmutable([[maybe_unused]] bool on) {
#ifdef __linux__
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
#endif
  }

  std::filesystem::path dir_;
};

}  // namespace tolva::test
