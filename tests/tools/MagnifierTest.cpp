#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "Images.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {
class MagnifierTest : public ::testing::Test {
protected:
  std::string File(const std::string& name) const { return (fs::path(Temp.path().toStdString()) / name).string(); }

  // Saves a 24-bit picture whose pixel colour comes from Paint, as the tools page writes it.
  template <class F>
  TImageData Save(const std::string& name, int width, int height, F paint) {
    TImageData image(width, height, ifR8G8B8);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.SetPixelARGB(x, y, paint(x, y));
    SaveImagesToFile(File(name), {image});
    image.ConvertTo(ifA8R8G8B8);
    return image;
  }

  // The magnifier's output as the tools page sees it: read by the image library, then flipped.
  TImageData Magnified(int scale, const std::string& input) {
    const std::string output = File("out.tga");
    const TToolRun run = RunTool(Program(scale), {QString::fromStdString(input), QString::fromStdString(output)});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    TSingleImage picture;
    EXPECT_TRUE(picture.LoadFromFile(output));
    picture.FlipVertical();
    picture.ConvertTo(ifA8R8G8B8);
    return picture;
  }
  static std::string Program(int scale) { return "hq" + std::to_string(scale) + "x"; }

  QTemporaryDir Temp;
};

constexpr TColor32 Black = 0xFF000000u, White = 0xFFFFFFFFu;
}  // namespace

TEST_F(MagnifierTest, UprightExactSizesAndFlatAreas) {
  const struct {
    int Width, Height;
  } sizes[] = {{1, 1}, {3, 2}, {2, 5}, {512, 512}};
  for (const auto& s : sizes) {
    // Top half red, bottom half blue, so an upside-down result shows.
    const TImageData source = Save("in.tga", s.Width, s.Height,
                                   [&](int, int y) { return y < (s.Height + 1) / 2 ? 0xFFC00000u : 0xFF0000C0u; });
    for (int scale : {2, 4}) {
      const TImageData out = Magnified(scale, File("in.tga"));
      ASSERT_EQ(out.Width(), s.Width * scale) << s.Width << "x" << s.Height;
      ASSERT_EQ(out.Height(), s.Height * scale);
      // Two flat bands: every output pixel is exactly the colour of the source pixel it came from.
      for (int y = 0; y < out.Height(); y += std::max(1, out.Height() / 64))
        for (int x = 0; x < out.Width(); x += std::max(1, out.Width() / 64))
          ASSERT_EQ(out.PixelARGB(x, y), source.PixelARGB(x / scale, y / scale)) << x << "," << y;
    }
  }
}

TEST_F(MagnifierTest, DiagonalEdgesAreSmoothButNotBlurred) {
  // A 45-degree edge and a shallow one, black below, white above.
  const struct {
    double Slope;
  } edges[] = {{1.0}, {0.5}};
  for (const auto& e : edges) {
    const int n = 24;
    auto below = [&](double x, double y) { return y > e.Slope * x + 2; };
    const TImageData source = Save("edge.tga", n, n, [&](int x, int y) { return below(x + 0.5, y + 0.5) ? Black : White; });
    for (int scale : {2, 4}) {
      const TImageData out = Magnified(scale, File("edge.tga"));
      int blended = 0, steps = 0;
      for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
          const TColor32 c = out.PixelARGB(x, y);
          const double sx = (x + 0.5) / scale, sy = (y + 0.5) / scale;
          // Distance from the ideal edge line, in source pixels.
          const double distance = std::fabs(sy - e.Slope * sx - 2) / std::sqrt(1 + e.Slope * e.Slope);
          if (c != Black && c != White) ++blended;
          if (distance > 1.0) {
            ASSERT_EQ(c, below(sx, sy) ? Black : White) << "blurred at " << x << "," << y;
          }
          // Away from the border (where the neighbourhood is clamped) a pixel on the wrong side of the
          // line is a visible step.
          const bool inside = sx > 2 && sx < n - 2 && sy > 2 && sy < n - 2;
          if (inside && distance > 0.5 && c == (below(sx, sy) ? White : Black)) ++steps;
        }
      EXPECT_GT(blended, n / 2) << "slope " << e.Slope << " x" << scale;
      EXPECT_EQ(steps, 0) << "slope " << e.Slope << " x" << scale;
    }
  }
}

TEST_F(MagnifierTest, BadInputExitsWithAMessage) {
  std::ofstream(File("junk.tga"), std::ios::binary) << "this is not a picture at all";
  std::vector<uint8_t> mapped(18 + 4, 0);
  mapped[1] = 1, mapped[2] = 1, mapped[12] = 1, mapped[14] = 1, mapped[16] = 8;  // colour-mapped
  std::ofstream(File("mapped.tga"), std::ios::binary).write(reinterpret_cast<const char*>(mapped.data()), 22);
  const struct {
    QStringList Args;
    std::string Says;
  } cases[] = {
      {{QString::fromStdString(File("missing.tga")), QString::fromStdString(File("o.tga"))}, "missing.tga"},
      {{QString::fromStdString(File("junk.tga")), QString::fromStdString(File("o.tga"))}, "junk.tga"},
      {{QString::fromStdString(File("mapped.tga")), QString::fromStdString(File("o.tga"))}, "true-colour"},
      {{QString::fromStdString(File("junk.tga"))}, "usage"},
  };
  for (const char* program : {"hq2x", "hq4x"})
    for (const auto& c : cases) {
      const TToolRun run = RunTool(program, c.Args);
      EXPECT_NE(run.ExitCode, 0) << program << " " << c.Says;
      EXPECT_NE(run.Output.find(c.Says), std::string::npos) << run.Output;
      EXPECT_FALSE(fs::exists(File("o.tga")));
    }
}
