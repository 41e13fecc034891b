/*
 * Puts an editor test into a world of its own and takes it down again. A scratch folder gives the
 * path, the project objects point the engine's one shared project at it, and the windows are then
 * built on that project. The folder must therefore outlive the project and editor objects. Message
 * boxes are answered from a timer, because the code under test is blocked while a box is open.
 */
#include "EditorTestSupport.h"

#include <QApplication>
#include <QAbstractButton>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "GameHost.h"
#include "GameProjects.h"
#include "GameUtility.h"
#include "ProjectFormUnit.h"

namespace fs = std::filesystem;

TScratchDataDir::TScratchDataDir() {
  std::string pattern = (fs::temp_directory_path() / "tarn-editor-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so it needs the string's own writable
  // buffer.
  FPath = mkdtemp(pattern.data());
}

TScratchDataDir::~TScratchDataDir() {
  std::error_code error;
  // A test may have taken rights away from the folder, which would stop the removal. Both calls
  // report into the error code, so the destructor does not throw.
  fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(FPath, error);
}

void TScratchDataDir::AddTutorial() const {
  const fs::path data = std::string(TARN_BIN_DIR) + "/Data";
  fs::copy_file(data / "Tutorial.gameproj", fs::path(FPath) / "Tutorial.gameproj");
  fs::copy(data / "Tutorial", fs::path(FPath) / "Tutorial", fs::copy_options::recursive);
}

void TScratchDataDir::WriteFile(const std::string& ARelative, const std::string& AText) const {
  const fs::path path = fs::path(FPath) / ARelative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << AText;
}

bool TScratchDataDir::Exists(const std::string& ARelative) const {
  std::error_code error;
  return fs::exists(fs::path(FPath) / ARelative, error);
}

TMessageBoxAnswerer::TMessageBoxAnswerer(QMessageBox::StandardButton AButton) : FButton(AButton) {
  FTimer.setInterval(5);
  QObject::connect(&FTimer, &QTimer::timeout, [this] {
    // The box's own event loop keeps the timer firing while its caller waits.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    FTexts << box->text();
    // A box without the wanted button is rejected, otherwise it would stay open and hang the test.
    if (QAbstractButton* button = box->button(FButton)) button->click();
    else box->reject();
  });
  FTimer.start();
}

TMessageBoxAnswerer::~TMessageBoxAnswerer() { FTimer.stop(); }

TProjectOnDataDir::TProjectOnDataDir(const std::string& ADataDir) {
  GameHost().Project->Clear();
  GameHost().Project->SetName("Unknown Game Project");
  GameHost().Project->SetDirectory("");
  GameHost().Project->SetDataDir(ADataDir);
}

TProjectOnDataDir::~TProjectOnDataDir() {
  GameHost().Project->Clear();
  GameHost().Project->SetDataDir(GetDataDir());
}

// The base class is built first and destroyed last, so the editor sees the project on ADataDir for
// its whole life.
TEditorOnDataDir::TEditorOnDataDir(const std::string& ADataDir)
    : TProjectOnDataDir(ADataDir), FEditor(std::make_unique<TEditor>()) {}

TBareEditorOnDataDir::TBareEditorOnDataDir(const std::string& ADataDir)
    : TProjectOnDataDir(ADataDir), FMainForm(std::make_unique<TMainForm>()),
      FProjectForm(new TProjectForm(*FMainForm)) {}

TBareEditorOnDataDir::~TBareEditorOnDataDir() = default;
