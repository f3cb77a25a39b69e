// The sample atlas: a generated world with a region around its capital, the capital's outskirts
// and two battle maps nearby, a roadside ambush and a barrow crypt.
#pragma once

#include <cstdint>
#include <optional>

#include "core/document/doc.h"

namespace tolva {

// The same seed gives the same atlas; without one the world is a fresh one.
Project demoProject(std::optional<int64_t> seed = std::nullopt);

}  // namespace tolva
