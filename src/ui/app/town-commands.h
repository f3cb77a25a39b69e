// Settlements grown by command: one at every city of the current map without one.
#pragma once

namespace tolva::ui {

class App;

// One undo step "Build settlements"; a toast instead when every city already has its settlement.
void townsForCities(App& app);
void registerTownCommands(App& app);

}  // namespace tolva::ui
