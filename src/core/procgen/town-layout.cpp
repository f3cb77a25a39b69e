/*
 * Lays out a town as plain geometry. TownBuilder grows a TownLayout from TownInputs in a fixed
 * order: main directions, main streets from the centre, an optional ring road, lanes off the
 * mains, a central plaza, landmarks around it, house rows along every street, an optional wall
 * with gates, and fields outside. One Mulberry32 stream drawn in that order makes the layout
 * repeatable for a seed. Later steps are gated by earlier ones through segments_, the plaza and
 * the building list in fits and fieldFits. The free functions are the box and angle geometry those
 * tests use.
 */
#include "core/procgen/town-layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/procgen/noise.h"

namespace tolva {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2 * std::numbers::pi;
// The wall profile has 48 sectors of 7.5° each.
constexpr int WALL_SECTORS = 48;

// The landmark's footprint in house widths (w along its front, h deep).
struct LandmarkSize {
  std::string_view kind;
  double w, h;
};
// Multiplied by the unit u.
constexpr std::array<LandmarkSize, 3> LANDMARK_SIZES{{{"keep", 2.4, 2.4}, {"temple", 1.5, 2.4}, {"tavern", 1.7, 1.3}}};

// Green appears twice: half the fields are green, a quarter wheat, a quarter plowed.
constexpr std::array<std::string_view, 4> CROPS{"wheat", "green", "plowed", "green"};

const LandmarkSize& landmarkSize(std::string_view kind) {
  for (const auto& l : LANDMARK_SIZES)
    if (l.kind == kind) return l;
  // An unknown landmark uses the tavern's size.
  return LANDMARK_SIZES.back();
}

// Maps any angle from −2π up into [0, 2π).
double positiveAngle(double a) { return std::fmod(a + TAU, TAU); }

struct Segment {
  Point a, b;
  double half;
};

// The generator's working state: its inputs, one random stream drawn in a fixed order, and the
// layout growing.
class TownBuilder {
 public:
  explicit TownBuilder(const TownInputs& in)
      : in_(in),
        S_(townSize(in.size)),
        rng_(mulberry32(in.seed)),
        u_(in.unit),
        R_(in.radius ? *in.radius : S_.R * in.unit) {
    L_.size = in.size;
    L_.cx = in.cx;
    L_.cy = in.cy;
    L_.R = R_;
    L_.unit = u_;
  }

  TownLayout build() {
    mainDirections();
    mainStreets();
    if (S_.ring) ringRoad();
    lanes();
    // Plaza radius is 16% of R, at least 0.9u and at most 0.25R. It must exist before landmarks
    // and houses, since fits reads it.
    L_.plazas.push_back({in_.cx, in_.cy, std::min(std::max(0.9 * u_, 0.16 * R_), 0.25 * R_)});
    landmarks();
    houses();
    // "yes" forces a wall, "no" forbids one, and anything else follows the size.
    if (in_.walls == "yes" || (in_.walls != "no" && S_.walls)) wall();
    if (in_.fields) fields();
    return std::move(L_);
  }

 private:
  // Without a callback nothing is blocked.
  bool blocked(double x, double y) const { return in_.blocked && in_.blocked(x, y); }
  bool blocked(Point p) const { return blocked(p.x, p.y); }

  void addStreet(std::vector<Point> pts, double half, bool main) {
    // A street of fewer than two points is dropped; this happens when walk's first step is
    // blocked.
    if (pts.size() < 2) return;
    for (size_t k = 0; k + 1 < pts.size(); ++k) segments_.push_back({pts[k], pts[k + 1], half});
    L_.streets.push_back({std::move(pts), half, main});
  }

  // Steps of 0.8u, each turning by up to ±wobble/2, stopping before the first blocked point;
  // length 13u gives 17 steps.
  std::vector<Point> walk(Point from, double a, double len, double wobble) {
    std::vector<Point> pts{from};
    Point p = from;
    for (double d = 0; d < len; d += 0.8 * u_) {
      a += (rng_() - 0.5) * wobble;
      p = {p.x + 0.8 * u_ * std::cos(a), p.y + 0.8 * u_ * std::sin(a)};
      if (blocked(p)) break;
      pts.push_back(p);
    }
    return pts;
  }

