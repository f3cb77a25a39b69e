// Project files edited by hand into something hostile: each is refused with a clear message, or
// opens with its odd values clamped and then draws, checks and exports in bounded time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "core/game/analyze.h"
#include "core/document/error.h"
#include "core/game/export-size.h"
#include "core/document/project-file.h"
#include "core/game/tolva-render.h"

namespace tolva {
namespace {

// A blank 64-pixel-wide planet with a city and a road on it.
Project smallPlanet() {
  Project p = createProject(createMap({.name = "Tiny", .mode = Mode::Planet, .W = 64}));
  Map& m = p.root();
  m.markers.push_back({.id = "c", .kind = "city", .x = 10, .y = 10});
  m.paths.push_back({.id = "r", .kind = "road", .width = 2, .points = {{1, 1}, {20, 5}}});
  return p;
}

// The saved text with one value replaced by hand: `edit` gets the file's JSON.
std::string edited(const Project& p, const std::function<void(Json&)>& edit) {
  Json j = Json::parse(serializeProject(p));
  edit(j);
  return j.dump();
}

Json& rootMap(Json& file) { return file["maps"][file["rootId"].get<std::string>()]; }

// Number text the JSON library would write as null or shorten: spliced in as text.
std::string withNumber(const Project& p, const std::string& key, const std::string& number) {
  std::string text = serializeProject(p);
  const std::string from = "\"" + key + "\":";
  const size_t at = text.find(from) + from.size();
  const size_t end = text.find_first_of(",}]", at);
  return text.replace(at, end - at, number);
}

// The game picture, its check and the default export as the commands make them; the export's
// refusal when there is one.
std::optional<std::string> checkAndExport(const Map& map) {
  const TolvaImage image = tolvaRender(map);
  analyze(image.rgba.data(), image.W, image.H, {.mode = map.mode, .coverage = coverageOf(map)});
  const int width = defaultExportWidth(map);
  const int height = exportHeight(map, width);
  if (auto refusal = exportSizeRefusal(width, height)) return refusal;
  tolvaRender(map, width, height);
  return std::nullopt;
}

// A chain of `n` maps, each the parent of the next.
std::string chainOf(int n) {
  std::string maps;
  for (int i = 0; i < n; ++i) {
    if (i > 0) maps += ',';
    maps += "\"m" + std::to_string(i) + R"(":{"W":1,"H":1,"terrain":"AAE=","hint":"AAE=")";
    if (i > 0) maps += ",\"parentId\":\"m" + std::to_string(i - 1) + R"(","frame":{"x":0,"y":0,"w":1,"h":1})";
    maps += '}';
  }
  return R"({"format":"tolva-map-builder","version":1,"rootId":"m0","maps":{)" + maps + "}}";
}

TEST(HostileFiles, AreRefusedOrOpenAndStayBounded) {
  const Project planet = smallPlanet();
  Project tall = createProject(createMap({.mode = Mode::Landmass, .W = 16, .H = 16384}));
  struct Case {
    std::string name;
    std::string text;
    std::string error;                  // the message parsing fails with; "" when the file opens
    std::optional<std::string> export_; // the export's refusal, for files that open
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"an unknown key holding 100 000 nested lists",
       serializeProject(planet).replace(1, 0, "\"deep\":" + deep + ","),
       "The project file is nested too deeply (more than 256 levels).",
       {}},
      {"a city of radius 1e308 (clamped: it covers the map)",
       edited(planet, [](Json& j) { rootMap(j)["markers"][0]["r"] = 1e308; }), "", std::nullopt},
      {"a road of width 1e308 (clamped: it covers the map)",
       edited(planet, [](Json& j) { rootMap(j)["paths"][0]["width"] = 1e308; }), "", std::nullopt},
      {"a road point at x = 1e308",
       edited(planet, [](Json& j) { rootMap(j)["paths"][0]["points"][1][0] = 1e308; }),
       "Map \"" + planet.rootId + "\": paths[0].points[1] lies outside the map (more than 512 px from its corner).",
       {}},
      {"a city at y = -1e6", edited(planet, [](Json& j) { rootMap(j)["markers"][0]["y"] = -1e6; }),
       "Map \"" + planet.rootId + "\": markers[0].y lies outside the map (more than 512 px from its corner).", {}},
      {"a number too large for a double", withNumber(planet, "kmPerPx", "1e400"),
       "number overflow parsing '1e400'", {}},
      {"20 000 maps chained by parentId", chainOf(20000), "The project holds 20000 maps; at most 10000 are read.",
       {}},
      {"10 000 maps chained by parentId", chainOf(10000), "", std::nullopt},
      {"a valid landmass 16 x 16 384", serializeProject(tall), "",
       "The PNG would be 1024 x 1048576 px; Tolva Map accepts at most 16384 px on a side and 16 megapixels. "
       "Choose a smaller width."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Project> opened;
    try {
      opened = parseProject(c.text);
      EXPECT_EQ(c.error, "");
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    if (opened) {
      EXPECT_EQ(checkAndExport(opened->root()), c.export_);
    }
  }
}

// What a huge radius or width is clamped to still covers the whole map, so the file draws as its
// author could have meant it.
TEST(HostileFiles, HugeRadiiAndWidthsCoverTheMap) {
  const Project planet = smallPlanet();
  const std::pair<const char*, uint8_t> cases[] = {{"markers", T::CITY}, {"paths", T::ROAD}};
  for (const auto& [list, cls] : cases) {
    const Project p = parseProject(edited(planet, [list](Json& j) {
      Json& item = rootMap(j)[list][0];
      item[std::string(list) == "markers" ? "r" : "width"] = 1e308;
    }));
    const TolvaImage image = tolvaRender(p.root());
    EXPECT_EQ(std::count(image.cls.begin(), image.cls.end(), cls), static_cast<long>(image.cls.size())) << list;
  }
}

TEST(HostileFiles, MessagesQuoteOnlyTheStartOfTheOffendingText) {
  const Project planet = smallPlanet();
  std::string text = serializeProject(planet);
  const std::string raster = std::string(5000, 'A') + "\x01";
  text.replace(text.find("\"terrain\":\"") + 11, 0, raster);
  const std::string longId(5000, 'x');
  const std::string badId = edited(planet, [&](Json& j) {
    j["maps"][longId] = j["maps"][j["rootId"].get<std::string>()];
    j["maps"][longId]["W"] = 0;
  });
  for (const std::string& bad : {text, badId}) {
    std::string message;
    try {
      parseProject(bad);
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find(std::string(61, 'A')), std::string::npos) << message;
    EXPECT_EQ(message.find(std::string(61, 'x')), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace tolva
