// The Tool tab's controls of the object tools: paths, city and point-of-interest markers, stamps
// and labels.
#pragma once

#include "core/document/doc.h"
#include "ui/panels/panel-builder.h"

namespace tolva::ui {

void objectToolControls(PanelBuilder& b, const Map& map, std::string_view tool);

}  // namespace tolva::ui
