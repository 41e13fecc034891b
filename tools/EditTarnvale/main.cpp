// EditTarnvale: reads the command line, starts the engine and the editor's windows, runs the message loop.
#include <exception>
#include <iostream>

#include "EditorApplication.h"
#include "EditorCommandLine.h"
#include "EditorStartup.h"
#include "MainFormUnit.h"

namespace {

int Fail(const std::exception& AError) {
  std::cerr << "EditTarnvale: " << AError.what() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  TEditorApplication application(argc, argv);
  TEditorOptions options;
  if (std::optional<int> exitCode = ParseEditorCommandLine(argc, argv, options)) return *exitCode;

  TEditorEngine engine;
  try {
    ApplyDataDir(options);
  } catch (const std::exception& error) {
    return Fail(error);
  }
  TEditor editor;
  try {
    ApplyEditorOptions(options, editor);
  } catch (const std::exception& error) {
    return Fail(error);
  }
  editor.MainForm().show();
  return application.exec();
}
