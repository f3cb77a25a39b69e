// The font faces carried inside the executable (IM Fell English, Cinzel, Orbitron, ...).
#pragma once

#include <QStringList>

namespace tolva::ui {

// Registers every embedded face with the application's font database and returns their
// family names; a face that fails to load is logged and skipped.
QStringList registerEmbeddedFonts();

}  // namespace tolva::ui
