#include "KitContext.h"

#include <set>

#include "Errors.h"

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

TKitContext::TKitContext() : FSerial(NextSerial++) { LiveContexts().insert(FSerial); }

TKitContext::~TKitContext() {
  LiveContexts().erase(FSerial);
  if (CurrentContext == this) CurrentContext = nullptr;
}

uint32_t TKitHeadlessContext::CreateTexture(const QImage&) {
  ++FLive;
  return FNextHandle++;
}

void TKitHeadlessContext::DeleteTexture(uint32_t) { --FLive; }

void TKitHeadlessContext::DrawQuad(uint32_t, const TKitQuad& quad, const TKitColor&) {
  ++FQuadsDrawn;
  FLastQuad = quad;
}

TKitContext* KitContext() { return CurrentContext; }

void SetKitContext(TKitContext* context) { CurrentContext = context; }

TKitContextScope::TKitContextScope(TKitContext* context) : FPrevious(CurrentContext) { SetKitContext(context); }

TKitContextScope::~TKitContextScope() { SetKitContext(FPrevious); }

TKitTexture::TKitTexture(const QImage& pixels) : FContext(CurrentContext), FSerial(0), FHandle(0) {
  if (!FContext) throw Exception("OpenGL not initialized");
  FSerial = FContext->Serial();
  FPixels = pixels.convertToFormat(QImage::Format_ARGB32);
  FHandle = FContext->CreateTexture(FPixels);
}

TKitTexture::~TKitTexture() {
  if (LiveContexts().count(FSerial)) FContext->DeleteTexture(FHandle);
}

void TKitTexture::Draw(const TKitQuad& quad, const TKitColor& tint) const {
  if (LiveContexts().count(FSerial)) FContext->DrawQuad(FHandle, quad, tint);
}
