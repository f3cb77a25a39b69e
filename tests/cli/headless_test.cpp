// Runs the real executable's headless commands end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "art/pixels/picture-codec.h"
#include "core/document/base64.h"
#include "core/document/file-io.h"
#include "platform/durable-file.h"
#include "read-only-folder.h"

namespace fs = std::filesystem;

namespace {

// The result of one run of the executable: status is the exit code taken from the wait status, and
// out and err hold everything the run wrote to standard output and standard error.
struct Outcome {
  int status;
  std::string out, err;
};

// Each test gets a fresh, empty folder under the system temp directory, and TearDown deletes it.
// run() starts the built executable through the shell and captures its output in files inside that
// folder, so the tests check only what the program writes and the exit code it returns.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed with the test's name, so no two tests of one run
    // share a folder. remove_all first clears anything left by an earlier run with the same seed
    // whose TearDown never ran.
    dir = fs::temp_directory_path() / ("tolva-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // An absolute path inside the test folder. It is used both for input files the test writes and
  // for the -o outputs it hands to the commands.
  std::string path(const std::string& name) const { return (dir / name).string(); }

  // `args` is pasted into the command line as it stands, so the shell splits it into words. That
  // is how a FailureCase's "{dir}" paths and a quoted "\"\"" reach the program as separate
  // arguments. Every call overwrites stdout.txt and stderr.txt, so the Outcome of one run must be
  // read before the next run starts.
  Outcome run(const std::string& args) const {
    const std::string out = path("stdout.txt"), err = path("stderr.txt");
    const std::string cmd = std::string(TOLVA_EXE) + " " + args + " >" + out + " 2>" + err;
    // On POSIX, std::system returns a wait status, not the exit code. WEXITSTATUS takes out the
    // value the program passed to exit, for example 2 for a wrong argument or 3 when check finds
    // problems.
    const int raw = std::system(cmd.c_str());
    return {WEXITSTATUS(raw), slurp(out), slurp(err)};
  }

  // Reads the whole file as bytes. A file that cannot be opened gives an empty string, because
  // nothing is copied from the unopened buffer; the README test relies on this to notice a missing
  // README.
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The per-test folder set in SetUp. path() and the "{dir}" substitution both build on it.
  fs::path dir;
};

TEST_F(Headless, NewThenExportThenReadBack) {
  // A new map exported at --width 1024 comes out 1024 x 512. The sidecar still records the map's
  // own width of 2048, so the sidecar describes the map, not the exported picture.
  ASSERT_EQ(run("new -o " + path("w.tolvamap.json")).status, 0);
  const Outcome exported = run("export-png " + path("w.tolvamap.json") + " -o " + path("w.png") + " --width 1024 --sidecar " +
                           path("w_labels.json"));
  ASSERT_EQ(exported.status, 0) << exported.err;
  // rgba[0] is the red channel of the top-left pixel.
  const auto pic = tolva::decodePicture(tolva::readFile(path("w.png")), "w.png");
  EXPECT_EQ(pic.W, 1024);
  EXPECT_EQ(pic.H, 512);
  EXPECT_EQ(pic.rgba[0], 40);  // ocean blue
  const auto sidecar = nlohmann::json::parse(tolva::readFile(path("w_labels.json")));
  EXPECT_EQ(sidecar["map"]["name"], "New world");
  EXPECT_EQ(sidecar["map"]["width"], 2048);

  // Reading the exported picture back gives the 720 x 360 game grid with k = 4. Both "cells" and
  // "hints" hold one entry per grid cell: 720 * 360 = 259,200.
  ASSERT_EQ(run("cells " + path("w.png") + " -o " + path("cells.json")).status, 0);
  const auto cells = nlohmann::json::parse(tolva::readFile(path("cells.json")));
  EXPECT_EQ(cells["cw"], 720);
  EXPECT_EQ(cells["ch"], 360);
  EXPECT_EQ(cells["k"], 4);
  EXPECT_EQ(cells["cells"].size(), 720u * 360u);
  EXPECT_EQ(cells["hints"].size(), 720u * 360u);
}

TEST_F(Headless, LandmassExportKeepsItsRatio) {
  // A 3000 x 1000 landmass keeps its 3:1 ratio in the export, 3072 / 3 = 1024, and the command
  // tells the user which coverage to set to match the --coverage it was given.
  ASSERT_EQ(run("new --mode landmass --width 3000 --height 1000 --coverage 0.5,0.2 -o " + path("l.json")).status, 0);
  const Outcome exported = run("export-png " + path("l.json") + " -o " + path("l.png"));
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("3072x1024"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("Set Tolva coverage to 0.5 x 0.2."), std::string::npos);
}

TEST_F(Headless, SnapWritesCanonicalColours) {
  // Two pixels in a 2 x 1 picture. Snapping must turn the pale blue into (0, 220, 230) and the
  // near-grey into (200, 200, 200). Only the first three channels of each pixel are compared, so
  // alpha is not checked.
  const std::array<uint8_t, 8> rgba{120, 200, 240, 255, 201, 199, 200, 255};  // pale blue, near-grey
  tolva::platform::writeFileDurably(path("in.png"), tolva::encodePng(rgba.data(), 2, 1));
  ASSERT_EQ(run("snap " + path("in.png") + " -o " + path("out.png")).status, 0);
  const auto pic = tolva::decodePicture(tolva::readFile(path("out.png")), "out.png");
  EXPECT_EQ(std::vector<uint8_t>(pic.rgba.begin(), pic.rgba.begin() + 3), (std::vector<uint8_t>{0, 220, 230}));
  EXPECT_EQ(std::vector<uint8_t>(pic.rgba.begin() + 4, pic.rgba.begin() + 7), (std::vector<uint8_t>{200, 200, 200}));
}

// A W x H picture of one colour, with an optional grey disk (a city blob) of radius r at (cx, cy).
std::string picture(int W, int H, std::array<uint8_t, 3> rgb, double cx = 0, double cy = 0, double r = 0) {
  // A pixel is grey when its centre (x + 0.5, y + 0.5) lies within r of (cx, cy). With the default
  // r = 0 no pixel turns grey, since every centre is at least 0.5 away from (0, 0). A disk of
  // radius 8 covers about 200 pixels. Grey is 200 in each channel, the same value snap gives for
  // grey.
  std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool grey = (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
      p[0] = grey ? 200 : rgb[0];
      p[1] = grey ? 200 : rgb[1];
      p[2] = grey ? 200 : rgb[2];
      p[3] = 255;
    }
  // The picture is returned as PNG bytes, ready to write to a file.
  return tolva::encodePng(rgba.data(), W, H);
}

TEST_F(Headless, CheckExitsThreeOnlyForProblems) {
  ASSERT_EQ(run("new -o " + path("ocean.json")).status, 0);
  // The output must start with these three lines; rfind(..., 0) == 0 only tests for a prefix, so
  // later lines may follow.
  const Outcome clean = run("check " + path("ocean.json"));
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out.rfind("Tolva Map will read this map as intended ✓\n"
                            "Game grid 720 × 360 cells (k=4). 0 city marker(s) detected.\n"
                            "info empty: The map is all ocean.\n",
                            0),
            0u)
      << clean.out;

