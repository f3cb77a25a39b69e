#include "core/procgen/procgen-roads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace tolva {
namespace {

constexpr float IMPASSABLE = std::numeric_limits<float>::infinity();

// Array-based binary min-heap of (priority, node). Sifting down prefers the entry itself on ties, then
// the left child, which fixes the order equal-cost nodes come out in.
class OpenList {
 public:
  bool empty() const { return heap_.empty(); }
  void push(double priority, int node) {
    heap_.push_back({priority, node});
    size_t i = heap_.size() - 1;
    while (i > 0) {
      const size_t parent = (i - 1) / 2;
      if (!(heap_[parent].priority > heap_[i].priority)) break;
      std::swap(heap_[parent], heap_[i]);
      i = parent;
    }
  }
  int pop() {
    const int top = heap_.front().node;
    heap_.front() = heap_.back();
    heap_.pop_back();
    const size_t n = heap_.size();
    size_t i = 0;
    for (;;) {
      const size_t l = 2 * i + 1, r = l + 1;
      size_t m = i;
      if (l < n && heap_[l].priority < heap_[m].priority) m = l;
      if (r < n && heap_[r].priority < heap_[m].priority) m = r;
      if (m == i) break;
      std::swap(heap_[m], heap_[i]);
      i = m;
    }
    return top;
  }

 private:
  struct Entry {
    double priority;
    int node;
  };
  std::vector<Entry> heap_;
};

// The grid cell of a point, clamped at the right and bottom edges.
int cellOf(Point p, int gw, int gh, int g) {
  const int row = std::min(gh - 1, static_cast<int>(std::floor(p.y / g)));
  const int col = std::min(gw - 1, static_cast<int>(std::floor(p.x / g)));
  return row * gw + col;
}

// The eight neighbours of cell `cur`, rows outermost and columns inside, each from top-left to
// bottom-right: fn(neighbour, diagonal). Rows stop at the grid; columns wrap on a planet.
template <class Fn>
void forEachNeighbour(int cur, int gw, int gh, bool wrap, Fn fn) {
  const int row = cur / gw, col = cur % gw;
  for (int dy = -1; dy <= 1; ++dy) {
    const int ny = row + dy;
    if (ny < 0 || ny >= gh) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      int nx = col + dx;
      if (nx < 0 || nx >= gw) {
        if (!wrap) continue;
        nx = mod(nx, gw);
      }
      fn(ny * gw + nx, dx != 0 && dy != 0);
    }
  }
}

void simplifyInto(const std::vector<Point>& pts, size_t first, size_t last, double eps, std::vector<Point>& out) {
  const Point A = pts[first], B = pts[last];
  if (last - first < 2) {
    out.push_back(A);  // B is added by the caller (or the next piece)
    return;
  }
  const double lx = B.x - A.x, ly = B.y - A.y;
  double len = std::sqrt(lx * lx + ly * ly);
  if (len == 0) len = 1;
  double worst = 0;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const Point P = pts[i];
    const double d = std::abs((B.x - A.x) * (A.y - P.y) - (A.x - P.x) * (B.y - A.y)) / len;
    if (at == first || d > worst) {
      worst = d;
      at = i;
    }
  }
  if (worst <= eps) {
    out.push_back(A);
    return;
  }
  simplifyInto(pts, first, at, eps, out);
  simplifyInto(pts, at, last, eps, out);
}

}  // namespace

std::vector<Point> simplify(const std::vector<Point>& pts, double eps) {
  if (pts.size() < 3) return pts;
  std::vector<Point> out;
  simplifyInto(pts, 0, pts.size() - 1, eps, out);
  out.push_back(pts.back());
  return out;
}

std::optional<std::vector<Point>> astar(const std::vector<float>& cost, int gw, int gh, int g, Point a, Point b,
                                        bool wrap, int W) {
  const int start = cellOf(a, gw, gh, g), goal = cellOf(b, gw, gh, g);
  if (cost[start] == IMPASSABLE || cost[goal] == IMPASSABLE) return std::nullopt;
  const int goalCol = goal % gw, goalRow = goal / gw;
  const auto h = [&](int n) {
    double dx = std::abs(n % gw - goalCol);
    const double dy = std::abs(n / gw - goalRow);
    if (wrap && dx > gw / 2.0) dx = gw - dx;
    return 0.9 * std::sqrt(dx * dx + dy * dy);
  };

  const size_t cells = static_cast<size_t>(gw) * gh;
  std::vector<float> best(cells, IMPASSABLE);
  std::vector<int> prev(cells, -1);
  best[start] = 0;
  OpenList open;
  open.push(h(start), start);
  size_t pops = 0;
  bool exhausted = false;
  while (!open.empty()) {
    const int cur = open.pop();
    if (cur == goal) break;
    if (++pops > cells) {
      exhausted = true;
      break;
    }
    forEachNeighbour(cur, gw, gh, wrap, [&](int nb, bool diagonal) {
      if (cost[nb] == IMPASSABLE) return;
      const double next = best[cur] + cost[nb] * (diagonal ? 1.414 : 1);
      // Compared as the 32-bit value it would be stored as: a double just below its own stored
      // rounding would count as an improvement every time, re-queueing nodes without end until the
      // pop limit gives up on routes that exist.
      if (static_cast<float>(next) < best[nb]) {
        best[nb] = static_cast<float>(next);
        prev[nb] = cur;
        open.push(next + h(nb), nb);
      }
    });
  }
  if (exhausted || prev[goal] < 0) return std::nullopt;

  std::vector<int> nodes{goal};
  while (nodes.back() != start) nodes.push_back(prev[nodes.back()]);
  std::reverse(nodes.begin(), nodes.end());
  std::vector<Point> route{a};
  for (size_t i = 1; i + 1 < nodes.size(); ++i)
    route.push_back({(nodes[i] % gw + 0.5) * g, (nodes[i] / gw + 0.5) * g});
  route.push_back(b);
  // Keep routes across the seam continuous: each x within W/2 of the one before.
  for (size_t i = 1; i < route.size(); ++i) {
    while (route[i].x - route[i - 1].x > W / 2.0) route[i].x -= W;
    while (route[i - 1].x - route[i].x > W / 2.0) route[i].x += W;
  }
  return route;
}

