// Drawing a frame of the map: cells (tile, object, unit with shield and level label), plan marks,
// grid and start markers, clipped to the viewport; and the map's pictures and font.
//
// The cells are batched: every sprite of a cell lies inside that cell, so drawing all tiles, then all
// objects, units, shields and labels (one draw call per texture of each) gives the very picture of
// drawing cell by cell. When a sprite leaves its cell (a font with tall glyphs), the frame keeps the
// cell-by-cell order and merges only runs of one texture.
#include <cmath>
#include <string>
#include <vector>

#include "Format.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "InterfaceFonts.h"
#include "KitBatch.h"
#include "KitContext.h"
#include "KitFont.h"
#include "PlanMaker.h"

namespace {
// What is drawn on a cell, bottom to top.
enum TCellLayer { clTile, clObject, clUnit, clShield, clLabel };

const char* const MapFontName = "Interface\\Segoe16.phfnt";
const char* const UnitShieldName = "Graphics\\UnitShield.png";

const TKitColor Opaque{1, 1, 1, 1};
const TKitColor GridColor{255 / 255.0f, 255 / 255.0f, 136 / 255.0f, 170 / 255.0f};
const TKitColor LevelColor{0, 0, 0, 1};
const TKitColor StartLabelColor{1, 1, 0, 1};
const TKitColor StartMarkerTint{1, 1, 1, 0.7f};

// The level label: a box of a quarter tile at the cell's right, this far below the cell's top.
int LabelBoxWidth(int TileSize) { return int(std::lround(TileSize / 4.0)); }
int LabelOffset(int Zoom) { return Zoom == 2 ? 44 : 96; }

// A single picture (mark, marker, shield) is drawn whole, stretched to the rectangle. Stretched by 1/2
// or 3/2, pixel centres fall exactly between two texels, and which one a pixel shows would turn on
// rounding that differs with the cell's place on the screen: a 1/256 texel nudge makes it the right one
// everywhere, so a scrolled picture is the same as one drawn afresh.
bool WholeSprite(const TKitImage* Image, float X, float Y, float Size, const TKitColor& Tint, TKitSprite& Sprite) {
  if (!Image || !Image->Texture()) return false;
  Sprite = {TexturedQuad(X, Y, {0, 0, Image->Width(), Image->Height()}, Image->Width(), Image->Height()), Tint, -1};
  Sprite.Quad.X1 = X + Size;
  Sprite.Quad.Y1 = Y + Size;
  constexpr float Nudge = 1.0f / 256;
  const float du = Nudge / float(Image->Width()), dv = Nudge / float(Image->Height());
  Sprite.Quad.U0 += du;
  Sprite.Quad.U1 += du;
  Sprite.Quad.V0 += dv;
  Sprite.Quad.V1 += dv;
  return true;
}

TKitImage* PieceImage(const TMapPiece* Piece) {
  return Piece && Piece->Image() ? Piece->Image()->KitImage() : nullptr;
}

bool Inside(const TKitQuad& Quad, const TMapPoint& Cell, int TileSize) {
  return Quad.X0 >= float(Cell.X) && Quad.Y0 >= float(Cell.Y) && Quad.X1 <= float(Cell.X + TileSize) &&
         Quad.Y1 <= float(Cell.Y + TileSize);
}
}  // namespace

struct TGameMap::TFrame {
  TKitSpriteBatch Cells;
  TKitSpriteBatch Marks;
  std::vector<TKitSprite> Glyphs;
  std::vector<TKitLine> Lines;
  // Valid for this frame: the map's own pictures and font (nullptr when not loaded or since freed).
  TKitImage *MarkMove, *MarkMoveFar, *MarkAttack, *MarkAlly, *StartPos;
  TKitFont* Font;
  bool InCells = true;
};

bool TGameMap::LastFrameInCells() const { return !FFrame || FFrame->InCells; }

bool TGameMap::TilesCoverViewport() const {
  const int64_t t = TileSize();
  if (FViewWidth <= 0 || FViewHeight <= 0 || FMapX < 0 || FMapY < 0 || FMapX + int64_t{FViewWidth} > FWidth * t || FMapY + int64_t{FViewHeight} > FHeight * t)
    return false;
  const TVisibleRange range = VisibleRange();
  TKitSprite sprite;
  for (int r = range.FirstRow; r <= range.LastRow; ++r)
    for (int c = range.FirstCol; c <= range.LastCol; ++c) {
      const TKitImage* tile = PieceImage(TileAt(c, r));
      const TMapPoint at = CellScreenPos(range, c, r);
      const float x = float(at.X), y = float(at.Y);
      if (!tile || !tile->PatternSprite(FZoom - 1, x, y, Opaque, sprite)) return false;
      const TKitQuad& q = sprite.Quad;
      if (q.X0 > x || q.Y0 > y || q.X1 < x + float(t) || q.Y1 < y + float(t) || !tile->Texture()->ShowsOnlyOpaque(q))
        return false;
    }
  return true;
}