  // A 400 x 200 picture that is all pale blue gives exit status 3, because the check found
  // problems. The warning counts every pixel: 400 * 200 = 80,000. Off-palette comes first among
  // the warnings. A 2:1 picture gives the 720 x 360 grid at k = 4.
  tolva::platform::writeFileDurably(path("pale.png"), picture(400, 200, {120, 200, 240}));
  const Outcome pale = run("check " + path("pale.png") + " --json");
  EXPECT_EQ(pale.status, 3);
  const auto json = nlohmann::json::parse(pale.out);
  EXPECT_EQ(json["warnings"][0]["code"], "off-palette");
  EXPECT_EQ(json["warnings"][1]["code"], "pale-blue");
  EXPECT_EQ(json["warnings"][1]["msg"],
            "80,000 pale-blue pixels will read as INLAND WATER, not ocean. Use the strong Ocean blue for sea.");
  EXPECT_EQ(json["view"], (nlohmann::json{{"cw", 720}, {"ch", 360}, {"k", 4}}));

  // Not 2:1, so a landmass covering 0.3 x 0.3 of the globe unless told otherwise.
  tolva::platform::writeFileDurably(path("tiny.png"), picture(1, 1, {255, 255, 255}));
  // A 1 x 1 picture is not 2:1, so it is read as a landmass covering 0.3 x 0.3 of the globe: 720 *
  // 0.3 = 216 and 360 * 0.3 = 108 cells, at k = 10. The status is only required not to be the
  // error status 1, because the check itself may pass or warn.
  const Outcome tiny = run("check " + path("tiny.png"));
  EXPECT_NE(tiny.status, 1) << tiny.err;
  EXPECT_NE(tiny.out.find("Game grid 216 × 108 cells (k=10)"), std::string::npos) << tiny.out;
}

TEST_F(Headless, ImportTurnsGreyBlobsIntoCities) {
  // A white 2048 x 1024 picture with one grey disk of radius 8 at (500, 300). It must import as
  // exactly one city marker, on a map named after the file's stem.
  tolva::platform::writeFileDurably(path("isle.png"), picture(2048, 1024, {255, 255, 255}, 500, 300, 8));
  const Outcome imported = run("import " + path("isle.png") + " -o " + path("isle.json"));
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out.rfind("Imported: 1 cities became markers.\n", 0), 0u) << imported.out;
  const auto project = nlohmann::json::parse(tolva::readFile(path("isle.json")));
  const auto& map = project["maps"][project["rootId"].get<std::string>()];
  EXPECT_EQ(map["name"], "isle");
  EXPECT_EQ(map["markers"][0]["tier"], "city");
}

TEST_F(Headless, GenerateIsRepeatableFromItsSeed) {
  // Both runs share every argument except the output file. So equal terrain, hint and biome
  // layers, and equal marker counts, show that the seed alone decides what is generated.
  const std::string args = " --seed 7 --width 1024 --cities 10 -o ";
  const Outcome first = run("generate" + args + path("a.json"));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out.rfind("Generated New world (seed 7), 1024 x 512 planet", 0), 0u) << first.out;
  EXPECT_NE(first.out.find("  cities: "), std::string::npos);
  ASSERT_EQ(run("generate" + args + path("b.json")).status, 0);
  const auto a = nlohmann::json::parse(tolva::readFile(path("a.json")));
  const auto b = nlohmann::json::parse(tolva::readFile(path("b.json")));
  const auto& mapA = a["maps"][a["rootId"].get<std::string>()];
  const auto& mapB = b["maps"][b["rootId"].get<std::string>()];
  for (const char* layer : {"terrain", "hint", "biome"}) EXPECT_EQ(mapA[layer], mapB[layer]) << layer;
  EXPECT_EQ(mapA["markers"].size(), mapB["markers"].size());
}

// One expected failure. The command is run and must exit with `status`, and stderr must begin with
// `message`. A message that ends in "\n" must therefore be the whole first line.
struct FailureCase {
  const char* args;  // "{dir}" stands for the test folder
  int status;
  const char* message;
};

TEST_F(Headless, RenderWritesTheArtPictureAtEachScale) {
  ASSERT_EQ(run("new --width 1024 -o " + path("w.json")).status, 0);
  struct Case {
    const char* args;
    int W, H;
  };
  // The picture's size is the map's width times --scale: 1024 at 1, 512 at 0.5 and 2048 at 2.
  // Changing the style does not change the size.
  for (const Case c : {Case{"", 1024, 512}, Case{" --scale 0.5", 512, 256}, Case{" --scale 2 --style atlas", 2048, 1024}}) {
    const Outcome r = run("render " + path("w.json") + " -o " + path("art.png") + c.args);
    ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
    const auto pic = tolva::decodePicture(tolva::readFile(path("art.png")), "art.png");
    EXPECT_EQ(pic.W, c.W) << c.args;
    EXPECT_EQ(pic.H, c.H) << c.args;
  }
  // The blank ocean in parchment and in atlas: paper brown against light blue.
  ASSERT_EQ(run("render " + path("w.json") + " -o " + path("p.png")).status, 0);
  ASSERT_EQ(run("render " + path("w.json") + " -o " + path("a.png") + " --style atlas").status, 0);
  const auto parchment = tolva::decodePicture(tolva::readFile(path("p.png")), "p.png");
  const auto atlas = tolva::decodePicture(tolva::readFile(path("a.png")), "a.png");
  // The byte offset of the red channel at row 256, column 512: the middle pixel of a 1024 x 512
  // picture. Offset + 2 is its blue channel.
  const size_t mid = (256 * 1024 + 512) * 4;
  EXPECT_GT(parchment.rgba[mid], parchment.rgba[mid + 2]);  // red over blue
  EXPECT_LT(atlas.rgba[mid], atlas.rgba[mid + 2]);
  // --style leaves the file alone.
  EXPECT_NE(tolva::readFile(path("w.json")).find("\"style\":\"parchment\""), std::string::npos);
}

