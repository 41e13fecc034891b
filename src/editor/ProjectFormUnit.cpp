/*
 * Runs the project page: it lists, opens, creates and saves projects, working on the one project
 * object that the host owns. FProjectOpen and FCreating hold the page's state, and Idle turns them
 * into enabled and visible controls, so handlers that change them call Idle(0) at once. Defining a
 * new project touches just the text boxes until it is saved; saving then gives the project object
 * the new name and folder. Opening makes the other pages release the catalogs first and tells them
 * afterwards, on success or failure, that they may attach again.
 */
#include "ProjectFormUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "ErrorGuard.h"
#include "Configs.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "MainFormUnit.h"
#include "ProjectFiles.h"

namespace {

// Both file lists show the bare name and keep the full path under this role; opening reads the
// path, not the text.
constexpr int PathRole = Qt::UserRole;

QString ToQ(const std::string& AText) { return QString::fromStdString(AText); }

// The label is created without a parent; the layout it is added to hands it to that layout's
// widget, which then owns it.
QLabel* CaptionFor(const QString& AText, QWidget* ABuddy) {
  auto* label = new QLabel(AText);
  label->setBuddy(ABuddy);
  return label;
}

}  // namespace

// BuildControls must run first, since the list filling and Idle use the widgets it creates. The
// scenario list stays empty until a project is open.
TProjectForm::TProjectForm(TMainForm& AMainForm)
    : TEditorPage(AMainForm, SProjectTab, QSize(775, 506)), FProject(GameHost().Project) {
  setObjectName("ProjectForm");
  BuildControls();
  FillProjectList();
  Idle(0);
}

