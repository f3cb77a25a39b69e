// canvas-replay SCENE.json -o OUT.png [--diff OTHER.png]
//
// Draws a scene of canvas 2D operations with the drawing context and writes it as a PNG, so our
// drawing can be held against any other canvas implementation. A scene is
//   {"width": W, "height": H, "ops": [[name, args...], ...], "expect": [...]}
// where each op names a canvas method (with its arguments) or property (with its value). Styles
// that are objects are made and used by id:
//   ["createLinearGradient", id, x0, y0, x1, y1], ["createRadialGradient", id, x0, y0, r0, x1, y1, r1],
//   ["addColorStop", id, t, colour], ["createPattern", id, SCENE, repetition],
//   ["setPatternTransform", id, a, b, c, d, e, f], ["fillStyle", {"gradient": id}],
//   ["strokeStyle", {"pattern": id}], ["path2d", id, [[pathCommand, args...], ...]],
//   ["fillPath2D", id, fillRule], ["strokePath2D", id], ["clipPath2D", id, fillRule]
// and drawImage takes an inline SCENE as its image. Optional "expect" probes,
//   {"at": [x, y], "rgba": [r, g, b, a], "tolerance": t},
// are checked against the result (getImageData values); a failed probe makes the exit status 1.
// With --diff, the per-pixel difference to another PNG of the same size is reported.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "art/canvas.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolva::art {
namespace {

using nlohmann::json;

// The most bytes a stored deflate block holds.
constexpr size_t STORED_BLOCK = 65535;

// Reads a scene's JSON. nlohmann's parser takes some 4000 instructions per number (a stream read a
// character at a time, then strtod), more than drawing a scene of long paths costs, and scenes
// are timed by the whole run; numbers here are read by from_chars, as exactly.
class SceneReader {
 public:
  explicit SceneReader(std::string_view text) : text_(text) {}

  // Reads a scene object, handing each element of its "ops" to op(membersSoFar, operation, index)
  // as soon as it is read, not keeping them: what a scene of many operations costs to read then
  // stays small next to what it costs to draw. Returns the other members.
  template <class Op>
  json scene(Op&& op) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != '{') fail("expected a scene object");
    ++at_;
    json members = json::object();
    if (!take('}')) {
      do {
        std::string name = key();
        if (name == "ops") operations(members, op);
        else members[std::move(name)] = value();
      } while (take(','));
      if (!take('}')) fail("expected , or }");
    }
    skipSpace();
    if (at_ != text_.size()) fail("text after the scene");
    return members;
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string("scene JSON: ") + what + " at byte " + std::to_string(at_));
  }
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool take(char c) {
    skipSpace();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool takeWord(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  json value() {
    skipSpace();
    if (at_ >= text_.size()) fail("unexpected end");
    const char c = text_[at_];
    if (c == '[') return array();
    if (c == '{') return object();
    if (c == '"') return string();
    if (takeWord("true")) return true;
    if (takeWord("false")) return false;
    if (takeWord("null")) return nullptr;
    return number();
  }

  json array() {
    // Most arrays are an operation and its few arguments: room for them from the start.
    json::array_t items;
    items.reserve(4);
    arrayInto(items);
    return json(std::move(items));
  }

  // Reads the array at the reader into `items`, which it clears first.
  void arrayInto(json::array_t& items) {
    ++at_;
    items.clear();
    if (take(']')) return;
    do items.push_back(value());
    while (take(','));
    if (!take(']')) fail("expected , or ]");
  }

  json object() {
    ++at_;
    json out = json::object();
    if (take('}')) return out;
    do {
      std::string name = key();
      out[std::move(name)] = value();
    } while (take(','));
    if (!take('}')) fail("expected , or }");
    return out;
  }

  // An object's key and the colon after it.
  std::string key() {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != '"') fail("expected a key");
    std::string name = string();
    if (!take(':')) fail("expected :");
    return name;
  }

  template <class Op>
  void operations(const json& members, Op& op) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != '[') fail("expected the array of ops");
    ++at_;
    if (take(']')) return;
    size_t index = 0;
    // One array is kept for every operation, so reading one allocates only for long strings.
    json current = json::array();
    do {
      skipSpace();
      if (at_ < text_.size() && text_[at_] == '[') {
        if (!current.is_array()) current = json::array();
        arrayInto(current.get_ref<json::array_t&>());
      } else {
        current = value();
      }
      op(members, current, index++);
    } while (take(','));
    if (!take(']')) fail("expected , or ]");
  }

  std::string string() {
    const size_t start = at_++;
    size_t end = at_;
    while (end < text_.size() && text_[end] != '"' && text_[end] != '\\') ++end;
    if (end == text_.size()) fail("unterminated string");
    if (text_[end] == '"') {
      at_ = end + 1;
      return std::string(text_.substr(start + 1, end - start - 1));
    }
    // Escapes are rare in scenes: hand the whole string to nlohmann.
    size_t close = end;
    while (close < text_.size() && text_[close] != '"') close += text_[close] == '\\' ? 2 : 1;
    if (close >= text_.size()) fail("unterminated string");
    at_ = close + 1;
    return json::parse(text_.substr(start, close + 1 - start)).get<std::string>();
  }

  json number() {
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    // JSON's integers are read as integers, as nlohmann reads them, so get<int>() keeps working.
    const char* p = first + (first < last && *first == '-');
    while (p < last && *p >= '0' && *p <= '9') ++p;
    const bool integral = p > first && (p == last || (*p != '.' && *p != 'e' && *p != 'E'));
    if (integral) {
      long long i = 0;
      if (const auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == p) {
        at_ = static_cast<size_t>(p - text_.data());
        return i;
      }
    }
    double d = 0;
    const auto r = std::from_chars(first, last, d);
    if (r.ec != std::errc() || r.ptr == first) fail("expected a value");
    at_ = static_cast<size_t>(r.ptr - text_.data());
    return d;
  }

  std::string_view text_;
  size_t at_ = 0;
};