TEST_F(Headless, RenderCanLeaveOutTheDecorAndLayers) {
  ASSERT_EQ(run("generate --seed 5 --width 512 --cities 8 -o " + path("w.json")).status, 0);
  // Renders into the same art.png each time and returns its pixels, so every picture must be
  // decoded before the next render replaces the file.
  auto picture = [&](const std::string& args) {
    const Outcome r = run("render " + path("w.json") + " -o " + path("art.png") + args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    return tolva::decodePicture(tolva::readFile(path("art.png")), "art.png").rgba;
  };
  const auto all = picture("");
  // Naming all four layers must give exactly the default picture, so the default includes each of
  // them.
  EXPECT_EQ(picture(" --layers labels,stamps,markers,paths"), all);
  // The frame line at the left edge goes with the decor; the pixel below is plain parchment.
  const size_t edge = (128 * 512 + 2) * 4;
  const auto plain = picture(" --no-decor");
  EXPECT_LT(all[edge], 100);
  EXPECT_GT(plain[edge], 150);
  // Each layer left out takes its pixels with it, and only the overlay changes.
  const auto bare = picture(" --no-decor --layers paths");
  for (const char* layers : {"markers", "labels"}) {
    const auto one = picture(std::string(" --no-decor --layers paths,") + layers);
    EXPECT_NE(one, bare) << layers;
    EXPECT_NE(one, plain) << layers;
  }
}

TEST_F(Headless, RenderRefusesUnknownLayersInOneLine) {
  ASSERT_EQ(run("new --width 256 -o " + path("w.json")).status, 0);
  // Four ways a list can be wrong: an unknown name, an empty item, an empty argument (the shell
  // turns "\"\"" into one empty word), and a name in the wrong case.
  for (const char* layers : {"roads", "paths,,labels", "\"\"", "paths,Labels"}) {
    const Outcome r = run("render " + path("w.json") + " -o " + path("out.png") + " --layers " + layers);
    EXPECT_EQ(r.status, 2) << layers;  // a wrong argument, like every other
    EXPECT_EQ(r.err.rfind("error: --layers takes a comma-separated list of paths, markers, stamps, labels", 0), 0u)
        << r.err;
    // The first line break in stderr must be the one just before the usage text. The error
    // therefore fits on one line, and the usage follows it.
    EXPECT_EQ(r.err.find('\n'), r.err.find("\nusage: tolva-map-builder render")) << r.err;
    EXPECT_FALSE(fs::exists(path("out.png"))) << layers;
  }
}

// At --scale 2, a 4100-wide map would be 8200 px, over the 8192 limit. The refusal is a runtime
// failure, status 1, not a wrong argument. Its message must be one line, and no picture may be
// left behind.
TEST_F(Headless, RenderRefusesPicturesWiderThan8192) {
  // 2x would be 8200 px wide.
  ASSERT_EQ(run("new --mode landmass --width 4100 --height 256 -o " + path("big.json")).status, 0);
  const Outcome r = run("render " + path("big.json") + " -o " + path("big.png") + " --scale 2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("8192"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(path("big.png")));
  // An unknown --map also fails with status 1 and writes nothing.
  const Outcome unknown = run("render " + path("big.json") + " -o " + path("big.png") + " --map nowhere");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_FALSE(fs::exists(path("big.png")));
}

TEST_F(Headless, FailuresAreOneLineAndWriteNothing) {
  // Three unreadable inputs: text that is not a picture, JSON whose format is not a project, and a
  // JSON array.
  tolva::platform::writeFileDurably(path("garbage.png"), "not a picture");
  tolva::platform::writeFileDurably(path("broken.json"), "{\"format\":\"other\"}");
  tolva::platform::writeFileDurably(path("list.json"), " [1, 2, 3]\n");
  ASSERT_EQ(run("new --width 1024 -o " + path("world.json")).status, 0);
  ASSERT_EQ(run("new --battle --cols 10 --rows 10 -o " + path("battle.json")).status, 0);
  const FailureCase cases[] = {
      {"new", 2, "error: missing output: -o FILE"},
      {"new --width 0 -o {dir}/out", 2, "error: --width must be an integer in 256..8192"},
      {"new --width 1 -o {dir}/out", 2, "error: --width must be an integer in 256..8192, not '1'"},
      {"generate --width 1 -o {dir}/out", 2, "error: --width must be an integer in 256..8192, not '1'"},
      {"new --mode landmass --height 9000 -o {dir}/out", 2, "error: --height must be an integer in 256..8192"},
      {"generate --mode landmass --height 9000 -o {dir}/out", 2, "error: --height must be an integer in 256..8192"},
      {"render {dir}/world.json --layers roads -o {dir}/out", 2, "error: --layers takes a comma-separated list"},
      {"new --mode globe -o {dir}/out", 2, "error: --mode must be one of planet|landmass"},
      {"new --coverage 2,1 --mode landmass -o {dir}/out", 2, "error: --coverage must be LON,LAT"},
      {"new --bogus -o {dir}/out", 2, "error: unknown option --bogus"},
      {"export-png {dir}/broken.json -o {dir}/out", 1,
       "error: could not open broken.json: Not a Tolva Map Builder project file."},
      {"export-png {dir}/broken.json --width 1000 -o {dir}/out", 2, "error: --width must be one of 1024|2048|3072|4096"},
      {"snap {dir}/garbage.png -o {dir}/out", 1, "error: garbage.png: not a picture this program can read"},
      {"cells {dir}/missing.png -o {dir}/out", 1, "error: "},
      {"check {dir}/garbage.png", 1, "error: garbage.png: not a picture this program can read"},
      {"check {dir}/broken.json", 1, "error: could not open broken.json: Not a Tolva Map Builder project file."},
      {"check {dir}/list.json", 1, "error: list.json: a JSON array, not a Tolva Map Builder project or a picture\n"},
      {"import {dir}/garbage.png -o {dir}/out", 1, "error: garbage.png: not a picture this program can read"},
      {"import {dir}/garbage.png --mode planet --coverage 0.5,0.5 -o {dir}/out", 2, "error: --coverage is for landmass"},
      {"generate --land 2 -o {dir}/out", 2, "error: --land must be a number in 0.05..0.95, not '2'"},
      {"generate --seed 1000000000 -o {dir}/out", 2,
       "error: --seed must be an integer in 0..999999999, not '1000000000'\n"},
      {"generate --seed 1.5 -o {dir}/out", 2, "error: --seed must be an integer in 0..999999999, not '1.5'\n"},
      {"generate --cities -1 -o {dir}/out", 2, "error: --cities must be an integer in 0..150, not '-1'"},
      {"generate --height 800 -o {dir}/out", 2, "error: --height is for landmass maps"},
      {"frobnicate", 2, "error: unknown command 'frobnicate'"},
      {"detail {dir}/world.json -o {dir}/out", 2, "error: --frame X,Y,W,H is required"},
      {"detail {dir}/world.json --frame 1,2,3 -o {dir}/out", 2, "error: --frame takes four numbers X,Y,W,H"},
      {"detail {dir}/world.json --frame 10,10,0,40 -o {dir}/out", 1, "error: the frame has no size"},
      {"detail {dir}/world.json --frame 1030,10,40,40 -o {dir}/out", 1, "error: the frame lies outside the map"},
      {"detail {dir}/world.json --frame 10,500,40,40 -o {dir}/out", 1, "error: the frame lies outside the map"},
      {"detail {dir}/battle.json --frame 10,10,4,4 -o {dir}/out", 1,
       "error: a battle map cannot hold detail maps: it is the deepest level.\n"},
      {"detail {dir}/world.json --frame 10,10,40,40 --map nope -o {dir}/out", 1, "error: there is no map nope"},
      {"detail {dir}/world.json --frame 10,10,40,40 --cols 200 -o {dir}/out", 2, "error: --cols must be an integer in 6..120"},
      {"new --battle --cols 200 -o {dir}/out", 2, "error: --cols must be an integer in 6..120, not '200'"},
      {"new --battle --rows 5 -o {dir}/out", 2, "error: --rows must be an integer in 6..120, not '5'"},
      {"new --battle --grid-px 141 -o {dir}/out", 2, "error: --grid-px must be an integer in 24..140, not '141'"},
      {"new --battle --grid-px 23 -o {dir}/out", 2, "error: --grid-px must be an integer in 24..140"},
      {"new --battle --start town -o {dir}/out", 2, "error: --start must be one of village|grass|void|dungeon"},
      {"new --battle --mode landmass -o {dir}/out", 2, "error: --mode is for world maps, not with --battle"},
      {"new --battle --width 2048 -o {dir}/out", 2, "error: --width is for world maps, not with --battle"},
      {"new --battle --coverage 0.5,0.5 -o {dir}/out", 2, "error: --coverage is for world maps"},
      {"new --cols 30 -o {dir}/out", 2, "error: --cols is for battle maps: add --battle"},
      {"new --start dungeon -o {dir}/out", 2, "error: --start is for battle maps: add --battle"},
      {"dungeon -o {dir}/out", 2, "error: expected one PROJECT file"},
      {"dungeon {dir}/world.json", 2, "error: missing output: -o FILE"},
      {"dungeon {dir}/world.json --seed -4 -o {dir}/out", 2, "error: --seed must be an integer in 0..999999999"},
      {"dungeon {dir}/world.json -o {dir}/out", 1, "error: world.json has no battle map\n"},
      {"dungeon {dir}/broken.json -o {dir}/out", 1, "error: could not open broken.json"},
      {"dungeon {dir}/world.json --map nope -o {dir}/out", 1, "error: there is no map nope"},
      {"towns -o {dir}/out", 2, "error: expected one PROJECT file"},
      {"towns {dir}/world.json", 2, "error: missing output: -o FILE"},
      {"towns {dir}/world.json --seed -4 -o {dir}/out", 2, "error: --seed must be an integer in 0..999999999"},
      {"towns {dir}/broken.json -o {dir}/out", 1, "error: could not open broken.json"},
      {"towns {dir}/world.json --map nope -o {dir}/out", 1, "error: there is no map nope"},
      {"sample", 2, "error: missing output: -o FILE"},
      {"vtt {dir}/world.json --format gif -o {dir}/out", 2, "error: --format must be one of webp|png"},
      {"vtt {dir}/world.json -o {dir}/out", 1, "error: world.json has no battle map\n"},
      {"sample --seed 1.5 -o {dir}/out", 2, "error: --seed must be an integer in 0..999999999"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    // Every "{dir}" becomes the test folder. Each search starts again from the beginning, which
    // works because the folder path never contains "{dir}".
    for (auto at = args.find("{dir}"); at != std::string::npos; at = args.find("{dir}"))
      args.replace(at, 5, dir.string());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, c.status) << args << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << args << "\n" << r.err;
    // Every case that names an output names {dir}/out, so the check is the same for every case: a
    // failed command writes no file.
    EXPECT_FALSE(fs::exists(path("out"))) << args;
    // Every message reads on in lower case and says no word twice running ("battle map maps").
    EXPECT_FALSE(std::isupper(static_cast<unsigned char>(r.err[7]))) << r.err;
    // Only the first line is searched. The check fails when a word equals the word before it, or
    // the word before it with an "s" added, as in "map maps".
    std::istringstream words(r.err.substr(0, r.err.find('\n')));
    std::string before, word;
    while (words >> word) {
      EXPECT_NE(word, before) << r.err;
      EXPECT_NE(word, before + "s") << r.err;
      before = word;
    }
  }
}

// Battle maps draw in their own styles; night without its decorations is the painted map.
TEST_F(Headless, RenderDrawsBattleMapsInTheirStyles) {
  ASSERT_EQ(run("new --width 1024 -o " + path("w.json")).status, 0);
  // The detail command prints the new map's id on the first line of stdout. With 20 columns of 70
  // px, the battle map is 1400 px wide, so at --scale 0.5 it is 700.
  const Outcome battle = run("detail " + path("w.json") +
                             " --level battle --frame 100,100,40,30 --cols 20 --grid-px 70 --name Crypt -o " + path("b.json"));
  ASSERT_EQ(battle.status, 0) << battle.err;
  const std::string id = battle.out.substr(0, battle.out.find('\n'));
  auto picture = [&](const std::string& args) {
    const Outcome r = run("render " + path("b.json") + " --map " + id + " --scale 0.5 -o " + path("b.png") + args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    return tolva::decodePicture(tolva::readFile(path("b.png")), "b.png");
  };
  const auto painted = picture(" --style painted --no-decor");
  EXPECT_EQ(painted.W, 700);
  // Without decorations, night gives the same pixels as painted. With decorations, night differs,
  // and ink differs even without them.
  EXPECT_EQ(picture(" --style night --no-decor").rgba, painted.rgba);
  EXPECT_NE(picture(" --style night").rgba, painted.rgba);
  EXPECT_NE(picture(" --style ink --no-decor").rgba, painted.rgba);
  // Naming only stamps and tokens still gives the painted picture, since the two pictures are
  // compared pixel for pixel.
  EXPECT_EQ(picture(" --style night --no-decor --layers stamps,tokens").rgba, painted.rgba);
  // Atlas is a world style. For a battle map it is a wrong argument, status 2, and nothing is
  // written.
  const Outcome atlas = run("render " + path("b.json") + " --map " + id + " --style atlas -o " + path("a.png"));
  EXPECT_EQ(atlas.status, 2);
  EXPECT_NE(atlas.err.find("--style must be one of painted|ink|night"), std::string::npos) << atlas.err;
  EXPECT_FALSE(fs::exists(path("a.png")));
}

// A region over part of a world, then a battle map over part of the region: each printed id names a
// map of the written project, a child of the map it was made from, with the size the options ask.
TEST_F(Headless, DetailAddsChildMapsDownToABattleMap) {
  ASSERT_EQ(run("generate --seed 3 --width 1024 -o " + path("w.json")).status, 0);
  // A 200 x 100 frame on the 1024-wide world becomes a region of 1024 x 512, keeping the frame's
  // 2:1 ratio.
  const Outcome region = run("detail " + path("w.json") + " --frame 300,100,200,100 --width 1024 --seed 4 -o " + path("r.json"));
  ASSERT_EQ(region.status, 0) << region.err;
  const std::string regionId = region.out.substr(0, region.out.find('\n'));
  // 120 columns of 70 px would make the picture 8400 px wide. The map is limited to 4096 px, which
  // gives 58 columns: 58 * 70 = 4060, while 59 * 70 = 4130 is too wide.
  const Outcome battle = run("detail " + path("r.json") + " --map " + regionId +
                             " --level battle --frame 100,100,60,40 --cols 120 --grid-px 70 --name Harrow -o " + path("b.json"));
  ASSERT_EQ(battle.status, 0) << battle.err;
  const std::string battleId = battle.out.substr(0, battle.out.find('\n'));
  // Any map of the tree can be named; only world maps have a game picture.
  const Outcome exported = run("export-png " + path("r.json") + " --map " + regionId + " -o " + path("r.png"));
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err.rfind("error: \"", 0), 0u) << exported.err;
  EXPECT_NE(exported.err.find("\" is not a world map, so it has no game export"), std::string::npos) << exported.err;
  EXPECT_FALSE(fs::exists(path("r.png")));
  // check on a region fails with status 1, but render accepts the same map.
  EXPECT_EQ(run("check " + path("r.json") + " --map " + regionId).status, 1);
  EXPECT_EQ(run("check " + path("r.json") + " --map nope").err.rfind("error: there is no map nope", 0), 0u);
  EXPECT_EQ(run("render " + path("r.json") + " --map " + regionId + " -o " + path("r.png")).status, 0);
  // --frames outlines the region's frame on the world's picture, as the window shows it.
  ASSERT_EQ(run("render " + path("r.json") + " --scale 0.5 -o " + path("plain.png")).status, 0);
  ASSERT_EQ(run("render " + path("r.json") + " --scale 0.5 --frames -o " + path("framed.png")).status, 0);
  const auto plain = tolva::decodePicture(tolva::readFile(path("plain.png")), "plain.png");
  const auto framed = tolva::decodePicture(tolva::readFile(path("framed.png")), "framed.png");
  // At --scale 0.5 the frame's x range 300..500 maps to 150..250, and its y range 100..200 maps to
  // 50..100. So row 75 crosses the west edge at column 150, and column 200 lies inside the frame.
  // Only the edge may change; the inside must match the plain picture.
  const size_t west = (static_cast<size_t>(75) * plain.W + 150) * 4, inside = (static_cast<size_t>(75) * plain.W + 200) * 4;
  EXPECT_NE(framed.rgba[west], plain.rgba[west]);
  EXPECT_EQ(framed.rgba[inside], plain.rgba[inside]);
  // b.json holds the whole tree: the world root, the region as its child, and the battle map as
  // the region's child.
  const auto project = nlohmann::json::parse(tolva::readFile(path("b.json")));
  const auto& r = project["maps"][regionId];
  EXPECT_EQ(r["level"], "region");
  EXPECT_EQ(r["parentId"], project["rootId"]);
  EXPECT_EQ(r["W"], 1024);
  EXPECT_EQ(r["H"], 512);
  const auto& b = project["maps"][battleId];
  EXPECT_EQ(b["level"], "battle");
  EXPECT_EQ(b["parentId"], regionId);
  EXPECT_EQ(b["name"], "Harrow");
  EXPECT_EQ(b["W"], 58 * 70);  // no battle map wider than 4096 pixels
}

// A stand-alone battle map of each start, then a dungeon over a battle map of a tree: the command picks
// the first battle map, keeps every other map and refuses a map that is not a battle map.
TEST_F(Headless, BattleMapsAndDungeons) {
  const Outcome made = run("new --battle --cols 40 --rows 30 --grid-px 24 --name Crypt --start dungeon -o " + path("c.json"));
  ASSERT_EQ(made.status, 0) << made.err;
  // 40 columns by 30 rows of 24 px squares gives 960 x 720 px. The summary line must match
  // exactly.
  EXPECT_EQ(made.out, "Wrote " + path("c.json") + ": Crypt, 40 x 30 squares of 24 px (960 x 720), dungeon\n");
  auto crypt = nlohmann::json::parse(tolva::readFile(path("c.json")));
  const auto& root = crypt["maps"][crypt["rootId"].get<std::string>()];
  EXPECT_EQ(crypt["name"], "Crypt");
  EXPECT_EQ(root["level"], "battle");
  EXPECT_EQ(root["gridPx"], 24);
  EXPECT_EQ(root["W"], 960);
  EXPECT_EQ(root["H"], 720);
  // The dungeon start's last stamp must be the stairs.
  EXPECT_EQ(root["stamps"].back()["kind"], "stairs");

  // Regenerated from the map's own seed: the same dungeon.
  const Outcome again = run("dungeon " + path("c.json") + " -o " + path("c2.json"));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.rfind("Made ", 0), 0u) << again.out;
  EXPECT_NE(again.out.find(" halls on \"Crypt\" (seed " + std::to_string(root["seed"].get<int64_t>()) + "); wrote "),
            std::string::npos)
      << again.out;
  const auto regenerated = nlohmann::json::parse(tolva::readFile(path("c2.json")));
  EXPECT_EQ(regenerated["maps"][crypt["rootId"].get<std::string>()]["terrain"], root["terrain"]);

  ASSERT_EQ(run("new --battle --start grass -o " + path("field.json")).status, 0);
  auto field = nlohmann::json::parse(tolva::readFile(path("field.json")));
  const auto& f = field["maps"][field["rootId"].get<std::string>()];
  // With no sizes given, a battle map is 30 by 22 squares of 70 px.
  EXPECT_EQ(f["name"], "Battle map");
  EXPECT_EQ(f["W"], 30 * 70);
  EXPECT_EQ(f["H"], 22 * 70);
  EXPECT_TRUE(f["stamps"].empty());
  // Makes a 6 x 6 battle map with the given start and returns its terrain. Comparing these shows
  // that the default start is village and that void and grass differ.
  const auto terrain = [&](const std::string& args) {
    EXPECT_EQ(run("new --battle --cols 6 --rows 6 " + args + " -o " + path("small.json")).status, 0) << args;
    const auto p = nlohmann::json::parse(tolva::readFile(path("small.json")));
    return p["maps"][p["rootId"].get<std::string>()]["terrain"];
  };
  EXPECT_NE(terrain(""), terrain("--start grass"));  // a village street by default
  EXPECT_EQ(terrain(""), terrain("--start village"));
  EXPECT_NE(terrain("--start void"), terrain("--start grass"));
  // A village start of 30 x 20 squares holds at least one room.
  ASSERT_EQ(run("new --battle --cols 30 --rows 20 -o " + path("village.json")).status, 0);
  const auto village = nlohmann::json::parse(tolva::readFile(path("village.json")));
  EXPECT_FALSE(village["maps"][village["rootId"].get<std::string>()]["rooms"].empty());

  ASSERT_EQ(run("generate --seed 3 --width 1024 -o " + path("w.json")).status, 0);
  const Outcome battle = run("detail " + path("w.json") + " --level battle --frame 300,100,60,40 --cols 20 -o " + path("b.json"));
  ASSERT_EQ(battle.status, 0) << battle.err;
  const std::string battleId = battle.out.substr(0, battle.out.find('\n'));
  // A dungeon with an explicit seed goes to the first battle map of a tree. The root map must come
  // through unchanged, and only the battle map's terrain changes.
  const Outcome dug = run("dungeon " + path("b.json") + " --seed 5 -o " + path("d.json"));
  ASSERT_EQ(dug.status, 0) << dug.err;
  EXPECT_NE(dug.out.find("(seed 5)"), std::string::npos) << dug.out;
  const auto before = nlohmann::json::parse(tolva::readFile(path("b.json")));
  const auto after = nlohmann::json::parse(tolva::readFile(path("d.json")));
  const std::string rootId = before["rootId"];
  EXPECT_EQ(after["maps"][rootId], before["maps"][rootId]);
  EXPECT_NE(after["maps"][battleId]["terrain"], before["maps"][battleId]["terrain"]);

  // Pointing --map at the world root is refused with status 1, and no file is written.
  const Outcome world = run("dungeon " + path("b.json") + " --map " + rootId + " -o " + path("x.json"));
  EXPECT_EQ(world.status, 1);
  EXPECT_NE(world.err.find("\" is not a battle map, so it cannot hold a dungeon"), std::string::npos) << world.err;
  EXPECT_FALSE(fs::exists(path("x.json")));
}

// Settlements at the cities of a generated world and of its local detail maps, which can also be made
// without them; a map without cities is written unchanged, a battle map refused.
TEST_F(Headless, TownsGrowAtCities) {
  ASSERT_EQ(run("generate --seed 3 --width 1024 -o " + path("w.json")).status, 0);
  const Outcome built = run("towns " + path("w.json") + " --seed 2 -o " + path("t.json"));
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out.rfind("Built ", 0), 0u) << built.out;
  EXPECT_NE(built.out.find(" settlements on \"") , std::string::npos) << built.out;
  auto towns = nlohmann::json::parse(tolva::readFile(path("t.json")));
  const std::string rootId = towns["rootId"];
  size_t linked = 0;
  // Counts the world's markers that gained a "town" link. stdout must begin by reporting exactly
  // that number.
  for (const auto& m : towns["maps"][rootId]["markers"]) linked += m.contains("town");
  EXPECT_GT(linked, 0u);
  EXPECT_EQ(built.out.find("Built " + std::to_string(linked) + " settlement"), 0u) << built.out;

  // A second run on the already-settled project finds nothing to do. It still writes the output,
  // and the output is the same JSON as its input.
  const Outcome again = run("towns " + path("t.json") + " -o " + path("t2.json"));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.rfind("No cities without a settlement on \"", 0), 0u) << again.out;
  EXPECT_EQ(nlohmann::json::parse(tolva::readFile(path("t2.json"))), towns);

  // A local map around the first city: settlements unless told otherwise.
  const auto& city = towns["maps"][rootId]["markers"][0];
  // An 80 x 50 frame centred on the first city, from (x - 40, y - 25). A local map made over it
  // gets street paths unless --no-towns is given.
  const std::string frame = std::to_string(city["x"].get<double>() - 40) + "," + std::to_string(city["y"].get<double>() - 25) + ",80,50";
  const auto streets = [&](const std::string& extra) {
    const Outcome local = run("detail " + path("w.json") + " --level local --frame " + frame + " --width 1024 --seed 4 " +
                              extra + " -o " + path("l.json"));
    EXPECT_EQ(local.status, 0) << local.err;
    const auto p = nlohmann::json::parse(tolva::readFile(path("l.json")));
    size_t n = 0;
    // The map is looked up by the id on the first line of stdout, and its paths of kind "street"
    // are counted.
    for (const auto& path : p["maps"][local.out.substr(0, local.out.find('\n'))]["paths"]) n += path["kind"] == "street";
    return n;
  };
  EXPECT_GT(streets(""), 0u);
  EXPECT_EQ(streets("--no-towns"), 0u);

  ASSERT_EQ(run("new --battle --start grass -o " + path("b.json")).status, 0);
  // Battle maps cannot hold settlements. The command exits with status 1 and writes no file.
  const Outcome battle = run("towns " + path("b.json") + " -o " + path("x.json"));
  EXPECT_EQ(battle.status, 1);
  EXPECT_NE(battle.err.find("\" is a battle map: settlements grow on world, region and local maps"), std::string::npos)
      << battle.err;
  EXPECT_FALSE(fs::exists(path("x.json")));
}