  static double nearestGap(double a, const std::vector<double>& dirs) {
    // Starts at π, the largest possible angleDiff.
    double best = PI;
    for (double d : dirs) best = std::min(best, angleDiff(a, d));
    return best;
  }

  void mainDirections() {
    // A given direction is kept unless it lies within 0.6 rad of one already kept.
    for (double a : in_.roadDirs)
      if (dirs_.empty() || nearestGap(a, dirs_) > 0.6) dirs_.push_back(a);
    // Tops up to S_.streets with the best of 24 random angles, the one farthest from existing
    // directions.
    while (static_cast<int>(dirs_.size()) < S_.streets) {
      double best = 0, bestScore = -1;
      for (int k = 0; k < 24; ++k) {
        const double a = TAU * rng_();
        const double score = dirs_.empty() ? 1 : nearestGap(a, dirs_);
        if (score > bestScore) {
          best = a;
          bestScore = score;
        }
      }
      dirs_.push_back(best);
    }
  }

  void mainStreets() {
    // Main streets are wider when the town has a ring.
    const double half = u_ * (S_.ring ? 0.42 : 0.35);
    for (double a : dirs_) {
      const size_t before = L_.streets.size();
      addStreet(walk({in_.cx, in_.cy}, a, 1.3 * R_, 0.12), half, true);
      // Records only streets that were actually added.
      if (L_.streets.size() > before) mains_.push_back(before);
    }
  }

  // Broken into pieces wherever it meets blocked ground.
  void ringRoad() {
    // A separate noise seed, so the ring does not use rng_.
    const Noise3 noise = makeNoise3(in_.seed + 3);
    const double rr = 0.55 * R_;
    std::vector<Point> piece;
    // 41 points; k = 40 repeats k = 0 and closes the loop.
    for (int k = 0; k <= 40; ++k) {
      const double a = (k / 40.0) * TAU;
      const double r = rr * (1 + 0.12 * noise(2 * std::cos(a), 2 * std::sin(a), 0.5));
      const Point p{in_.cx + r * std::cos(a), in_.cy + r * std::sin(a)};
      if (blocked(p)) {
        addStreet(std::move(piece), 0.3 * u_, false);
        piece.clear();
        continue;
      }
      piece.push_back(p);
    }
    addStreet(std::move(piece), 0.3 * u_, false);
  }

  void lanes() {
    // The lane count scales with the radius ratio, plus 2 for an explicit radius: 6 lanes at half
    // radius plus 2 gives 5.
    const double count = roundHalfUp(S_.lanes * std::min(1.0, R_ / (S_.R * u_)) + (in_.radius ? 2 : 0));
    for (int n = 0; n < count; ++n) {
      // The pick is drawn before the empty check, so rng use does not depend on it.
      const double pick = std::floor(rng_() * static_cast<double>(mains_.size()));
      if (mains_.empty()) continue;
      const std::vector<Point>& street = L_.streets[mains_[static_cast<size_t>(pick)]].pts;
      if (street.size() < 4) continue;
      // i runs from 2 to size − 2, skipping points near the plaza; q gives the street's direction
      // there.
      const size_t i = 2 + static_cast<size_t>(std::floor(rng_() * static_cast<double>(street.size() - 3)));
      const Point p = street[i], q = street[i - 1];
      const double sign = rng_() < 0.5 ? 1 : -1;
      // Perpendicular to the street, either side, with ±0.25 rad of jitter.
      const double a = std::atan2(p.y - q.y, p.x - q.x) + sign * (PI / 2 + (rng_() - 0.5) * 0.5);
      const double len = R_ * (0.25 + 0.25 * rng_());
      addStreet(walk(p, a, len, 0.2), 0.25 * u_, false);
    }
  }

