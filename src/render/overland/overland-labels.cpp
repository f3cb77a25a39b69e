/*
 * Sets lettering on the map. cssFont builds the font strings the other functions hand to the
 * canvas. text draws one string, with an optional halo stroked beneath its fill. drawLabel letters
 * a placed label one character at a time so that extra spacing can go between characters.
 * labelLook picks the font, colour and spacing from the label's style, and shownLabelText
 * capitalises region labels in every style but painted before drawLabel splits them.
 */
#include "render/overland/overland-labels.h"

#include <QString>
#include <vector>

namespace tolva::render {

namespace {

struct LabelLook {
  std::string font;
  std::string_view fill;
  double spacing = 0;
};

LabelLook labelLook(const Label& l, const StyleFonts& F, const Look& L) {
  // A size of zero or less falls back to 18 px; drawLabel applies the same rule for its halo
  // width.
  const double sz = l.size > 0 ? l.size : 18;
  LabelLook k{cssFont("", sz, F.city), L.label, 0};
  if (l.style == "region") {
    k.font = cssFont("", sz, F.region);
    // Region letters are spread by 0.28 of the size, so an 18 px label gets about 5 px between
    // letters.
    k.spacing = 0.28 * sz;
  } else if (l.style == "sea") {
    k = {cssFont("italic ", sz, F.sea), L.sea, 0.18 * sz};
  } else if (l.style == "city") {
    k.font = cssFont("bold ", sz, F.city);
  }
  // The label's own colour replaces the style's colour but leaves the font and spacing alone.
  if (l.color) k.fill = *l.color;
  return k;
}

// The text split into characters (whole code points, so no surrogate pair is cut).
std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  const QString q = QString::fromStdString(s);
  for (qsizetype i = 0; i < q.size(); ++i) {
    // A high surrogate at the very end is taken alone rather than reading past the string.
    const qsizetype n = q.at(i).isHighSurrogate() && i + 1 < q.size() ? 2 : 1;
    out.push_back(q.mid(i, n).toStdString());
    i += n - 1;
  }
  return out;
}

}  // namespace

std::string cssFont(std::string_view prefix, double sizePx, std::string_view family) {
  std::string out(prefix);
  // std::to_string writes six decimals, so a size of 14 gives "14.000000px …".
  out += std::to_string(sizePx);
  out += "px ";
  out += family;
  return out;
}

void text(art::Canvas2D& ctx, std::string_view s, double x, double y, const std::string& font, std::string_view fill,
          std::string_view halo, std::string_view align, double haloW, std::string_view base) {
  ctx.setFont(font);
  ctx.setTextAlign(align);
  ctx.setTextBaseline(base);
  if (!halo.empty()) {
    ctx.setStrokeStyle(halo);
    ctx.setLineWidth(2 * haloW);
    ctx.setLineJoin("round");
    ctx.strokeText(s, x, y);
  }
  ctx.setFillStyle(fill);
  ctx.fillText(s, x, y);
}

std::string shownLabelText(const Label& l, std::string_view style) {
  if (l.style != "region" || style == "painted") return l.text;
  return QString::fromStdString(l.text).toUpper().toStdString();
}

double drawLabel(art::Canvas2D& ctx, const Label& l, const StyleFonts& F, const Look& L, std::string_view style) {
  const double sz = l.size > 0 ? l.size : 18;
  const LabelLook k = labelLook(l, F, L);
  const std::vector<std::string> chars = characters(shownLabelText(l, style));
  ctx.save();
  ctx.translate(l.x, l.y);
  ctx.rotate(l.rot);
  ctx.setFont(k.font);
  ctx.setTextAlign("left");
  ctx.setTextBaseline("middle");
  std::vector<double> widths;
  // Spacing goes only between characters: 5 characters at spacing 5 add 20 px to their summed
  // widths.
  double total = k.spacing * std::max<double>(0, static_cast<double>(chars.size()) - 1);
  for (const std::string& c : chars) total += widths.emplace_back(ctx.measureText(c).width);
  ctx.setStrokeStyle(L.halo);
  ctx.setLineWidth(0.22 * sz);
  ctx.setLineJoin("round");
  ctx.setFillStyle(k.fill);
  // Every halo is stroked before any fill, so one character's halo never covers a neighbour's
  // fill.
  for (bool halo : {true, false}) {
    // Starting at -total/2 centres the line of text on the label's point along its rotation.
    double x = -total / 2;
    for (size_t i = 0; i < chars.size(); ++i) {
      if (halo)
        ctx.strokeText(chars[i], x, 0);
      else
        ctx.fillText(chars[i], x, 0);
      x += widths[i] + k.spacing;
    }
  }
  ctx.restore();
  // The width returned includes the spacing and is measured in the label's font.
  return total;
}

}  // namespace tolva::render