void TProjectForm::BuildControls() {
  BtnUpdateProj = new QPushButton(tr("Update Current Project"));
  EditProjectName = new QLineEdit;
  EditProjectDir = new QLineEdit;
  BtnBrowseDir = new QToolButton;
  BtnBrowseDir->setText("...");
  LabelCreating = new QLabel(tr("Creating new project"));
  LabelCreating->setStyleSheet("QLabel { color: red; font-weight: bold; }");
  // Showing the label must not move the buttons under the pointer.
  QSizePolicy keepSpace = LabelCreating->sizePolicy();
  keepSpace.setRetainSizeWhenHidden(true);
  LabelCreating->setSizePolicy(keepSpace);
  LabelCreating->hide();
  BtnNewProj = new QPushButton(tr("Create New "));
  BtnSaveProj = new QPushButton(tr("Save New"));
  BtnCancelProj = new QPushButton(tr("Cancel New"));
  ListProjects = new QListWidget;
  BtnLoadProj = new QPushButton(tr("Open Project"));
  PanelRight = new QWidget;
  ListCampaigns = new QListWidget;
  ListScenarios = new QListWidget;
  // Object names equal the member names, so findChild can look the controls up by them.
  for (auto [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {BtnUpdateProj, "BtnUpdateProj"}, {EditProjectName, "EditProjectName"},
           {EditProjectDir, "EditProjectDir"}, {BtnBrowseDir, "BtnBrowseDir"}, {LabelCreating, "LabelCreating"},
           {BtnNewProj, "BtnNewProj"}, {BtnSaveProj, "BtnSaveProj"}, {BtnCancelProj, "BtnCancelProj"},
           {ListProjects, "ListProjects"}, {BtnLoadProj, "BtnLoadProj"}, {PanelRight, "PanelRight"},
           {ListCampaigns, "ListCampaigns"}, {ListScenarios, "ListScenarios"}})
    widget->setObjectName(name);
  // The folder is only ever chosen, never typed.
  EditProjectDir->setReadOnly(true);
  ListCampaigns->setEnabled(false);
  // A disabled button ignores its shortcut, so Ctrl+O and Esc act only while Idle has their
  // buttons enabled.
  BtnLoadProj->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  BtnLoadProj->setToolTip(tr("Open the selected project (Ctrl+O)"));
  BtnCancelProj->setShortcut(QKeySequence(Qt::Key_Escape));
  BtnCancelProj->setToolTip(tr("Forget the new project (Esc)"));

  auto* left = new QWidget;
  // The left column keeps its width; the right panel has the stretch and takes the space gained by
  // resizing.
  left->setFixedWidth(321);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(BtnUpdateProj);
  leftLayout->addWidget(CaptionFor(tr("Project Name:"), EditProjectName));
  leftLayout->addWidget(EditProjectName);
  leftLayout->addWidget(CaptionFor(tr("Project Directory:"), EditProjectDir));
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(EditProjectDir, 1);
  dirRow->addWidget(BtnBrowseDir);
  leftLayout->addLayout(dirRow);
  leftLayout->addWidget(LabelCreating);
  auto* newRow = new QHBoxLayout;
  for (QPushButton* button : {BtnNewProj, BtnSaveProj, BtnCancelProj}) newRow->addWidget(button);
  leftLayout->addLayout(newRow);
  leftLayout->addWidget(CaptionFor(tr("Existing Projects:"), ListProjects));
  leftLayout->addWidget(ListProjects, 1);
  leftLayout->addWidget(BtnLoadProj);

  auto* rightLayout = new QHBoxLayout(PanelRight);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  for (auto [caption, list] : {std::pair{tr("Campaigns:"), ListCampaigns}, std::pair{tr("Scenarios:"), ListScenarios}}) {
    auto* column = new QVBoxLayout;
    column->addWidget(CaptionFor(caption, list));
    column->addWidget(list, 1);
    rightLayout->addLayout(column);
  }

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(left);
  layout->addWidget(PanelRight, 1);

  ConnectGuarded(BtnUpdateProj, &QPushButton::clicked, this, [this] { BtnUpdateProjClick(); });
  ConnectGuarded(BtnNewProj, &QPushButton::clicked, this, [this] { BtnNewProjClick(); });
  ConnectGuarded(BtnSaveProj, &QPushButton::clicked, this, [this] { BtnSaveProjClick(); });
  ConnectGuarded(BtnCancelProj, &QPushButton::clicked, this, [this] { BtnCancelProjClick(); });
  ConnectGuarded(BtnLoadProj, &QPushButton::clicked, this, [this] { BtnLoadProjClick(); });
  ConnectGuarded(BtnBrowseDir, &QToolButton::clicked, this, [this] { BtnBrowseDirClick(); });
  // A double click does not pass through the button, so its enabled state is checked here;
  // otherwise it could start an open while a new project is being defined.
  ConnectGuarded(ListProjects, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    if (BtnLoadProj->isEnabled()) BtnLoadProjClick();
  });
  ConnectGuarded(ListScenarios, &QListWidget::itemDoubleClicked, this,
                 [this](QListWidgetItem* item) { ListScenariosDoubleClicked(item); });
}

void TProjectForm::FillProjectList() {
  // Clearing also drops the selection, which is why BtnSaveProjClick selects its project again
  // after refilling.
  ListProjects->clear();
  for (const TListedFile& file : ListProjectFiles(FProject->DataDir())) {
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(ToQ(file.Name), ListProjects);
    item->setData(PathRole, ToQ(file.Path));
  }
}

void TProjectForm::FillScenarioList() {
  ListScenarios->clear();
  // Callers must set FProjectOpen before calling; with it false the list is just emptied.
  if (!FProjectOpen) return;
  for (const TListedFile& file : ListScenarioFiles(*FProject)) {
    auto* item = new QListWidgetItem(ToQ(file.Name), ListScenarios);
    item->setData(PathRole, ToQ(file.Path));
  }
}

// Compares without regard to letter case, so "demo" finds "Demo" and saving under either spelling
// asks before overwriting. Returns -1 when the name is not listed.
int TProjectForm::ListedIndex(const QString& AName) const {
  for (int i = 0; i < ListProjects->count(); ++i)
    if (AsciiSameText(ListProjects->item(i)->text().toStdString(), AName.toStdString())) return i;
  return -1;
}

// Overwrites whatever the boxes hold with the project object's values, which is how cancelling
// drops a half-defined new project.
void TProjectForm::ShowProject() {
  EditProjectName->setText(ToQ(FProject->Name()));
  EditProjectDir->setText(ToQ(FProject->Directory()));
}