Canvas2D render(const json& scene);

// Objects a scene makes and refers to by id.
struct Objects {
  std::map<std::string, std::shared_ptr<CanvasGradient>> gradients;
  std::map<std::string, std::shared_ptr<CanvasPattern>> patterns;
  std::map<std::string, Path2D> paths;
};

double num(const json& op, size_t i) { return op.at(i).get<double>(); }
std::string str(const json& op, size_t i) { return op.at(i).get<std::string>(); }
std::string idOf(const json& op) { return op.at(1).is_string() ? str(op, 1) : op.at(1).dump(); }

// The path commands, for the context's current path and for Path2D objects alike.
template <class Path>
const std::map<std::string, std::function<void(Path&, const json&)>>& pathCommands() {
  static const std::map<std::string, std::function<void(Path&, const json&)>> table{
      {"moveTo", [](Path& c, const json& op) { c.moveTo(num(op, 1), num(op, 2)); }},
      {"lineTo", [](Path& c, const json& op) { c.lineTo(num(op, 1), num(op, 2)); }},
      {"closePath", [](Path& c, const json&) { c.closePath(); }},
      {"rect",
       [](Path& c, const json& op) { c.rect(num(op, 1), num(op, 2), num(op, 3), num(op, 4)); }},
      {"roundRect",
       [](Path& c, const json& op) {
         const json& radii = op.size() > 5 ? op.at(5) : json(0);
         if (radii.is_array()) c.roundRect(num(op, 1), num(op, 2), num(op, 3), num(op, 4), radii.get<std::vector<double>>());
         else c.roundRect(num(op, 1), num(op, 2), num(op, 3), num(op, 4), radii.get<double>());
       }},
      {"arc",
       [](Path& c, const json& op) {
         c.arc(num(op, 1), num(op, 2), num(op, 3), num(op, 4), num(op, 5), op.size() > 6 && op[6].get<bool>());
       }},
      {"arcTo",
       [](Path& c, const json& op) {
         c.arcTo(num(op, 1), num(op, 2), num(op, 3), num(op, 4), num(op, 5));
       }},
      {"ellipse",
       [](Path& c, const json& op) {
         c.ellipse(num(op, 1), num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6), num(op, 7),
                   op.size() > 8 && op[8].get<bool>());
       }},
      {"quadraticCurveTo",
       [](Path& c, const json& op) {
         c.quadraticCurveTo(num(op, 1), num(op, 2), num(op, 3), num(op, 4));
       }},
      {"bezierCurveTo",
       [](Path& c, const json& op) {
         c.bezierCurveTo(num(op, 1), num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6));
       }},
  };
  return table;
}

