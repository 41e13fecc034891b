// The map's frame on real OpenGL (OSMesa): placement, clipping, grid and start-marker colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMapsTestSupport.h"
#include "InterfaceFonts.h"
#include "KitOSMesa.h"
#include "TestPictures.h"

namespace {
class MapPixelTest : public TMapTestBase {
protected:
  void TearDown() override {
    TMapTestBase::TearDown();
    GameHost().ImageManager->Clear();
    GameHost().InterfaceFonts->Clear();
  }
  TTempDataDir Data;
};

const QRgb Navy = qRgb(0, 0, 128), Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0);
}  // namespace

TEST_F(MapPixelTest, OffsetViewportClipGridAndStartMarker) {
  WritePng(Data, "Common/Pieces/Red.png", 224, 128, Red);
  WritePng(Data, "Common/Pieces/Green.png", 224, 128, Green);
  WritePng(Data, "Common/Graphics/StartPos.png", 16, 16, qRgb(255, 255, 255));
  TKitOSMesaSurface surface(160, 120);
  GameHost().ImageManager->Clear();
  GameHost().InterfaceFonts->Clear();
  TMapTile* red = Tile("Red");
  TMapTile* green = Tile("Green");
  red->Image()->SetKitImage(GameHost().ImageManager->GetImage("Pieces\\Red.png")->KitImage());
  green->Image()->SetKitImage(GameHost().ImageManager->GetImage("Pieces\\Green.png")->KitImage());
  FMap.SetSize(6, 5);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 5; ++y) FMap.PlacePiece(x, y, (x + y) % 2 ? green : red);
  FMap.SetStartPosition(0, {1, 1});
  for (int i = 1; i < 4; ++i) FMap.SetStartPosition(i, {5, 4});  // beyond the viewport: clipped away
  FMap.SetZoom(1);
  FMap.SetViewport(15, 15, 100, 70);
  FMap.ScrollTo(20, 10);  // column 0 shows its last 12 pixels, row 0 its last 22
  FMap.SetShowGrid(true);
  try {
    FMap.LoadImages();  // no font in the list: the pictures stay, the labels are skipped
  } catch (const Exception&) {
  }
  surface.Context().Screen().SetClearColor({0, 0, 0.5f, 1});
  surface.Context().Screen().Clear();
  FMap.Render(0);
  const QImage picture = surface.Picture();

  // Nothing outside the viewport.
  for (auto [x, y] : {std::pair{14, 40}, {115, 40}, {50, 14}, {50, 85}, {0, 0}, {159, 119}})
    EXPECT_EQ(picture.pixel(x, y), Navy) << x << "," << y;
  // y grows downwards: screen (x, y) shows map pixel (x - 15 + 20, y - 15 + 10).
  const auto cellColour = [](int sx, int sy) {
    const int cx = (sx - 15 + 20) / 32, cy = (sy - 15 + 10) / 32;
    return (cx + cy) % 2 ? Green : Red;
  };
  for (auto [x, y] : {std::pair{20, 20}, {40, 20}, {20, 50}, {100, 80}, {60, 70}})
    EXPECT_EQ(picture.pixel(x, y), cellColour(x, y)) << x << "," << y;
  // Grid lines at the cell borders: screen column 15 - 20 + 32 = 27, row 15 - 10 + 32 = 37.
  const QRgb line = picture.pixel(27, 80), under = cellColour(27, 80);
  const auto blended = [](int grid, int cell) { return (grid * 170 + cell * 85) / 255; };  // alpha 170
  EXPECT_NEAR(qRed(line), blended(255, qRed(under)), 2);
  EXPECT_NEAR(qGreen(line), blended(255, qGreen(under)), 2);
  EXPECT_NEAR(qBlue(line), blended(136, qBlue(under)), 2);
  EXPECT_EQ(picture.pixel(26, 80), cellColour(26, 80));
  EXPECT_EQ(picture.pixel(28, 80), cellColour(28, 80));
  EXPECT_NE(picture.pixel(60, 37), cellColour(60, 37));
  EXPECT_EQ(picture.pixel(60, 38), cellColour(60, 38));
  // Start marker on cell (1, 1) (screen 27..58 x 37..68): white at alpha 0.7 over red.
  ASSERT_EQ(cellColour(45, 50), Red);
  const QRgb marker = picture.pixel(45, 50);
  EXPECT_EQ(qRed(marker), 255);
  EXPECT_NEAR(qGreen(marker), 178, 2);
  EXPECT_NEAR(qBlue(marker), 178, 2);
  EXPECT_EQ(picture.pixel(45, 70), cellColour(45, 70));  // below the marker's cell
}
