// tarnvale map render: the bundled scenario and small maps drawn headless into pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>

#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {
// Runs the built tarnvale program's map render command and judges it by its exit code, its stderr
// text and the picture it leaves behind. A test either takes the bundled scenario or writes a
// small map into its scratch folder, hands both paths and the options to Render, then loads the
// result with QImage. Expected sizes are cells times a tile edge of 32, 64 or 128 pixels for zoom
// 1, 2 and 3. Refused runs are told from good ones by the output file staying absent.
const std::string DataDir = std::string(TARN_BIN_DIR) + "/Data";
const std::string OldRuins = DataDir + "/Tutorial/Scenarios/Old Ruins.gamemap";
const std::string Tutorial = DataDir + "/Tutorial.gameproj";

class MapRender : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = FreshTestFolder("tarn-maprender");
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Out(const std::string& name) const { return (Dir / name).string(); }
  static TToolRunApart Render(const QStringList& args) { return RunToolApart("tarnvale", QStringList{"map", "render"} + args); }
  // A W x H map whose given cells hold tiles; the rest are empty.
  std::string SmallMap(int W, int H, const std::string& tiles) const {
    // The name is fixed, so a second call within a test replaces the first map.
    const std::string file = Out("small.gamemap");
    // The stream is a temporary that closes at the end of this statement, so the map is complete
    // on disk before its path is returned.
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config><Info><Name>Small</Name><Width>" << W
                        << "</Width><Height>" << H << "</Height><StartPos0>40;40</StartPos0><StartPos1>40;40</StartPos1>"
                        << "<StartPos2>40;40</StartPos2><StartPos3>40;40</StartPos3></Info><Tiles>" << tiles
                        << "</Tiles></Config>\n";
    return file;
  }
  fs::path Dir;
};
}  // namespace

TEST_F(MapRender, PicturesOfExactlyTheCellsAtEachZoomAndRegion) {
  // The scenario is 24 x 18 cells. A region reads x, y, width, height in cells: 2,3,4,5 at zoom 2
  // gives 4 x 5 cells, 256 x 320 pixels. Without options the size is that of zoom 2.
  const struct {
    QStringList Options;
    QSize Size;
  } cases[] = {
      {{"--zoom", "1"}, {24 * 32, 18 * 32}},
      {{}, {24 * 64, 18 * 64}},
      {{"--zoom", "3", "--grid"}, {24 * 128, 18 * 128}},
      {{"--zoom", "2", "--region", "2,3,4,5"}, {4 * 64, 5 * 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Options.join(" ").toStdString());
    // All cases write the same file; the exit code is asserted before loading, so a failed run is
    // not judged by the previous case's picture.
    const std::string out = Out("ruins.png");
    const auto run = Render(QStringList{QString::fromStdString(OldRuins), QString::fromStdString(out), "--project",
                                        QString::fromStdString(Tutorial)} + c.Options);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const QImage picture(QString::fromStdString(out));
    EXPECT_EQ(picture.size(), c.Size);
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);  // every cell has a tile
  }
  // Start marker 1 sits on cell (4, 4): its yellow label at the cell's top-left.
  const std::string out = Out("marker.png");
  ASSERT_EQ(Render({QString::fromStdString(OldRuins), QString::fromStdString(out), "--project",
                    QString::fromStdString(Tutorial), "--zoom", "1", "--region", "4,4,1,1"})
                .ExitCode,
            0);
  const QImage marker(QString::fromStdString(out));
  ASSERT_EQ(marker.size(), QSize(32, 32));
  bool yellow = false;
  // The upper half of the cell is searched and one yellowish pixel is enough, so the label's exact
  // shape and shade stay free to change.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const QRgb p = marker.pixel(x, y);
      yellow = yellow || (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80);
    }
  EXPECT_TRUE(yellow);
}

