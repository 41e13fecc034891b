/*
 * Turns a small text source into a 32 x 32 picture in two stages. Parsing builds one TSource,
 * following "like" lines recursively into other files, and rendering then either computes a
 * texture pixel by pixel or copies art rows through the palette. A texture kind takes precedence
 * over art. Checks that concern the finished source, such as row count and row width, wait until
 * rendering, because inherited and overriding lines must be merged first.
 */
#include "Sprites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "PixelArt.h"
#include "SafeFileRead.h"

namespace {

constexpr int kSize = 32;

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

QRgb ParseColor(const std::string& text, const std::string& file, int line) {
  // Checking length and digits first means stoul cannot meet a sign, a prefix or an overflow.
  // "1a1410" becomes the opaque 0xFF1A1410.
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    Fail(file, line, "colour must be six hex digits: " + text);
  return 0xFF000000u | static_cast<QRgb>(std::stoul(text, nullptr, 16));
}

struct TTexture {
  std::string Kind;
  std::vector<QRgb> Colors;
  uint32_t Seed = 1;
};

QRgb Pick(const std::vector<QRgb>& colors, double value) {
  // With four colours 0.5 selects index 2, and 1.0 would give 4 but is clamped to 3. The list must
  // not be empty.
  const int index = std::clamp(static_cast<int>(value * colors.size()), 0, static_cast<int>(colors.size()) - 1);
  return colors[index];
}

// Distance to the nearest of a few jittered points on a repeating grid, for stones and cells.
double CellDistance(int x, int y, int cell, uint32_t seed, int* owner) {
  // cell must divide kSize, or the pattern would not close at the picture's edge.
  const int cells = kSize / cell;
  double best = 1e9;
  // The grid runs one cell past each edge, and the outer cells reuse the jitter and number of the
  // cell they wrap to. A stone cut by the left edge therefore continues on the right as the same
  // owner.
  for (int cy = -1; cy <= cells; ++cy)
    for (int cx = -1; cx <= cells; ++cx) {
      const int wx = (cx + cells) % cells, wy = (cy + cells) % cells;
      const double px = cx * cell + cell * (0.25 + 0.5 * Hash01(wx, wy, seed));
      const double py = cy * cell + cell * (0.25 + 0.5 * Hash01(wx, wy, seed + 7));
      // Squared distances are enough for comparing; the root is taken once at the end.
      const double d = (px - x) * (px - x) + (py - y) * (py - y);
      if (d < best) {
        best = d;
        *owner = wy * cells + wx;
      }
    }
  return std::sqrt(best);
}

// Relies on RenderSprite having checked for at least three colours, since some kinds set one aside
// for joints or veins and shade with the rest.
QRgb TexturePixel(const TTexture& t, int x, int y) {
  const auto& c = t.Colors;
  const double fine = Hash01(x, y, t.Seed), soft = TiledNoise(x, y, kSize, 8, t.Seed);
  if (t.Kind == "noise") return Pick(c, soft * 0.7 + fine * 0.3);
  if (t.Kind == "rows") {  // a beaten track: light ruts along the rows
    // The ruts fall on rows 5, 11, 21 and 27. Their 0.25 can lift the sum to 1.05, hence the cap
    // below.
    const double rut = (y % 16 == 5 || y % 16 == 11) ? 0.25 : 0.0;
    return Pick(c, std::min(0.99, soft * 0.6 + fine * 0.2 + rut));
  }
  if (t.Kind == "bricks") {
    // Bricks are 16 x 8 including mortar, and odd rows shift by half a brick: vertical joints are
    // at x = 15 and 31 in even rows, 7 and 23 in odd ones.
    const int row = y / 8, offset = (row % 2) * 8;
    const bool mortar = y % 8 == 7 || (x + offset) % 16 == 15;
    if (mortar) return c.front();
    // The hash of the brick's position gives it one base shade, and the per-pixel part adds grain.
    return Pick(std::vector<QRgb>(c.begin() + 1, c.end()), Hash01((x + offset) / 16, row, t.Seed) * 0.6 + fine * 0.4);
  }
  if (t.Kind == "cobbles" || t.Kind == "flagstones") {
    int owner = 0, other = 0;
    const int cell = t.Kind == "cobbles" ? 8 : 16;
    const double d = CellDistance(x, y, cell, t.Seed, &owner);
    // A pixel whose right or lower neighbour belongs to another stone is a joint.
    CellDistance((x + 1) % kSize, y, cell, t.Seed, &other);
    // The neighbour coordinates wrap at kSize, so joints also appear correctly where two tiles
    // meet.
    bool joint = other != owner;
    CellDistance(x, (y + 1) % kSize, cell, t.Seed, &other);
    joint = joint || other != owner;
    if (joint) return c.front();
    // Pixels near the stone's point are lightened: within 2.4 pixels for cobbles, 4.8 for
    // flagstones.
    const double shade = Hash01(owner, 0, t.Seed) * 0.5 + fine * 0.3 + (d < cell * 0.3 ? 0.2 : 0.0);
    return Pick(std::vector<QRgb>(c.begin() + 1, c.end()), std::min(0.99, shade));
  }
  if (t.Kind == "waves") {
    // Over 32 pixels the terms complete whole cycles, two along x, four along y and one for the
    // sideways wobble, so the waves join between tiles.
    const double wave = std::sin((x + 4 * std::sin(y * 2 * M_PI / kSize)) * 2 * M_PI / 16 + y * 2 * M_PI / 8);
    return Pick(c, std::clamp(0.45 + 0.35 * wave * soft + fine * 0.15, 0.0, 0.99));
  }
  if (t.Kind == "cracks") {  // bright veins between dark crust
    int owner = 0, other = 0;
    CellDistance(x, y, 16, t.Seed, &owner);
    CellDistance((x + 1) % kSize, (y + 1) % kSize, 16, t.Seed, &other);
    // The last, brightest colour is kept for the veins; the crust is shaded from the others.
    if (other != owner) return c.back();
    return Pick(std::vector<QRgb>(c.begin(), c.end() - 1), soft * 0.7 + fine * 0.3);
  }
  throw std::runtime_error("unknown texture kind " + t.Kind);
}

struct TSource {
  std::map<char, QRgb> Palette{{'.', KeyColor}};
  std::vector<std::string> Rows;
  TTexture Texture;
};

// "like OTHER" takes another source's drawing and palette first; the lines after it override, so a
// variant only names the colours it changes. Depth-limited so a loop of files cannot recurse forever.
TSource ParseSource(const std::filesystem::path& file, int depth) {
  if (depth > 8) throw std::runtime_error(file.string() + ": \"like\" nests too deep");
  std::istringstream in(ReadRegularFile(file.string()));
  const std::string name = file.string();
  enum { Start, Palette, Art } section = Start;
  TSource source;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comments are dropped in the art section too, so a row of art cannot begin with "#".
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    // Section words are tested first, as after "art" everything else counts as a row. Texture,
    // colors and seed lines must precede the palette section, where they would be read as palette
    // entries and rejected.
    if (first == "palette") section = Palette;
    else if (first == "art") {
      section = Art;
      // Clearing replaces an inherited drawing instead of adding rows to it.
      source.Rows.clear();
    } else if (section == Art) source.Rows.push_back(line);
    else if (first == "like") {
      std::string other;
      words >> other;
      // This overwrites everything read so far, so "like" belongs at the top of a file.
      source = ParseSource(file.parent_path() / other, depth + 1);
    } else if (section == Palette) {
      std::string color;
      if (first.size() != 1 || !(words >> color)) Fail(name, number, "palette lines are: CHAR RRGGBB");
      source.Palette[first[0]] = ParseColor(color, name, number);
    } else if (first == "texture") words >> source.Texture.Kind;
    else if (first == "colors") {
      source.Texture.Colors.clear();
      for (std::string color; words >> color;) source.Texture.Colors.push_back(ParseColor(color, name, number));
    } else if (first == "seed") words >> source.Texture.Seed;
    else Fail(name, number, "unexpected line: " + line);
  }
  return source;
}

}  // namespace

