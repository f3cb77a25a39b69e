#include "core/battle/wall-trace.h"

#include <cmath>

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
  const auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H && mask[static_cast<size_t>(y) * W + x] == 1;
  };
  const auto corner = [W](int x, int y) { return y * (W + 1) + x; };
  std::vector<Edge> edges;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!solid(x, y)) continue;
      if (!solid(x, y - 1)) edges.push_back({corner(x + 1, y), corner(x, y)});
      if (!solid(x - 1, y)) edges.push_back({corner(x, y), corner(x, y + 1)});
      if (!solid(x, y + 1)) edges.push_back({corner(x, y + 1), corner(x + 1, y + 1)});
      if (!solid(x + 1, y)) edges.push_back({corner(x + 1, y + 1), corner(x + 1, y)});
    }
  return edges;
}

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
  // The edges leaving each corner, in creation order: a flat list indexed per corner.
  const size_t corners = static_cast<size_t>(W + 1) * (H + 1);
  std::vector<int> start(corners + 1, 0), byCorner(edges.size());
  for (const Edge& e : edges) ++start[static_cast<size_t>(e.from) + 1];
  for (size_t c = 0; c < corners; ++c) start[c + 1] += start[c];
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (size_t i = 0; i < edges.size(); ++i) byCorner[static_cast<size_t>(fill[static_cast<size_t>(edges[i].from)]++)] = static_cast<int>(i);
  std::vector<int> next(start.begin(), start.end() - 1);  // first edge of each corner not yet known used
  std::vector<bool> used(edges.size(), false);
  const auto unusedFrom = [&](int c) {
    int& k = next[static_cast<size_t>(c)];
    while (k < start[static_cast<size_t>(c) + 1] && used[static_cast<size_t>(byCorner[static_cast<size_t>(k)])]) ++k;
    return k < start[static_cast<size_t>(c) + 1] ? byCorner[static_cast<size_t>(k)] : -1;
  };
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
      e = unusedFrom(c);
    }
    if (loop.size() < 4) continue;
    Outline simple = simplifyLoop(loop, epsilon);
    if (simple.size() >= 3) out.push_back(std::move(simple));
  }
  return out;
}

}  // namespace tolva
