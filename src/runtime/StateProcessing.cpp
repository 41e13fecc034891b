/*
 * Runs a stack of objects it does not own, forwarding each frame to the top one and calling
 * Activate or Deactivate as the top changes. Removals go through Pop, which PopAll, Change and
 * PopAndResume build on.
 */
#include "StateProcessing.h"

#include <algorithm>

TAbstractProcessingManager::~TAbstractProcessingManager() { PopAll(); }

bool TAbstractProcessingManager::Contains(const TAbstractProcessingObject* AObject) const {
  return std::find(FObjects.begin(), FObjects.end(), AObject) != FObjects.end();
}

void TAbstractProcessingManager::Push(TAbstractProcessingObject* AObject) {
  if (!AObject) return;
  // On the stack before Activate runs, so Current() already returns this object inside the
  // callback.
  FObjects.push_back(AObject);
  AObject->Activate(false);
}

TAbstractProcessingObject* TAbstractProcessingManager::Pop() {
  if (FObjects.empty()) return nullptr;
  TAbstractProcessingObject* top = FObjects.back();
  top->Deactivate(false);
  // Deactivate may itself have changed the stack; take off this object, wherever it now is.
  auto it = std::find(FObjects.rbegin(), FObjects.rend(), top);
  // base() of a reverse iterator points one element past it, hence the std::next; an object pushed
  // twice loses its topmost entry.
  if (it != FObjects.rend()) FObjects.erase(std::next(it).base());
  return top;
}

void TAbstractProcessingManager::PopAll() {
  while (Pop()) {
  }
}

void TAbstractProcessingManager::Change(TAbstractProcessingObject* AObject) {
  Pop();
  Push(AObject);
}

TAbstractProcessingObject* TAbstractProcessingManager::PopAndResume() {
  TAbstractProcessingObject* popped = Pop();
  if (popped && Current()) Current()->Activate(true);
  return popped;
}

// The states' Deactivate run while the derived manager still exists.
TStateManager::~TStateManager() { PopAll(); }

void TStateManager::Process(float FrameTime) {
  if (TAbstractProcessingObject* top = Current()) top->Process(FrameTime);
}

void TStateManager::PushOver(TAbstractState* AState) {
  if (TAbstractProcessingObject* top = Current()) top->Deactivate(true);
  Push(AState);
}
