/*
 * Keeps track of the drawing context in use and lets textures move between contexts. Installing a
 * context makes it current and then deletes the textures released while it was away. A texture
 * fetches its handle when drawn, uploading its pixels if the current context isn't the one it last
 * used, and works out whether its sprites are fully opaque. Live serials, held in a set, tell a
 * texture whether the context it remembers can still be called.
 */
#include "KitContext.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
TKitContext* CurrentContext = nullptr;
// Starts at 1 because a texture uses 0 for no upload.
uint64_t NextSerial = 1;

// Serials of the contexts that exist; a texture outliving its context must not call into it.
// Never destroyed: contexts held by other static objects may go away after it would have.
std::set<uint64_t>& LiveContexts() {
  static auto* live = new std::set<uint64_t>;
  return *live;
}
}  // namespace

TKitContext::TKitContext() : FSerial(NextSerial++), FScreen(*this) { LiveContexts().insert(FSerial); }

TKitContext::~TKitContext() {
  LiveContexts().erase(FSerial);
  if (CurrentContext == this) CurrentContext = nullptr;
}

void TKitContext::ReleaseTexture(uint32_t handle) {
  // A GL texture name means another texture in whatever context is current, so it waits for its own.
  if (CurrentContext == this)
    DeleteTexture(handle);
  else
    FPendingDeletes.push_back(handle);
}

void TKitContext::DeletePendingTextures() {
  // Swapped out first so that the list being walked can't change underneath the loop.
  std::vector<uint32_t> pending;
  pending.swap(FPendingDeletes);
  for (uint32_t handle : pending) DeleteTexture(handle);
}

void TKitContext::DrawText(uint32_t texture, std::string_view, float, float, const TKitColor&,
                           std::span<const TKitSprite> glyphs) {
  DrawSprites(texture, glyphs, false);
}

TKitContext* KitContext() { return CurrentContext; }

void SetKitContext(TKitContext* context) {
  // Set before the deletes, since the handles only mean something in their own context.
  CurrentContext = context;
  if (context) context->DeletePendingTextures();
}

// The member is initialised before the body installs the new context, so nested scopes unwind in
// order.
TKitContextScope::TKitContextScope(TKitContext* context) : FPrevious(CurrentContext) { SetKitContext(context); }

TKitContextScope::~TKitContextScope() { SetKitContext(FPrevious); }

namespace {
// Every pixel of the rectangle has alpha 255.
bool AllOpaque(const QImage& argb, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    if (!std::all_of(row + x0, row + x1, [](QRgb p) { return qAlpha(p) == 255; })) return false;
  }
  return true;
}

constexpr std::size_t MaxOpaqueRects = 64;
}  // namespace

TKitTexture::TKitTexture(const QImage& pixels) : FPixels(pixels.convertToFormat(QImage::Format_ARGB32)) {
  // A null picture is excluded by hand: with no rows to look at, AllOpaque would return true.
  FAllOpaque = !FPixels.isNull() && AllOpaque(FPixels, 0, 0, FPixels.width(), FPixels.height());
  Handle();
}

bool TKitTexture::ShowsOnlyOpaque(const TKitQuad& quad) const {
  if (FAllOpaque) return true;
  const float u0 = std::min(quad.U0, quad.U1), u1 = std::max(quad.U0, quad.U1);
  const float v0 = std::min(quad.V0, quad.V1), v1 = std::max(quad.V0, quad.V1);
  // NaN or infinity can't be converted to a texel index, and NaN would never match a stored
  // rectangle.
  if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return false;
  for (const TOpaqueRect& r : FOpaqueRects)
    if (r.U0 == u0 && r.V0 == v0 && r.U1 == u1 && r.V1 == v1) return r.Opaque;
  // The texels samples inside the rectangle fall on (beyond the edges: the edge texels). Coordinates
  // made from whole texel rectangles are off by float rounding, hence the slack.
  const int w = FPixels.width(), h = FPixels.height();
  if (w <= 0 || h <= 0) return false;
  constexpr double Slack = 1e-3;
  // For 64 texels, 0.25 to 0.5 covers 16 up to 32; an end of 32.0001 still rounds to 32, not 33.
  const auto first = [](float t, int size) { return std::clamp(int(std::floor(double(t) * size + Slack)), 0, size - 1); };
  const auto end = [](float t, int size) { return std::clamp(int(std::ceil(double(t) * size - Slack)), 1, size); };
  const int x0 = first(u0, w), y0 = first(v0, h);
  // At least one texel is tested each way, so a zero-width rectangle isn't opaque by default.
  const bool opaque = AllOpaque(FPixels, x0, y0, std::max(x0 + 1, end(u1, w)), std::max(y0 + 1, end(v1, h)));
  if (FOpaqueRects.size() >= MaxOpaqueRects) FOpaqueRects.clear();
  FOpaqueRects.push_back({u0, v0, u1, v1, opaque});
  return opaque;
}

TKitTexture::~TKitTexture() { Release(); }

void TKitTexture::Release() const {
  // Looks up the serial instead of following the pointer, which may dangle or name a newer context
  // at the same address.
  if (FHandle && LiveContexts().count(FSerial)) FContext->ReleaseTexture(FHandle);
  FContext = nullptr;
  FSerial = 0;
  FHandle = 0;
}

uint32_t TKitTexture::Handle() const {
  TKitContext* current = CurrentContext;
  if (!current || FPixels.isNull()) return 0;
  if (FHandle && FSerial == current->Serial()) return FHandle;
  // Only one upload is remembered, so a texture drawn in two contexts by turns is uploaded again
  // at each switch.
  Release();
  FHandle = current->CreateTexture(FPixels);
  FContext = current;
  FSerial = current->Serial();
  return FHandle;
}

void TKitTexture::Draw(const TKitQuad& quad, const TKitColor& tint, int pattern) const {
  const TKitSprite sprite{quad, tint, pattern};
  DrawSprites({&sprite, 1});
}

void TKitTexture::DrawSprites(std::span<const TKitSprite> sprites) const {
  if (sprites.empty()) return;
  const uint32_t handle = Handle();
  if (!handle) return;
  const bool opaque = std::all_of(sprites.begin(), sprites.end(),
                                  [this](const TKitSprite& s) { return s.Tint.A >= 1.0f && ShowsOnlyOpaque(s.Quad); });
  CurrentContext->DrawSprites(handle, sprites, opaque);
}

void TKitTexture::DrawText(std::string_view text, float x, float y, const TKitColor& color,
                           std::span<const TKitSprite> glyphs) const {
  if (const uint32_t handle = Handle()) CurrentContext->DrawText(handle, text, x, y, color, glyphs);
}