void setStyle(Canvas2D& c, Objects& o, const json& value, bool fill) {
  if (value.is_string()) {
    fill ? c.setFillStyle(value.get<std::string>()) : c.setStrokeStyle(value.get<std::string>());
  } else if (value.contains("gradient")) {
    const auto& g = o.gradients.at(value["gradient"].is_string() ? value["gradient"].get<std::string>()
                                                                 : value["gradient"].dump());
    fill ? c.setFillStyle(g) : c.setStrokeStyle(g);
  } else if (value.contains("pattern")) {
    const auto& p = o.patterns.at(value["pattern"].is_string() ? value["pattern"].get<std::string>()
                                                               : value["pattern"].dump());
    fill ? c.setFillStyle(p) : c.setStrokeStyle(p);
  } else {
    throw std::runtime_error("unknown style " + value.dump());
  }
}

void drawImageOp(Canvas2D& c, const json& op) {
  const Canvas2D image = render(op.at(1));
  switch (op.size()) {
    case 4: c.drawImage(image, num(op, 2), num(op, 3)); break;
    case 6: c.drawImage(image, num(op, 2), num(op, 3), num(op, 4), num(op, 5)); break;
    case 10:
      c.drawImage(image, num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6), num(op, 7), num(op, 8),
                  num(op, 9));
      break;
    default: throw std::runtime_error("drawImage takes 2, 4 or 8 numbers");
  }
}

using Handler = std::function<void(Canvas2D&, Objects&, const json&)>;

