// Terrain and water steps of the world generator: the elevation, ridge and moisture fields, sea level
// and the mountain and forest thresholds, the class raster, lakes, rivers that run strictly downhill,
// and threat zones.
#pragma once

#include <cstdint>
#include <vector>

#include "core/procgen/noise.h"
#include "core/procgen/procgen-context.h"
#include "core/raster/raster.h"

namespace tolva {

// Paints a blob of `val` around (cx, cy) whose edge wanders by up to 45% of `r` with the noise;
// `filter`, when given, vetoes pixels by their current value.
void stampBlob(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, const Noise3& noise,
               bool wrap, const ByteFilter* filter = nullptr);

// The course of one river from `source`: each step goes to the lowest of 16 points a step away (with a
// slight preference for going straight), never back onto its own course and only ever strictly
// downhill, until it reaches water, joins an earlier river or stalls in a basin, where a river of more
// than four points leaves a small lake. Points are unwrapped across the seam.
std::vector<Point> traceRiver(WorldContext& ctx, Point source);

// The steps, in the order generateWorld runs them.
void buildFields(WorldContext& ctx);
void computeThresholds(WorldContext& ctx);
void paintClasses(WorldContext& ctx);
void addLakes(WorldContext& ctx);
void addRivers(WorldContext& ctx);
void addThreats(WorldContext& ctx);

}  // namespace tolva
