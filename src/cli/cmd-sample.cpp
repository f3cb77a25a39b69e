// `sample`: the sample atlas, a world with a region, a town's outskirts and two battle maps.
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/project-file.h"
#include "core/procgen/demo-project.h"

namespace tolva::cli {

namespace {

int runSample(const Args& args) {
  // Sample takes no PROJECT argument. The output goes only through -o.
  if (!args.positional.empty()) throw UsageError("unexpected argument '" + args.positional.front() + "'");
  const std::string out = args.output();
  const auto seed = args.seed();
  // An absent --seed is passed as nullopt, and demoProject then picks its own seed.
  const Project project = demoProject(seed ? std::optional<int64_t>(*seed) : std::nullopt);
  writeOutput(out, serializeProject(project));
  // The root's seed is printed, so a randomly seeded atlas can be written again with --seed.
  std::cout << "Wrote " << out << ": " << project.name << " (world seed " << project.root().seed << "), "
            << project.maps.size() << " maps\n";
  // Each map is listed with its id, level and name, in the project's own order.
  for (const auto& m : project.maps) std::cout << "  " << m->id << "  " << toString(m->level) << "  " << m->name << "\n";
  return 0;
}

}  // namespace

Command sampleCommand() {
  return {"sample",
          "write the sample atlas: a world, a region, a town's outskirts and two battle maps",
          "tolva-map-builder sample -o FILE [--seed N]",
          "Writes the sample atlas: a generated world, the region around its capital, the capital's outskirts, a "
          "roadside ambush and a barrow crypt.\n\n"
          "  -o FILE      the project file to write (.tolvamap.json)\n"
          "  --seed N     0..999999999: the same seed writes the same atlas (default: a random seed, printed)\n",
          {{"-o", true}, {"--seed", true}},
          runSample};
}

}  // namespace tolva::cli
