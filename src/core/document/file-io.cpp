/*
 * Reads whole files, writes them crash-safely, and cuts or cleans file names. Every failure in
 * readFile and writeFileAtomic becomes an Error whose message starts with the path.
 * writeFileAtomic writes "<path>.partial", passes that path to the caller's sync step, and then
 * renames it over the target. The name helpers are pure string functions.
 */
#include "core/document/file-io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/document/error.h"

namespace tolva {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::error_code ec;
  // Folders get their own message; if the check itself fails, ec is ignored and the code goes on
  // to the open.
  if (fs::is_directory(path, ec)) throw Error(path + ": is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as failure, since reading to the end always sets eof.
  if (in.bad()) throw Error(path + ": read failed");
  return bytes;
}

void writeFileAtomic(const std::string& path, std::string_view bytes, const SyncStep& sync) {
  const fs::path target(path);
  fs::path temp = target;
  temp += ".partial";
  // Nothing but the temporary file is touched until the rename; any failure removes it.
  const auto fail = [&](const std::string& reason) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw Error(path + ": " + reason);
  };
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw Error(path + ": " + std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write error raised by the flush is caught
    // too.
    out.close();
    if (!out) fail("write failed (" + std::string(std::strerror(errno)) + ")");
  }
  try {
    // The sync runs on the temporary path, so the data is durable before the rename makes it
    // visible. Any exception from it is rethrown as Error once the temporary is removed.
    sync(temp.string());
  } catch (const std::exception& e) {
    fail(e.what());
  }
  std::error_code ec;
  // The error-code form lets a failed rename go through fail, which deletes the temporary.
  fs::rename(temp, target, ec);
  if (ec) fail(ec.message());
}

std::string fileName(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string fileStem(std::string_view name) {
  const auto dot = name.find_last_of('.');
  // A leading dot keeps names like ".config" whole; "a.b.c" gives "a.b".
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// "  My Map!! v2 " builds "_My_Map_v2_" and returns "My_Map_v2"; "!!!" returns "map". Non-ASCII
// bytes are replaced too.
std::string safeName(std::string_view name) {
  auto kept = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  };
  std::string out;
  for (size_t n = 0; n < name.size();) {
    if (kept(name[n])) {
      out += name[n++];
      continue;
    }
    out += '_';
    while (n < name.size() && !kept(name[n])) ++n;
  }
  const size_t first = out.find_first_not_of('_');
  if (first == std::string::npos) return "map";
  // An underscore is itself kept, so "a__b" keeps both underscores; only the ends are trimmed.
  return out.substr(first, out.find_last_not_of('_') - first + 1);
}

}  // namespace tolva
