// The undo and redo commands, their buttons, and how a restored edit reaches the view.
#include <QPushButton>

#include "core/document/history.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/view/tolva-layer.h"
#include "ui/chrome/top-bar.h"

namespace tolva::ui {

void App::undo() {
  if (!project_) return;
  if (const HistoryEntry* e = history.undo(*project_)) toast(tr("Undo: ") + QString::fromStdString(e->label));
  updateUndoButtons();
}

void App::redo() {
  if (!project_) return;
  if (const HistoryEntry* e = history.redo(*project_)) toast(tr("Redo: ") + QString::fromStdString(e->label));
  updateUndoButtons();
}

void App::updateUndoButtons() {
  TopBar* bar = window_->topBar();
  bar->button("btn-undo")->setEnabled(hasCommand("undo") && (!history.undoStack().empty() || history.active()));
  bar->button("btn-redo")->setEnabled(hasCommand("redo") && !history.redoStack().empty());
}

void App::onHistoryApply(const std::optional<std::string>& id, const MaybeRect& rect, bool vectors) {
  if (!project_) return;
  if (!id) {
    // A map was added or removed: the current one may be gone.
    if (!map()) enterMap(project_->rootId);
    buildSidebar();
    buildCrumbs();
    markEdited();
    return;
  }
  const Map* m = project_->find(*id);
  if (!m) return;
  if (render::RasterArt* art = renderer(*m)) {
    if (rect) art->invalidate(rect);
    if (vectors) art->invalidateAll();
  }
  if (isTolvaMap(*m)) tolvaLayer(*m).invalidate();
  // The vector lists were replaced by copies.
  selection.reset();
  if (m == map()) {
    buildSidebar();
    buildCrumbs();      // the map's name may have changed back
    buildViewModes();   // and its style
  }
  markEdited();
}

}  // namespace tolva::ui