void TGameMap::LoadImages() {
  FMarkMove = FMarkMoveFar = FMarkAttack = FMarkAlly = FUnitImage = FStartPosImage = nullptr;
  FFont = nullptr;
  TImageManager& manager = *GameHost().ImageManager;
  FImagesGeneration = manager.KitImages().Generation();
  FMarkMove = manager.GetKitImage("Graphics\\MarkMove.png");
  FMarkMoveFar = manager.GetKitImage("Graphics\\MarkMoveFar.png");
  FMarkAttack = manager.GetKitImage("Graphics\\MarkAttack.png");
  FMarkAlly = manager.GetKitImage("Graphics\\MarkAlly.png");
  FUnitImage = manager.GetKitImage("Graphics\\AUnit.png");
  FStartPosImage = manager.GetKitImage("Graphics\\StartPos.png");
  TKitFontList& fonts = *GameHost().InterfaceFonts;
  FFontsGeneration = fonts.Generation();
  FFont = fonts.Find(MapFontName);
  FCursor->LoadImages();
}

void TGameMap::Render(float) {
  TKitContext* context = KitContext();
  if (!context) return;
  if (!FFrame) FFrame = std::make_shared<TFrame>();
  TFrame& frame = *FFrame;
  TImageManager* manager = GameHost().ImageManager;
  const bool imagesLive = manager && manager->KitImages().Generation() == FImagesGeneration;
  frame.MarkMove = imagesLive ? FMarkMove : nullptr;
  frame.MarkMoveFar = imagesLive ? FMarkMoveFar : nullptr;
  frame.MarkAttack = imagesLive ? FMarkAttack : nullptr;
  frame.MarkAlly = imagesLive ? FMarkAlly : nullptr;
  frame.StartPos = imagesLive ? FStartPosImage : nullptr;
  TKitFontList* fonts = GameHost().InterfaceFonts;
  frame.Font = fonts && fonts->Generation() == FFontsGeneration ? FFont : nullptr;

  TKitScreen& screen = context->Screen();
  screen.SetClipRect(FViewLeft, screen.Height() - FViewTop - FViewHeight, FViewWidth, FViewHeight);
  const TVisibleRange range = VisibleRange();
  RenderCells(range, frame);
  RenderPlan(range, frame);
  if (FShowGrid) RenderGrid(range);
  RenderStartPositions(range, frame);
  screen.ClipOff();
}

void TGameMap::RenderCells(const TVisibleRange& Range, TFrame& Frame) const {
  const int t = TileSize();
  const int pattern = FZoom - 1;
  TKitSpriteBatch& batch = Frame.Cells;
  batch.Clear();
  bool inCells = true;
  // Looked up when the first unit is drawn; the cache cannot change within a frame.
  const TKitImage* shield = nullptr;
  bool shieldLookedUp = false;
  TKitSprite sprite;

  for (int r = Range.FirstRow; r <= Range.LastRow; ++r)
    for (int c = Range.FirstCol; c <= Range.LastCol; ++c) {
      const TMapPoint at = CellScreenPos(Range, c, r);
      const float x = float(at.X), y = float(at.Y);
      const auto add = [&](TCellLayer layer, const TKitTexture* texture) {
        batch.Add(layer, texture, sprite);
        inCells = inCells && Inside(sprite.Quad, at, t);
      };
      const TKitImage* tile = PieceImage(TileAt(c, r));
      if (tile && tile->PatternSprite(pattern, x, y, Opaque, sprite)) add(clTile, tile->Texture());
      const TKitImage* object = PieceImage(ObjectAt(c, r));
      if (object && object->PatternSprite(pattern, x, y, Opaque, sprite)) add(clObject, object->Texture());
      const TUnit* unit = UnitAt(c, r);
      if (!unit) continue;
      const TKitImage* image = PieceImage(unit);
      if (image && image->PatternSprite(pattern, x, y, Opaque, sprite)) add(clUnit, image->Texture());
      if (!shieldLookedUp)
        if (TImageManager* manager = GameHost().ImageManager) shield = manager->GetKitImage(UnitShieldName);
      shieldLookedUp = true;
      if (WholeSprite(shield, x, y, float(t), Opaque, sprite)) add(clShield, shield->Texture());
      if (FZoom > 1 && Frame.Font && Frame.Font->Texture()) {
        const std::string level = std::to_string(unit->Level());
        const int w = LabelBoxWidth(t);
        const int labelX = at.X + t - w + (w - Frame.Font->TextWidth(level)) / 2 - 1;
        Frame.Glyphs.clear();
        Frame.Font->GlyphSprites(float(labelX), float(at.Y + LabelOffset(FZoom)), level, LevelColor, Frame.Glyphs);
        for (const TKitSprite& glyph : Frame.Glyphs) {
          sprite = glyph;
          add(clLabel, Frame.Font->Texture());
        }
      }
    }
  Frame.InCells = inCells;
  inCells ? batch.DrawByLayer() : batch.DrawInOrder();
}

