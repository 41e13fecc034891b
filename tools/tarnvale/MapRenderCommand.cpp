// tarnvale map render: the map drawn headless (OSMesa) through the game's own Render into a picture
// of exactly the map's (or a region's) cells at a zoom, in any format the image library saves.
#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands.h"
#include "Configs.h"
#include "Format.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "ImageStream.h"
#include "Images.h"
#include "InterfaceFonts.h"
#include "KitOSMesa.h"
#include "MapNames.h"
#include "MapPicture.h"
#include "PngEncoder.h"
#include "PngFormat.h"
#include "ProjectOptions.h"

namespace {

const char SRenderUsage[] =
    "FILE OUT [--project NAME|PATH] [--data DIR] [--zoom 1|2|3] [--grid] [--region X,Y,W,H]";

// Region stays empty when the option is not given; the whole map can stand in for it only after
// the map is loaded and its size known.
struct TRenderOptions {
  std::string File, Out, Project, DataDir;
  int Zoom = 2;
  bool Grid = false;
  std::optional<TKitRect> Region;  // in cells
};

// "X,Y,W,H" in cells.
bool ParseRegion(const std::string& AText, TKitRect& ARegion) {
  // Splits at commas and converts each part. An empty part, as in "1,,2,3", makes stoi throw, and
  // so does a number too large for int; both give false. ARegion is written only on success.
  std::vector<int> values;
  std::istringstream in(AText);
  for (std::string part; std::getline(in, part, ',');) {
    size_t used = 0;
    try {
      values.push_back(std::stoi(part, &used));
    } catch (const std::exception&) {
      return false;
    }
    // stoi stops at the first character it cannot use: "3x" gives 3 with used 1, but the part has
    // 2 characters, so it is refused.
    if (used != part.size()) return false;
  }
  // getline yields no empty part after a final comma, so "1,2,3,4," also gives four values and
  // needs the check of the last character. Empty text fails on the count first, so back() never
  // sees it.
  if (values.size() != 4 || AText.back() == ',') return false;
  ARegion = {values[0], values[1], values[2], values[3]};
  return true;
}

bool ParseRenderOptions(const std::vector<std::string>& Args, TRenderOptions& AOptions) {
  CLI::App app("Draw a map into a picture");
  std::string region;
  app.add_option("FILE", AOptions.File, "the map file")->required();
  app.add_option("OUT", AOptions.Out, "the picture to write, in the format of its extension")->required();
  app.add_option("--project", AOptions.Project, "project name or project file whose pieces the map names");
  app.add_option("--data", AOptions.DataDir, "the data folder");
  app.add_option("--zoom", AOptions.Zoom, "1, 2 or 3 (32, 64 or 128 pixels a cell)")->check(CLI::Range(1, 3));
  app.add_flag("--grid", AOptions.Grid, "draw the grid");
  app.add_option("--region", region, "X,Y,W,H: only these cells");
  if (ParseCommandLine(app, Args, "map render", SRenderUsage)) return false;
  if (region.empty()) return true;
  TKitRect cells;
  if (!ParseRegion(region, cells)) {
    std::cerr << "tarnvale map render: --region takes X,Y,W,H\nUsage: tarnvale map render " << SRenderUsage << "\n";
    return false;
  }
  AOptions.Region = cells;
  return true;
}

// Returns 2 for a bad command line, 1 for a region or picture size it refuses, and 0 once the
// picture is saved, even if names were unknown or images failed to load.
int MapRender(const std::vector<std::string>& Args) {
  TRenderOptions options;
  if (!ParseRenderOptions(Args, options)) return 2;

  // Declared before the map, so it is destroyed after it: the engine still runs while the map is
  // torn down.
  TEngineSession engine;
  OpenProject(options.Project, options.DataDir);
  TXMLConfig config;
  config.LoadFromFile(options.File);
  TGameMap map;
  TMapUnknownNames unknown;
  LoadMapFromConfig(map, config, *GameHost().Project, &unknown);
  PrintUnknownNames(std::cerr, unknown);

  const TKitRect cells = options.Region.value_or(TKitRect{0, 0, map.Width(), map.Height()});
  // The sums are 64-bit because X and Width come from the user and could overflow int. On a map 20
  // cells wide, X 15 with Width 5 reaches 20 and passes; Width 6 gives 21 and is refused.
  if (cells.Width < 1 || cells.Height < 1 || cells.X < 0 || cells.Y < 0 ||
      int64_t{cells.X} + cells.Width > map.Width() || int64_t{cells.Y} + cells.Height > map.Height()) {
    std::cerr << Format("Region %d,%d,%d,%d is not inside the map's %d x %d cells.\n", cells.X, cells.Y, cells.Width,
                        cells.Height, map.Width(), map.Height());
    return 1;
  }
  const int t = TGameMap::TileSizeOf(options.Zoom);
  // Also 64-bit, so the limit is tested on the true size; past that test both sides fit the int
  // casts below.
  const int64_t width = int64_t{cells.Width} * t, height = int64_t{cells.Height} * t;
  if (width > TKitOSMesaSurface::MaxSide || height > TKitOSMesaSurface::MaxSide) {
    std::cerr << Format("A picture of %d x %d pixels is larger than %d pixels a side; choose a smaller --zoom or "
                        "a --region.\n",
                        int(width), int(height), TKitOSMesaSurface::MaxSide);
    return 1;
  }

  try {
    LoadInterfaceFont("Interface\\Segoe16.phfnt", {0, 0, 0, 1});
  } catch (const std::exception& e) {
    std::cerr << "Warning: " << e.what() << "; texts are not drawn\n";
  }
  // A failure here only warns, and the map is drawn with what it has.
  try {
    map.LoadImages();
  } catch (const std::exception& e) {
    std::cerr << "Warning: " << e.what() << "\n";
  }
  map.SetShowGrid(options.Grid);
  if (IsPngFileName(options.Out)) {
    // Each strip is encoded as soon as it is drawn, on worker threads while the next one draws.
    TPngRowEncoder png(int(width), int(height), true);
    DrawMapStrips(map, cells, options.Zoom,
                  [&](const QImage& strip, int first, int count) { png.AddRows(TImageData(strip), first, count); });
    // The file is written only after the last strip is encoded, so an exception while drawing
    // leaves OUT untouched.
    TImageStream(png.Finish()).SaveToFile(options.Out);
  } else {
    TSingleImage(TImageData(DrawMapPicture(map, cells, options.Zoom))).SaveToFile(options.Out);
  }
  std::cout << options.Out << ": " << width << " x " << height << " pixels, zoom " << options.Zoom << "\n";
  return 0;
}

// Constructed during static initialization, which registers the command without a call from
// elsewhere.
const TCommandRegistration MapRenderCommand({
    "map render",
    SRenderUsage,
    "Draw the map (or the region's cells) at the zoom (2 unless given) into OUT, in the format of its "
    "extension: exactly the cells' pixels, cells without a tile transparent, start markers drawn; unknown "
    "piece names are listed on stderr.",
    MapRender,
});

}  // namespace
