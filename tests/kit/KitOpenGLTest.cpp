// The OpenGL context on OSMesa: what reaches the pixels, without a display.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "KitBatch.h"
#include "KitOSMesa.h"
#include "KitRecording.h"

namespace {
QImage Flat(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// Left half red, right half green.
QImage TwoHalves() {
  QImage image(4, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
  return image;
}

TKitQuad Rect(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y1, 0, 0, 1, 1}; }

// The clear colour's blue of 0.5 is 127.5 of 255, read back as 128.
const QRgb Navy = qRgb(0, 0, 128);
}  // namespace

TEST(KitOpenGL, SpritesTintsBlendingClipAndLinesReachThePixels) {
  TKitTexture white(Flat(2, 2, qRgb(255, 255, 255)));  // made before any context: uploaded when drawn
  TKitTexture halves(TwoHalves());
  TKitOSMesaSurface surface(64, 48);
  TKitContext& context = surface.Context();
  EXPECT_EQ(KitContext(), &context);
  context.Screen().SetClearColor({0, 0, 0.5f, 1});
  context.Screen().Clear();

  white.Draw(Rect(2, 3, 6, 5), {1, 1, 0, 1});           // yellow 4 x 2 at (2, 3): y grows downwards
  white.Draw(Rect(10, 10, 12, 12), {1, 1, 1, 0.5f});    // half white over navy
  // U from 0.5 to 1 picks columns 2 and 3 of four. Pixel (20, 0) is probed because red bleeding
  // across the seam would show there first.
  halves.Draw({20, 0, 28, 4, 0.5f, 0, 1, 1}, {});      // the right half only, stretched: all green
  context.Screen().SetClipRect(30, 48 - 2 - 10, 4, 2);  // bottom-up: rows 10 and 11 from the top
  // The sprite spans columns 28 to 39 and rows 8 to 13; the clip leaves columns 30 to 33 of rows
  // 10 and 11.
  white.Draw(Rect(28, 8, 40, 14), {1, 0, 0, 1});
  context.Screen().ClipOff();
  context.SetColor({1, 1, 1, 1});
  const TKitLine lines[] = {{50, 0, 50, 48}, {40, 40, 64, 40}};
  context.DrawLines(lines);
  context.SetColor({0, 1, 1, 1});
  // The last two numbers are the far corner, not a size: columns 0 to 2 of rows 40 and 41 are
  // filled.
  context.FillRect(0, 40, 3, 42);

  const QImage picture = surface.Picture();
  ASSERT_EQ(picture.size(), QSize(64, 48));
  // Pixels inside an edge are paired with ones just outside it, such as (5, 4) and (6, 4), so a
  // shift of one pixel shows.
  const struct {
    int X, Y;
    QRgb Expected;
  } probes[] = {
      {2, 3, qRgb(255, 255, 0)},  {5, 4, qRgb(255, 255, 0)}, {6, 4, Navy},     {2, 5, Navy},
      {1, 3, Navy},               {20, 0, qRgb(0, 255, 0)},  {27, 3, qRgb(0, 255, 0)}, {28, 3, Navy},
      {30, 10, qRgb(255, 0, 0)},  {33, 11, qRgb(255, 0, 0)}, {29, 10, Navy},   {34, 10, Navy},
      {30, 9, Navy},              {30, 12, Navy},            {50, 20, qRgb(255, 255, 255)},
      {49, 20, Navy},             {45, 40, qRgb(255, 255, 255)}, {45, 41, Navy}, {0, 40, qRgb(0, 255, 255)},
      {2, 41, qRgb(0, 255, 255)}, {3, 41, Navy},
  };
  for (const auto& p : probes)
    EXPECT_EQ(picture.pixel(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
  // Half white over navy gives red 0.5 * 255 = 127.5 and blue 127.5 + 64 = 191.5; the tolerance of
  // 1 allows for rounding either way. Alpha must stay full over an opaque background.
  const QRgb half = picture.pixel(10, 10);
  EXPECT_NEAR(qRed(half), 128, 1);
  EXPECT_NEAR(qBlue(half), 191, 1);
  EXPECT_EQ(qAlpha(half), 255);
}

TEST(KitOpenGL, TransparentBackgroundKeepsTheAlphaOfWhatWasDrawn) {
  TKitOSMesaSurface surface(8, 8);
  surface.Context().Screen().SetClearColor({0, 0, 0, 0});
  surface.Context().Screen().Clear();
  TKitTexture white(Flat(1, 1, qRgb(255, 255, 255)));
  white.Draw(Rect(0, 0, 4, 4), {1, 0, 0, 0.7f});
  white.Draw(Rect(4, 0, 8, 4), {0, 1, 0, 1});
  const QImage picture = surface.Picture();
  EXPECT_EQ(qAlpha(picture.pixel(6, 6)), 0);
  EXPECT_EQ(picture.pixel(5, 1), qRgb(0, 255, 0));
  const QRgb red = picture.pixel(1, 1);
  // 0.7 * 255 = 178.5. Red is expected at full strength beside it; a colour mixed with the
  // transparent black would read about 179.
  EXPECT_NEAR(qAlpha(red), 179, 1);
  EXPECT_NEAR(qRed(red), 255, 2);  // not darkened by the transparent background
}

TEST(KitOpenGL, DevicePixelsForViewportAndScissorLogicalPixelsForDrawing) {
  TKitOSMesaSurface surface(64, 48);
  TKitScreen& screen = surface.Context().Screen();
  screen.SetSize(32, 24, 2.0);
  screen.SetClearColor({0, 0, 0, 1});
  screen.Clear();
  TKitTexture white(Flat(1, 1, qRgb(255, 255, 255)));
  // At a scale of 2, logical columns 1 and 2 of row 1 become device columns 2 to 5 of rows 2 and
  // 3.
  white.Draw(Rect(1, 1, 3, 2), {});
  screen.SetClipRect(10, 24 - 10 - 2, 2, 2);  // logical rows 10 and 11 from the top
  // The sprite covers the whole screen, so the clip alone bounds the green: device columns and
  // rows 20 to 23.
  white.Draw(Rect(0, 0, 32, 24), {0, 1, 0, 1});
  screen.ClipOff();
  const QImage picture = surface.Picture();
  EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255));
  EXPECT_EQ(picture.pixel(5, 3), qRgb(255, 255, 255));
  EXPECT_EQ(picture.pixel(6, 2), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(2, 4), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(20, 20), qRgb(0, 255, 0));
  EXPECT_EQ(picture.pixel(23, 23), qRgb(0, 255, 0));
  EXPECT_EQ(picture.pixel(24, 20), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(19, 20), qRgb(0, 0, 0));
}

TEST(KitOpenGL, ALimitedFrameClearsAndDrawsOnlyInsideItsRectangle) {
  TKitOSMesaSurface surface(32, 24);
  TKitScreen& screen = surface.Context().Screen();
  screen.SetSize(32, 24);
  screen.SetClearColor({0, 0, 0, 1});
  screen.Clear();
  TKitTexture white(Flat(1, 1, qRgb(255, 255, 255)));
  white.Draw(Rect(0, 0, 32, 24), {});
  screen.SetClearColor({0, 0, 1, 1});
  screen.LimitTo({4, 24 - 2 - 10, 12, 10});  // columns 4 .. 15, rows 2 .. 11 from the top
  screen.Clear();
  screen.SetClipRect(10, 0, 22, 24);  // cut to columns 10 .. 15
  white.Draw(Rect(0, 0, 32, 24), {1, 0, 0, 1});
  screen.ClipOff();                    // back to the limit, not to the whole screen
  // A one-row strip across the whole width; inside the limit it shows at (5, 6), while (3, 6) and
  // (20, 6) stay white.
  white.Draw(Rect(0, 6, 32, 7), {0, 1, 0, 1});
  screen.LimitOff();
  // Row 20 lies below the limited rows, so this strip appears only if the limit is gone.
  white.Draw(Rect(0, 20, 32, 21), {0, 1, 0, 1});
  const QImage picture = surface.Picture();
  struct TCase {
    int X, Y;
    QRgb Colour;
  };
  for (const TCase& c : {TCase{3, 5, qRgb(255, 255, 255)}, TCase{4, 2, qRgb(0, 0, 255)}, TCase{9, 11, qRgb(0, 0, 255)},
                         TCase{10, 2, qRgb(255, 0, 0)}, TCase{15, 11, qRgb(255, 0, 0)}, TCase{16, 5, qRgb(255, 255, 255)},
                         TCase{10, 12, qRgb(255, 255, 255)}, TCase{5, 6, qRgb(0, 255, 0)}, TCase{3, 6, qRgb(255, 255, 255)},
                         TCase{20, 6, qRgb(255, 255, 255)}, TCase{20, 20, qRgb(0, 255, 0)}})
    EXPECT_EQ(picture.pixel(c.X, c.Y), c.Colour) << c.X << "," << c.Y;
}

TEST(KitOpenGL, BatchByLayerDrawsTheSamePictureInOneCallPerTextureAndLayer) {
  TKitTexture red(Flat(1, 1, qRgb(255, 0, 0)));
  TKitTexture blue(Flat(1, 1, qRgb(0, 0, 255)));
  TKitTexture marker(Flat(1, 1, qRgb(255, 255, 255)));
  TKitSpriteBatch batch;
  // A checkerboard of two ground textures, each cell with a translucent marker on top.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const float x0 = float(x * 8), y0 = float(y * 8);
      // Ground and marker alternate in the order added, so each sprite changes the texture and
      // DrawInOrder has no neighbours to join.
      batch.Add(0, (x + y) % 2 ? &red : &blue, {Rect(x0, y0, x0 + 8, y0 + 8), {}, 0});
      batch.Add(1, &marker, {Rect(x0 + 2, y0 + 2, x0 + 6, y0 + 6), {1, 1, 1, 0.5f}, 0});
    }
  QImage pictures[2];
  int calls[2];
  for (int pass = 0; pass < 2; ++pass) {
    // A new surface per pass starts the call count afresh and gives both passes the same cleared
    // picture to draw on.
    TKitOSMesaSurface surface(32, 32);
    surface.Context().Screen().Clear();
    pass == 0 ? batch.DrawInOrder() : batch.DrawByLayer();
    calls[pass] = surface.Context().DrawCalls();
    pictures[pass] = surface.Picture();
  }
  // 16 cells with two sprites each make 32 calls in order. By layer, the ground takes one call for
  // red and one for blue, and the markers take one.
  EXPECT_EQ(calls[0], 32);
  EXPECT_EQ(calls[1], 3);
  // Regrouping within a layer must not change the picture: ground cells don't overlap, and the
  // markers, which blend, still come after the ground.
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[1].pixel(0, 0), qRgb(0, 0, 255));
  // (12, 4) lies in a red cell under its marker: half white over red keeps red at 255 and lifts
  // green to 128.
  EXPECT_NEAR(qRed(pictures[1].pixel(12, 4)), 255, 1);
  EXPECT_NEAR(qGreen(pictures[1].pixel(12, 4)), 128, 1);
}

