// `tarnvale sheet compose`: sources of every readable format, the opaque option, refusals.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ArchiveImagery.h"
#include "Images.h"
#include "ToolRun.h"

namespace {
// 32 x 32, a green square on the magenta key.
TImageData PieceSource() {
  TImageData image(32, 32, ifR8G8B8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image.SetPixelARGB(x, y, x > 8 && x < 24 && y > 8 && y < 24 ? 0xFF208020u : 0xFFFF00FFu);
  return image;
}
}  // namespace

TEST(SheetCommands, ComposeFromAnyReadableSource) {
  QTemporaryDir dir;
  const std::string src = dir.path().toStdString() + "/Orc.bmp", out = dir.path().toStdString() + "/Orc.png";
  SaveImagesToFile(src, {PieceSource()});
  // A legacy archive picture is a source like any other.
  RegisterArchiveFormats();
  const std::string legacy = dir.path().toStdString() + "/Orc.img";
  SaveImagesToFile(legacy, {PieceSource()});
  const struct {
    QStringList Args;
    int Exit;
    uint32_t CornerAlpha;
  } runs[] = {
      {{"sheet", "compose", QString::fromStdString(src), QString::fromStdString(out)}, 0, 0},
      {{"sheet", "compose", QString::fromStdString(legacy), QString::fromStdString(out)}, 0, 0},
      {{"sheet", "compose", QString::fromStdString(src), QString::fromStdString(out), "--opaque"}, 0, 255},
      {{"sheet", "compose", QString::fromStdString(src + ".none"), QString::fromStdString(out)}, 1, 255},
      {{"sheet", "compose", QString::fromStdString(src)}, 2, 255},
  };
  for (const auto& r : runs) {
    const TToolRun run = RunTool("tarnvale", r.Args);
    EXPECT_EQ(run.ExitCode, r.Exit) << r.Args.join(' ').toStdString() << "\n" << run.Output;
    TSingleImage sheet;
    ASSERT_TRUE(sheet.LoadFromFile(out));
    EXPECT_EQ(sheet.Width(), 224);
    EXPECT_EQ(sheet.PixelARGB(0, 0) >> 24, r.CornerAlpha);  // the last successful run's sheet
  }
}
