#include "art/canvas-text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "art/css/font-aliases.h"
#include "art/line-shaper.h"

namespace tolva::art {
namespace {

// Glyphs are shaped at this pixel size and scaled: unhinted outlines scale exactly, and one
// QFont serves every size of a face.
constexpr int REFERENCE_PX = 128;
// Resolved fonts kept per thread before the cache starts afresh.
constexpr size_t FONT_CACHE_LIMIT = 512;
// Laid-out lines kept per font before its cache of lines starts afresh.
constexpr qsizetype RUN_CACHE_LIMIT = 2048;
// Bytes of glyph masks kept per font before its cache of masks starts afresh: thousands of
// label-sized glyphs, or a few hundred large ones.
constexpr size_t MASK_CACHE_BYTES = size_t{4} << 20;

struct GenericFamily {
  std::string_view name;
  QFont::StyleHint hint;
};

constexpr GenericFamily GENERIC_HINTS[] = {
    {"serif", QFont::Serif},         {"ui-serif", QFont::Serif},         {"math", QFont::Serif},
    {"fangsong", QFont::Serif},      {"sans-serif", QFont::SansSerif},   {"ui-sans-serif", QFont::SansSerif},
    {"ui-rounded", QFont::SansSerif}, {"emoji", QFont::SansSerif},       {"system-ui", QFont::System},
    {"monospace", QFont::Monospace}, {"ui-monospace", QFont::Monospace}, {"cursive", QFont::Cursive},
    {"fantasy", QFont::Fantasy},
};

struct FontCache {
  std::map<std::string, QString> generics;
  std::map<std::string, std::shared_ptr<const ResolvedFont>> fonts;
};

FontCache& cache() {
  thread_local FontCache c;
  return c;
}

// Whether the face itself is installed, not a fontconfig substitute answering to its name.
bool installedFace(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

// The open face standing for a family, when that face is installed.
std::optional<QString> installedAlias(std::string_view family) {
  const auto alias = familyAlias(family);
  if (!alias) return std::nullopt;
  const QString face = QString::fromUtf8(alias->data(), static_cast<qsizetype>(alias->size()));
  return installedFace(face) ? std::optional(face) : std::nullopt;
}

// A named family as installed here: itself, else the open face standing for it.
QString installedNamed(const std::string& name) {
  const QString family = QString::fromStdString(name);
  if (installedFace(family)) return family;
  return installedAlias(name).value_or(family);
}

// The installed face a generic family stands for on this machine.
QString installedGeneric(const std::string& generic) {
  auto& known = cache().generics;
  if (auto it = known.find(generic); it != known.end()) return it->second;
  QString family;
  if (const auto alias = installedAlias(generic)) {
    family = *alias;
  } else if (generic == "system-ui") {
    family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  } else {
    QFont probe(QString::fromStdString(generic));
    for (const auto& g : GENERIC_HINTS)
      if (g.name == generic) probe.setStyleHint(g.hint);
    family = QFontInfo(probe).family();
  }
  return known[generic] = family;
}

QStringList installedFamilies(const std::vector<FontFamily>& families) {
  QStringList out;
  for (const auto& f : families) {
    const QString name = f.generic ? installedGeneric(f.name) : installedNamed(f.name);
    if (!out.contains(name, Qt::CaseInsensitive) && QFontDatabase::hasFamily(name)) out << name;
  }
  // No family of the list exists: the default face, as a browser uses its standard font.
  if (out.isEmpty()) out << installedGeneric("serif");
  return out;
}

std::string cacheKey(const FontRequest& s) {
  std::string key = std::to_string(s.sizePx) + '/' + std::to_string(s.weight) + '/' + std::to_string(s.stretch) +
                    (s.italic ? "i" : "") + (s.smallCaps ? "c" : "");
  for (const auto& f : s.families) key += (f.generic ? "|g:" : "|") + f.name;
  return key;
}

QString canvasText(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v') c = u' ';
  return out;
}

}  // namespace

struct GlyphMaskKey {
  uint32_t face, index;
  int subX, subY;
  double scale;
  GlyphStroke stroke;
  bool operator==(const GlyphMaskKey&) const = default;
};

struct GlyphMaskHash {
  size_t operator()(const GlyphMaskKey& k) const {
    const size_t h = (size_t{k.face} << 40) ^ (size_t{k.index} << 8) ^ static_cast<size_t>(k.subX * 16 + k.subY);
    const size_t stroke = std::hash<double>{}(k.stroke.width) ^ (static_cast<size_t>(k.stroke.join) << 4);
    return h ^ (std::hash<double>{}(k.scale) * 0x9e3779b97f4a7c15ull) ^ (stroke * 0xc2b2ae3d27d4eb4full);
  }
};

struct TextCache {
  QHash<QString, TextRun> runs;
  // Outlines at the reference size by glyph, for each face the lines were shaped with (the font
  // and its fallbacks); a glyph's face is its index here.
  std::vector<std::pair<QRawFont, QHash<quint32, QPainterPath>>> outlines;
  std::unordered_map<GlyphMaskKey, GlyphMask, GlyphMaskHash> masks;
  size_t maskBytes = 0;
  CoverageMask scratch;
  // Plain lines in the font's own face skip QTextLayout; made on first use.
  std::unique_ptr<LineShaper> shaper;