  bool fits(const TownBuilding& b) const {
    if (blocked(b.x, b.y)) return false;
    for (const Point& c : boxCorners(b))
      if (blocked(c)) return false;
    const TownPlaza& plaza = L_.plazas.front();
    // The building must stand outside the plaza by half its longer side.
    if (std::hypot(b.x - plaza.x, b.y - plaza.y) < plaza.r + std::max(b.w, b.h) / 2) return false;
    const double clear = 0.45 * std::min(b.w, b.h);
    for (const Segment& s : segments_)
      if (segDist({b.x, b.y}, s.a, s.b) <= s.half + clear) return false;
    return std::none_of(L_.buildings.begin(), L_.buildings.end(),
                        [&](const TownBuilding& o) { return rectsOverlap(b, o, 0.06 * u_); });
  }

  void landmarks() {
    const double r = L_.plazas.front().r;
    for (std::string_view kind : S_.landmarks) {
      if (kind.empty()) break;
      const LandmarkSize& size = landmarkSize(kind);
      const double w = size.w * u_, h = size.h * u_;
      for (int t = 0; t < 60; ++t) {
        const double a = TAU * rng_();
        // Past the plaza by 0.6 of the landmark's longer side, plus up to one unit; a keep goes
        // 0.15R further out.
        const double d = r + 0.6 * std::max(w, h) + (kind == "keep" ? 0.15 * R_ : 0) + u_ * rng_();
        // Turned radially, with the front facing the centre.
        TownBuilding b{{in_.cx + d * std::cos(a), in_.cy + d * std::sin(a), w, h, a}, std::string(kind), a + PI};
        if (!fits(b)) continue;
        L_.buildings.push_back(std::move(b));
        // Up to 60 tries; a landmark that never fits is left out.
        break;
      }
    }
  }

  // Chance of a house at a spot dc town radii out: busy in the middle, thinning to nothing.
  double houseChance(double dc) const {
    // An explicit radius fills evenly at 0.92.
    if (in_.radius) return 0.92;
    // dc 0.5 gives 0.81, dc 1 gives 0.4; from 1 to 1.25 the chance is 0.12.
    if (dc < 1) return 0.95 - 0.55 * dc * dc;
    return dc < 1.25 ? 0.12 : 0;
  }

  void houses() {
    for (const TownStreet& street : L_.streets)
      for (size_t k = 0; k + 1 < street.pts.size(); ++k) houseRow(street.pts[k], street.pts[k + 1], street.half);
  }

  void houseRow(Point from, Point to, double half) {
    const double a = std::atan2(to.y - from.y, to.x - from.x), len = std::hypot(to.x - from.x, to.y - from.y);
    const Point dir{std::cos(a), std::sin(a)}, n{-std::sin(a), std::cos(a)};
    for (double s = 0; s < len; s += u_ * (0.85 + 0.3 * rng_())) {
      for (int side : {-1, 1}) {
        const double w = u_ * (0.7 + 0.45 * rng_()), h = u_ * (0.6 + 0.45 * rng_());
        // Places the centre so the building's front sits 0.08u past the street edge.
        const double off = side * (half + h / 2 + 0.08 * u_);
        const Point c{from.x + dir.x * s + n.x * off, from.y + dir.y * s + n.y * off};
        const double dc = std::hypot(c.x - in_.cx, c.y - in_.cy) / R_;
        // w and h are drawn before the chance test, so rng use per slot is fixed up to here.
        if (rng_() > houseChance(dc)) continue;
        const bool shop = dc < 0.55 && rng_() < 0.2;
        // Faces back toward the street.
        TownBuilding b{{c.x, c.y, w, h, a}, shop ? "shop" : "house", std::atan2(-n.y * side, -n.x * side)};
        if (fits(b)) L_.buildings.push_back(std::move(b));
      }
    }
  }

