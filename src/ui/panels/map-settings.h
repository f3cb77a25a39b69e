// The Map tab's sections about the map itself: its name, size and coverage; its look (style,
// decor switches, grid); and the tracing reference picture. Each change of the document is one
// "Map settings" undo step, except the reference's visibility and opacity.
#pragma once

#include "core/document/doc.h"
#include "ui/panels/panel-builder.h"

namespace tolva::ui {

void mapSection(PanelBuilder& b, const Map& map);
void aestheticSection(PanelBuilder& b, const Map& map);
void referenceSection(PanelBuilder& b, const Map& map);

// One "Map settings" undo step changing the current map, then `vectorsChanged(kind)`.
void mapSetting(App& app, std::string_view kind, const std::function<void(Map&)>& change);

// Night on or off for the current map and every map below it, so diving in stays at night; not
// an undo step.
void setNight(App& app, bool on);

}  // namespace tolva::ui