TEST(KitRecording, BatchOrderAndStateAreWrittenDown) {
  TKitRecordingContext context;
  TKitContextScope scope(&context);
  TKitTexture a(Flat(1, 1, qRgb(1, 2, 3)));
  TKitTexture b(Flat(2, 1, qRgb(1, 2, 3)));
  TKitSpriteBatch batch;
  // The last number is the pattern, used here as a tag from 4 to 7 to follow the sprites through
  // the sorting.
  batch.Add(1, &a, {Rect(0, 0, 1, 1), {}, 4});
  batch.Add(0, &b, {Rect(1, 0, 2, 1), {}, 5});
  batch.Add(1, &a, {Rect(2, 0, 3, 1), {}, 6});
  batch.Add(0, &a, {Rect(3, 0, 4, 1), {}, 7});
  context.Screen().SetClipRect(1, 2, 3, 4);
  batch.DrawByLayer();
  context.Screen().ClipOff();
  const auto& r = context.Records();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].Kind, rkClip);
  EXPECT_EQ(r[0].Rect, (TKitRect{1, 2, 3, 4}));
  const int patterns[] = {5, 7, 4, 6};
  const uint32_t textures[] = {b.Handle(), a.Handle(), a.Handle(), a.Handle()};
  // Patterns 4 and 6 share a call. Pattern 7 uses the same texture but a lower layer, so it isn't
  // joined to them.
  const int callsOf[] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r[std::size_t(i + 1)].Pattern, patterns[i]);
    EXPECT_EQ(r[std::size_t(i + 1)].Texture, textures[i]);
    EXPECT_EQ(r[std::size_t(i + 1)].Call, callsOf[i]);
  }
  EXPECT_EQ(r[5].Kind, rkClipOff);
  EXPECT_EQ(context.TextureSize(b.Handle()), (TKitRect{0, 0, 2, 1}));
}