TEST_F(Headless, AFailedWriteKeepsWhatWasThere) {
  // The output path is an existing folder that has a file inside. Writing fails with status 1,
  // with the path named in the message, and the folder and its contents stay as they were.
  fs::create_directories(path("taken/inside"));
  const Outcome folder = run("new -o " + path("taken"));
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err.rfind("error: " + path("taken") + ": ", 0), 0u) << folder.err;
  EXPECT_TRUE(fs::is_directory(path("taken/inside")));

  tolva::test::ReadOnlyFolder locked(path("locked"));
  tolva::platform::writeFileDurably(locked.path("map.json"), "old");
  // lock() fails when the user can still write into the folder anyway, and then the test is
  // skipped. Otherwise the refused write must leave the old contents "old" in place and report a
  // single line.
  if (!locked.lock()) GTEST_SKIP() << "this user can write into any folder";
  const Outcome readOnly = run("generate --seed 3 -o " + locked.path("map.json"));
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_EQ(readOnly.err.rfind("error: " + locked.path("map.json") + ": ", 0), 0u) << readOnly.err;
  EXPECT_EQ(std::count(readOnly.err.begin(), readOnly.err.end(), '\n'), 1);
  EXPECT_EQ(tolva::readFile(locked.path("map.json")), "old");
}

