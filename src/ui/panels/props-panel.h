// The properties box of the Tool tab: the selected object's fields, each change one undo step.
#pragma once

#include <vector>

#include "core/document/doc.h"
#include "ui/panels/panel-builder.h"
#include "ui/tools/selection.h"

namespace tolva::ui {

// Every wall type but "no wall", as a choice list offers them.
std::vector<Choice> wallChoices();

void propsPanel(PanelBuilder& b, const Map& map, const Selection& sel);

}  // namespace tolva::ui
