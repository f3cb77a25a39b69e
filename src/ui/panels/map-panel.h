// The Map tab: what the view shows, and the atlas, the tree of the project's maps.
#pragma once

class QWidget;

namespace tolva::ui {

class App;

QWidget* mapPanel(App& app);

}  // namespace tolva::ui