namespace {

struct Link {
  int i, j;
  double d;
};

// Each settlement's four nearest neighbours, closest links first (duplicates kept).
std::vector<Link> candidateLinks(const WorldContext& ctx, const std::vector<Point>& towns) {
  const int n = static_cast<int>(towns.size());
  std::vector<Link> links;
  std::vector<int> others;
  for (int i = 0; i < n; ++i) {
    others.clear();
    for (int j = 0; j < n; ++j)
      if (j != i) others.push_back(j);
    std::stable_sort(others.begin(), others.end(), [&](int p, int q) {
      return ctx.dist2(towns[i], towns[p]) < ctx.dist2(towns[i], towns[q]);
    });
    for (size_t k = 0; k < std::min<size_t>(4, others.size()); ++k) {
      const int j = others[k];
      links.push_back({std::min(i, j), std::max(i, j), ctx.dist2(towns[i], towns[j])});
    }
  }
  std::stable_sort(links.begin(), links.end(), [](const Link& p, const Link& q) { return p.d < q.d; });
  return links;
}

// 8-connected regions of passable cells (columns wrapping on a planet): A* can only join two points of
// one region, so a link between regions is known to fail without searching the whole region.
std::vector<int> passableRegions(const std::vector<float>& cost, int gw, int gh, bool wrap) {
  std::vector<int> region(cost.size(), -1), stack;
  int next = 0;
  for (size_t seed = 0; seed < cost.size(); ++seed) {
    if (cost[seed] == IMPASSABLE || region[seed] >= 0) continue;
    region[seed] = next;
    stack.push_back(static_cast<int>(seed));
    while (!stack.empty()) {
      const int cur = stack.back();
      stack.pop_back();
      forEachNeighbour(cur, gw, gh, wrap, [&](int nb, bool) {
        if (cost[nb] == IMPASSABLE || region[nb] >= 0) return;
        region[nb] = next;
        stack.push_back(nb);
      });
    }
    ++next;
  }
  return region;
}

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int x) {
    int root = x;
    while (parent[root] != root) root = parent[root];
    while (parent[x] != root) x = std::exchange(parent[x], root);
    return root;
  }
  void unite(int i, int j) { parent[find(i)] = find(j); }
};

}  // namespace

void buildRoads(WorldContext& ctx) {
  std::vector<Point> towns;
  for (const auto& m : ctx.map.markers)
    if (m.kind == "city") towns.push_back({m.x, m.y});
  const int n = static_cast<int>(towns.size());
  if (!ctx.opt.roads || n < 2) return;

  const int g = std::max(3, static_cast<int>(std::floor(1.5 * ctx.cpx + 0.5)));
  const int gw = (ctx.W + g - 1) / g, gh = (ctx.H + g - 1) / g;
  std::vector<float> cost(static_cast<size_t>(gw) * gh);
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) {
      const uint8_t c = ctx.at(i * g + g / 2.0, j * g + g / 2.0);
      cost[static_cast<size_t>(j) * gw + i] = c == T::OCEAN || c == T::WATER ? IMPASSABLE
                                              : c == T::MOUNTAIN             ? 6.0f
                                              : c == T::VEGETATION           ? 1.6f
                                              : c == T::THREAT               ? 3.0f
                                                                             : 1.0f;
    }

  const auto region = passableRegions(cost, gw, gh, ctx.wrap);
  const auto regionOf = [&](Point p) { return region[cellOf(p, gw, gh, g)]; };
  UnionFind sets(n);
  int extra = 0;
  for (const Link& link : candidateLinks(ctx, towns)) {
    const bool joined = sets.find(link.i) == sets.find(link.j);
    if (joined && (extra >= 0.15 * n || ctx.rng() > 0.25)) continue;
    const int from = regionOf(towns[link.i]);
    if (from < 0 || from != regionOf(towns[link.j])) continue;  // water in between: no route
    auto route = astar(cost, gw, gh, g, towns[link.i], towns[link.j], ctx.wrap, ctx.W);
    if (!route) continue;
    if (joined) ++extra;
    sets.unite(link.i, link.j);
    Path road;
    road.id = uid("path");
    road.kind = "road";
    road.width = std::max(2.0, ctx.cpx);
    road.points = simplify(*route, 0.7 * g);
    ctx.map.paths.push_back(std::move(road));
  }
}

}  // namespace tolva
