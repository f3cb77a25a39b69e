// Lines of plain Latin text shaped with HarfBuzz straight from a face's tables. QTextLayout shapes
// with the same engine, but itemizing, line breaking and handing glyph runs out cost it several
// times the shaping itself for a label-sized line; lines this shaper declines still go to it.
#pragma once

#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct hb_font_t;
struct hb_buffer_t;

namespace tolva::art {

struct ShapedLine {
  std::vector<uint32_t> glyphs;
  std::vector<QPointF> positions;  // pixels at the face's size, y = 0 on the baseline
  double width = 0;                // the advance of the whole line
};

class LineShaper {
 public:
  // `face` at the pixel size the positions are wanted in.
  explicit LineShaper(const QRawFont& face);
  ~LineShaper();
  LineShaper(const LineShaper&) = delete;
  LineShaper& operator=(const LineShaper&) = delete;

  const QRawFont& face() const { return face_; }
  // The line shaped by the face alone, or nothing when it holds a character beyond Latin or one
  // the face lacks (a fallback face or another script's shaping is needed then).
  std::optional<ShapedLine> shape(const QString& line);

 private:
  QRawFont face_;
  hb_font_t* font_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
};

}  // namespace tolva::art
