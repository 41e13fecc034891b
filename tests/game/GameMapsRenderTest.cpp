// The map's frame on the recording context: what is drawn where and in which order, the plan marks,
// the grid, the start markers and the cursor choice.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "../kit/KitFiles.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMapsTestSupport.h"
#include "InterfaceFonts.h"
#include "KitRecording.h"
#include "TestPictures.h"
#include "PlanMaker.h"

namespace {
const char* const SingleNames[] = {"MarkMove", "MarkMoveFar", "MarkAttack", "MarkAlly", "AUnit", "StartPos",
                                   "UnitShield", "CurGo", "CurGoFar", "CurFly", "CurFlyFar", "CurSword",
                                   "CurSwordFar", "CurBow", "CurBowFar", "CurSpell", "CurSpellFar", "CurSwitch"};

// Digits '1' and '2' and the letters of "Pl. N": '1' 4 wide advancing 5, '2' advancing 6.
TTestFont MapFont() {
  TTestFont font;
  font.Name = "Stored name";
  for (int code : {'P', 'l', '.', ' ', '3', '4'}) font.Characters.push_back({code, 0, 0, 3, 5, 0, 1, 4});
  font.Characters.push_back({'1', 10, 0, 4, 6, 1, 2, 5});
  font.Characters.push_back({'2', 20, 0, 5, 6, 0, 2, 6});
  return font;
}

class MapRenderTest : public TMapTestBase {
protected:
  void SetUp() override {
    TMapTestBase::SetUp();
    GameHost().ImageManager->Clear();
    GameHost().InterfaceFonts->Clear();
    for (const char* name : SingleNames) WritePng(Data, std::string("Common/Graphics/") + name + ".png", 8, 8);
    for (const char* name : {"Grass", "Wall", "Knight"}) WritePng(Data, std::string("Common/Pieces/") + name + ".png", 224, 128);
    Data.WriteBytes("Common/Interface/Segoe16.phfnt", MapFont().Bytes().Data);
    Context.Screen().SetSize(640, 480);
  }
  void TearDown() override {
    GameHost().InterfaceFonts->Clear();
    TMapTestBase::TearDown();
    GameHost().ImageManager->Clear();
  }
  void Picture(TMapPiece* piece, const std::string& name) {
    piece->Image()->SetKitImage(GameHost().ImageManager->GetImage("Pieces\\" + name + ".png")->KitImage());
  }
  uint32_t Texture(const std::string& file) { return GameHost().ImageManager->GetKitImage(file)->Texture()->Handle(); }
  void LoadMapImages() {
    LoadInterfaceFont("Interface\\Segoe16.phfnt", {0, 0, 0, 1});
    FMap.LoadImages();
  }
  // The sprites drawn inside a screen rectangle, in drawing order.
  std::vector<TKitRecord> SpritesIn(float x0, float y0, float x1, float y1) const {
    std::vector<TKitRecord> found;
    for (const TKitRecord& r : Context.Records())
      if (r.Kind == rkSprite && r.Quad.X0 >= x0 && r.Quad.Y0 >= y0 && r.Quad.X1 <= x1 && r.Quad.Y1 <= y1)
        found.push_back(r);
    return found;
  }
  std::vector<TKitRecord> Of(TKitRecordKind kind) const {
    std::vector<TKitRecord> found;
    for (const TKitRecord& r : Context.Records())
      if (r.Kind == kind) found.push_back(r);
    return found;
  }

  TTempDataDir Data;
  TKitRecordingContext Context;
  TKitContextScope Scope{&Context};
};
}  // namespace

