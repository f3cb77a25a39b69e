/*
 * Shapes short lines of Latin text with HarfBuzz, feeding it the font tables of a QRawFont. The
 * constructor builds a HarfBuzz font scaled to the face's pixel size in 1/64 units, plus one
 * buffer that shape reuses. shape turns down lines with other characters, or lines where the face
 * lacks a glyph. It converts HarfBuzz advances and offsets into pixel positions along the
 * baseline.
 */
#include "art/line-shaper.h"

#include <hb.h>

#include <QByteArray>
#include <cmath>

namespace tolva::art {
namespace {

// Positions are asked of HarfBuzz in 1/64 pixel, as Qt's own shaping keeps them.
constexpr int SUBUNITS = 64;

// The characters a face shapes alone as QTextLayout would: printable Latin, no soft hyphen (which
// Qt hides) and no combining marks.
bool plainLatin(const QString& line) {
  for (const QChar c : line) {
    const char16_t u = c.unicode();
    // Rejects C0 and C1 controls, the soft hyphen, and anything above U+024F. That excludes
    // combining marks and surrogates.
    if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0x24f) return false;
  }
  return true;
}

hb_blob_t* faceTable(hb_face_t*, hb_tag_t tag, void* face) {
  // The tag's four bytes, from high to low, form a NUL-terminated table name.
  const char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                        static_cast<char>(tag), 0};
  // The copy lives on the heap and is owned by the blob, whose destroy callback deletes it.
  auto* data = new QByteArray(static_cast<const QRawFont*>(face)->fontTable(name));
  if (data->isEmpty()) {
    delete data;
    return nullptr;
  }
  return hb_blob_create(data->constData(), static_cast<unsigned>(data->size()), HB_MEMORY_MODE_READONLY, data,
                        [](void* d) { delete static_cast<QByteArray*>(d); });
}

}  // namespace

LineShaper::LineShaper(const QRawFont& face) : face_(face) {
  if (!face_.isValid()) return;
  // HarfBuzz owns its own QRawFont copy and deletes it when the face is destroyed.
  hb_face_t* hbFace = hb_face_create_for_tables(faceTable, new QRawFont(face_),
                                                [](void* f) { delete static_cast<QRawFont*>(f); });
  hb_face_set_upem(hbFace, static_cast<unsigned>(std::lround(face_.unitsPerEm())));
  font_ = hb_font_create(hbFace);
  // The font keeps its own reference, so the face can be released here.
  hb_face_destroy(hbFace);
  // A 12 px face gives a scale of 768, so every position comes back in 1/64 pixel.
  const int scale = static_cast<int>(std::lround(face_.pixelSize() * SUBUNITS));
  hb_font_set_scale(font_, scale, scale);
  buffer_ = hb_buffer_create();
}

LineShaper::~LineShaper() {
  hb_buffer_destroy(buffer_);
  hb_font_destroy(font_);
}

std::optional<ShapedLine> LineShaper::shape(const QString& line) {
  if (!font_ || !plainLatin(line)) return std::nullopt;
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(line.utf16()), static_cast<int>(line.size()), 0,
                      static_cast<int>(line.size()));
  hb_buffer_guess_segment_properties(buffer_);
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  // The line is the whole text, so both ends count as text boundaries.
  hb_buffer_set_flags(buffer_, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_shape(font_, buffer_, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
  ShapedLine out;
  out.glyphs.reserve(count);
  out.positions.reserve(count);
  long long pen = 0;
  for (unsigned i = 0; i < count; ++i) {
    // Glyph id 0 is the face's missing-glyph.
    if (info[i].codepoint == 0) return std::nullopt;  // a character the face lacks
    out.glyphs.push_back(info[i].codepoint);
    // HarfBuzz y grows upward, hence the negation. For example, pen 640 plus x_offset 32 gives 672
    // / 64 = 10.5 px.
    out.positions.emplace_back(double(pen + pos[i].x_offset) / SUBUNITS, -double(pos[i].y_offset) / SUBUNITS);
    pen += pos[i].x_advance;
  }
  out.width = double(pen) / SUBUNITS;
  return out;
}

}  // namespace tolva::art
