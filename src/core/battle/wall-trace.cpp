#include "core/battle/wall-trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolva {

namespace {

struct Edge {
  int from, to;  // corner numbers y * (W + 1) + x
};

// Distance from p to the infinite line through a and b, or to a when they coincide.
double lineDistance(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::abs(dy * (p.x - a.x) - dx * (p.y - a.y)) / len;
}

// Ramer-Douglas-Peucker over pts[first..last], appending the kept points after pts[first].
void simplifyRun(const std::vector<Point>& pts, size_t first, size_t last, double eps, std::vector<Point>& out) {
  double far = -1;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const double d = lineDistance(pts[i], pts[first], pts[last]);
    if (d > far) far = d, at = i;
  }
  if (last - first < 2 || far <= eps) {
    out.push_back(pts[last]);
    return;
  }
  simplifyRun(pts, first, at, eps, out);
  simplifyRun(pts, at, last, eps, out);
}

// An open polyline simplified; fewer than 3 points stay as they are.
std::vector<Point> simplifyLine(const std::vector<Point>& pts, double eps) {
  if (pts.size() < 3) return pts;
  std::vector<Point> out{pts.front()};
  simplifyRun(pts, 0, pts.size() - 1, eps, out);
  return out;
}

// The boundary edges of the solid pixels, each with the solid pixel on its left as seen on screen.
std::vector<Edge> boundaryEdges(const uint8_t* mask, int W, int H) {
  const auto corner = [W](int x, int y) { return y * (W + 1) + x; };
  std::vector<Edge> edges;
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = mask + static_cast<size_t>(y) * W;
    const uint8_t* up = y > 0 ? row - W : nullptr;
    const uint8_t* down = y + 1 < H ? row + W : nullptr;
    for (int x = 0; x < W; ++x) {
      // Walls are sparse: jump to the next solid pixel.
      const void* next = std::memchr(row + x, 1, static_cast<size_t>(W - x));
      if (!next) break;
      x = static_cast<int>(static_cast<const uint8_t*>(next) - row);
      if (!up || up[x] != 1) edges.push_back({corner(x + 1, y), corner(x, y)});
      if (x == 0 || row[x - 1] != 1) edges.push_back({corner(x, y), corner(x, y + 1)});
      if (!down || down[x] != 1) edges.push_back({corner(x, y + 1), corner(x + 1, y + 1)});
      if (x + 1 == W || row[x + 1] != 1) edges.push_back({corner(x + 1, y + 1), corner(x + 1, y)});
    }
  }
  return edges;
}

// The edges leaving each corner, in creation order, found by binary search in the edges sorted by
// their start corner (a table over every corner of a large map would cost far more than the walls).
class EdgesFrom {
 public:
  explicit EdgesFrom(const std::vector<Edge>& edges) : edges_(edges), order_(edges.size()), next_(edges.size()) {
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return edges_[a].from < edges_[b].from; });
    for (size_t i = 0; i < next_.size(); ++i) next_[i] = static_cast<int>(i);
  }
  // The first edge from corner c that `used` does not mark, or -1.
  int firstUnused(int c, const std::vector<bool>& used) {
    const auto lo = std::lower_bound(order_.begin(), order_.end(), c, [&](int e, int v) { return edges_[e].from < v; });
    if (lo == order_.end() || edges_[*lo].from != c) return -1;
    int& k = next_[static_cast<size_t>(lo - order_.begin())];  // the range's cursor, kept at its first entry
    while (k < static_cast<int>(order_.size()) && edges_[order_[k]].from == c && used[order_[k]]) ++k;
    return k < static_cast<int>(order_.size()) && edges_[order_[k]].from == c ? order_[k] : -1;
  }

 private:
  const std::vector<Edge>& edges_;
  std::vector<int> order_, next_;
};

}  // namespace

Outline simplifyLoop(const Outline& loop, double eps) {
  if (loop.size() < 3) return loop;
  size_t far = 0;
  double best = -1;
  for (size_t i = 0; i < loop.size(); ++i) {
    const double d = std::hypot(loop[i].x - loop[0].x, loop[i].y - loop[0].y);
    if (d > best) best = d, far = i;
  }
  std::vector<Point> first(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(far) + 1);
  std::vector<Point> second(loop.begin() + static_cast<std::ptrdiff_t>(far), loop.end());
  second.push_back(loop.front());
  Outline out = simplifyLine(first, eps);
  out.pop_back();
  std::vector<Point> rest = simplifyLine(second, eps);
  rest.pop_back();
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

std::vector<Outline> traceWalls(const uint8_t* mask, int W, int H, double epsilon) {
  const std::vector<Edge> edges = boundaryEdges(mask, W, H);
  EdgesFrom from(edges);
  std::vector<bool> used(edges.size(), false);
  const auto point = [W](int c) { return Point{static_cast<double>(c % (W + 1)), static_cast<double>(c / (W + 1))}; };

  std::vector<Outline> out;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (used[i]) continue;
    const int first = edges[i].from;
    Outline loop{point(first)};
    int e = static_cast<int>(i);
    for (size_t steps = 0; e >= 0 && steps < edges.size() + 2; ++steps) {
      used[static_cast<size_t>(e)] = true;
      const int c = edges[static_cast<size_t>(e)].to;
      if (c == first) break;
      loop.push_back(point(c));
      e = from.firstUnused(c, used);
    }
    if (loop.size() < 4) continue;
    Outline simple = simplifyLoop(loop, epsilon);
    if (simple.size() >= 3) out.push_back(std::move(simple));
  }
  return out;
}

}  // namespace tolva
