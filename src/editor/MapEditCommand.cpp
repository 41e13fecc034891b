/*
 * Carries one TMapEdit on the undo stack and hands it to TMapDocument::Apply, backwards for undo
 * and forwards for redo.
 */
#include "MapEditCommand.h"

#include "MapDocument.h"

// The base class reads Edit.Text first; only then is Edit moved into FEdit.
TMapEditCommand::TMapEditCommand(TMapDocument& Document, TMapEdit Edit, bool Applied)
    : QUndoCommand(QString::fromStdString(Edit.Text)), FDocument(Document), FEdit(std::move(Edit)), FSkipRedo(Applied) {}

void TMapEditCommand::undo() { FDocument.Apply(FEdit, false); }

void TMapEditCommand::redo() {
  if (FSkipRedo) {
    FSkipRedo = false;
    return;
  }
  FDocument.Apply(FEdit, true);
}
