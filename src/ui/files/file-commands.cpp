/*
 * Implements the file commands behind App's command ids. Input comes through pickFile or
 * pickPicture, output through download or saveProject, all by way of the dialog service. Commands
 * that replace the open project first ask replaceConfirmed and then clear app.filePath, so the
 * next save asks for a location instead of overwriting another file. Failures are shown in an
 * alert and successes in a toast. Every write goes through writeFileDurably.
 */
#include "ui/files/file-commands.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "core/game/export-size.h"
#include "core/document/file-io.h"
#include "core/game/importer.h"
#include "core/document/project-file.h"
#include "core/game/tolva-render.h"
#include "platform/durable-file.h"
#include "ui/app/app.h"
#include "ui/files/autosave.h"
#include "ui/chrome/dialogs.h"
#include "ui/view/game-check.h"
#include "ui/app/qt-strings.h"

namespace tolva::ui {

namespace {

// Writes a file the user chose; a failure is shown and leaves no file behind.
bool writeChosen(App& app, const std::string& path, std::string_view bytes) {
  try {
    platform::writeFileDurably(path, bytes);
    return true;
  } catch (const std::exception& e) {
    app.dialogs().alert(QObject::tr("Could not save %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
}

// The picked picture decoded, or none after telling the user why it cannot be used.
std::optional<std::pair<PickedFile, Picture>> pickPicture(App& app) {
  try {
    // Picking and decoding share one try, so a read error and a decode error both reach the user
    // as the same "Could not import" alert.
    auto file = pickFile(app, Accept::picture);
    if (!file) return std::nullopt;
    Picture picture = readImage(*file);
    return std::pair{std::move(*file), std::move(picture)};
  } catch (const std::exception& e) {
    app.dialogs().alert(QObject::tr("Could not import %1").arg(QString::fromUtf8(e.what())));
    return std::nullopt;
  }
}

// Asked before a command replaces a project that has unsaved edits.
bool replaceConfirmed(App& app) {
  return app.confirmReplace(
      QObject::tr("Replace the open project? Its unsaved edits stay on this computer (Import → Recover an "
                  "autosave…), but save it to a file first if you want to keep it."));
}

// 'g' with 12 significant digits drops trailing zeros, so 0.3 shows as "0.3", not "0.300000".
QString numberText(double v) { return QString::number(v, 'g', 12); }

constexpr std::pair<std::string_view, std::string_view> MEDIA_TYPES[] = {
    {"png", "image/png"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},   {"webp", "image/webp"},
    {"gif", "image/gif"}, {"bmp", "image/bmp"},  {"svg", "image/svg+xml"},
};

}  // namespace

std::string mediaType(std::string_view name) {
  const auto dot = name.find_last_of('.');
  // Only the text after the last dot counts, lower-cased, so "Map.PNG" and "a.b.png" both give
  // image/png; no dot or an unknown extension gives application/json.
  std::string ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [extension, type] : MEDIA_TYPES)
    if (ext == extension) return std::string(type);
  return "application/json";
}

bool download(App& app, std::string_view bytes, const std::string& name) {
  const auto dot = name.find_last_of('.');
  // The extension becomes the dialog's single filter, upper-cased for its label, e.g. label "PNG"
  // with pattern png; a name without a dot gives an empty one.
  const QString ext = qs(dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1));
  const auto path = app.dialogs().saveFile(qs(name), {ext.toUpper(), {ext}});
  if (!path || !writeChosen(app, *path, bytes)) return false;
  app.toast(QObject::tr("Saved %1").arg(qs(*path)));
  return true;
}

void saveProject(App& app, bool asNew) {
  const Project* project = app.project();
  if (!project) return;
  app.history.commit();
  const std::string text = serializeProject(*project);
  // The default file name comes from the project's name, or from the root map's name when that is
  // empty.
  const std::string& named = !project->name.empty() ? project->name : project->root().name;
  const std::string defaultName = safeName(named) + ".tolvamap.json";
  // Save As ignores the remembered path so the dialog always opens; plain save asks only when
  // there is none yet.
  std::optional<std::string> path = asNew ? std::nullopt : app.filePath;
  if (!path) path = app.dialogs().saveFile(qs(defaultName), {QObject::tr("Tolva Map Builder project"), {"json"}});
  if (!path || !writeChosen(app, *path, text)) return;
  app.filePath = *path;
  // The edited mark is cleared only after a successful write, so a cancelled or failed save leaves
  // the project marked edited.
  app.markEdited(false);
  app.toast(QObject::tr("Saved %1").arg(qs(*path)));
}

std::optional<PickedFile> pickFile(App& app, Accept accept) {
  const FileFilter filter = accept == Accept::project
                                ? FileFilter{QObject::tr("Project"), {"json", "tolvamap"}}
                                : FileFilter{QObject::tr("Image"), {"png", "jpg", "jpeg", "webp", "gif", "bmp", "svg"}};
  const auto path = app.dialogs().openFile(filter);
  if (!path) return std::nullopt;
  // lastOpenedPath is set before the read, so openProject can name the file in its alert even when
  // readFile throws before `file` is assigned.
  app.lastOpenedPath = *path;
  PickedFile file{readFile(*path), fileName(*path), {}};
  file.type = mediaType(file.name);
  return file;
}

void openProject(App& app) {
  std::optional<PickedFile> file;
  try {
    file = pickFile(app, Accept::project);
    if (!file) return;
    // Parsing comes before the confirmation, so a broken file is reported without replacing the
    // open project.
    Project opened = parseProject(file->bytes);
    if (!replaceConfirmed(app)) return;
    app.filePath.reset();
    app.setProject(std::move(opened));
  } catch (const std::exception& e) {
    app.filePath.reset();  // the next save asks where, rather than overwrite what would not open
    const QString name = file ? qs(file->name) : qs(fileName(app.lastOpenedPath.value_or("")));
    app.dialogs().alert(QObject::tr("Could not open %1: %2").arg(name, QString::fromUtf8(e.what())));
    return;
  }
  // pickFile set lastOpenedPath to this file, so it becomes the path the next save writes to.
  app.filePath = app.lastOpenedPath;
  app.toast(QObject::tr("Opened %1").arg(qs(file->name)));
}

Picture readImage(const PickedFile& file) { return decodePicture(file.bytes, file.name); }

void importWorld(App& app) {
  const auto picked = pickPicture(app);
  if (!picked) return;
  const auto& [file, picture] = *picked;
  // A width-to-height ratio within 0.03 of 2 preselects the planet mode; e.g. 4000 × 2000 gives
  // 2.0 and planet, 3000 × 2000 gives 1.5 and landmass.
  const bool planetLike = std::abs(static_cast<double>(picture.W) / picture.H - 2) < 0.03;
  auto landmass = [](const FormValues& v) { return v.text("mode") == "landmass"; };
  const auto values = app.form(
      QObject::tr("Import %1 (%2 × %3)").arg(qs(file.name)).arg(picture.W).arg(picture.H),
      {
          textField("name", QObject::tr("Name"), fileStem(file.name)),
          selectField("mode", QObject::tr("Map"),
                      {{std::string("planet"), QObject::tr("Whole planet (2:1, wraps)")},
                       {std::string("landmass"), QObject::tr("Single landmass")}},
                      std::string(planetLike ? "planet" : "landmass")),
          numberField("lon", QObject::tr("Share of globe width it covers"), 0.3, 0.02, 1, 0.01).when(landmass),
          numberField("lat", QObject::tr("Share of globe height it covers"), 0.3, 0.02, 1, 0.01).when(landmass),
          checkboxField("cities", QObject::tr("Turn grey city blobs into editable city markers"), true),
      },
      QObject::tr("Import"));
  if (!values || !replaceConfirmed(app)) return;

  ImportOptions options;
  if (const std::string name = values->text("name"); !name.empty()) options.name = name;
  options.mode = values->text("mode") == "landmass" ? Mode::Landmass : Mode::Planet;
  // When a coverage number is absent, 0.3 is used, matching the fields' default.
  options.coverage = Coverage{values->number("lon").value_or(0.3), values->number("lat").value_or(0.3)};
  options.convertCities = values->checked("cities");
  ImportReport report;
  // Classification and the project swap run inside runBusy; the report is copied out so the toast
  // below can quote it.
  app.runBusy(QObject::tr("Classifying pixels with Tolva rules…"), [&] {
    ImportResult imported = importImage(picture.rgba.data(), picture.W, picture.H, options);
    report = imported.report;
    app.filePath.reset();
    app.setProject(createProject(std::move(imported.map)));
  });
  // E.g. keptGrey 3 and tooLarge 1 add ", 3 stray grey px kept; 1 grey area(s) too large for a
  // city stay grey"; zeros add nothing.
  QString kept = report.keptGrey > 0 ? QObject::tr(", %1 stray grey px kept").arg(report.keptGrey) : QString();
  if (report.tooLarge > 0)
    kept += QObject::tr("; %1 grey area(s) too large for a city stay grey").arg(report.tooLarge);
  app.toast(QObject::tr("Imported: %1 cities became markers%2. Check the Check tab.").arg(report.cities).arg(kept));
  app.buildSidebar(SideTab::check);
}

void importReference(App& app) {
  Map* map = app.map();
  if (!map) return;
  const auto picked = pickPicture(app);
  if (!picked) return;
  Reference reference;
  // Whatever format was picked, the reference holds the decoded picture re-encoded as a PNG data
  // URL.
  reference.src = pngDataUrl(picked->second);
  // begin before the change and commit after it make the new reference one undoable step named
  // "Reference image".
  app.history.begin(*map);
  map->reference = std::move(reference);
  app.history.commit("Reference image");
  app.markEdited();
  app.buildSidebar(SideTab::map);
}

void importStamp(App& app) {
  Project* project = app.project();
  if (!project) return;
  const auto picked = pickPicture(app);
  if (!picked) return;
  std::string id = safeName(fileStem(picked->first.name));
  while (project->findAsset(id)) id += '_';
  project->setAsset(id, pngDataUrl(picked->second));
  // The new asset becomes the selected custom stamp and the stamp tool is switched on, ready to
  // place it.
  app.opts.stampKind = "custom";
  app.opts.stampAsset = id;
  app.setTool("stamp");
  app.markEdited();
}

void exportTolva(App& app) {
  const Project* project = app.project();
  if (!project) return;
  const Map& map = project->root();
  // Only the project's root map is exported, and only when isTolvaMap accepts it.
  if (!isTolvaMap(map)) {
    app.toast(QObject::tr("Only the world map exports to Tolva Map."));
    return;
  }
  if (app.mapId != map.id) app.enterMap(map.id);

  std::vector<FormOption> widths;
  for (const int w : EXPORT_WIDTHS) {
    // Each offered width shows its height from the map's aspect, rounded half up; e.g. width 1000
    // on a 300 × 200 map gives 666.67, listed as "1000 × 667".
    const auto h = static_cast<int64_t>(roundHalfUp(static_cast<double>(w) * map.H / map.W));
    widths.push_back({static_cast<double>(w), QStringLiteral("%1 × %2").arg(w).arg(h)});
  }
  const auto values = app.form(QObject::tr("Export Tolva Map PNG"),
                               {
                                   selectField("W", QObject::tr("Width (px)"), std::move(widths),
                                               static_cast<double>(defaultExportWidth(map))),
                                   checkboxField("sidecar", QObject::tr("Also save names/positions as a sidecar JSON"),
                                                 true),
                               },
                               QObject::tr("Export"));
  if (!values) return;

  // The chosen option's value is the width itself; with none, the map's default width is used.
  const int width = static_cast<int>(values->number("W").value_or(defaultExportWidth(map)));
  const int height = exportHeight(map, width);
  // Limits are checked twice: the pixel size here, before rendering, and the encoded byte count
  // after it, both before any save dialog opens.
  if (const auto refusal = exportSizeRefusal(width, height)) {
    app.dialogs().alert(qs(*refusal));
    return;
  }
  std::string png;
  app.runBusy(QObject::tr("Rendering canonical PNG…"), [&] {
    const TolvaImage image = tolvaRender(map, width, height);
    png = encodePng(image.rgba.data(), image.W, image.H);
  });
  if (const auto refusal = pngSizeRefusal(png.size())) {
    app.dialogs().alert(qs(*refusal));
    return;
  }
  // The sidecar is offered only after the PNG was saved; a cancelled or failed PNG skips it.
  if (!download(app, png, safeName(map.name) + "_tolva.png")) return;
  if (values->checked("sidecar")) exportSidecar(app);

  const CheckResult* checked = app.gameCheck().result(map.id);
  // The count comes from this map's last game check result; with no result it is 0, and the toast
  // says the check is clean.
  const int problems = checked ? problemCount(checked->warnings) : 0;
  const QString check = problems > 0 ? QObject::tr("%1 check warning(s); see Check tab.").arg(problems)
                                     : QObject::tr("Game check clean.");
  QString coverage;
  if (map.mode == Mode::Landmass) {
    const Coverage c = coverageOf(map);
    coverage = QObject::tr("Set Tolva coverage to %1 × %2.").arg(numberText(c.lon), numberText(c.lat));
  }
  // trimmed removes the trailing space left when coverage is empty, as it is for planet maps.
  app.toast(QObject::tr("Exported %1×%2 PNG (%3 MB). %4 %5")
                .arg(width)
                .arg(height)
                .arg(qs(megabytes(png.size(), 2)), check, coverage)
                .trimmed());
}

void exportSidecar(App& app) {
  const Project* project = app.project();
  if (!project) return;
  const Map& root = project->root();
  // The root map's labels, indented by 2 spaces; download's result is not needed since nothing
  // follows it.
  download(app, labelsSidecar(*project, root).dump(2), safeName(root.name) + "_labels.json");
}

void recoverAutosave(App& app) {
  const std::vector<AutosaveListing> others = app.autosave().others();
  if (others.empty()) {
    app.toast(QObject::tr("No autosaves of other projects on this computer."));
    return;
  }
  std::vector<FormOption> choices;
  for (const AutosaveListing& o : others) {
    // Each choice shows the name, or "Untitled", with the time to the minute; others() is newest
    // first, so the newest is preselected.
    const QString when = QDateTime::fromMSecsSinceEpoch(o.at).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString name = o.name.empty() ? QObject::tr("Untitled") : qs(o.name);
    choices.push_back({o.key, QStringLiteral("%1 · %2").arg(name, when)});
  }
  const auto values = app.form(QObject::tr("Recover an autosave"),
                               {selectField("key", QObject::tr("Autosave"), std::move(choices), others.front().key)},
                               QObject::tr("Recover"));
  if (!values || !replaceConfirmed(app)) return;
  const std::string key = values->text("key");
  // Messages use the listed name; if the chosen key is not in the listing, the raw key is shown
  // instead.
  const auto listed = std::ranges::find(others, key, &AutosaveListing::key);
  const QString name = listed == others.end() ? qs(key) : qs(listed->name);
  try {
    // The entry is read again here, so one removed since the listing raises Error and ends in the
    // alert below.
    SavedSession session = app.autosave().recover(key);
    app.filePath.reset();
    // The saved map id is passed along so the recovered project opens on the map that was current.
    app.setProject(std::move(session.project), session.mapId);
  } catch (const std::exception& e) {
    app.dialogs().alert(QObject::tr("Could not open %1: %2").arg(name, QString::fromUtf8(e.what())));
    return;
  }
  app.toast(QObject::tr("Recovered %1.").arg(name));
}

void registerFileCommands(App& app) {
  // Each lambda captures app by reference, so the App must outlive the commands registered with
  // it.
  app.addCommand("saveProject", [&app] { saveProject(app); });
  app.addCommand("saveProjectAs", [&app] { saveProject(app, true); });
  app.addCommand("openProject", [&app] { openProject(app); });
  app.addCommand("importWorld", [&app] { importWorld(app); });
  app.addCommand("importReference", [&app] { importReference(app); });
  app.addCommand("importStamp", [&app] { importStamp(app); });
  app.addCommand("exportTolva", [&app] { exportTolva(app); });
  app.addCommand("exportSidecar", [&app] { exportSidecar(app); });
  app.addCommand("recoverAutosave", [&app] { recoverAutosave(app); });
}

}  // namespace tolva::ui
