// A booted window whose dialogs the test answers, with a folder of its own for files and the
// autosave store.
#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "art/pixels/picture-codec.h"
#include "core/document/file-io.h"
#include "platform/durable-file.h"
#include "ui/app-fixture.h"
#include "ui/files/autosave.h"
#include "ui/chrome/busy-overlay.h"
#include "ui/scripted-dialogs.h"
#include "ui/chrome/toast.h"

namespace tolva::ui::test {

// Gives each test a shell whose dialogs are scripted, and a temporary folder that holds the
// autosave store and any files the test writes.
class FilesFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    auto scripted = std::make_unique<ScriptedDialogs>();
    // Keeps a raw pointer for scripting answers; the shell owns the object after the move below.
    dialogs = scripted.get();
    shell->setDialogs(std::move(scripted));
    shell->autosave().setStorePath(storePath());
    // Creates the store's folder inside the temporary directory so the first autosave can open the
    // file.
    std::filesystem::create_directories(std::filesystem::path(storePath()).parent_path());
  }

  std::string path(const std::string& name) const { return (dir.path() + "/" + QString::fromStdString(name)).toStdString(); }
  std::string storePath() const { return path("store/tolva-map-builder.db"); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  QString toastText() { return shell->window().toast()->text(); }

  // A picture file of one colour.
  std::string writePicture(const std::string& name, int W, int H, Rgb colour = {255, 255, 255}) {
    // Every byte starts at 255, so after the colour bytes are set each pixel's alpha stays fully
    // opaque.
    std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4, 255);
    for (size_t n = 0; n < rgba.size(); n += 4) {
      rgba[n] = colour.r;
      rgba[n + 1] = colour.g;
      rgba[n + 2] = colour.b;
    }
    platform::writeFileDurably(path(name), encodePng(rgba.data(), W, H));
    return path(name);
  }

  QTemporaryDir dir;
  ScriptedDialogs* dialogs = nullptr;
};

}  // namespace tolva::ui::test