// A draw call is opaque, and may go unblended, only when every texel its sprites can show and every
// tint is opaque.
TEST(KitRecording, ADrawCallIsOpaqueOnlyWhenAllItShowsIsOpaque) {
  TKitRecordingContext context;
  TKitContextScope scope(&context);
  // Columns 0-2 opaque, column 3 transparent; a second texture opaque everywhere.
  QImage mixed(4, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) mixed.setPixel(x, y, x < 3 ? qRgb(255, 0, 0) : qRgba(0, 255, 0, 0));
  const TKitTexture partly(mixed);
  const TKitTexture solid(Flat(4, 2, qRgb(1, 2, 3)));
  // Comparisons with NaN are false, so a range check that looks for bad values by comparing could
  // let it through as opaque.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Four columns make a step of 0.25 in U, so 0 to 0.75 shows columns 0 to 2, and 0.75 to 1 shows
  // column 3. Past 1 the edge column is repeated, which is why 1.0 to 1.5 isn't opaque.
  const struct {
    const char* What;
    const TKitTexture& Texture;
    std::vector<TKitSprite> Sprites;
    bool Opaque;
  } cases[] = {
      {"opaque columns", partly, {{{0, 0, 3, 2, 0, 0, 0.75f, 1}, {1, 1, 1, 1}}}, true},
      {"one opaque column", partly, {{{0, 0, 1, 2, 0.5f, 0, 0.75f, 1}, {1, 1, 1, 1}}}, true},
      {"flipped coordinates", partly, {{{0, 0, 3, 2, 0.75f, 1, 0, 0}, {1, 1, 1, 1}}}, true},
      {"the transparent column too", partly, {{{0, 0, 4, 2, 0, 0, 1, 1}, {1, 1, 1, 1}}}, false},
      {"the transparent column alone", partly, {{{0, 0, 1, 2, 0.75f, 0, 1, 1}, {1, 1, 1, 1}}}, false},
      {"beyond the edge shows the transparent column", partly, {{{0, 0, 1, 2, 1.0f, 0, 1.5f, 1}, {1, 1, 1, 1}}}, false},
      {"a translucent tint", partly, {{{0, 0, 3, 2, 0, 0, 0.75f, 1}, {1, 1, 1, 0.5f}}}, false},
      {"one of two sprites shows the transparent column", partly,
       {{{0, 0, 1, 2, 0, 0, 0.25f, 1}, {1, 1, 1, 1}}, {{1, 0, 2, 2, 0.75f, 0, 1, 1}, {1, 1, 1, 1}}}, false},
      {"not a number", partly, {{{0, 0, 1, 2, nan, 0, 0.25f, 1}, {1, 1, 1, 1}}}, false},
      {"an opaque texture, any rectangle", solid, {{{0, 0, 8, 8, -1, -1, 2, 2}, {1, 1, 1, 1}}}, true},
  };
  for (const auto& c : cases) {
    context.ClearRecords();
    c.Texture.DrawSprites(c.Sprites);
    ASSERT_EQ(context.Records().size(), c.Sprites.size()) << c.What;
    // Opacity belongs to the whole call: with two sprites, even the one showing just column 0 is
    // recorded as not opaque.
    for (const TKitRecord& r : context.Records()) EXPECT_EQ(r.Opaque, c.Opaque) << c.What;
    // Asked again, the remembered answer is the same.
    context.ClearRecords();
    c.Texture.DrawSprites(c.Sprites);
    EXPECT_EQ(context.Records().front().Opaque, c.Opaque) << c.What << ", again";
  }
}
