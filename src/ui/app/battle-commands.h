// The battle-map generators behind the Map tab's buttons, each one undo step on the current map.
#pragma once

#include <string_view>

namespace tolva::ui {

class App;

// `dungeon`, `village`, `walls`, `scatter` or `clear`.
void battleOp(App& app, std::string_view op);

}  // namespace tolva::ui
