#pragma once
// The undo step of every map edit: applies a TMapEdit forwards (redo) or backwards (undo).
#include <QUndoCommand>

#include "MapEdit.h"

class TMapDocument;

class TMapEditCommand : public QUndoCommand {
public:
  // Applied: the edit is already on the map (a stroke painted while the mouse moved), so the first
  // redo, which the stack runs on push, does nothing.
  TMapEditCommand(TMapDocument& Document, TMapEdit Edit, bool Applied);
  void undo() override;
  void redo() override;

private:
  TMapDocument& FDocument;
  TMapEdit FEdit;
  bool FSkipRedo;
};
