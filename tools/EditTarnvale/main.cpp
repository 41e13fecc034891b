// EditTarnvale: reads the command line, starts the engine and the editor's windows, runs the message loop.
#include <exception>
#include <iostream>

#include "EditorApplication.h"
#include "EditorCommandLine.h"
#include "EditorStartup.h"

namespace {

int Fail(const std::exception& AError) {
  std::cerr << "EditTarnvale: " << AError.what() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  TEditorOptions options;
  // With no window system Qt would abort: answer --help and bad usage, then say what is missing.
  if (!WindowSystemNamed(argc, argv)) {
    if (std::optional<int> exitCode = ParseEditorCommandLine(argc, argv, options)) return *exitCode;
    std::cerr << "EditTarnvale: no display to open: set DISPLAY (or QT_QPA_PLATFORM=offscreen to run without one)\n";
    return 1;
  }
  TEditorApplication application(argc, argv);
  if (std::optional<int> exitCode = ParseEditorCommandLine(argc, argv, options)) return *exitCode;

  TEditorEngine engine;
  std::unique_ptr<TEditor> editor;
  try {
    editor = StartEditor(options);
  } catch (const std::exception& error) {
    return Fail(error);
  }
  return application.exec();
}