  void wall() {
    std::array<double, WALL_SECTORS> radius;
    radius.fill(0.6 * R_);
    for (const TownBuilding& b : L_.buildings) {
      const double a = positiveAngle(std::atan2(b.y - in_.cy, b.x - in_.cx));
      // min guards a sector index of 48 when a rounds to 2π.
      const int k = std::min(WALL_SECTORS - 1, static_cast<int>(std::floor(a / TAU * WALL_SECTORS)));
      // Reach is distance plus 0.75 of the longer side plus 0.3u.
      const double reach = std::hypot(b.x - in_.cx, b.y - in_.cy) + 0.75 * std::max(b.w, b.h) + 0.3 * u_;
      radius[k] = std::max(radius[k], reach);
    }
    std::array<double, WALL_SECTORS> smooth;
    for (int k = 0; k < WALL_SECTORS; ++k) {
      const double prev = radius[(k + WALL_SECTORS - 1) % WALL_SECTORS], next = radius[(k + 1) % WALL_SECTORS];
      // Smoothing raises a sector to its neighbours' mean and never lowers it, so buildings stay
      // inside.
      smooth[k] = std::max(radius[k], (prev + next) / 2);
    }
    TownWall w;
    w.half = 0.18 * u_;
    for (int k = 0; k < WALL_SECTORS; ++k) {
      const double a = (static_cast<double>(k) / WALL_SECTORS) * TAU;
      w.pts.push_back({in_.cx + smooth[k] * std::cos(a), in_.cy + smooth[k] * std::sin(a)});
    }
    w.pts.push_back(w.pts.front());
    for (const TownStreet& s : L_.streets) {
      if (!s.main) continue;
      const double a = std::atan2(s.pts.back().y - in_.cy, s.pts.back().x - in_.cx);
      // The street end's sector, rounded; % turns 48 back into 0.
      const int k = static_cast<int>(roundHalfUp(positiveAngle(a) / TAU * WALL_SECTORS)) % WALL_SECTORS;
      // The gate sits at the first point of the main street reaching 98% of the wall radius; a
      // street that never reaches it gets none.
      const auto gate = std::find_if(s.pts.begin(), s.pts.end(), [&](const Point& p) {
        return std::hypot(p.x - in_.cx, p.y - in_.cy) >= 0.98 * smooth[k];
      });
      if (gate == s.pts.end()) continue;
      Gate g;
      g.x = gate->x;
      g.y = gate->y;
      g.a = a;
      w.gates.push_back(std::move(g));
    }
    // Used by fieldFits to keep fields outside the wall.
    wallReach_ = *std::max_element(smooth.begin(), smooth.end());
    L_.walls.push_back(std::move(w));
  }

  double nearestMainDirection(double a) const {
    double best = dirs_.front();
    for (double d : dirs_)
      if (angleDiff(a, d) < angleDiff(a, best)) best = d;
    return best;
  }

  bool fieldFits(const TownField& f) const {
    for (const Point& c : boxCorners(f))
      if (blocked(c)) return false;
    const double clear = 0.5 * std::min(f.w, f.h);
    for (const Segment& s : segments_)
      if (segDist({f.x, f.y}, s.a, s.b) <= s.half + clear) return false;
    // In a walled town, fields stay beyond 0.9 of the wall's furthest reach.
    if (!L_.walls.empty() && std::hypot(f.x - in_.cx, f.y - in_.cy) < 0.9 * wallReach_) return false;
    for (const TownField& o : L_.fields)
      if (rectsOverlap(f, o, 0.15 * u_)) return false;
    return std::none_of(L_.buildings.begin(), L_.buildings.end(),
                        [&](const TownBuilding& b) { return rectsOverlap(f, b, 0.2 * u_); });
  }

  void fields() {
    // At most six tries per wanted field.
    for (int t = 0; t < 6 * S_.fields && static_cast<int>(L_.fields.size()) < S_.fields; ++t) {
      const double a = TAU * rng_();
      // 1.05 to 2.25 town radii out.
      const double d = R_ * (1.05 + 1.2 * rng_());
      const double w = u_ * (2 + 2.5 * rng_()), h = u_ * (1.3 + 1.6 * rng_());
      const double quarter = rng_() < 0.5 ? 0 : PI / 2;
      const double tilt = (rng_() - 0.5) * 0.2;
      const std::string_view crop = CROPS[static_cast<size_t>(std::floor(4 * rng_()))];
      // Aligned with the nearest main direction or across it, tilted by up to ±0.1 rad.
      TownField f{{in_.cx + d * std::cos(a), in_.cy + d * std::sin(a), w, h, nearestMainDirection(a) + quarter + tilt},
                  std::string(crop)};
      if (fieldFits(f)) L_.fields.push_back(std::move(f));
    }
  }