// Switches the page to creating and fills in starting values; FProject stays the open project.
// "New Dir" is relative to the data folder, like the paths ChooseProjectDir puts there.
void TProjectForm::BtnNewProjClick() {
  FCreating = true;
  EditProjectName->setText("New Project");
  EditProjectDir->setText("New Dir");
  Idle(0);
  MainForm().ShowStatus(tr("Name the new project, choose its folder and press \"Save New\"."));
}

void TProjectForm::BtnCancelProjClick() {
  ShowProject();
  FCreating = false;
  Idle(0);
  MainForm().ShowStatus(tr("New project cancelled."));
}

// The first problem found is the one shown. The folder is joined to the data folder and tested
// there: "../Other" lands outside and is refused, and an empty text gives the data folder itself,
// which is refused too. The separate is_absolute test is needed because "/etc" joined to the data
// folder would look like a folder inside it.
bool TProjectForm::ValidNewProject(const QString& AName, const QString& ADirectory) {
  QString problem;
  if (AName.trimmed().isEmpty()) problem = tr("Please enter a name for the new project.");
  else if (AName.contains('/') || AName.contains('\\'))
    problem = tr("The project name \"%1\" must not contain \"/\" or \"\\\".").arg(AName);
  else if (RelativeProjectDir(NativePath(FProject->DataDir() + "/" + ADirectory.toStdString()), FProject->DataDir()).empty() ||
           std::filesystem::path(ADirectory.toStdString()).is_absolute())
    problem = tr("Please choose a folder inside the data folder for the new project.");
  if (problem.isEmpty()) return true;
  QMessageBox::warning(this, MainForm().windowTitle(), problem);
  return false;
}

