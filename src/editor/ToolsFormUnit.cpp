/*
 * Turns a loaded picture into a composed sheet and saves it, with three actions that follow the
 * state of FSource, FSheet and the future in FWatcher. LoadSource fills FSource, StartConvert
 * composes from it on a worker thread, and ComposeFinished, back on the form's thread, puts the
 * result into FSheet, empties FSource and opens the save dialog. UpdateActions derives what is
 * enabled from that state, so it has to run after a change to it. File and message dialogs go
 * through FDialogs, which a caller can replace.
 */
#include "ToolsFormUnit.h"

#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "Format.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "ImageFileFormat.h"
#include "Images.h"

namespace fs = std::filesystem;

namespace {
// A new button and a new action both start enabled, and only later changes are copied over. The
// buttons must therefore exist before the constructor's closing UpdateActions disables Convert and
// Save.
QPushButton* ActionButton(QAction* Action, QWidget* Parent) {
  auto* button = new QPushButton(Action->text(), Parent);
  QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
  QObject::connect(Action, &QAction::changed, button, [button, Action] { button->setEnabled(Action->isEnabled()); });
  return button;
}
}  // namespace

TToolsForm::TToolsForm(TMainForm& AMainForm, std::unique_ptr<TPageDialogs> Dialogs)
    : TEditorPage(AMainForm, "Tools", QSize(775, 506)),
      FDialogs(Dialogs ? std::move(Dialogs) : std::make_unique<TWidgetDialogs>(this)) {
  setObjectName("ToolsForm");
  FActionLoad = new QAction("Load Original Piece Image", this);
  FActionConvert = new QAction("Convert And Save", this);
  FActionSave = new QAction("Save Sheet...", this);
  FActionLoad->setObjectName("ActionLoad");
  FActionConvert->setObjectName("ActionConvert");
  FActionSave->setObjectName("ActionSave");
  connect(FActionLoad, &QAction::triggered, this, &TToolsForm::ExecuteLoad);
  connect(FActionConvert, &QAction::triggered, this, &TToolsForm::StartConvert);
  connect(FActionSave, &QAction::triggered, this, &TToolsForm::SaveSheetAs);
  connect(&FWatcher, &QFutureWatcher<TComposeResult>::finished, this, &TToolsForm::ComposeFinished);

  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  ImageView = new QLabel(panel);
  ImageView->setObjectName("ImageView");
  ImageView->setFixedSize(224, 128);
  ImageView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabFileName = new QLabel("LabFileName", panel);
  LabInfo = new QLabel("LabInfo", panel);
  LabFileName->setObjectName("LabFileName");
  LabInfo->setObjectName("LabInfo");
  LabInfo->setWordWrap(true);
  LabInfo->setFixedWidth(300);
  CheckTransparent = new QCheckBox("Transparent", panel);
  CheckTransparent->setObjectName("CheckTransparent");
  CheckTransparent->setChecked(true);
  BusyBar = new QProgressBar(panel);
  BusyBar->setRange(0, 0);  // no steps to count: it only shows that the magnifiers work
  BusyBar->setFormat("Composing...");
  BusyBar->setTextVisible(true);
  BusyBar->hide();
  grid->addWidget(ImageView, 0, 0, 1, 2);
  grid->addWidget(ActionButton(FActionLoad, panel), 1, 0, 1, 2);
  grid->addWidget(new QLabel("File:", panel), 2, 0);
  grid->addWidget(LabFileName, 2, 1);
  grid->addWidget(new QLabel("Info:", panel), 3, 0, Qt::AlignTop);
  grid->addWidget(LabInfo, 3, 1);
  grid->addWidget(CheckTransparent, 4, 0, 1, 2);
  grid->addWidget(ActionButton(FActionConvert, panel), 5, 0, 1, 2);
  grid->addWidget(ActionButton(FActionSave, panel), 6, 0, 1, 2);
  grid->addWidget(BusyBar, 7, 0, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch();
  UpdateActions();
}

TToolsForm::~TToolsForm() {
  // The magnifiers are stopped by their own guard; the result is not wanted any more.
  FWatcher.waitForFinished();
}

// Load is offered only while no source is held: a successful load closes it, and a successful
// conversion empties FSource and opens it again. While composing, none of the three is offered.
void TToolsForm::UpdateActions() {
  const bool busy = Composing();
  FActionLoad->setEnabled(!busy && !HasSource());
  FActionConvert->setEnabled(!busy && HasSource());
  FActionSave->setEnabled(!busy && HasSheet());
  BusyBar->setVisible(busy);
}

void TToolsForm::ExecuteLoad() {
  const std::optional<std::string> file = FDialogs->OpenFileName(
      "Load Original Piece Image", GameHost().Project->ProjectDir(), GetImageFileFormatsFilter(true));
  if (file) LoadSource(*file);
}

void TToolsForm::LoadSource(const std::string& FileName) {
  // Both images are dropped first, so a failed load leaves neither an old source to convert nor an
  // old sheet to save under the new name.
  FSheet = TImageData();
  FSource = TImageData();
  // Kept apart from FSource, because SaveSheetAs needs the name after the source is emptied.
  FSourceName = fs::path(FileName).filename().string();
  LabFileName->setText(QString::fromStdString(FSourceName));
  try {
    TSingleImage picture;
    if (picture.LoadFromFile(FileName)) FSource = picture;
  } catch (const Exception& error) {
    FDialogs->ShowError(error.what());
  }
  // An unreadable picture leaves no source: there is nothing to convert.
  LabInfo->setText(QString::fromStdString(FSource.Description()));
  UpdateActions();
}

void TToolsForm::StartConvert() {
  if (!HasSource() || Composing()) return;
  TSheetOptions options;
  options.Transparent = CheckTransparent->isChecked();
  options.MagnifierDir = FMagnifierDir;
  // The worker gets its own source and options and touches no member of the form. A std::exception
  // becomes text in the result, which ComposeFinished shows on the GUI thread, where widgets may
  // be used.
  FWatcher.setFuture(QtConcurrent::run([source = FSource, options] {
    TComposeResult result;
    try {
      result.Sheet = ComposeSheet(source, options);
    } catch (const std::exception& error) {
      result.Error = error.what();
    }
    return result;
  }));
  // Comes after setFuture, since Composing asks the watcher about that future.
  UpdateActions();
}

void TToolsForm::ComposeFinished() {
  const TComposeResult result = FWatcher.result();
  // Hides the busy bar before an error dialog can open.
  UpdateActions();
  if (!result.Error.empty()) {
    // The source stays loaded, so the conversion can be tried again once the cause is fixed.
    FDialogs->ShowError(result.Error);
    emit ConvertFinished();
    return;
  }
  FSheet = result.Sheet;
  ImageView->setPixmap(QPixmap::fromImage(FSheet.QtImage()));
  FSource = TImageData();
  UpdateActions();
  // Sent before the save dialog opens, so listeners need not wait for the user's choice.
  emit ConvertFinished();
  SaveSheetAs();
}

bool TToolsForm::KeepsTransparency(const std::string& FileName) {
  TImageFileFormat* format = FindImageFileFormatByFileName(FileName, true);
  if (!format) return true;  // the save itself reports the unknown format
  // One clear and one opaque pixel through the format and back shows what it keeps.
  TImageData probe(2, 1, ifA8R8G8B8);
  probe.SetPixelARGB(0, 0, 0x00FF00FFu);
  probe.SetPixelARGB(1, 0, 0xFF00FF00u);
  try {
    TImageStream stream;
    format->Save(stream, {probe});
    stream.Seek(0);
    TImageDataList back;
    // A picture that cannot be read back counts as losing transparency, which leads to the
    // question in SaveSheetAs. Otherwise the top byte of the first pixel decides: 0x00FF00FF must
    // return with alpha 0, while a format that returns it opaque gives 0xFF and so false.
    if (!format->Load(stream, back, true) || back.empty()) return false;
    return (back[0].PixelARGB(0, 0) >> 24) == 0;
  } catch (const Exception&) {
    // No question is asked after an exception here; SaveSheetAs goes on to the real save, which
    // shows its own errors.
    return true;
  }
}

void TToolsForm::SaveSheetAs() {
  if (!HasSheet()) return;
  const std::string filter = GetImageFileFormatsFilter(false);
  const std::string proposed = fs::path(FSourceName).replace_extension(".png").string();
  const std::optional<TSaveChoice> choice = FDialogs->SaveFileName(
      "Save Piece Image", GameHost().Project->ProjectDir(), filter, proposed, FilterEntryFor(filter, proposed));
  if (!choice) return;  // the sheet stays, and "Save Sheet..." with it
  const std::vector<std::string> extensions = FilterExtensions(choice->Filter);
  const std::string ext = extensions.empty() ? std::string() : extensions.front();
  // The first extension of the chosen filter replaces the one in the name: "troll.png" with a
  // filter that begins with tga becomes "troll.tga". Without extensions the name is taken as it
  // is.
  const std::string target = ext.empty() ? choice->FileName : fs::path(choice->FileName).replace_extension("." + ext).string();
  if (!KeepsTransparency(target) &&
      !FDialogs->Confirm(Format("The format of %s keeps no transparency: the transparent parts of the picture "
                                "will be lost. Save anyway?",
                                fs::path(target).filename().string())))
    return;
  // FSheet is kept whether the save works or fails, so it can be saved again under another name.
  try {
    SaveSheet(FSheet, target);
  } catch (const Exception& error) {
    FDialogs->ShowError(error.what());
  }
}
