#include "cli/commands.h"

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "core/document/file-io.h"
#include "core/document/project-file.h"
#include "platform/durable-file.h"
#include "ui/app/window-main.h"

namespace tolva::cli {

namespace {

// Headless commands speak through their own one-line errors; Qt's chatter (runtime folders,
// plugin notes) would only bury them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

std::vector<Command> allCommands() {
  return {newCommand(),   generateCommand(), importCommand(),     exportPngCommand(), checkCommand(),
          cellsCommand(), snapCommand(),     screenshotCommand(), renderCommand(),    detailCommand(),
          dungeonCommand(), townsCommand(), sampleCommand(), vttCommand()};
}

// The line after "error: ". Messages shared with the window are sentences ("The frame has no
// size…"); here they read on in lower case, as every other. Only a plain capitalised word is
// lowered, never a name, a quoted title or a file name ("Sunaya.json has no battle map").
std::string errorText(std::string message) {
  const size_t word = message.find(' ');
  const bool plain = word != std::string::npos && std::isupper(static_cast<unsigned char>(message[0])) &&
                     std::all_of(message.begin() + 1, message.begin() + static_cast<std::ptrdiff_t>(word),
                                 [](unsigned char c) { return std::islower(c); });
  if (plain) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  return message;
}

void printUsage(std::FILE* to) {
  std::fputs("usage: tolva-map-builder                 open the window\n"
             "       tolva-map-builder COMMAND [ARGS]  run a headless command\n\ncommands:\n",
             to);
  for (const auto& c : allCommands())
    std::fprintf(to, "  %-12.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  std::fputs("\nRun 'tolva-map-builder COMMAND --help' for a command's options.\n", to);
}

int runCommand(const Command& command, const std::vector<std::string>& argv) {
  try {
    const Args args = parseArgs(argv, command.options);
    if (args.help) {
      std::cout << "usage: " << command.usage << "\n\n" << command.help;
      return 0;
    }
    return command.run(args);
  } catch (const UsageError& e) {
    std::cerr << "error: " << errorText(e.what()) << "\nusage: " << command.usage << "\n";
    return 2;
  } catch (const std::bad_alloc&) {
    std::cerr << "error: out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "error: " << errorText(e.what()) << "\n";
    return 1;
  }
}

}  // namespace

Project loadProject(const std::string& path) {
  const std::string text = readFile(path);
  try {
    return parseProject(text);
  } catch (const std::exception& e) {
    throw Error("Could not open " + fileName(path) + ": " + e.what());
  }
}

Map& chosenMap(Project& project, const Args& args) {
  const auto id = args.get("--map");
  Map* map = id ? project.find(*id) : &project.root();
  if (!map) throw Error("there is no map " + *id + " in this project");
  return *map;
}

Map& chosenBattleMap(Project& project, const Args& args, const std::string& path, const std::string& notBattle) {
  if (args.has("--map")) {
    Map& map = chosenMap(project, args);
    if (!isBattle(map)) throw Error("\"" + map.name + "\" is not a battle map, " + notBattle);
    return map;
  }
  const auto first = std::find_if(project.maps.begin(), project.maps.end(), [](const auto& m) { return isBattle(*m); });
  if (first == project.maps.end()) throw Error(fileName(path) + " has no battle map");
  return **first;
}

void writeOutput(const std::string& path, std::string_view bytes) { platform::writeFileDurably(path, bytes); }

int runMain(int argc, char** argv) {
  if (argc < 2) return ui::runWindow(argc, argv);
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    printUsage(stdout);
    return 0;
  }
  for (const auto& command : allCommands()) {
    if (command.name != name) continue;
    // Headless commands never show a window: the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);  // widgets too: the screenshot builds the real window
    return runCommand(command, std::vector<std::string>(argv + 2, argv + argc));
  }
  std::cerr << "error: unknown command '" << name << "'\n";
  printUsage(stderr);
  return 2;
}

}  // namespace tolva::cli