QImage RenderSprite(const std::string& sourceFile) {
  const TSource source = ParseSource(sourceFile, 0);
  const TTexture& texture = source.Texture;
  QImage image = NewPicture(kSize, kSize, KeyColor);
  if (!texture.Kind.empty()) {
    if (texture.Colors.size() < 3) throw std::runtime_error(sourceFile + ": a texture needs at least three colours");
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) image.setPixel(x, y, TexturePixel(texture, x, y));
    return image;
  }
  const auto& rows = source.Rows;
  const int size = static_cast<int>(rows.size());
  // A source with neither texture nor art ends here too, with zero rows.
  if (size != 16 && size != 32) throw std::runtime_error(sourceFile + ": art must have 16 or 32 rows");
  const int scale = kSize / size;
  for (int y = 0; y < size; ++y) {
    if (static_cast<int>(rows[y].size()) != size)
      throw std::runtime_error(sourceFile + ": art row " + std::to_string(y + 1) + " is not " + std::to_string(size) + " wide");
    for (int x = 0; x < size; ++x) {
      const auto color = source.Palette.find(rows[y][x]);
      if (color == source.Palette.end())
        throw std::runtime_error(sourceFile + ": colour not in the palette: " + rows[y][x]);
      // For a 16-row drawing the scale is 2, so character 3 of row 5 fills x 6..7 and y 10..11.
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) image.setPixel(x * scale + dx, y * scale + dy, color->second);
    }
  }
  return image;
}
