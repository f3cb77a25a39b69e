// The properties box of markers, labels, paths and stamps: each change is one "Edit" undo step.
#pragma once

#include "core/document/doc.h"
#include "ui/panels/panel-builder.h"
#include "ui/tools/selection.h"

namespace tolva::ui {

// Nothing for any other kind of selection.
void objectProps(PanelBuilder& b, const Map& map, const Selection& sel);

}  // namespace tolva::ui