const std::unordered_map<std::string, Handler>& handlers() {
  static const std::unordered_map<std::string, Handler> table = [] {
    std::unordered_map<std::string, Handler> t = {
        // properties
        {"fillStyle", [](Canvas2D& c, Objects& o, const json& op) { setStyle(c, o, op.at(1), true); }},
        {"strokeStyle", [](Canvas2D& c, Objects& o, const json& op) { setStyle(c, o, op.at(1), false); }},
        {"globalAlpha", [](Canvas2D& c, Objects&, const json& op) { c.setGlobalAlpha(num(op, 1)); }},
        {"globalCompositeOperation",
         [](Canvas2D& c, Objects&, const json& op) { c.setGlobalCompositeOperation(str(op, 1)); }},
        {"lineWidth", [](Canvas2D& c, Objects&, const json& op) { c.setLineWidth(num(op, 1)); }},
        {"lineCap", [](Canvas2D& c, Objects&, const json& op) { c.setLineCap(str(op, 1)); }},
        {"lineJoin", [](Canvas2D& c, Objects&, const json& op) { c.setLineJoin(str(op, 1)); }},
        {"miterLimit", [](Canvas2D& c, Objects&, const json& op) { c.setMiterLimit(num(op, 1)); }},
        {"lineDashOffset", [](Canvas2D& c, Objects&, const json& op) { c.setLineDashOffset(num(op, 1)); }},
        {"font", [](Canvas2D& c, Objects&, const json& op) { c.setFont(str(op, 1)); }},
        {"textAlign", [](Canvas2D& c, Objects&, const json& op) { c.setTextAlign(str(op, 1)); }},
        {"textBaseline", [](Canvas2D& c, Objects&, const json& op) { c.setTextBaseline(str(op, 1)); }},
        {"shadowColor", [](Canvas2D& c, Objects&, const json& op) { c.setShadowColor(str(op, 1)); }},
        {"shadowBlur", [](Canvas2D& c, Objects&, const json& op) { c.setShadowBlur(num(op, 1)); }},
        {"shadowOffsetX", [](Canvas2D& c, Objects&, const json& op) { c.setShadowOffsetX(num(op, 1)); }},
        {"shadowOffsetY", [](Canvas2D& c, Objects&, const json& op) { c.setShadowOffsetY(num(op, 1)); }},
        {"filter", [](Canvas2D& c, Objects&, const json& op) { c.setFilter(str(op, 1)); }},
        {"imageSmoothingEnabled",
         [](Canvas2D& c, Objects&, const json& op) { c.setImageSmoothingEnabled(op.at(1).get<bool>()); }},
        {"imageSmoothingQuality",
         [](Canvas2D& c, Objects&, const json& op) { c.setImageSmoothingQuality(str(op, 1)); }},
        // state and transform
        {"save", [](Canvas2D& c, Objects&, const json&) { c.save(); }},
        {"restore", [](Canvas2D& c, Objects&, const json&) { c.restore(); }},
        {"reset", [](Canvas2D& c, Objects&, const json&) { c.reset(); }},
        {"setTransform",
         [](Canvas2D& c, Objects&, const json& op) {
           c.setTransform(num(op, 1), num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6));
         }},
        {"transform",
         [](Canvas2D& c, Objects&, const json& op) {
           c.transform(num(op, 1), num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6));
         }},
        {"translate", [](Canvas2D& c, Objects&, const json& op) { c.translate(num(op, 1), num(op, 2)); }},
        {"rotate", [](Canvas2D& c, Objects&, const json& op) { c.rotate(num(op, 1)); }},
        {"scale", [](Canvas2D& c, Objects&, const json& op) { c.scale(num(op, 1), num(op, 2)); }},
        {"resetTransform", [](Canvas2D& c, Objects&, const json&) { c.resetTransform(); }},
        {"setLineDash",
         [](Canvas2D& c, Objects&, const json& op) { c.setLineDash(op.at(1).get<std::vector<double>>()); }},
        // paths
        {"beginPath", [](Canvas2D& c, Objects&, const json&) { c.beginPath(); }},
        {"path2d",
         [](Canvas2D&, Objects& o, const json& op) {
           Path2D& path = o.paths[idOf(op)] = Path2D{};
           for (const json& command : op.at(2))
             pathCommands<Path2D>().at(command.at(0).get<std::string>())(path, command);
         }},
        {"fillPath2D",
         [](Canvas2D& c, Objects& o, const json& op) {
           c.fill(o.paths.at(idOf(op)), op.size() > 2 ? str(op, 2) : "nonzero");
         }},
        {"strokePath2D", [](Canvas2D& c, Objects& o, const json& op) { c.stroke(o.paths.at(idOf(op))); }},
        {"clipPath2D",
         [](Canvas2D& c, Objects& o, const json& op) {
           c.clip(o.paths.at(idOf(op)), op.size() > 2 ? str(op, 2) : "nonzero");
         }},
        {"fill", [](Canvas2D& c, Objects&, const json& op) { c.fill(op.size() > 1 ? str(op, 1) : "nonzero"); }},
        {"stroke", [](Canvas2D& c, Objects&, const json&) { c.stroke(); }},
        {"clip", [](Canvas2D& c, Objects&, const json& op) { c.clip(op.size() > 1 ? str(op, 1) : "nonzero"); }},
        {"fillRect",
         [](Canvas2D& c, Objects&, const json& op) { c.fillRect(num(op, 1), num(op, 2), num(op, 3), num(op, 4)); }},
        {"strokeRect",
         [](Canvas2D& c, Objects&, const json& op) { c.strokeRect(num(op, 1), num(op, 2), num(op, 3), num(op, 4)); }},
        {"clearRect",
         [](Canvas2D& c, Objects&, const json& op) { c.clearRect(num(op, 1), num(op, 2), num(op, 3), num(op, 4)); }},
        // text and images
        {"fillText",
         [](Canvas2D& c, Objects&, const json& op) {
           c.fillText(str(op, 1), num(op, 2), num(op, 3), op.size() > 4 ? std::optional(num(op, 4)) : std::nullopt);
         }},
        {"strokeText",
         [](Canvas2D& c, Objects&, const json& op) {
           c.strokeText(str(op, 1), num(op, 2), num(op, 3), op.size() > 4 ? std::optional(num(op, 4)) : std::nullopt);
         }},
        {"drawImage", [](Canvas2D& c, Objects&, const json& op) { drawImageOp(c, op); }},
        // style objects
        {"createLinearGradient",
         [](Canvas2D& c, Objects& o, const json& op) {
           o.gradients[idOf(op)] = c.createLinearGradient(num(op, 2), num(op, 3), num(op, 4), num(op, 5));
         }},
        {"createRadialGradient",
         [](Canvas2D& c, Objects& o, const json& op) {
           auto g = c.createRadialGradient(num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6), num(op, 7));
           if (!g) throw std::runtime_error("negative radius");
           o.gradients[idOf(op)] = g;
         }},
        {"addColorStop",
         [](Canvas2D&, Objects& o, const json& op) { o.gradients.at(idOf(op))->addColorStop(num(op, 2), str(op, 3)); }},
        {"createPattern",
         [](Canvas2D& c, Objects& o, const json& op) {
           auto p = c.createPattern(render(op.at(2)), op.size() > 3 ? str(op, 3) : "repeat");
           if (!p) throw std::runtime_error("invalid pattern");
           o.patterns[idOf(op)] = p;
         }},
        {"setPatternTransform",
         [](Canvas2D&, Objects& o, const json& op) {
           o.patterns.at(idOf(op))->setTransform(
               QTransform(num(op, 2), num(op, 3), num(op, 4), num(op, 5), num(op, 6), num(op, 7)));
         }},
    };
    for (const auto& [name, command] : pathCommands<Canvas2D>())
      t.emplace(name, [command](Canvas2D& c, Objects&, const json& op) { command(c, op); });
    return t;
  }();
  return table;
}