void TGameMap::RenderPlan(const TVisibleRange& Range, TFrame& Frame) const {
  const TPlanMaker& plan = *FPlanMaker;
  const int t = TileSize();
  TKitSpriteBatch& marks = Frame.Marks;
  marks.Clear();
  const auto mark = [&](const TKitImage* image, int X, int Y) {
    TKitSprite sprite;
    const TMapPoint at = CellScreenPos(Range, X, Y);
    if (WholeSprite(image, float(at.X), float(at.Y), float(t), Opaque, sprite)) marks.Add(0, image->Texture(), sprite);
  };
  const TActionDataArray& actions = plan.ActionArray();
  if (!actions.empty() && actions.back().Kind == akAttack) {
    // Between turns (and in the editor) nobody commands a unit: every target is drawn as an enemy.
    const TUnit* active = FCurrentPlayer ? FCurrentPlayer->ActiveUnit() : nullptr;
    for (const TActionData& action : actions) {
      if (action.Kind == akMove) {
        mark(Frame.MarkMove, action.X, action.Y);
      } else if (action.Kind == akAttack) {
        TUnit* target = UnitAt(action.X, action.Y);
        if (target) mark(active && active->IsAlly(target) ? Frame.MarkAlly : Frame.MarkAttack, action.X, action.Y);
      }
    }
  } else {
    for (const TGraphNode* node : plan.Path()) mark(node->InReach ? Frame.MarkMove : Frame.MarkMoveFar, node->X, node->Y);
  }
  marks.DrawInOrder();
}

void TGameMap::RenderGrid(const TVisibleRange& Range) const {
  TKitContext* context = KitContext();
  const int64_t t = TileSize();
  // The map's own edges on screen: lines end there, and the clip rectangle cuts them to the viewport.
  const float left = float(int64_t{FViewLeft} - FMapX), top = float(int64_t{FViewTop} - FMapY);
  const float right = left + float(FWidth * t), bottom = top + float(FHeight * t);
  std::vector<TKitLine>& lines = FFrame->Lines;
  lines.clear();
  for (int64_t k = 0; k <= int64_t{Range.LastCol} - Range.FirstCol + 1; ++k) {
    const float x = float(FViewLeft - Range.OffX + k * t);
    lines.push_back({x, top, x, bottom});
  }
  for (int64_t k = 0; k <= int64_t{Range.LastRow} - Range.FirstRow + 1; ++k) {
    const float y = float(FViewTop - Range.OffY + k * t);
    lines.push_back({left, y, right, y});
  }
  context->SetColor(GridColor);
  context->DrawLines(lines);
  context->SetColor(Opaque);
}

void TGameMap::RenderStartPositions(const TVisibleRange& Range, TFrame& Frame) const {
  const int t = TileSize();
  for (int i = 0; i < 4; ++i) {
    const TMapPoint at = CellScreenPos(Range, FStartPositions[i].X, FStartPositions[i].Y);
    TKitSprite sprite;
    if (WholeSprite(Frame.StartPos, float(at.X), float(at.Y), float(t), StartMarkerTint, sprite))
      Frame.StartPos->Texture()->DrawSprites({&sprite, 1});
    if (Frame.Font) Frame.Font->TextOut(float(at.X), float(at.Y), Format("Pl. %d", i + 1), StartLabelColor);
  }
}
