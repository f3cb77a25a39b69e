// Files that survive a power cut: written beside the target, flushed to the disk with their folder
// entry, then renamed over the target. The only place that asks the operating system to sync.
#pragma once

#include <string>
#include <string_view>

namespace tolva::platform {

// Flushes a closed file's bytes to the disk and, on POSIX, the folder entry that names it;
// raises Error with the reason when the system refuses.
void syncToDisk(const std::string& path);

// writeFileAtomic with syncToDisk before the rename: after a crash the target holds either the
// old bytes or the new ones, never a mix or nothing. Raises Error and keeps the old file on failure.
void writeFileDurably(const std::string& path, std::string_view bytes);

}  // namespace tolva::platform
