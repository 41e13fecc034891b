#include "EditorStartup.h"

#include "ArchiveImagery.h"
#include "EngineStartup.h"
#include "MainFormUnit.h"
#include "MapFormUnit.h"
#include "PiecesFormUnit.h"
#include "ProjectFormUnit.h"
#include "ToolsFormUnit.h"

TEditorEngine::TEditorEngine() {
  // The archive formats join the image library before any picture is read; the engine's parts
  // then come in their own order (Dice, project, map, image manager, script engine).
  RegisterArchiveFormats();
  StartEngine();
}

TEditorEngine::~TEditorEngine() { StopEngine(); }

TEditor::TEditor() : FMainForm(std::make_unique<TMainForm>()) {
  FProjectForm = new TProjectForm(*FMainForm);
  new TMapForm(*FMainForm);
  new TPiecesForm(*FMainForm);
  new TToolsForm(*FMainForm);
}

TEditor::~TEditor() = default;