void runOp(Canvas2D& c, Objects& objects, const json& op, size_t index) {
  const std::string& name = op.at(0).get_ref<const std::string&>();
  const auto it = handlers().find(name);
  if (it == handlers().end()) throw std::runtime_error("op " + std::to_string(index) + ": unknown \"" + name + "\"");
  try {
    it->second(c, objects, op);
  } catch (const std::exception& e) {
    throw std::runtime_error("op " + std::to_string(index) + " " + op.dump() + ": " + e.what());
  }
}

Canvas2D blankCanvas(const json& scene) {
  if (!scene.contains("width") || !scene.contains("height"))
    throw std::runtime_error("a scene gives its width and height before its ops");
  return Canvas2D(scene.at("width").get<int>(), scene.at("height").get<int>());
}

Canvas2D render(const json& scene) {
  Canvas2D c = blankCanvas(scene);
  Objects objects;
  const json& ops = scene.at("ops");
  for (size_t i = 0; i < ops.size(); ++i) runOp(c, objects, ops[i], i);
  return c;
}

// Draws a scene as it is read; `members` gets its members other than the ops.
Canvas2D replay(std::string_view text, json& members) {
  std::optional<Canvas2D> canvas;
  Objects objects;
  members = SceneReader{text}.scene([&](const json& membersSoFar, const json& op, size_t index) {
    if (!canvas) canvas.emplace(blankCanvas(membersSoFar));
    runOp(*canvas, objects, op, index);
  });
  if (!canvas) canvas.emplace(blankCanvas(members));
  return std::move(*canvas);
}

// The canvas's pixels as getImageData gives them, viewed as an RGBA image without a copy.
QImage rgbaView(const ImageData& d) {
  return QImage(d.data.data(), d.width, d.height, d.width * 4, QImage::Format_RGBA8888);
}

int checkExpectations(const json& scene, const Canvas2D& c) {
  int failed = 0;
  for (const json& e : scene.value("expect", json::array())) {
    const int x = e.at("at").at(0), y = e.at("at").at(1);
    const int tolerance = e.value("tolerance", 1);
    const ImageData d = c.getImageData(x, y, 1, 1);
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = ok && std::abs(d.data[i] - e.at("rgba").at(i).get<int>()) <= tolerance;
    if (!ok) {
      std::fprintf(stderr, "probe (%d, %d): got [%d, %d, %d, %d], expected %s within %d\n", x, y, d.data[0],
                   d.data[1], d.data[2], d.data[3], e.at("rgba").dump().c_str(), tolerance);
      ++failed;
    }
  }
  return failed;
}