  uint32_t faceOf(const QRawFont& face) {
    for (size_t i = 0; i < outlines.size(); ++i)
      if (outlines[i].first == face) return static_cast<uint32_t>(i);
    outlines.emplace_back(face, QHash<quint32, QPainterPath>{});
    return static_cast<uint32_t>(outlines.size() - 1);
  }
};

namespace {

// Adds n glyphs of `face` at positions lowered by `baseline` to the line, reading each glyph's
// outline from the face once; glyphs without an outline (spaces) are left out.
void addGlyphs(TextCache& cache, TextRun& out, const QRawFont& face, const quint32* indexes, const QPointF* positions,
               size_t n, double baseline) {
  const uint32_t faceIndex = cache.faceOf(face);
  auto& glyphs = cache.outlines[faceIndex].second;
  for (size_t i = 0; i < n; ++i) {
    auto it = glyphs.find(indexes[i]);
    if (it == glyphs.end()) it = glyphs.insert(indexes[i], face.pathForGlyph(indexes[i]));
    if (!it->isEmpty()) out.glyphs.push_back({faceIndex, indexes[i], QPointF(positions[i].x(), positions[i].y() - baseline)});
  }
}

// One line at the reference size, baseline at y = 0, shaped as QPainterPath::addText shapes it
// (design metrics, the font's fallbacks, kerning); its width is the font metrics' advance.
TextRun shapeLine(TextCache& cache, const QFont& font, const QString& line) {
  TextRun out;
  if (!cache.shaper) cache.shaper = std::make_unique<LineShaper>(QRawFont::fromFont(font));
  if (const auto shaped = cache.shaper->shape(line)) {
    out.width = shaped->width;
    addGlyphs(cache, out, cache.shaper->face(), shaped->glyphs.data(), shaped->positions.data(), shaped->glyphs.size(), 0);
    return out;
  }
  QTextLayout layout(line, font);
  QTextOption option = layout.textOption();
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine textLine = layout.createLine();
  layout.endLayout();
  if (!textLine.isValid()) return out;
  out.width = textLine.horizontalAdvance();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    addGlyphs(cache, out, run.rawFont(), indexes.data(), positions.data(), static_cast<size_t>(indexes.size()),
              textLine.ascent());
  }
  return out;
}

}  // namespace

std::shared_ptr<const ResolvedFont> resolveFont(const FontRequest& request) {
  auto& fonts = cache().fonts;
  const std::string key = cacheKey(request);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (fonts.size() >= FONT_CACHE_LIMIT) fonts.clear();
  auto r = std::make_shared<ResolvedFont>();
  QFont& f = r->font;
  f.setFamilies(installedFamilies(request.families));
  f.setPixelSize(REFERENCE_PX);
  f.setWeight(static_cast<QFont::Weight>(request.weight));
  f.setItalic(request.italic);
  f.setStretch(request.stretch);
  if (request.smallCaps) f.setCapitalization(QFont::SmallCaps);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  r->scale = request.sizePx / REFERENCE_PX;
  const QFontMetricsF m(f);
  r->ascent = m.ascent() * r->scale;
  r->descent = m.descent() * r->scale;
  r->cache = std::make_shared<TextCache>();
  return fonts[key] = r;
}

namespace {

// Font caches are per thread and start afresh on a reset: each gets a token no other has had.
uint64_t nextGeneration() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

uint64_t& generation() {
  thread_local uint64_t g = nextGeneration();
  return g;
}

}  // namespace

void resetFontCache() {
  cache() = FontCache{};
  generation() = nextGeneration();
}

uint64_t fontCacheGeneration() { return generation(); }

const TextRun& layoutText(const ResolvedFont& font, const QString& text) {
  const QString line = canvasText(text);
  TextCache& cache = *font.cache;
  if (auto it = cache.runs.constFind(line); it != cache.runs.constEnd()) return *it;
  TextRun run = shapeLine(cache, font.font, line);
  run.width *= font.scale;
  if (cache.runs.size() >= RUN_CACHE_LIMIT) cache.runs.clear();
  return *cache.runs.insert(line, std::move(run));
}

const QPainterPath& textOutline(const ResolvedFont& font, const TextRun& run) {
  if (!run.outline) {
    QPainterPath out;
    for (const LineGlyph& g : run.glyphs) out.addPath(font.cache->outlines[g.face].second.value(g.index).translated(g.at));
    run.outline = QTransform::fromScale(font.scale, font.scale).map(out);
  }
  return *run.outline;
}

std::vector<PlacedMask> lineMasks(const ResolvedFont& font, const TextRun& run, QPointF origin, double scale,
                                  const GlyphStroke& stroke) {
  TextCache& cache = *font.cache;
  if (cache.maskBytes >= MASK_CACHE_BYTES) {
    cache.masks.clear();
    cache.maskBytes = 0;
  }
  const double k = scale * font.scale;
  std::vector<PlacedMask> out;
  out.reserve(run.glyphs.size());
  for (const LineGlyph& g : run.glyphs) {
    // The glyph's origin, rounded to the nearest sub-pixel step, as whole pixels and steps.
    const auto step = [](double v) { return static_cast<long long>(std::floor(v * GLYPH_SUBPIXELS + 0.5)); };
    const long long sx = step(origin.x() + k * g.at.x()), sy = step(origin.y() + k * g.at.y());
    const int px = static_cast<int>(std::floor(double(sx) / GLYPH_SUBPIXELS));
    const int py = static_cast<int>(std::floor(double(sy) / GLYPH_SUBPIXELS));
    const GlyphMaskKey key{g.face, g.index, static_cast<int>(sx - px * GLYPH_SUBPIXELS),
                           static_cast<int>(sy - py * GLYPH_SUBPIXELS), k, stroke};
    auto it = cache.masks.find(key);
    if (it == cache.masks.end()) {
      it = cache.masks.emplace(key, rasterizeGlyph(cache.scratch, cache.outlines[g.face].second.value(g.index), k,
                                                   stroke, key.subX, key.subY))
               .first;
      cache.maskBytes += it->second.coverage.size() + sizeof(GlyphMask);
    }
    out.push_back({&it->second, QPoint(px, py)});
  }
  return out;
}

}  // namespace tolva::art
