// The window icon, drawn at 128 px and at double resolution.
#pragma once

#include <QIcon>

namespace tolva::ui {

QIcon appIcon();

}  // namespace tolva::ui