// PNG's CRC-32 of n bytes, continuing a running value; eight bytes a step through eight tables,
// since the PNG is rewritten for every timed run.
uint32_t crc32(uint32_t crc, const uint8_t* p, size_t n) {
  using Tables = std::array<std::array<uint32_t, 256>, 8>;
  static const Tables tables = [] {
    Tables t{};
    for (uint32_t k = 0; k < 256; ++k) {
      uint32_t c = k;
      for (int i = 0; i < 8; ++i) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[0][k] = c;
    }
    for (uint32_t k = 0; k < 256; ++k)
      for (size_t j = 1; j < 8; ++j) t[j][k] = t[0][t[j - 1][k] & 0xff] ^ (t[j - 1][k] >> 8);
    return t;
  }();
  crc = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    crc = tables[7][lo & 0xff] ^ tables[6][(lo >> 8) & 0xff] ^ tables[5][(lo >> 16) & 0xff] ^ tables[4][lo >> 24] ^
          tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = tables[0][(crc ^ *p) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Adler-32 of n bytes, continuing a running value: sixteen bytes a step with SSE2.
uint32_t adler32(uint32_t adler, const uint8_t* p, size_t n) {
  constexpr uint32_t MOD = 65521;
  constexpr size_t RUN = 5552;  // the most bytes summed before the sums could overflow
  uint32_t a = adler & 0xffff, b = adler >> 16;
  while (n > 0) {
    size_t k = std::min(n, RUN);
    n -= k;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero, earlier = zero, weighted = zero;
    const size_t blocks = k / 16;
    for (size_t i = 0; i < blocks; ++i, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      earlier = _mm_add_epi32(earlier, sums);  // each byte summed so far counts again for these 16
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
    }
    const auto total = [](__m128i v) {
      alignas(16) uint32_t lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
      return static_cast<uint64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    };
    b = static_cast<uint32_t>((b + static_cast<uint64_t>(a) * 16 * blocks + 16 * total(earlier) + total(weighted)) % MOD);
    a = static_cast<uint32_t>((a + total(sums)) % MOD);
    k -= blocks * 16;
#endif
    for (; k > 0; --k) b += a += *p++;
    a %= MOD;
    b %= MOD;
  }
  return b << 16 | a;
}

// A 32-bit value as PNG stores it, most significant byte first.
std::array<char, 4> bigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG chunk written straight through to `out`, its CRC kept as it goes.
class Chunk {
 public:
  Chunk(std::ostream& out, const char* type, size_t length) : out_(out) {
    out_.write(bigEndian(static_cast<uint32_t>(length)).data(), 4);
    put(type, 4);
  }
  ~Chunk() { out_.write(bigEndian(crc_).data(), 4); }
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  void put(const void* p, size_t n) {
    crc_ = crc32(crc_, static_cast<const uint8_t*>(p), n);
    out_.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
  }
  void putWord(uint32_t v) { put(bigEndian(v).data(), 4); }

 private:
  std::ostream& out_;
  uint32_t crc_ = 0;
};

// A zlib stream of stored deflate blocks holding `total` bytes, written into a chunk.
class StoredDeflate {
 public:
  StoredDeflate(Chunk& chunk, size_t total) : chunk_(chunk), left_(total) { chunk_.put("\x78\x01", 2); }

  static size_t size(size_t total) {
    return 2 + 5 * std::max<size_t>(1, (total + STORED_BLOCK - 1) / STORED_BLOCK) + total + 4;
  }

  void put(const uint8_t* p, size_t n) {
    adler_ = adler32(adler_, p, n);
    while (n > 0) {
      if (inBlock_ == 0) startBlock();
      const size_t k = std::min(n, inBlock_);
      chunk_.put(p, k);
      p += k, n -= k, inBlock_ -= k, left_ -= k;
    }
  }

  void finish() {
    if (!started_) startBlock();  // an empty stream still holds one last block
    chunk_.putWord(adler_);
  }

 private:
  void startBlock() {
    inBlock_ = std::min(STORED_BLOCK, left_);
    started_ = true;
    const uint8_t header[5] = {static_cast<uint8_t>(inBlock_ == left_),  // the last block, stored
                               static_cast<uint8_t>(inBlock_), static_cast<uint8_t>(inBlock_ >> 8),
                               static_cast<uint8_t>(~inBlock_), static_cast<uint8_t>(~inBlock_ >> 8)};
    chunk_.put(header, 5);
  }

  Chunk& chunk_;
  size_t left_, inBlock_ = 0;
  bool started_ = false;
  uint32_t adler_ = 1;
};

// Rows read from the canvas for each piece of the PNG: a band at a time keeps the copy small.
constexpr int PNG_BAND_ROWS = 64;

// The canvas's getImageData pixels as a PNG with unfiltered rows in stored deflate blocks, written
// in one pass. Its cost depends only on the picture's size: Qt's writer tries every row filter and
// keeps the best, which costs more the busier the picture, and would count as drawing when scenes
// are timed.
void writeStoredPng(const Canvas2D& canvas, std::ostream& out) {
  const int w = canvas.width(), h = canvas.height();
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  out.write("\x89PNG\r\n\x1a\n", 8);
  {
    Chunk header(out, "IHDR", 13);
    header.putWord(static_cast<uint32_t>(w));
    header.putWord(static_cast<uint32_t>(h));
    header.put("\x08\x06\0\0\0", 5);  // 8-bit RGBA, no interlace
  }
  {
    const size_t raw = (rowBytes + 1) * h;
    Chunk data(out, "IDAT", StoredDeflate::size(raw));
    StoredDeflate z(data, raw);
    const uint8_t noFilter = 0;
    for (int top = 0; top < h; top += PNG_BAND_ROWS) {
      const ImageData band = canvas.getImageData(0, top, w, std::min(PNG_BAND_ROWS, h - top));
      for (int y = 0; y < band.height; ++y) {
        z.put(&noFilter, 1);
        z.put(band.data.data() + y * rowBytes, rowBytes);
      }
    }
    z.finish();
  }
  Chunk end(out, "IEND", 0);
}

// Per-pixel difference in straight RGBA: the largest channel difference, the mean, and how many
// pixels differ by more than 2 in some channel.
void reportDifference(const QImage& ours, const QString& otherPath) {
  const QImage other = QImage(otherPath).convertToFormat(QImage::Format_RGBA8888);
  if (other.size() != ours.size()) throw std::runtime_error("--diff: images differ in size");
  long long total = 0, differing = 0;
  int worst = 0;
  for (int y = 0; y < ours.height(); ++y) {
    const uchar* a = ours.constScanLine(y);
    const uchar* b = other.constScanLine(y);
    for (int x = 0; x < ours.width(); ++x) {
      int pixelWorst = 0;
      for (int i = 0; i < 4; ++i) {
        const int d = std::abs(a[4 * x + i] - b[4 * x + i]);
        total += d;
        pixelWorst = std::max(pixelWorst, d);
      }
      worst = std::max(worst, pixelWorst);
      differing += pixelWorst > 2;
    }
  }
  const double channels = 4.0 * ours.width() * ours.height();
  std::printf("max %d, mean %.3f, pixels off by more than 2: %lld of %d (%.2f%%)\n", worst, total / channels,
              differing, ours.width() * ours.height(), 100.0 * differing / (ours.width() * ours.height()));
}

int run(int argc, char** argv) {
  QString scenePath, outPath, diffPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) outPath = argv[++i];
    else if (a == "--diff" && i + 1 < argc) diffPath = argv[++i];
    else if (scenePath.isEmpty()) scenePath = QString::fromLocal8Bit(argv[i]);
    else throw std::runtime_error("unexpected argument " + a);
  }
  if (scenePath.isEmpty() || outPath.isEmpty())
    throw std::runtime_error("usage: canvas-replay SCENE.json -o OUT.png [--diff OTHER.png]");
  std::ifstream in(scenePath.toStdString(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + scenePath.toStdString());
  // Read in one piece: a character at a time through a stream iterator costs more than the parse.
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = std::move(whole).str();
  json scene;
  const Canvas2D canvas = replay(text, scene);
  QDir().mkpath(QFileInfo(outPath).absolutePath());
  // Written as a new file: ext4 flushes a file rewritten in place to disk when it is closed (its
  // guard against truncated files), a wait that timed runs would count as drawing.
  QFile::remove(outPath);
  std::ofstream out(outPath.toStdString(), std::ios::binary);
  writeStoredPng(canvas, out);
  if (!out.flush()) throw std::runtime_error("cannot write " + outPath.toStdString());
  if (!diffPath.isEmpty()) {
    const ImageData pixels = canvas.getImageData(0, 0, canvas.width(), canvas.height());
    reportDifference(rgbaView(pixels), diffPath);
  }
  return checkExpectations(scene, canvas) ? 1 : 0;
}

}  // namespace
}  // namespace tolva::art

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's font database loads the whole fontconfig set-up on its way out (our
  // faces are embedded and never ask for it), some 20 ms that would count in every timed run.
  static const QGuiApplication* const app = new QGuiApplication(argc, argv);
  (void)app;
  try {
    return tolva::art::run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "canvas-replay: %s\n", e.what());
    return 2;
  }
}
