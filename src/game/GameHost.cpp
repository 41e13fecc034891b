#include "GameHost.h"

namespace {

TGameHost Current;
TGameHostScope* Newest = nullptr;  // the latest scope still alive; each links to the one before it

// Calls AVisit with each of the host's fields (a pointer to member).
template <class TVisit>
void ForEachPart(TVisit&& AVisit) {
  AVisit(&TGameHost::Project);
  AVisit(&TGameHost::Map);
  AVisit(&TGameHost::ImageManager);
  AVisit(&TGameHost::ScriptEngine);
  AVisit(&TGameHost::InterfaceFonts);
}

}  // namespace

const TGameHost& GameHost() { return Current; }

void SetGameHost(const TGameHost& AHost) { Current = AHost; }

TGameHostScope::TGameHostScope(const TGameHost& AParts) : FParts(AParts), FPrevious(Current), FOlder(Newest) {
  ForEachPart([&](auto APart) {
    if (FParts.*APart) Current.*APart = FParts.*APart;
  });
  Newest = this;
}

TGameHostScope::~TGameHostScope() {
  // A part goes back to what it replaced only while it is still in the host, so whatever has put
  // a part in since (a later scope, StopEngine) keeps it. Later scopes still alive that took this
  // scope's part for their previous one get this scope's previous one instead: when they end,
  // nothing freed comes back.
  TGameHostScope** link = &Newest;
  while (*link != this) {
    TGameHostScope& later = **link;
    ForEachPart([&](auto APart) {
      if (FParts.*APart && later.FPrevious.*APart == FParts.*APart) later.FPrevious.*APart = FPrevious.*APart;
    });
    link = &later.FOlder;
  }
  *link = FOlder;
  ForEachPart([&](auto APart) {
    if (FParts.*APart && Current.*APart == FParts.*APart) Current.*APart = FPrevious.*APart;
  });
}
