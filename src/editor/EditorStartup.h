#pragma once
// The editor's start-up order. The engine first (TEditorEngine), then the windows (TEditor): the main
// window with the data module, then the pages project, map, pieces and tools, each attaching itself to
// its tab. A new page is created here, in that order.
#include <memory>

class TMainForm;
class TProjectForm;

// The engine's parts (the game host) for the editor's run.
class TEditorEngine {
public:
  TEditorEngine();
  ~TEditorEngine();
  TEditorEngine(const TEditorEngine&) = delete;
  TEditorEngine& operator=(const TEditorEngine&) = delete;
};

class TEditor {
public:
  TEditor();
  ~TEditor();
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;

  TMainForm& MainForm() const { return *FMainForm; }
  TProjectForm& ProjectForm() const { return *FProjectForm; }

private:
  std::unique_ptr<TMainForm> FMainForm;  // owns the pages (they live in its page area)
  TProjectForm* FProjectForm;
};