TEST_F(MapRender, EmptyCellsAreTransparentAndUnknownNamesListed) {
  // Two of the six cells are named, one with a real tile and one with a name the project lacks;
  // the other four have no entry at all.
  const std::string map = SmallMap(3, 2, "<Loc_0_0>Grass</Loc_0_0><Loc_1_0>Nonexistent</Loc_1_0>");
  const std::string out = Out("small.png");
  const auto run = Render({QString::fromStdString(map), QString::fromStdString(out), "--project",
                           QString::fromStdString(Tutorial), "--zoom", "1"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // An unknown tile is a notice, not a failure: the exit code stays 0. The whole of stderr is
  // compared, so an extra warning would fail here.
  EXPECT_EQ(run.Err, "Unknown tiles (cells left empty):\n  Nonexistent (1 cell)\n");
  const QImage picture(QString::fromStdString(out));
  ASSERT_EQ(picture.size(), QSize(96, 64));
  EXPECT_EQ(qAlpha(picture.pixel(10, 10)), 255);
  // At 32 pixels a cell, (40, 10) lies in cell (1, 0) with the unknown tile, (70, 40) in the empty
  // cell (2, 1), and (95, 63) is the picture's last pixel.
  for (auto [x, y] : {std::pair{40, 10}, {70, 40}, {95, 63}}) EXPECT_EQ(qAlpha(picture.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(MapRender, RefusalsWriteNothing) {
  std::string big;
  for (int x = 0; x < 255; ++x) big += "<Loc_" + std::to_string(x) + "_0>Grass</Loc_" + std::to_string(x) + "_0>";
  const std::string map = SmallMap(255, 255, big);
  const std::string out = Out("refused.png");
  // 255 cells of 128 pixels make 32640 a side. The message must give that size and name both
  // options that can bring it down.
  const auto tooLarge = Render({QString::fromStdString(map), QString::fromStdString(out), "--zoom", "3"});
  EXPECT_NE(tooLarge.ExitCode, 0);
  EXPECT_NE(tooLarge.Err.find("32640 x 32640"), std::string::npos) << tooLarge.Err;
  EXPECT_NE(tooLarge.Err.find("--zoom"), std::string::npos);
  EXPECT_NE(tooLarge.Err.find("--region"), std::string::npos);
  // Region 250,0,10,1 would end at column 260 of a map 255 wide; 1,2,3 lacks its height and
  // 0,0,0,1 has no width.
  const QStringList bad[] = {
      {"--zoom", "4"}, {"--zoom", "x"}, {"--region", "1,2,3"}, {"--region", "0,0,0,1"},
      {"--region", "250,0,10,1"}, {"--region", "-1,0,1,1"}, {"--colour"},
  };
  for (const auto& options : bad) {
    SCOPED_TRACE(options.join(" ").toStdString());
    const auto run = Render(QStringList{QString::fromStdString(map), QString::fromStdString(out)} + options);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_NE(run.ExitCode, -1);
    EXPECT_FALSE(run.Err.empty());
  }
  EXPECT_NE(Render({QString::fromStdString(Out("missing.gamemap")), QString::fromStdString(out)}).ExitCode, 0);
  // One check covers all the runs above, as they share this output path and nothing deletes it in
  // between.
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(MapRender, TallPicturesAreDrawnInStripsWithoutSeams) {
  // At zoom 3 the scenario is 2304 pixels tall, more than one strip; three regions of six rows each fit in one.
  const auto render = [&](const std::string& name, const QStringList& options) {
    const std::string out = Out(name);
    const auto run = Render(QStringList{QString::fromStdString(OldRuins), QString::fromStdString(out), "--project",
                                        QString::fromStdString(Tutorial), "--zoom", "3", "--grid"} + options);
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda must
    // return a picture.
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // QImage finds pictures of different formats unequal, so PNG, BMP and region are brought to
    // one format before they are compared.
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
  };
  const QImage whole = render("whole.png", {});
  ASSERT_EQ(whole.size(), QSize(24 * 128, 18 * 128));
  // The PNG encoder deflates in runs of rows on several threads; a bitmap holds the pixels as drawn.
  EXPECT_EQ(render("whole.bmp", {}), whole);
  for (int part = 0; part < 3; ++part) {
    const QImage region = render("part.png", {"--region", QString("0,%1,24,6").arg(part * 6)});
    ASSERT_EQ(region.size(), QSize(24 * 128, 6 * 128));
    // Part 1 is region 0,6,24,6 and is held against pixel rows 768 to 1535 of the whole; a seam
    // inside those rows would show as a difference.
    EXPECT_EQ(whole.copy(0, part * 6 * 128, 24 * 128, 6 * 128), region) << part;
  }
}
