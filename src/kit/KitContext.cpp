#include "KitContext.h"

#include <set>

namespace {
TKitContext* CurrentContext = nullptr;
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
  std::vector<uint32_t> pending;
  pending.swap(FPendingDeletes);
  for (uint32_t handle : pending) DeleteTexture(handle);
}

void TKitContext::DrawText(uint32_t texture, std::string_view, float, float, const TKitColor&,
                           std::span<const TKitSprite> glyphs) {
  DrawSprites(texture, glyphs);
}

TKitContext* KitContext() { return CurrentContext; }

void SetKitContext(TKitContext* context) {
  CurrentContext = context;
  if (context) context->DeletePendingTextures();
}

TKitContextScope::TKitContextScope(TKitContext* context) : FPrevious(CurrentContext) { SetKitContext(context); }

TKitContextScope::~TKitContextScope() { SetKitContext(FPrevious); }

TKitTexture::TKitTexture(const QImage& pixels) : FPixels(pixels.convertToFormat(QImage::Format_ARGB32)) {
  Handle();
}

TKitTexture::~TKitTexture() { Release(); }

void TKitTexture::Release() const {
  if (FHandle && LiveContexts().count(FSerial)) FContext->ReleaseTexture(FHandle);
  FContext = nullptr;
  FSerial = 0;
  FHandle = 0;
}

uint32_t TKitTexture::Handle() const {
  TKitContext* current = CurrentContext;
  if (!current || FPixels.isNull()) return 0;
  if (FHandle && FSerial == current->Serial()) return FHandle;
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
  if (const uint32_t handle = Handle()) CurrentContext->DrawSprites(handle, sprites);
}

void TKitTexture::DrawText(std::string_view text, float x, float y, const TKitColor& color,
                           std::span<const TKitSprite> glyphs) const {
  if (const uint32_t handle = Handle()) CurrentContext->DrawText(handle, text, x, y, color, glyphs);
}
