#pragma once
// The tools page: a small source picture becomes the three-size piece picture strip. The magnifiers
// run off the GUI thread while a busy bar shows; the composed sheet stays saveable until the next load.
#include <memory>
#include <string>

#include <QFutureWatcher>

#include "EditorPage.h"

#include "ImageData.h"
#include "PageDialogs.h"
#include "SheetComposer.h"

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// What a background composition hands back: the sheet, or the reason there is none.
struct TComposeResult {
  TImageData Sheet;
  std::string Error;
};

class TToolsForm : public TEditorPage {
  Q_OBJECT
public:
  // Dialogs null: the real ones.
  explicit TToolsForm(TMainForm& AMainForm, std::unique_ptr<TPageDialogs> Dialogs = nullptr);
  ~TToolsForm() override;

  QAction* ActionLoad() const { return FActionLoad; }
  QAction* ActionConvert() const { return FActionConvert; }
  QAction* ActionSave() const { return FActionSave; }

  bool HasSource() const { return !FSource.Empty(); }
  bool HasSheet() const { return !FSheet.Empty(); }
  const TImageData& Sheet() const { return FSheet; }
  bool Composing() const { return FWatcher.isRunning(); }
  // Where hq2x and hq4x live; empty: the program's folder.
  void SetMagnifierDir(const std::string& Value) { FMagnifierDir = Value; }

  // The steps behind the actions, also for callers that already know the file.
  void LoadSource(const std::string& FileName);
  void StartConvert();
  // The save dialog for the composed sheet, proposing the source's name as PNG.
  void SaveSheetAs();

signals:
  // A composition ended, with a sheet or with an error already shown.
  void ConvertFinished();

private:
  void ExecuteLoad();
  void ComposeFinished();
  void UpdateActions();
  // Whether a file of this name keeps the sheet's transparency.
  static bool KeepsTransparency(const std::string& FileName);

  std::unique_ptr<TPageDialogs> FDialogs;
  TImageData FSource;
  TImageData FSheet;
  std::string FSourceName;  // file name of the source, without folder
  std::string FMagnifierDir;
  QFutureWatcher<TComposeResult> FWatcher;

  QAction* FActionLoad;
  QAction* FActionConvert;
  QAction* FActionSave;
  QLabel* ImageView;
  QLabel* LabFileName;
  QLabel* LabInfo;
  QCheckBox* CheckTransparent;
  QProgressBar* BusyBar;
};
