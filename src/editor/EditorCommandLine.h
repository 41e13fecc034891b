#pragma once
// EditTarnvale's command line: [--data DIR] [--project NAME|PATH] [--page Project|Map|Pieces|Tools]
// [--map FILE]. It opens the project as "Open Project" does and shows the page.
#include <memory>
#include <optional>
#include <string>

class TEditor;

struct TEditorOptions {
  std::string DataDir;
  std::string Project;
  std::string Page;
  std::string Map;
};

// Reads the options; returns an exit code when the program should stop (help shown: 0, bad usage: non-zero,
// with CLI11's message printed).
std::optional<int> ParseEditorCommandLine(int argc, char** argv, TEditorOptions& AOptions);

// Whether Qt can be expected to find a window system: a platform named (QT_QPA_PLATFORM or -platform) or
// an X or Wayland display. Without one, Qt would abort on start-up, before --help could be answered.
bool WindowSystemNamed(int argc, char** argv);

// Before the windows exist: the data folder the project page lists (--data, or the folder of a project
// file named by its path). Raises when the folder or the file does not do.
void ApplyDataDir(TEditorOptions& AOptions);

// With the windows made (not yet shown): opens the project, shows the page, opens the map. Raises with
// the problem's text when one of them cannot be done.
void ApplyEditorOptions(const TEditorOptions& AOptions, TEditor& AEditor);
// The whole start: ApplyDataDir, the windows made, ApplyEditorOptions, the main window shown. Raises as
// those do.
std::unique_ptr<TEditor> StartEditor(TEditorOptions AOptions);