TEST_F(MapRenderTest, CellsInOrderWithLabelClipAndGridAtEachZoom) {
  FMap.SetSize(3, 2);
  TMapTile* grass = Tile("Grass");
  Picture(grass, "Grass");
  auto wall = std::make_unique<TMapObject>("Wall");
  Picture(wall.get(), "Wall");
  Fill(grass);
  FMap.PlacePiece(1, 0, wall.get());
  THero* knight = Hero(Player("Red", Team("T")), "Knight", 1, 0);
  Picture(knight, "Knight");
  knight->SetLevel(12);
  for (int i = 0; i < 4; ++i) FMap.SetStartPosition(i, {50, 50});  // far outside: drawn, clipped away
  LoadMapImages();
  FMap.SetShowGrid(true);
  const uint32_t grassT = Texture("Pieces\\Grass.png"), wallT = Texture("Pieces\\Wall.png");
  const uint32_t knightT = Texture("Pieces\\Knight.png"), shieldT = Texture("Graphics\\UnitShield.png");
  const uint32_t fontT = GameHost().InterfaceFonts->Find("Interface\\Segoe16.phfnt")->Texture()->Handle();

  const struct {
    int Zoom;
    bool Label;
    float LabelX, LabelY;  // the first glyph's corner relative to the cell
  } cases[] = {{1, false, 0, 0}, {2, true, 64 - 16 + 2 - 1 + 1, 44 + 2}, {3, true, 128 - 32 + 10 - 1 + 1, 96 + 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zoom);
    FMap.SetZoom(c.Zoom);
    const int t = FMap.TileSize();
    FMap.SetViewport(15, 15, 200, 150);
    FMap.ScrollTo(0, 0);
    Context.ClearRecords();
    FMap.Render(0.02f);

    const auto& records = Context.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().Kind, rkClip);
    EXPECT_EQ(records.front().Rect, (TKitRect{15, 480 - 15 - 150, 200, 150}));
    EXPECT_EQ(records.back().Kind, rkClipOff);

    // Cell (1, 0): tile, object, unit, the shield stretched over the cell, then the label's glyphs.
    const float x = float(15 + t), y = 15;
    const auto cell = SpritesIn(x, y, x + float(t), y + float(t));
    std::vector<std::pair<uint32_t, int>> drawn;
    for (const auto& r : cell) drawn.emplace_back(r.Texture, r.Pattern);
    std::vector<std::pair<uint32_t, int>> expected = {
        {grassT, c.Zoom - 1}, {wallT, c.Zoom - 1}, {knightT, c.Zoom - 1}, {shieldT, -1}};
    if (c.Label) expected.insert(expected.end(), {{fontT, '1'}, {fontT, '2'}});
    EXPECT_EQ(drawn, expected);
    ASSERT_GE(cell.size(), 4u);
    EXPECT_EQ(cell[0].Quad, (TKitQuad{x, y, x + float(t), y + float(t), cell[0].Quad.U0, 0, cell[0].Quad.U1, float(t) / 128}));
    // The whole shield over the cell (its texture coordinates nudged off exact texel ties).
    const TKitQuad& shield = cell[3].Quad;
    EXPECT_EQ((std::array{shield.X0, shield.Y0, shield.X1, shield.Y1}), (std::array{x, y, x + float(t), y + float(t)}));
    for (float uv : {shield.U0, shield.V0}) EXPECT_NEAR(uv, 0, 1e-3);
    for (float uv : {shield.U1, shield.V1}) EXPECT_NEAR(uv, 1, 1e-3);
    if (c.Label) {
      EXPECT_EQ(cell[4].Quad.X0, x + c.LabelX);
      EXPECT_EQ(cell[4].Quad.Y0, y + c.LabelY);
      EXPECT_EQ(cell[4].Color, (TKitColor{0, 0, 0, 1}));
      EXPECT_EQ(cell[5].Quad.X0, x + c.LabelX - 1 + 5);  // the pen advanced by '1', '2' has no offset
    }
    // Cell (0, 0) has the tile only.
    EXPECT_EQ(SpritesIn(15, 15, 15 + float(t), 15 + float(t)).size(), 1u);

    // Grid: one line per visible column and row boundary, between the map's own edges.
    const auto lines = Of(rkLine);
    const int columns = std::min(3, (200 + t - 1) / t), rows = std::min(2, (150 + t - 1) / t);
    ASSERT_EQ(int(lines.size()), columns + 1 + rows + 1);
    EXPECT_EQ(lines[0].Quad, (TKitQuad{15, 15, 15, float(15 + 2 * t)}));
    EXPECT_EQ(lines[std::size_t(columns + 1)].Quad, (TKitQuad{15, 15, float(15 + 3 * t), 15}));
    EXPECT_EQ(lines[0].Color, (TKitColor{1, 1, 136 / 255.0f, 170 / 255.0f}));
    const auto colours = Of(rkColor);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours.back().Color, (TKitColor{1, 1, 1, 1}));

    // Start markers: the picture at alpha 0.7, then "Pl. N" in yellow at the cell's corner.
    const auto texts = Of(rkText);
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(texts[std::size_t(i)].Text, "Pl. " + std::to_string(i + 1));
      EXPECT_EQ(texts[std::size_t(i)].Color, (TKitColor{1, 1, 0, 1}));
      EXPECT_EQ(texts[std::size_t(i)].Quad.X0, float(15 + 50 * t));
    }
    const auto markers = SpritesIn(float(15 + 50 * t), float(15 + 50 * t), float(15 + 51 * t), float(15 + 51 * t));
    ASSERT_GE(markers.size(), 4u);
    EXPECT_EQ(markers[0].Texture, Texture("Graphics\\StartPos.png"));
    EXPECT_EQ(markers[0].Color, (TKitColor{1, 1, 1, 0.7f}));
    // Batched: one call per texture and layer, plus the grid and the start markers.
    EXPECT_EQ(Context.DrawCalls(), 4 + (c.Label ? 1 : 0) + 1 + 8);
  }
}