  const TownInputs& in_;
  const TownSize& S_;
  Mulberry32 rng_;
  double u_, R_;
  TownLayout L_;
  std::vector<double> dirs_;
  std::vector<size_t> mains_;  // indices of the main streets in L_.streets
  std::vector<Segment> segments_;
  double wallReach_ = 0;
};

}  // namespace

const TownSize& townSize(std::string_view key) {
  for (const auto& s : TOWN_SIZES)
    if (s.key == key) return s;
  // An unknown key gives the second entry.
  return TOWN_SIZES[1];
}

std::string_view townSizeForTier(const std::optional<std::string>& tier) {
  // A missing tier is looked up as "town"; an unmatched tier gives "village".
  const std::string_view key = tier ? std::string_view(*tier) : "town";
  for (const auto& t : TIER_TO_TOWN)
    if (t.tier == key) return t.town;
  return "village";
}

std::array<Point, 4> boxCorners(const Box& b) {
  const double c = std::cos(b.rot), s = std::sin(b.rot), hw = b.w / 2, hh = b.h / 2;
  std::array<Point, 4> out;
  // Corners in order around the box, so they form its outline.
  const std::array<Point, 4> uv{{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}};
  for (size_t k = 0; k < 4; ++k) out[k] = {b.x + uv[k].x * c - uv[k].y * s, b.y + uv[k].x * s + uv[k].y * c};
  return out;
}

bool inBox(const Box& b, double x, double y) {
  // Rotates the point into the box's own axes.
  const double dx = x - b.x, dy = y - b.y, c = std::cos(-b.rot), s = std::sin(-b.rot);
  const double u = dx * c - dy * s, v = dx * s + dy * c;
  return std::abs(u) <= b.w / 2 && std::abs(v) <= b.h / 2;
}

bool rectsOverlap(const Box& a, const Box& b, double gap) {
  // Bounding circles give a quick rejection.
  const double reach = (std::hypot(a.w, a.h) + std::hypot(b.w, b.h)) / 2 + gap;
  if (std::hypot(a.x - b.x, a.y - b.y) > reach) return false;
  // Growing a by gap in each dimension keeps the boxes gap/2 apart on each side.
  const Box grown{a.x, a.y, a.w + gap, a.h + gap, a.rot};
  const std::array<Point, 4> ca = boxCorners(grown), cb = boxCorners(b);
  // Separating axes: two rectangles overlap only if their projections overlap on all four edge
  // directions.
  for (double axis : {a.rot, a.rot + PI / 2, b.rot, b.rot + PI / 2}) {
    const double ax = std::cos(axis), ay = std::sin(axis);
    double minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
    for (size_t k = 0; k < 4; ++k) {
      const double pa = ca[k].x * ax + ca[k].y * ay, pb = cb[k].x * ax + cb[k].y * ay;
      minA = std::min(minA, pa);
      maxA = std::max(maxA, pa);
      minB = std::min(minB, pb);
      maxB = std::max(maxB, pb);
    }
    if (maxA < minB || maxB < minA) return false;
  }
  return true;
}

double segDist(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A zero-length segment divides by 1 and gives t = 0, the distance to a.
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (len2 > 0 ? len2 : 1), 0.0, 1.0);
  return std::hypot(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

// The smallest angle between two directions, in [0, π].
double angleDiff(double a, double b) { return std::abs(std::atan2(std::sin(a - b), std::cos(a - b))); }

// The builder holds a reference to `in`, so it must not outlive this call.
TownLayout townLayout(const TownInputs& in) { return TownBuilder(in).build(); }

}  // namespace tolva
