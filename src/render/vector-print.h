// A fingerprint of everything a kept picture of vectors is drawn from. Markers and stamps are
// moved and renamed without the renderer being told, so a kept picture of them is named by what
// it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/document/doc.h"

namespace tolva::render {

class VectorPrint {
 public:
  VectorPrint& operator<<(double v) { return bytes(&v, sizeof v); }
  VectorPrint& operator<<(std::string_view t) { return bytes(t.data(), t.size()) << static_cast<double>(t.size()); }
  template <class T>
  VectorPrint& operator<<(const std::optional<T>& v) {
    if (v) *this << *v;
    return *this << static_cast<double>(v.has_value());
  }
  // Every field a stamp is drawn from, on any kind of map.
  VectorPrint& operator<<(const Stamp& s) {
    return *this << s.id << s.kind << s.x << s.y << s.scale << s.rot << s.size << s.w << s.h << s.b << s.face << s.crop
                 << s.town << static_cast<double>(s.open) << s.label << s.color << s.asset;
  }
  uint64_t value() const { return h_; }

 private:
  VectorPrint& bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    return *this;
  }
  uint64_t h_ = 1469598103934665603ull;
};

}  // namespace tolva::render