TEST_F(MapRenderTest, ScrolledViewportGridRunsBetweenTheMapEdges) {
  FMap.SetSize(20, 20);
  FMap.SetZoom(1);
  FMap.SetViewport(15, 15, 100, 100);
  FMap.ScrollTo(40, 70);
  FMap.SetShowGrid(true);
  FMap.Render(0);
  const auto lines = Of(rkLine);
  // Visible columns 1..4 (offset 8), rows 2..5 (offset 6).
  ASSERT_EQ(lines.size(), 5u + 5u);
  EXPECT_EQ(lines[0].Quad, (TKitQuad{15 - 8, 15 - 70, 15 - 8, 15 - 70 + 640}));
  EXPECT_EQ(lines[5].Quad, (TKitQuad{15 - 40, 15 - 6, 15 - 40 + 640, 15 - 6}));
}

TEST_F(MapRenderTest, LoadImagesWithoutTheFontKeepsTheImagesAndRenderSkipsWhatIsMissing) {
  FMap.SetSize(2, 2);
  try {
    FMap.LoadImages();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Font Interface\\Segoe16.phfnt not found ");
  }
  EXPECT_EQ(GameHost().ImageManager->KitImages().IndexOf("Graphics\\StartPos.png") >= 0, true);
  EXPECT_EQ(FMap.Cursor().Image(), nullptr);
  FMap.Render(0);
  EXPECT_EQ(Of(rkText).size(), 0u);  // no font: no labels, no error
  EXPECT_EQ(Of(rkSprite).size(), 4u);  // the four start markers

  // Images freed by the manager are not drawn any more (until loaded again).
  GameHost().ImageManager->Clear();
  Context.ClearRecords();
  FMap.Render(0);
  EXPECT_EQ(Of(rkSprite).size(), 0u);
  LoadMapImages();
  Context.ClearRecords();
  FMap.Render(0);
  EXPECT_EQ(Of(rkSprite).size(), 4u);
  EXPECT_EQ(Of(rkText).size(), 4u);

  // Another font list in the role (the game object's): the map's font came from the old one.
  {
    TKitFontList other;
    other.Add()->SetName("Interface\\Segoe16.phfnt");
    const TGameHostScope host({.InterfaceFonts = &other});
    Context.ClearRecords();
    FMap.Render(0);
    EXPECT_EQ(Of(rkText).size(), 0u);
  }
}