TEST_F(Headless, AWindowWithoutADisplayFailsInOneLine) {
  // The tests run on the offscreen platform; the window is sent to the display platform with no display.
  const std::string err = path("stderr.txt");
  // The display variables are removed and the xcb platform is forced, so opening the window fails.
  // With no command given, the executable tries to open its window.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + std::string(TOLVA_EXE) + " 2>" + err;
  const int raw = std::system(cmd.c_str());
  // WEXITSTATUS has meaning only when the process exited on its own, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string text = slurp(err);
  EXPECT_EQ(text.rfind("error while running Tolva Map Builder: ", 0), 0u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// Hand-edited files that used to crash or hang the commands: each command now ends with a clean
// error or a result. The files' rules are tested in the core; this shows the commands hold.
TEST_F(Headless, HostileFilesEndCleanly) {
  ASSERT_EQ(run("new --width 256 -o " + path("w.json")).status, 0);
  ASSERT_EQ(run("new --mode landmass --width 256 --height 8192 -o " + path("tall.json")).status, 0);
  const std::string blank = tolva::readFile(path("w.json"));
  const auto withMap = [&](const std::string& key, const std::string& json) {
    std::string text = blank;
    // Swaps the first empty `"key":[]` of the blank map for the given JSON. The text replaced is
    // the key plus 5 characters: two quotes, a colon and the two brackets.
    text.replace(text.find("\"" + key + "\":[]"), key.size() + 5, "\"" + key + "\":" + json);
    return text;
  };
  struct Case {
    std::string name, text;
    std::string error;  // start of stderr; "" when the file opens
  };
  // deep places an array nested 100,000 levels under a new key just inside the opening brace. city
  // and road carry 1e308 sizes and still open. point places a vertex at x = 1e308, and the file is
  // refused when it is opened.
  const Case cases[] = {
      {"deep", blank.substr(0, 1) + "\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "," + blank.substr(1),
       "error: could not open deep.json: The project file is nested too deeply"},
      {"city", withMap("markers", R"([{"id":"c","kind":"city","x":5,"y":5,"r":1e308}])"), ""},
      {"road", withMap("paths", R"([{"id":"r","kind":"road","width":1e308,"points":[[1,1],[9,9]]}])"), ""},
      {"point", withMap("paths", R"([{"id":"r","kind":"road","width":2,"points":[[1,1],[1e308,9]]}])"),
       "error: could not open point.json: Map"},
  };
  for (const Case& c : cases) {
    tolva::platform::writeFileDurably(path(c.name + ".json"), c.text);
    const Outcome checked = run("check " + path(c.name + ".json"));
    EXPECT_EQ(checked.err.rfind(c.error, 0), 0u) << c.name << "\n" << checked.err;
    // A check that runs exits 0, or 3 when it finds problems.
    const int expected = c.error.empty() ? (checked.status == 3 ? 3 : 0) : 1;
    EXPECT_EQ(checked.status, expected) << c.name << "\n" << checked.err;
    // export-png must succeed on every file that opens and fail with 1 on every file that does
    // not, whatever check decided.
    const Outcome exported = run("export-png " + path(c.name + ".json") + " --width 1024 -o " + path("out.png"));
    EXPECT_EQ(exported.status, c.error.empty() ? 0 : 1) << c.name << "\n" << exported.err;
  }
  // A 256 x 8192 landmass exported at its default width of 1024 would be 1024 x 32768, because the
  // 1:32 ratio is kept. This goes over the per-side limit, and the whole message is checked.
  const Outcome tall = run("export-png " + path("tall.json") + " -o " + path("tall.png"));
  EXPECT_EQ(tall.status, 1);
  EXPECT_EQ(tall.err, "error: the PNG would be 1024 x 32768 px; Tolva Map accepts at most 16384 px on a side and "
                      "16 megapixels. Choose a smaller width.\n");
  EXPECT_FALSE(fs::exists(path("tall.png")));
}

TEST_F(Headless, EveryCommandHasHelp) {
  for (const char* name :
       {"new", "generate", "import", "export-png", "check", "cells", "snap", "render", "detail", "dungeon", "towns"}) {
    // Every --help exits 0, prints usage naming its own command at the start of stdout, and writes
    // nothing to stderr.
    const Outcome r = run(std::string(name) + " --help");
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out.rfind("usage: tolva-map-builder " + std::string(name), 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
}

// The README shows an example of every command the program lists, and a picture of each kind of map.
TEST_F(Headless, TheReadmeShowsEveryCommandAndEveryKindOfMap) {
  // The project root lies two folders above the test data folder.
  const fs::path root = fs::path(TOLVA_TEST_DATA).parent_path().parent_path();
  const std::string readme = slurp((root / "README.md").string());
  ASSERT_FALSE(readme.empty());
  const Outcome help = run("--help");
  // The command list starts after "commands:\n" (10 characters). It runs on while lines begin with
  // two spaces. Each name is the text from the third character up to the next space.
  std::istringstream lines(help.out.substr(help.out.find("commands:\n") + 10));
  std::string line;
  int commands = 0;
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    ++commands;
    // The README must show each command as an indented example line: the program's name, the
    // command and a space.
    EXPECT_NE(readme.find("\n    tolva-map-builder " + name + " "), std::string::npos) << name;
  }
  // At least 14 commands must be listed, so the loop cannot pass on an empty or cut-short list.
  EXPECT_GE(commands, 14);
  for (const char* picture : {"docs/world.png", "docs/region.png", "docs/local-town.png", "docs/battle-map.png"}) {
    // Each picture must be linked as a Markdown image target, "](path)", and be at least 1000 px
    // wide.
    EXPECT_NE(readme.find(std::string("](") + picture + ")"), std::string::npos) << picture;
    const auto decoded = tolva::decodePicture(tolva::readFile((root / picture).string()), picture);
    EXPECT_GE(decoded.W, 1000) << picture;
  }
}

// The VTT file of the first battle map: its picture is exactly the map's size and the document holds
// the walls of the dungeon; the switches leave parts out, and a world map is refused.
TEST_F(Headless, VttWritesABattleMapsPictureWallsAndLights) {
  // 12 by 8 squares of 40 px, so the embedded picture must be 480 x 320.
  ASSERT_EQ(run("new --battle --cols 12 --rows 8 --grid-px 40 --start dungeon -o " + path("c.json")).status, 0);
  const Outcome made = run("vtt " + path("c.json") + " --format png -o " + path("c.dd2vtt"));
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out.rfind("Exported ", 0), 0u) << made.out;
  const auto doc = nlohmann::json::parse(tolva::readFile(path("c.dd2vtt")));
  EXPECT_EQ(doc["resolution"]["pixels_per_grid"], 40);
  EXPECT_FALSE(doc["line_of_sight"].empty());
  // The picture travels base64-encoded inside the JSON document. With --format png, it decodes as
  // a picture of the map's exact size.
  const std::vector<uint8_t> png = tolva::base64ToBytes(doc["image"].get<std::string>());
  const tolva::Picture picture =
      tolva::decodePicture({reinterpret_cast<const char*>(png.data()), png.size()}, "image");
  EXPECT_EQ(picture.W, 12 * 40);
  EXPECT_EQ(picture.H, 8 * 40);

  ASSERT_EQ(run("vtt " + path("c.json") + " --no-walls --no-lights -o " + path("bare.dd2vtt")).status, 0);
  const auto bare = nlohmann::json::parse(tolva::readFile(path("bare.dd2vtt")));
  // --no-walls and --no-lights leave both lists empty.
  EXPECT_TRUE(bare["line_of_sight"].empty());
  EXPECT_TRUE(bare["lights"].empty());
  const std::vector<uint8_t> webp = tolva::base64ToBytes(bare["image"].get<std::string>());
  // Without --format, the picture is WebP. A WebP file carries "WEBP" at bytes 8 to 11, after the
  // RIFF header.
  EXPECT_EQ(std::string(webp.begin() + 8, webp.begin() + 12), "WEBP");

  ASSERT_EQ(run("generate --seed 3 --width 1024 -o " + path("w.json")).status, 0);
  ASSERT_EQ(run("detail " + path("w.json") + " --level battle --frame 300,100,60,40 --cols 10 -o " + path("b.json")).status, 0);
  const auto tree = nlohmann::json::parse(tolva::readFile(path("b.json")));
  // A world map given with --map is refused with status 1, and no document is written.
  const Outcome world = run("vtt " + path("b.json") + " --map " + tree["rootId"].get<std::string>() + " -o " + path("x.dd2vtt"));
  EXPECT_EQ(world.status, 1);
  EXPECT_NE(world.err.find("\" is not a battle map, so it has no walls, doors or lights to export"), std::string::npos)
      << world.err;
  EXPECT_FALSE(fs::exists(path("x.dd2vtt")));
}

}  // namespace

