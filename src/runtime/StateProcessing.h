#pragma once
// A stack of processing objects: the top one gets each frame, and every change of the top tells the
// objects involved whether they were pushed over (paused) or resumed.
#include <vector>

class TAbstractProcessingObject {
public:
  virtual ~TAbstractProcessingObject() = default;
  // Became the top: Resumed when the object above it was taken off by PopAndResume.
  virtual void Activate(bool Resumed) { (void)Resumed; }
  // Stopped being the top: Paused when another object was pushed over it, else it left the stack.
  virtual void Deactivate(bool Paused) { (void)Paused; }
  virtual void Process(float FrameTime) { (void)FrameTime; }
};

class TAbstractState : public TAbstractProcessingObject {};

// Does not own what it stacks: popping never frees.
class TAbstractProcessingManager {
public:
  TAbstractProcessingManager() = default;
  virtual ~TAbstractProcessingManager();
  TAbstractProcessingManager(const TAbstractProcessingManager&) = delete;
  TAbstractProcessingManager& operator=(const TAbstractProcessingManager&) = delete;

  virtual void Process(float FrameTime) = 0;

  // The top, nullptr when empty.
  TAbstractProcessingObject* Current() const { return FObjects.empty() ? nullptr : FObjects.back(); }
  int Count() const { return static_cast<int>(FObjects.size()); }
  bool Contains(const TAbstractProcessingObject* AObject) const;
  // nullptr is ignored.
  void Push(TAbstractProcessingObject* AObject);
  // nullptr on an empty stack; the removed top otherwise.
  TAbstractProcessingObject* Pop();
  void PopAll();
  // Pop, then Push; the object below the popped one is not activated in between.
  void Change(TAbstractProcessingObject* AObject);
  // Pop, then resumes the new top.
  TAbstractProcessingObject* PopAndResume();

private:
  std::vector<TAbstractProcessingObject*> FObjects;
};

class TStateManager : public TAbstractProcessingManager {
public:
  ~TStateManager() override;
  void Process(float FrameTime) override;
  // Pauses the current top, then pushes.
  void PushOver(TAbstractState* AState);
};
