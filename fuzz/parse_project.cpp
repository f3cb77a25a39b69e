// Any text as a project file: it is read or refused with a message, and what is read saves, lists
// its labels and draws its game picture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/document/error.h"
#include "core/document/project-file.h"
#include "core/game/tolva-render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tolva::Project project;
  try {
    project = tolva::parseProject(text);
  } catch (const tolva::Error&) {
    return 0;
  }
  tolva::parseProject(tolva::serializeProject(project));  // what was read must read again
  for (const auto& map : project.maps) {
    tolva::labelsSidecar(project, *map).dump();
    tolva::tolvaRender(*map);
    tolva::tolvaRender(*map, 64, 32);
  }
  return 0;
}
