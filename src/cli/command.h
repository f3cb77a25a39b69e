// The record every headless command is described by, and the helpers they share.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"

namespace tolva {
struct Project;
struct Map;
}

namespace tolva::cli {

struct Command {
  std::string_view name;
  std::string_view summary;  // one line for the command list
  std::string_view usage;    // synopsis, printed with usage errors and --help
  std::string_view help;     // the rest of --help
  std::vector<OptionRule> options;
  std::function<int(const Args&)> run;  // returns the exit status; throws UsageError or Error
};

Command newCommand();
Command exportPngCommand();
Command cellsCommand();
Command snapCommand();
Command checkCommand();
Command importCommand();
Command generateCommand();
Command screenshotCommand();
Command renderCommand();
Command detailCommand();
Command dungeonCommand();
Command townsCommand();
Command sampleCommand();
Command vttCommand();

// Reads and parses a project file; raises Error with "Could not open <name>: <message>".
Project loadProject(const std::string& path);

// The map named by --map, else the root map; raises Error when the project has no such map.
Map& chosenMap(Project& project, const Args& args);

// The battle map named by --map (any other kind raises Error ending in `notBattle`), else the first
// battle map of the project read from `path`; raises Error when it has none.
Map& chosenBattleMap(Project& project, const Args& args, const std::string& path, const std::string& notBattle);

// Writes bytes to `path` atomically; raises Error on failure.
void writeOutput(const std::string& path, std::string_view bytes);

}  // namespace tolva::cli
