// The Check tab: what the game will make of the world map, its warnings with links to their places,
// the coverage of every feature, and the re-check and export buttons.
#pragma once

#include <QWidget>

namespace tolva::ui {

class App;

QWidget* checkPanel(App& app);

// Shows a warning's place: the view centred on it at max(zoom, fit zoom x 6), in the game-cells view.
void showCheckSpot(App& app, double x, double y);

}  // namespace tolva::ui
