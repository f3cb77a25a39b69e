// The commands that make or remake a world: a new project (generated planet or landmass, empty
// ocean, blank land, a stand-alone battle map), the sample atlas, a world regenerated in place, and
// smoothing ragged terrain edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/chrome/form-dialog.h"

namespace tolva::ui {

class App;

// The New map form's fields; `seed` is the seed it offers.
std::vector<FormField> newProjectFields(int64_t seed);
void newProject(App& app);
void regenerate(App& app);
// Replaces the project with the sample atlas, after asking when there are unsaved edits.
void openSample(App& app);
void smoothTerrain(App& app);

// A seed from the shell's own random source: floor(next value x 10^9).
int64_t commandSeed(App& app);

void registerWorldCommands(App& app);

}  // namespace tolva::ui
