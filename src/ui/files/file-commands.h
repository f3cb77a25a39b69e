// The commands that touch files: save and open a project, the three picture imports, the canonical
// PNG export with its labels sidecar, and recovering the autosave of another project. Every file
// goes through the native dialogs of the App's dialog service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "art/pixels/picture-codec.h"

namespace tolva::ui {

class App;

// A file the user picked, read whole.
struct PickedFile {
  std::string bytes;
  std::string name;  // the last component of the path
  std::string type;  // its media type, from the extension
};

enum class Accept { project, picture };

// The media type a picked file is taken as: image/png, image/jpeg, image/webp, image/gif, image/bmp,
// image/svg+xml, else application/json.
std::string mediaType(std::string_view name);

// Writes an export through the save dialog, `name` its default and its extension its one filter.
// False when cancelled or when the write failed (the reason is shown).
bool download(App& app, std::string_view bytes, const std::string& name);
// Save (Ctrl+S) to the project's file, asking for one the first time or with `asNew`.
void saveProject(App& app, bool asNew = false);
// The open dialog for a project or a picture, and the chosen file's bytes; none when cancelled.
std::optional<PickedFile> pickFile(App& app, Accept accept);
void openProject(App& app);
// Decodes a picked picture; raises Error naming the file when it cannot.
Picture readImage(const PickedFile& file);
void importWorld(App& app);
void importReference(App& app);
void importStamp(App& app);
void exportTolva(App& app);
void exportSidecar(App& app);
void recoverAutosave(App& app);

// Registers the commands above under their ids with the App.
void registerFileCommands(App& app);

}  // namespace tolva::ui