namespace {
class MapPlanDrawingTest : public MapRenderTest {
protected:
  void SetUp() override {
    MapRenderTest::SetUp();
    FMap.SetSize(8, 3);
    Fill(Tile("Grass"));
    FRed = Player("Red", Team("Team 1"));
    FBlue = Player("Blue", Team("Team 2"));
    LoadMapImages();
    FMap.SetZoom(1);
    FMap.SetViewport(0, 0, 640, 480);
  }
  // The marks drawn (texture file and cell), in order.
  std::vector<std::pair<std::string, std::pair<int, int>>> Marks() {
    std::vector<std::pair<std::string, std::pair<int, int>>> marks;
    Context.ClearRecords();
    FMap.Render(0);
    for (const TKitRecord& r : Context.Records())
      for (const char* name : {"MarkMove", "MarkMoveFar", "MarkAttack", "MarkAlly"})
        if (r.Kind == rkSprite && r.Texture == Texture(std::string("Graphics\\") + name + ".png"))
          marks.push_back({name, {int(r.Quad.X0) / 32, int(r.Quad.Y0) / 32}});
    return marks;
  }
  TPlayer* FRed = nullptr;
  TPlayer* FBlue = nullptr;
};
using TMarks = std::vector<std::pair<std::string, std::pair<int, int>>>;
}  // namespace

TEST_F(MapPlanDrawingTest, MarksFollowThePlan) {
  THero* knight = Hero(FRed, "Knight", 0, 1, 20);
  Hero(FBlue, "Orc", 4, 1);
  THero* friendly = Hero(FRed, "Squire", 0, 0);

  // A walk: reached this turn, then beyond.
  knight->ActionPoints()->SetCurrent(8);
  ASSERT_TRUE(FMap.PlanMaker().Plan(4, 0, knight));
  EXPECT_EQ(Marks(), (TMarks{{"MarkMove", {1, 1}}, {"MarkMove", {2, 1}}, {"MarkMoveFar", {3, 1}}, {"MarkMoveFar", {4, 0}}}));

  // An attack, with and without anyone commanding (the editor, between turns): always the attack mark.
  knight->ActionPoints()->SetCurrent(20);
  ASSERT_TRUE(FMap.PlanMaker().Plan(4, 1, knight));
  const TMarks attack{{"MarkMove", {1, 1}}, {"MarkMove", {2, 1}}, {"MarkMove", {3, 1}}, {"MarkAttack", {4, 1}}};
  for (TPlayer* current : {(TPlayer*)nullptr, FRed}) {
    FMap.SetCurrentPlayer(current);
    if (current) current->SetActiveUnit(nullptr);
    EXPECT_EQ(Marks(), attack);
  }
  FRed->SetActiveUnit(knight);
  EXPECT_EQ(Marks(), attack);
  // Seen from a unit of the attacked side, the target is an ally.
  FMap.SetCurrentPlayer(FBlue);
  FBlue->SetActiveUnit(FMap.UnitAt(4, 1));
  EXPECT_EQ(Marks().back(), (std::pair<std::string, std::pair<int, int>>{"MarkAlly", {4, 1}}));
  (void)friendly;

  // A spell at the bare ground: the steps, no target mark.
  FMap.SetCurrentPlayer(FRed);
  knight->SetActionPreference(apSpell);
  knight->ActionPoints()->SetCurrent(14);
  ASSERT_TRUE(FMap.PlanMaker().Plan(6, 2, knight));
  ASSERT_TRUE(FMap.PlanMaker().AttackTarget());
  const TMarks marks = Marks();
  ASSERT_FALSE(marks.empty());
  for (const auto& m : marks) EXPECT_EQ(m.first, "MarkMove");
}

