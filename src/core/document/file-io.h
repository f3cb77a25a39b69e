// Reading and writing whole files by path.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolva {

// All bytes of a file; raises Error naming the path when it cannot be read.
std::string readFile(const std::string& path);

// Makes a closed file's bytes durable; raises Error when it cannot. The system call lives above the
// core (platform::syncToDisk), which hands it in.
using SyncStep = std::function<void(const std::string& path)>;

// Writes beside the target, syncs that file with `sync` and renames it over the target, so a crash
// or a full disk never leaves a half-written file; raises Error with the reason and leaves the
// target untouched on failure.
void writeFileAtomic(const std::string& path, std::string_view bytes, const SyncStep& sync);

// The last component of a path (after the last forward or backward slash).
std::string fileName(std::string_view path);

// A file name without its last extension ("map.v2.png" -> "map.v2").
std::string fileStem(std::string_view name);

// A name safe in any file system: every run of characters other than ASCII letters, digits, "_"
// and "-" becomes one "_", leading and trailing "_" go; "map" when nothing is left.
std::string safeName(std::string_view name);

}  // namespace tolva
