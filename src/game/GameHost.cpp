#include "GameHost.h"

namespace {

TGameHost Current;

template <class T>
void PutIn(T*& AField, T* APart) {
  if (APart) AField = APart;
}

// A part goes back to what it replaced only while it is still in the host: a scope that ends out
// of order never takes out a part someone else has put in since.
template <class T>
void PutBack(T*& AField, T* APart, T* APrevious) {
  if (APart && AField == APart) AField = APrevious;
}

}  // namespace

const TGameHost& GameHost() { return Current; }

void SetGameHost(const TGameHost& AHost) { Current = AHost; }

TGameHostScope::TGameHostScope(const TGameHost& AParts) : FParts(AParts), FPrevious(Current) {
  PutIn(Current.Project, FParts.Project);
  PutIn(Current.Map, FParts.Map);
  PutIn(Current.ImageManager, FParts.ImageManager);
  PutIn(Current.ScriptEngine, FParts.ScriptEngine);
}

TGameHostScope::~TGameHostScope() {
  PutBack(Current.Project, FParts.Project, FPrevious.Project);
  PutBack(Current.Map, FParts.Map, FPrevious.Map);
  PutBack(Current.ImageManager, FParts.ImageManager, FPrevious.ImageManager);
  PutBack(Current.ScriptEngine, FParts.ScriptEngine, FPrevious.ScriptEngine);
}
