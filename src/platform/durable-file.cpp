/*
 * Implements the sync step behind durable writes. On Windows it flushes the file's buffers through
 * a fresh handle. On POSIX it fsyncs the file and then its parent folder, so the folder entry
 * naming the file also reaches the disk. writeFileDurably hands syncToDisk to writeFileAtomic as
 * its sync callback.
 */
#include "platform/durable-file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/document/error.h"
#include "core/document/file-io.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tolva::platform {

namespace {

#ifdef _WIN32

std::string lastError() { return "error " + std::to_string(GetLastError()); }

void syncFile(const std::filesystem::path& path) {
  // The handle is opened with write access because FlushFileBuffers requires a handle that has
  // write rights.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw Error("cannot open to sync (" + lastError() + ")");
  const bool flushed = FlushFileBuffers(file);
  // The error text is taken before CloseHandle, which could overwrite the thread's last error.
  const std::string reason = flushed ? std::string() : lastError();
  CloseHandle(file);
  if (!flushed) throw Error("sync failed (" + reason + ")");
}

#else

// fsync of a file or a folder opened read-only, which POSIX allows for both.
void syncPath(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | flags);
  if (fd < 0) throw Error(std::string("cannot open to sync (") + std::strerror(errno) + ")");
  int result;
  // fsync is retried for as long as a signal interrupts it with EINTR.
  do result = ::fsync(fd);
  while (result != 0 && errno == EINTR);
  // errno is saved before close, which may change it.
  const int failure = result != 0 ? errno : 0;
  ::close(fd);
  // Some file systems cannot sync a folder; the file itself is what must reach the disk.
  if (failure && !(flags & O_DIRECTORY && (failure == EINVAL || failure == ENOTSUP)))
    throw Error(std::string("sync failed (") + std::strerror(failure) + ")");
}

#endif

}  // namespace

void syncToDisk(const std::string& path) {
  const std::filesystem::path file(path);
#ifdef _WIN32
  syncFile(file);
#else
  syncPath(file, 0);
  // A bare file name has no parent path, so the current folder holds its entry.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  syncPath(folder, O_DIRECTORY);
#endif
}

void writeFileDurably(const std::string& path, std::string_view bytes) { writeFileAtomic(path, bytes, syncToDisk); }

}  // namespace tolva::platform