TEST_F(MapPlanDrawingTest, CursorChoice) {
  THero* knight = Hero(FRed, "Knight", 0, 1, 20);
  Hero(FBlue, "Orc", 4, 1);
  THero* squire = Hero(FRed, "Squire", 0, 0);
  FMap.Cursor().LoadImages();
  const auto cursor = [&](int screenX, int screenY, TUnit* unit) -> std::string {
    FMap.Cursor().Update(screenX, screenY, unit);
    for (const char* name : SingleNames)
      if (FMap.Cursor().Image() == GameHost().ImageManager->GetKitImage(std::string("Graphics\\") + name + ".png"))
        return name;
    return FMap.Cursor().Image() ? "?" : "";
  };
  const struct {
    int TargetX, TargetY;  // -1: no plan
    int AP;
    TActionPreference Preference;
    bool Commanded;
    std::string Expected;
  } cases[] = {
      {-1, 0, 20, apMelee, true, "CurSwitch"},   // over the squire, no plan
      {-1, 0, 20, apMelee, false, ""},           // nobody commanded
      {3, 0, 20, apMelee, true, "CurGo"},        // a walk that arrives
      {7, 0, 8, apMelee, true, "CurGoFar"},      // a walk that does not
      {7, 0, 8, apMelee, false, ""},             // a plan but no unit
      {4, 1, 20, apMelee, true, "CurSword"},
      {4, 1, 14, apMelee, true, "CurSwordFar"},  // walks up, no points left for the blow
      {4, 1, 20, apRanged, true, "CurBow"},
      {4, 1, 4, apRanged, true, "CurBowFar"},
      {4, 1, 20, apSpell, true, "CurSpell"},
      {4, 1, 4, apSpell, true, "CurSpellFar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected + " " + std::to_string(c.TargetX) + " AP " + std::to_string(c.AP));
    knight->SetActionPreference(c.Preference);
    knight->RangedWeaponRange()->SetCurrent(c.Preference == apRanged ? 5 : 0);
    knight->UpdateDerivedStats();
    knight->ActionPoints()->SetCurrent(c.AP);
    if (c.TargetX < 0)
      FMap.PlanMaker().Clear();
    else
      ASSERT_TRUE(FMap.PlanMaker().Plan(c.TargetX, c.TargetY, knight));
    const int x = c.TargetX < 0 ? 5 : c.TargetX * 32 + 5, y = c.TargetX < 0 ? 5 : c.TargetY * 32 + 5;
    EXPECT_EQ(cursor(x, y, c.Commanded ? knight : nullptr), c.Expected);
  }
  FMap.PlanMaker().Clear();
  EXPECT_EQ(cursor(5, 37, knight), "");  // over itself
  EXPECT_EQ(cursor(4 * 32 + 5, 37, knight), "");  // over an enemy without a plan
  (void)squire;
}

// A frame may leave out its clear only when opaque tiles cover every pixel of the viewport.
TEST_F(MapRenderTest, TilesCoverTheViewportOnlyWhenOpaqueTilesFillIt) {
  WritePng(Data, "Common/Pieces/Glass.png", 224, 128, qRgba(0, 0, 0, 0));
  FMap.SetSize(4, 3);
  TMapTile* grass = Tile("Grass");
  Picture(grass, "Grass");
  TMapTile* glass = Tile("Glass");
  Picture(glass, "Glass");
  Fill(grass);
  const struct {
    const char* What;
    int Zoom, Width, Height, ScrollX;
    TMapTile* AtCorner;  // the tile of cell (3, 2)
    bool Covered;
  } cases[] = {
      {"the whole map", 1, 128, 96, 0, grass, true},
      {"part of it, scrolled", 1, 64, 32, 64, grass, true},
      {"at zoom 3", 3, 300, 200, 0, grass, true},
      {"wider than the map", 1, 129, 96, 0, grass, false},
      {"a cell without a tile", 1, 128, 96, 0, nullptr, false},
      {"a transparent tile", 1, 128, 96, 0, glass, false},
      {"the transparent tile out of view", 1, 64, 64, 0, glass, true},
      {"an empty viewport", 1, 0, 0, 0, grass, false},
  };
  for (const auto& c : cases) {
    if (c.AtCorner)
      FMap.PlacePiece(3, 2, c.AtCorner);
    else
      FMap.ClearCell(3, 2, nullptr);
    FMap.SetZoom(c.Zoom);
    FMap.SetViewport(0, 0, c.Width, c.Height);
    FMap.ScrollTo(c.ScrollX, 0);
    EXPECT_EQ(FMap.TilesCoverViewport(), c.Covered) << c.What;
  }
}