// All questions come before the first change, so answering No leaves the page in creating mode
// with its texts intact. No is the default button in both.
void TProjectForm::BtnSaveProjClick() {
  const QString name = EditProjectName->text().trimmed();
  const QString directory = EditProjectDir->text();
  if (!ValidNewProject(name, directory)) return;
  // The question quotes the listed spelling, which may differ in letter case from the name typed.
  const int listed = ListedIndex(name);
  if (listed >= 0 &&
      QMessageBox::question(this, MainForm().windowTitle(),
                            tr("The project \"%1\" exists already. Overwrite it?").arg(ListProjects->item(listed)->text()),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  // The new project is written from the pieces in memory, so unsaved edits made under the open
  // project end up in the new one.
  if (MainForm().Modified() &&
      QMessageBox::question(this, MainForm().windowTitle(),
                            tr("The pieces of \"%1\" have unsaved changes. The new project \"%2\" will hold them, "
                               "and \"%1\" keeps what was saved last. Save the new project?")
                                .arg(ToQ(FProject->Name()), name),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;

  // The project object changes only once everything is written.
  const std::string oldName = FProject->Name();
  const std::string oldDirectory = FProject->Directory();
  // SaveProjectSafely writes the object under the name and folder it holds, so the new ones are
  // set first. If saving throws, both old values return and FCreating stays true, leaving the user
  // able to correct the entry and try again.
  FProject->SetName(name.toStdString());
  FProject->SetDirectory(directory.toStdString());
  try {
    SaveProjectSafely(*FProject);
  } catch (...) {
    FProject->SetName(oldName);
    FProject->SetDirectory(oldDirectory);
    throw;
  }
  FCreating = false;
  FProjectOpen = true;
  // The list is read again before ListedIndex, since the new file is not in it yet.
  FillProjectList();
  const int index = ListedIndex(name);
  if (index >= 0) ListProjects->setCurrentRow(index);
  ShowProject();
  FillScenarioList();
  MainForm().SetModified(false);
  MainForm().ProjectOpened();
  Idle(0);
  MainForm().ShowStatus(tr("Saved the new project \"%1\" in \"%2\".").arg(name, directory));
}

void TProjectForm::BtnLoadProjClick() {
  QListWidgetItem* item = ListProjects->currentItem();
  // OpenListedProject calls this directly, without the button's enabled state, so both conditions
  // are tested again here.
  if (!item || FCreating) return;
  if (!MainForm().ConfirmDiscard(tr("open \"%1\"").arg(item->text()))) return;

  // Every page lets go of the catalogs before they are replaced.
  MainForm().ReleaseProject();
  // The address of the config tree shows how far a failed load got: unchanged means the old
  // project is still whole, changed means the new project file had already replaced it.
  const TXMLConfig* previousTree = &FProject->Config();
  try {
    FProject->LoadFromFile(item->data(PathRole).toString().toStdString());
  } catch (...) {
    // A project file that could not be read leaves the open project as it was. A catalog that failed
    // after it has left a mix of two projects: close that one rather than offer it for saving.
    if (&FProject->Config() != previousTree) {
      // The flag is cleared before FillScenarioList so that the scenarios of the closed project
      // vanish. Nothing is left worth saving, so the modified mark goes as well.
      FProject->Clear();
      FProjectOpen = false;
      ShowProject();
      FillScenarioList();
      MainForm().SetModified(false);
    }
    // The pages were released above, so they are told even after a failure, whether the old
    // project survived or was closed. The error then goes on to the caller.
    MainForm().ProjectOpened();
    Idle(0);
    throw;
  }
  ShowProject();
  FProjectOpen = true;
  FillScenarioList();
  MainForm().SetModified(false);
  MainForm().ProjectOpened();
  Idle(0);
  const int pieces = FProject->Heroes().Count() + FProject->Minions().Count() + FProject->Tiles().Count() +
                     FProject->Objects().Count();
  MainForm().ShowStatus(tr("Opened the project \"%1\" (%2 pieces).").arg(ToQ(FProject->Name())).arg(pieces));
}

// True means that the name was listed, not that the project is now open: the user may have
// declined to discard changes. Load errors pass through to the caller.
bool TProjectForm::OpenListedProject(const QString& AName) {
  const int index = ListedIndex(AName);
  if (index < 0) return false;
  ListProjects->setCurrentRow(index);
  BtnLoadProjClick();
  return true;
}

void TProjectForm::BtnUpdateProjClick() {
  // If this throws, the next line is not reached and the project still counts as modified.
  SaveProjectSafely(*FProject);
  MainForm().SetModified(false);
  MainForm().ShowStatus(tr("Saved the project \"%1\".").arg(ToQ(FProject->Name())));
}

void TProjectForm::BtnBrowseDirClick() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, tr("Project Directory"), ToQ(FProject->DataDir()));
  // The dialog returns an empty text when it is cancelled, and the box then keeps its folder.
  if (!folder.isEmpty()) ChooseProjectDir(folder);
}

void TProjectForm::ChooseProjectDir(const QString& AFolder) {
  // The box holds the relative form, for example "Mods\New", as ValidNewProject joins it to the
  // data folder and SetDirectory stores it.
  const std::string relative = RelativeProjectDir(AFolder.toStdString(), FProject->DataDir());
  if (relative.empty()) {
    QMessageBox::warning(this, MainForm().windowTitle(),
                         tr("The folder \"%1\" does not lie inside the data folder \"%2\". Please choose a folder "
                            "inside it.")
                             .arg(AFolder, ToQ(FProject->DataDir())));
    return;
  }
  EditProjectDir->setText(ToQ(relative));
}

void TProjectForm::ListScenariosDoubleClicked(QListWidgetItem* AItem) {
  MainForm().OpenMapFile(AItem->data(PathRole).toString());
}

// Derives every control state from the two flags and the list selection, so it can be called at
// any time and repeated without harm. The elapsed time is not used.
bool TProjectForm::Idle(float) {
  // While a new project is being defined the boxes describe that one but FProject is still the
  // open one, so updating and the scenario list are locked.
  const bool projectReady = FProjectOpen && !FCreating;
  BtnUpdateProj->setEnabled(projectReady);
  PanelRight->setEnabled(projectReady);
  BtnLoadProj->setEnabled(!FCreating && ListProjects->currentItem() != nullptr);
  BtnSaveProj->setEnabled(FCreating);
  BtnCancelProj->setEnabled(FCreating);
  BtnBrowseDir->setEnabled(FCreating);
  LabelCreating->setVisible(FCreating);
  EditProjectName->setReadOnly(!FCreating);
  return true;
}
