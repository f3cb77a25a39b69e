/*
 * Tests the Base64 and run-length coding of raster layers, and the project file reader and writer
 * built on them. A rich project using every record type is saved and loaded again; the result must
 * be equal and must save back to the same text, with keys in the writer's own order. Minimal
 * version-1 files built by fileWith check the defaults given to older files and the exact message
 * each unreadable file fails with. errorOf turns a thrown Error into its message, so failures
 * compare as plain strings. The last tests check the labels sidecar JSON: map metadata, and
 * rounded positions for cities, points of interest, labels and named routes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/document/base64.h"
#include "core/document/error.h"
#include "core/document/project-file.h"

namespace tolva {
namespace {

// The bytes of the text, with no terminating zero.
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// The message a failing call throws, or "" when it does not throw.
std::string errorOf(const std::function<void()>& call) {
  // Only Error is caught; any other exception escapes and fails the test.
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST(Base64, StandardVectors) {
  // One case for each leftover byte count: a string one byte past a multiple of three ends in
  // "==", two past ends in "=", and an exact multiple has no padding.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(bytesToBase64(bytesOf(plain)), encoded);
    EXPECT_EQ(base64ToBytes(encoded), bytesOf(plain)) << encoded;
  }
  // Every byte value 0 to 255 must survive encoding and decoding.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(base64ToBytes(bytesToBase64(all)), all);
}

TEST(Base64, DecodesWhatABrowserDecodes) {
  // Missing padding is accepted, and CR, LF and spaces are skipped.
  EXPECT_EQ(base64ToBytes("Zm9vYg"), bytesOf("foob"));
  EXPECT_EQ(base64ToBytes("Zm9v\r\nYmFy "), bytesOf("foobar"));
  // Each is refused: a character outside the alphabet, padding of the wrong length, a lone
  // character, padding in the middle, and one pad too many.
  for (const char* bad : {"Zm9v!", "Zg=", "Z", "Zm=v", "Zg==="})
    EXPECT_EQ(errorOf([&] { base64ToBytes(bad); }), "Invalid Base64 text.") << bad;
}

TEST(Rle, EncodesRunsOfAtMost255) {
  // The encoding is (byte, count) pairs, then Base64: {0,0,0,5} becomes the pairs 0,3 and 5,1.
  EXPECT_EQ(rleEncode(std::vector<uint8_t>{0, 0, 0, 5}), "AAMFAQ==");
  // 300 zeros need two pairs, (0,255) and (0,45), because a count fits in one byte.
  EXPECT_EQ(rleEncode(std::vector<uint8_t>(300, 0)), "AP8ALQ==");
  EXPECT_EQ(rleEncode(std::vector<uint8_t>{}), "");
  EXPECT_EQ(base64ToBytes(rleEncode(std::vector<uint8_t>{7, 7, 1, 7})),
            (std::vector<uint8_t>{7, 2, 1, 1, 7, 1}));
  // Runs end at 255 even when the byte goes on, and the word-wise scan stops at the right byte.
  std::vector<uint8_t> bytes(255 + 9, 4);
  bytes.back() = 2;
  EXPECT_EQ(base64ToBytes(rleEncode(bytes)), (std::vector<uint8_t>{4, 255, 4, 8, 2, 1}));

  // 2048 x 1024 = 2097152 ones. That is 8224 full runs of 255 (2097120 bytes) plus a last run of
  // 32, so there are 8225 pairs.
  const auto pairs = base64ToBytes(rleEncode(Raster(2048 * 1024, 1)));
  ASSERT_EQ(pairs.size(), 8225u * 2);
  EXPECT_EQ(pairs[8224 * 2 - 1], 255);
  EXPECT_EQ(pairs.back(), 32);
}

TEST(Rle, DecodesToTheSameBytes) {
  // Deterministic pseudo-random bytes: s changes every 37 positions, and values are 0–1 at every
  // third index and 0–8 elsewhere, giving runs of varied length.
  Raster bytes(100000);
  uint32_t s = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 37 == 0) s = s * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>((s >> 16) % (i % 3 == 0 ? 2 : 9));
  }
  // rleDecode is given the expected pixel count; runs must add up to exactly that count.
  EXPECT_EQ(rleDecode(rleEncode(bytes), bytes.size()), bytes);
  EXPECT_EQ(rleDecode("", 0), Raster());
}

TEST(Rle, RunsMustAddUpToTheLayer) {
  // One pixel short of a 2048 x 1024 layer must be refused, not padded.
  const std::string short1 = rleEncode(Raster(2048 * 1024 - 1, 0));
  EXPECT_EQ(errorOf([&] { rleDecode(short1, 2048 * 1024); }), "layer has 2097151 pixels, expected 2097152");
  // Too many pixels is refused as well: "AP8ALQ==" decodes to 300.
  EXPECT_EQ(errorOf([&] { rleDecode("AP8ALQ==", 299); }), "layer has 300 pixels, expected 299");
}

// A small atlas using every kind of record and optional field, with keys from a future builder.
Project richProject() {
  auto world = createMap({.name = "Aerth", .W = 64, .seed = 42});
  // Terrain classes cycle 0 to 8 in blocks of 7 pixels, so the layer has many runs.
  for (size_t i = 0; i < world->terrain.size(); ++i) world->terrain[i] = static_cast<uint8_t>((i / 7) % 9);
  world->hint[5] = 1;
  (*world->biome)[63] = 6;
  world->paths.push_back(
      {.id = "path_1", .kind = "river", .width = 2.5, .points = {{0, 1}, {63.5, 2}}, .name = "R. Lune"});
  world->paths.push_back({.id = "path_2",
                          .kind = "wall",
                          .width = 3,
                          .points = {{1, 1}, {2, 2}, {3, 1}},
                          .name = "",
                          .gates = std::vector<Gate>{{1.5, 1.5, 0.785, Json{{"later", 1}}}},
                          .town = "town_1"});
  world->paths.push_back(
      {.id = "path_3", .kind = "street", .width = 1, .points = {{0, 0}, {1, 1}}, .main = true});
  world->markers.push_back({.id = "mk_1",
                            .kind = "city",
                            .x = 10.25,
                            .y = 4,
                            .name = "Port",
                            .tier = "capital",
                            .r = 0.9,
                            .town = "town_1",
                            .extra = Json{{"population", 1200}}});
  world->markers.push_back({.id = "mk_2", .kind = "poi", .x = 3, .y = 3, .icon = "ruin"});
  world->labels.push_back({.id = "lb_1",
                           .text = "Sea",
                           .x = 30,
                           .y = 20,
                           .size = 18,
                           .rot = -0.2,
                           .style = "sea",
                           .color = "#224466"});
  world->stamps.push_back({.id = "st_1",
                           .kind = "building",
                           .x = 5,
                           .y = 6,
                           .w = 4,
                           .h = 3,
                           .b = "tavern",
                           .face = 1.5,
                           .town = "town_1"});
  world->stamps.push_back({.id = "st_2",
                           .kind = "custom",
                           .x = 1,
                           .y = 2,
                           .scale = 1.5,
                           .rot = 3,
                           .size = 40,
                           .asset = "asset_1"});
  world->decor.compass = false;
  world->decor.clouds = false;
  world->decor.gridMiles = 120.5;
  world->decor.season = "winter";
  world->decor.extra = Json{{"futureToggle", true}};
  world->reference = Reference{"data:image/png;base64,AAAA", 0.6, false, Json::object()};
  world->rev = 17;
  // Unknown map keys come after the known ones, in the order given here (notes, then zeta).
  world->extra = Json{{"notes", Json{{"a", Json::array({1, 2})}}}, {"zeta", "last"}};

  auto region = createMap({.name = "Coast",
                           .level = Level::Region,
                           .W = 20,
                           .H = 10,
                           .fill = 1,
                           .parentId = world->id,
                           .frame = Frame{60, 4, 10, 5, Json::object()},
                           .kmPerPx = 0.75});
  auto battle = createMap({.name = "Inn",
                           .level = Level::Battle,
                           .W = 12,
                           .H = 8,
                           .fill = 3,
                           .parentId = region->id,
                           .frame = Frame{2, 2, 1.5, 1, Json::object()}});
  (*battle->walls)[13] = 2;
  battle->stamps.push_back({.id = "st_3", .kind = "door", .x = 3, .y = 4, .open = true});
  battle->stamps.push_back(
      {.id = "st_4", .kind = "token", .x = 5, .y = 5, .label = "Ka", .color = "#ff0000"});
  battle->rooms.push_back(
      {.id = "room_1",
       .x = 6,
       .y = 4,
       .w = 5,
       .h = 3,
       .rot = 0.5,
       .floor = 2,
       .wall = 4,
       .doors = {{"n", 0.5, true, false, Json::object()}, {"e", 0.25, false, true, Json{{"locked", true}}}},
       .kind = "tavern",
       .damage = "burnt"});
  battle->rooms.push_back({.id = "room_2", .x = 1, .y = 1, .w = 2, .h = 2});
  battle->decor.roofs = true;
  battle->decor.sun = 90;

  // The world is the root; the add order fixes maps' order, which the round trip compares index by
  // index.
  Project p = createProject(world, "My campaign");
  p.add(region);
  p.add(battle);
  p.setAsset("asset_1", "data:image/png;base64,iVBO");
  p.extra = Json{{"author", "me"}};
  return p;
}

TEST(ProjectFile, SaveAndLoadGiveBackTheSameProject) {
  const Project saved = richProject();
  const Project loaded = parseProject(serializeProject(saved));
  EXPECT_EQ(loaded.name, "My campaign");
  EXPECT_EQ(loaded.rootId, saved.rootId);
  EXPECT_EQ(loaded.assets, saved.assets);
  EXPECT_EQ(loaded.extra, saved.extra);
  ASSERT_EQ(loaded.maps.size(), saved.maps.size());
  for (size_t i = 0; i < saved.maps.size(); ++i) {
    const Map& a = *saved.maps[i];
    const Map& b = *loaded.maps[i];
    EXPECT_EQ(b.terrain, a.terrain) << a.name;
    EXPECT_EQ(b.walls, a.walls) << a.name;
    EXPECT_EQ(b.biome, a.biome) << a.name;
    EXPECT_EQ(b.paths, a.paths) << a.name;
    EXPECT_EQ(b.markers, a.markers) << a.name;
    EXPECT_EQ(b.stamps, a.stamps) << a.name;
    EXPECT_EQ(b.rooms, a.rooms) << a.name;
    EXPECT_EQ(b.decor, a.decor) << a.name;
    EXPECT_EQ(b.extra, a.extra) << a.name;
    // Map's own equality covers the fields not compared one by one above.
    EXPECT_EQ(b, a) << a.name;  // and every other field
  }
  // A loaded project must save to byte-identical text.
  EXPECT_EQ(serializeProject(loaded), serializeProject(saved));
}

TEST(ProjectFile, WritesRecordsInTheirOwnOrder) {
  const Json file = Json::parse(serializeProject(richProject()));
  // The expected lists below are not alphabetical, so they match only if the parsed Json keeps
  // keys in the order they were written.
  auto keysOf = [](const Json& j) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    return keys;
  };
  using Keys = std::vector<std::string>;
  // The project's extra key "author" is written after every known key.
  EXPECT_EQ(keysOf(file), (Keys{"format", "version", "name", "rootId", "maps", "assets", "author"}));
  const Json& world = file["maps"].front();
  EXPECT_EQ(keysOf(world), (Keys{"id",        "name",   "level",   "mode",  "W",     "H",     "coverage",
                                 "kmPerPx",   "gridPx", "terrain", "hint",  "walls", "biome", "paths",
                                 "markers",   "labels", "stamps",  "rooms", "style", "decor", "seed",
                                 "reference", "_rev",   "notes",   "zeta"}));
  EXPECT_TRUE(world["walls"].is_null());
  // The last map written, the battle map, has no biome, so it is written as null.
  EXPECT_TRUE(file["maps"].back()["biome"].is_null());
  EXPECT_EQ(keysOf(world["markers"][1]),
            (Keys{"id", "kind", "x", "y", "name", "icon"}));  // no undefined fields
  EXPECT_EQ(keysOf(world["paths"][0]), (Keys{"id", "kind", "width", "points", "name"}));
  EXPECT_EQ(world["markers"][1]["x"].dump(), "3");  // whole numbers without ".0"
  EXPECT_EQ(world["markers"][0]["x"].dump(), "10.25");
  EXPECT_EQ(world["decor"]["futureToggle"], true);
}

// A minimal version-1 file; `mapJson` is the body of its only map "m".
std::string fileWith(const std::string& mapJson, const std::string& top = R"("rootId":"m")") {
  return R"({"format":"tolva-map-builder","version":1,)" + top + R"(,"maps":{"m":{)" + mapJson + "}}}";
}
const std::string SMALL = R"("W":2,"H":2,"terrain":"AAQ=","hint":"AAQ=")";  // 4 zero bytes each

TEST(ProjectFile, OlderFilesGetDefaults) {
  // Only level and two decor values are given; everything else must come from defaults.
  const Project p =
      parseProject(fileWith(SMALL + R"(,"level":"battle","decor":{"compass":true,"grid":"hex"})"));
  const Map& m = p.root();
  EXPECT_EQ(p.name, "Untitled");  // the root map's name
  EXPECT_TRUE(p.assets.empty());
  // A battle map with no walls key gets a zero walls layer of W x H pixels, and no biome.
  EXPECT_EQ(m.walls, Raster(4, 0));
  EXPECT_FALSE(m.biome);
  EXPECT_TRUE(m.paths.empty() && m.markers.empty() && m.labels.empty() && m.stamps.empty() &&
              m.rooms.empty());
  Decor expected = defaultDecor(Level::Battle);
  expected.compass = true;
  expected.grid = "hex";
  EXPECT_EQ(m.decor, expected);
  // clouds was not in the file, so the battle map's default applies.
  EXPECT_TRUE(m.decor.cloudsOrDefault());

  // With no level, the map reads as a world map: explicit nulls are taken as missing, walls stays
  // absent, and biome becomes a zero layer.
  const Project overland = parseProject(fileWith(SMALL + R"(,"walls":null,"markers":null)"));
  const Map& world = overland.root();
  EXPECT_FALSE(world.walls);
  EXPECT_EQ(world.biome, Raster(4, 0));
  EXPECT_EQ(world.decor, defaultDecor(Level::World));
}

TEST(ProjectFile, TheTableKeyIsTheMapId) {
  // An "id" inside the map body is ignored; the key in the maps table wins.
  const Project p = parseProject(fileWith(SMALL + R"(,"id":"other")"));
  EXPECT_EQ(p.root().id, "m");
}

TEST(ProjectFile, RefusesFilesItCannotRead) {
  // A terrain layer one pixel short of 2048 x 1024, quoted so it can be spliced in as a JSON
  // string.
  const std::string tooShort = "\"" + rleEncode(Raster(2048 * 1024 - 1, 0)) + "\"";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"format":"other","version":1})", "Not a Tolva Map Builder project file."},
      {R"({"version":1})", "Not a Tolva Map Builder project file."},
      {R"(["tolva-map-builder"])", "Not a Tolva Map Builder project file."},
      {"null", "Not a Tolva Map Builder project file."},
      {R"({"format":"tolva-map-builder","version":2})", "Project version 2 is newer than this builder (1)."},
      {R"({"format":"tolva-map-builder","version":1.5})",
       "Project version 1.5 is newer than this builder (1)."},
      {fileWith(R"("W":2048,"H":1024,"hint":"AAQ=","terrain":)" + tooShort),
       "layer has 2097151 pixels, expected 2097152"},
      {fileWith(R"("W":2,"H":2,"terrain":"AAQ=","hint":"AAM=")"), "layer has 3 pixels, expected 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf([&] { parseProject(c.text); }), c.message) << c.text;
}

TEST(ProjectFile, ReportsTheParsersMessageForBrokenJson) {
  // Empty text, an unclosed object, a bare word and a trailing brace all pass the JSON parser's
  // own message through.
  for (const char* text : {"", "{", R"({"format": tolva})", "{\"a\":1}}"}) {
    const std::string message = errorOf([&] { parseProject(text); });
    EXPECT_TRUE(message.starts_with("parse error")) << message;
  }
}

// Files that would crash the builder or exhaust memory fail with a clear message instead.
TEST(ProjectFile, RefusesBrokenStructure) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {fileWith(SMALL, R"("rootId":"x")"), "Project file: rootId names no map of the file."},
      {fileWith(SMALL, R"("name":"n")"), "Project file: rootId names no map of the file."},
      {fileWith(SMALL, R"("rootId":7)"), "Project file: rootId must be a string."},
      {R"({"format":"tolva-map-builder","rootId":"m","maps":[]})", "Project file: maps must be an object."},
      {R"({"format":"tolva-map-builder","rootId":"m","maps":{"m":5}})",
       "Project file: maps.m must be an object."},
      {R"({"format":"tolva-map-builder","version":"1"})", "Project file: version must be a number."},
      {fileWith(SMALL + R"(,"parentId":"ghost","frame":{"x":0,"y":0,"w":1,"h":1})"),
       "Map \"m\": parentId names no map of the file."},
      {fileWith(SMALL + R"(,"parentId":"m","frame":{"x":0,"y":0,"w":1,"h":1})"),
       "Map \"m\": parentId leads round in a loop."},
      {R"({"format":"tolva-map-builder","rootId":"m","maps":{"m":{)" + SMALL + R"(},"a":{)" + SMALL +
           R"(,"parentId":"b","frame":{}},"b":{)" + SMALL + R"(,"parentId":"a","frame":{}}}})",
       "Map \"a\": parentId leads round in a loop."},
      {fileWith(SMALL + R"(,"parentId":"m")"), "Map \"m\": frame is missing on a map with a parent."},
      {fileWith(R"("H":2,"terrain":"AAQ=","hint":"AAQ=")"),
       "Map \"m\": W must be a whole number from 1 to 16384."},
      {fileWith(R"("W":0,"H":2,"terrain":"","hint":"")"),
       "Map \"m\": W must be a whole number from 1 to 16384."},
      {fileWith(R"("W":2,"H":-2,"terrain":"","hint":"")"),
       "Map \"m\": H must be a whole number from 1 to 16384."},
      {fileWith(R"("W":1.5,"H":2,"terrain":"","hint":"")"),
       "Map \"m\": W must be a whole number from 1 to 16384."},
      {fileWith(R"("W":16385,"H":2,"terrain":"","hint":"")"),
       "Map \"m\": W must be a whole number from 1 to 16384."},
      {fileWith(R"("W":"2","H":2,"terrain":"","hint":"")"),
       "Map \"m\": W must be a whole number from 1 to 16384."},
      {fileWith(R"("W":2,"H":2,"hint":"AAQ=")"), "Map \"m\": terrain is missing."},
      {fileWith(R"("W":2,"H":2,"terrain":[0,0,0,0],"hint":"AAQ=")"),
       "Map \"m\": terrain must be a run-length encoded Base64 string."},
      {fileWith(SMALL + R"(,"biome":1)"), "Map \"m\": biome must be a run-length encoded Base64 string."},
      {fileWith(R"("W":2,"H":2,"terrain":"AA%Q","hint":"AAQ=")"), "Invalid Base64 text."},
      {fileWith(SMALL + R"(,"level":"galaxy")"), "Map \"m\": level must be world, region, local or battle."},
      {fileWith(SMALL + R"(,"name":3)"), "Map \"m\": name must be a string."},
      {fileWith(SMALL + R"(,"markers":{})"), "Map \"m\": markers must be a list."},
      {fileWith(SMALL + R"(,"markers":[{"x":1},7])"), "Map \"m\": markers[1] must be an object."},
      {fileWith(SMALL + R"(,"markers":[{"x":1},{"x":"1"}])"), "Map \"m\": markers[1].x must be a number."},
      {fileWith(SMALL + R"(,"paths":[{"points":[[0,0],[1]]}])"),
       "Map \"m\": paths[0].points[1] must be an [x, y] pair of numbers."},
      {fileWith(SMALL + R"(,"paths":[{"gates":[{"a":true}]}])"),
       "Map \"m\": paths[0].gates[0].a must be a number."},
      {fileWith(SMALL + R"(,"rooms":[{"doors":[{"open":"yes"}]}])"),
       "Map \"m\": rooms[0].doors[0].open must be true or false."},
      {fileWith(SMALL + R"(,"decor":{"compass":"off"})"), "Map \"m\": decor.compass must be true or false."},
      {fileWith(SMALL + R"(,"frame":[1,2])"), "Map \"m\": frame must be an object."},
      {fileWith(SMALL + R"(,"coverage":{"lon":"wide"})"), "Map \"m\": coverage.lon must be a number."},
      {fileWith(SMALL, R"("rootId":"m","assets":{"a":1})"), "Project file: assets.a must be a string."},
  };
  // Each message must match exactly, not just start the same way.
  for (const auto& c : cases) EXPECT_EQ(errorOf([&] { parseProject(c.text); }), c.message) << c.text;
}

// ----------------------------------------------------------------------------- labels sidecar

Json sidecarOf(Mode mode, std::function<void(Map&)> fill) {
  // A 2048 x 1024 map, so u = x / 2048 and v = y / 1024 in the sidecar.
  auto map = createMap({.name = "Aerth", .mode = mode, .W = 2048, .H = 1024});
  fill(*map);
  Project p = createProject(map, "Campaign");
  return labelsSidecar(p, *map);
}

TEST(LabelsSidecar, DescribesTheMap) {
  // A planet's coverage is 1 by 1; cities is written as an empty list even when there are none.
  const Json planet = sidecarOf(Mode::Planet, [](Map&) {});
  EXPECT_EQ(planet["map"].dump(),
            R"({"name":"Aerth","project":"Campaign","width":2048,"height":1024,"mode":"planet",)"
            R"("coverage":{"lon":1,"lat":1}})");
  EXPECT_EQ(planet["cities"], Json::array());
  const Json landmass = sidecarOf(Mode::Landmass, [](Map&) {});
  EXPECT_EQ(landmass["map"]["mode"], "landmass");
  // A landmass's coverage is written as 0.3 by 0.3.
  EXPECT_EQ(landmass["map"]["coverage"].dump(), R"({"lon":0.3,"lat":0.3})");
}

TEST(LabelsSidecar, PositionsOfCitiesPoisAndLabels) {
  const Json planet = sidecarOf(Mode::Planet, [](Map& m) {
    // x = 100.04 is written as 100 (one decimal place), and u = 100.04 / 2048 = 0.048847 is
    // written as 0.04885. lon = 360u − 180 = −162.415 is worked from the unrounded u, and lat = 90
    // − 180v = 0. The tier is written as "town" when unset.
    m.markers.push_back({.kind = "city", .x = 100.04, .y = 512, .name = "Port"});
    m.markers.push_back({.kind = "poi", .x = 1024, .y = 0, .icon = "cave"});
    // A marker of unknown kind appears in neither cities nor pois.
    m.markers.push_back({.kind = "unknown", .x = 1, .y = 1});
    m.labels.push_back({.text = "Sea", .x = 512, .y = 256, .style = "sea"});
  });
  EXPECT_EQ(planet["cities"].dump(),
            R"([{"name":"Port","tier":"town","x":100,"y":512,"u":0.04885,"v":0.5,"lat":0,"lon":-162.415}])");
  EXPECT_EQ(planet["pois"].dump(),
            R"([{"name":"","icon":"cave","x":1024,"y":0,"u":0.5,"v":0,"lat":90,"lon":0}])");
  EXPECT_EQ(planet["labels"].dump(),
            R"([{"text":"Sea","style":"sea","x":512,"y":256,"u":0.25,"v":0.25,"lat":45,"lon":-90}])");

  const Json landmass = sidecarOf(Mode::Landmass, [](Map& m) {
    m.markers.push_back({.kind = "city", .x = 100.04, .y = 512, .name = "Port", .tier = "city"});
  });
  // Landmass entries carry u and v but no lat or lon.
  EXPECT_EQ(landmass["cities"].dump(),
            R"([{"name":"Port","tier":"city","x":100,"y":512,"u":0.04885,"v":0.5}])");
}

TEST(LabelsSidecar, RoundsHalvesAwayFromZeroOnTheExactValue) {
  struct Case {
    double x;
    const char* written;
  };
  // x is written to one decimal, with halves rounded away from zero on the double's exact value.
  // 0.15 and 0.35 are stored just below a half and round down, while 2.45 rounds up. −0.04 gives
  // "0", not "-0".
  const Case cases[] = {
      {12.0, "12"},
      {0.25, "0.3"},
      {-0.25, "-0.3"},
      {0.75, "0.8"},
      {-0.04, "0"},
      {0.15, "0.1"},  // 0.15 is stored just below one half
      {0.35, "0.3"},
      {2.05, "2"},
      {2.45, "2.5"},
      {99.96, "100"},
      {-9.96, "-10"},
      {1e-300, "0"},
      {1234567.89, "1234567.9"},
  };
  for (const auto& c : cases) {
    const Json s = sidecarOf(Mode::Landmass, [&](Map& m) { m.labels.push_back({.x = c.x, .y = 0}); });
    EXPECT_EQ(s["labels"][0]["x"].dump(), c.written) << c.x;
  }
  // Five places for u and v: 1 / 2048 = 0.00048828125 and 3 / 1024 = 0.0029296875.
  const Json s = sidecarOf(Mode::Landmass, [](Map& m) { m.labels.push_back({.x = 1, .y = 3}); });
  EXPECT_EQ(s["labels"][0]["u"].dump(), "0.00049");
  EXPECT_EQ(s["labels"][0]["v"].dump(), "0.00293");
}

TEST(LabelsSidecar, RoutesAreNamedPathsWithoutGeometry) {
  // Paths with an empty name are left out, and routes carry no points.
  const Json s = sidecarOf(Mode::Planet, [](Map& m) {
    m.paths.push_back({.kind = "river", .points = {{0, 0}, {1, 1}}, .name = "R. Lune"});
    m.paths.push_back({.kind = "road", .points = {{0, 0}, {1, 1}}, .name = ""});
    m.paths.push_back({.kind = "road", .points = {{0, 0}, {1, 1}}, .name = "King's Way"});
  });
  EXPECT_EQ(s["routes"].dump(), R"([{"name":"R. Lune","kind":"river"},{"name":"King's Way","kind":"road"}])");
}

}  // namespace
}  // namespace tolva
