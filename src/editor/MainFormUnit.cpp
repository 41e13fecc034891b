#include "MainFormUnit.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "DataUnit.h"
#include "EditorClock.h"
#include "EditorPage.h"
#include "ErrorGuard.h"
#include "Format.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "ObjectTabsFrameUnit.h"
#include "ProjectFormUnit.h"

const char* const SMainTabCaptions[8] = {"Project", "Campaign", "Map",       "Tiles/Objects/Units",
                                         "RPG Stats", "Spells",  "Languages", "Tools"};
const char* const SProjectTab = SMainTabCaptions[0];
const char* const SMapTab = SMainTabCaptions[2];
const char* const SPiecesTab = SMainTabCaptions[3];
const char* const SToolsTab = SMainTabCaptions[7];

TMainForm::TMainForm()
    : FMainTabBars(new QTabBar),
      FTabControl(new QWidget),
      FTabControlLayout(new QVBoxLayout(FTabControl)),
      FTabPages(std::size(SMainTabCaptions), nullptr),
      FLastTime(EditorClockMicroseconds()),
      FHeartbeat([this] { return AppEventsIdle(); }),
      FDataMod(std::make_unique<TDataMod>()) {
  setWindowTitle("EditTarnvale - Tarnvale Editor");
  setObjectName("MainForm");
  FMainTabBars->setObjectName("MainTabBars");
  FTabControl->setObjectName("TabControl");
  FMainTabBars->setExpanding(false);
  FMainTabBars->setDrawBase(true);
  for (const char* caption : SMainTabCaptions) FMainTabBars->addTab(caption);
  FMainTabBars->setCurrentIndex(0);
  FTabControlLayout->setContentsMargins(0, 0, 0, 0);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FMainTabBars);
  layout->addWidget(FTabControl, 1);
  setCentralWidget(central);
  statusBar()->setSizeGripEnabled(false);
  resize(675, 350);
  UpdateTabLock();
  ConnectGuarded(FMainTabBars, &QTabBar::currentChanged, this, [this](int index) { MainTabBarsCurrentChanged(index); });
}

TMainForm::~TMainForm() {
  // The pages go first, while the data module they may use still exists.
  const std::vector<TEditorPage*> pages = FTabPages;
  for (auto page = pages.rbegin(); page != pages.rend(); ++page) delete *page;
}

void TMainForm::DetachPage(TEditorPage* APage) {
  for (TEditorPage*& page : FTabPages)
    if (page == APage) page = nullptr;
  if (FCurrentPage == APage) FCurrentPage = nullptr;
}

void TMainForm::AttachPage(TEditorPage* APage) {
  for (size_t i = 0; i < FTabPages.size(); ++i) {
    if (FMainTabBars->tabText(static_cast<int>(i)) == APage->TabCaption()) {
      // One page per tab: the window frees exactly the pages its tabs hold.
      if (FTabPages[i])
        throw Exception(Format("The tab already has a page: %s", APage->TabCaption().toStdString()));
      FTabPages[i] = APage;
      APage->hide();
      APage->setParent(FTabControl);
      return;
    }
  }
  throw Exception(Format("No tab for the page: %s", APage->TabCaption().toStdString()));
}

TEditorPage* TMainForm::Page(const QString& ATabCaption) const {
  for (size_t i = 0; i < FTabPages.size(); ++i)
    if (FMainTabBars->tabText(static_cast<int>(i)) == ATabCaption) return FTabPages[i];
  return nullptr;
}

TProjectForm* TMainForm::ProjectForm() const { return dynamic_cast<TProjectForm*>(Page(SProjectTab)); }

bool TMainForm::SelectTab(const QString& ATabCaption) {
  for (int i = 0; i < FMainTabBars->count(); ++i) {
    if (FMainTabBars->tabText(i) != ATabCaption) continue;
    if (i == FMainTabBars->currentIndex()) return true;
    if (!MainTabBarsTabSelecting()) return false;
    FMainTabBars->setCurrentIndex(i);
    return FMainTabBars->currentIndex() == i;
  }
  return false;
}

bool TMainForm::MainTabBarsTabSelecting() const {
  TProjectForm* project = ProjectForm();
  return project && project->ProjectOpen();
}

void TMainForm::UpdateTabLock() {
  const bool open = MainTabBarsTabSelecting();
  for (int i = 0; i < FMainTabBars->count(); ++i)
    FMainTabBars->setTabEnabled(i, open || i == FMainTabBars->currentIndex());
}

void TMainForm::MainTabBarsCurrentChanged(int AIndex) {
  if (AIndex == FCurrentTab) return;
  if (!MainTabBarsTabSelecting()) {
    // The tab bar has already moved: put it back.
    QSignalBlocker blocker(FMainTabBars);
    FMainTabBars->setCurrentIndex(FCurrentTab);
    ShowStatus(tr("Open or create a project first."));
    return;
  }
  FCurrentTab = AIndex;
  // Before the first show the window has no sizes to fit a page to; showing it embeds this tab's page.
  if (FShown) MainTabBarsTabSelected(AIndex);
}

void TMainForm::MainTabBarsTabSelected(int AIndex) {
  if (FCurrentPage) {
    FCurrentPage->hide();
    FTabControlLayout->removeWidget(FCurrentPage);
  }
  TEditorPage* page = FTabPages[static_cast<size_t>(AIndex)];
  if (!page) return;  // a page-less tab: the page area stays empty, the window keeps its size

  // The page area takes the page's size (its designed size, or the size it had when last hidden), the
  // window grows or shrinks around it, and the page then fills the page area.
  const QSize pageSize = page->size();
  if (layout()) layout()->activate();
  const QSize delta = pageSize - FTabControl->size();
  resize(size() + delta);
  FTabControlLayout->addWidget(page);
  page->show();
  FCurrentPage = page;
}

bool TMainForm::AppEventsIdle() {
  const int64_t now = EditorClockMicroseconds();
  const float elapsedSeconds = static_cast<float>(now - FLastTime) / 1000000.0f;
  FLastTime = now;
  bool done = true;
  for (const char* caption : {SMapTab, SPiecesTab, SProjectTab}) {
    TEditorPage* page = Page(caption);
    if (page && page->isVisible() && done) done = page->Idle(elapsedSeconds);
  }
  return done;
}

void TMainForm::PieceDeleting(TMapPiece& APiece) {
  for (TEditorPage* page : FTabPages) {
    if (!page) continue;
    page->PieceDeleting(APiece);
    // Every page's piece browser lists catalog pieces: none may keep an entry of a freed one.
    for (TObjectTabs* browser : page->findChildren<TObjectTabs*>()) browser->ForgetPiece(&APiece);
  }
  FDataMod->ForgetPiece(&APiece);
}

void TMainForm::ReleaseProject() {
  for (TEditorPage* page : FTabPages)
    if (page) page->ReleaseProject();
  // The thumbnails are indexed by piece: the catalogs' pieces are about to be freed.
  FDataMod->ClearThumbnails();
}

bool TMainForm::OpenMapFile(const QString& AFileName) {
  TEditorPage* page = Page(SMapTab);
  if (!page) {
    QMessageBox::information(this, windowTitle(),
                             tr("Maps are opened on the map page, which this editor does not have yet."));
    return false;
  }
  return SelectTab(SMapTab) && page->OpenMapFile(AFileName);
}

void TMainForm::ProjectOpened() {
  for (TEditorPage* page : FTabPages)
    if (page) page->ProjectOpened();
  UpdateTabLock();
}

void TMainForm::SetModified(bool AValue) {
  FModified = AValue;
}

bool TMainForm::ConfirmDiscard(const QString& AAction) {
  QStringList unsaved;
  if (FModified)
    unsaved << tr("changed pieces of the project \"%1\"").arg(QString::fromStdString(GameHost().Project->Name()));
  for (TEditorPage* page : FTabPages) {
    if (!page) continue;
    const QString work = page->UnsavedWork();
    if (!work.isEmpty()) unsaved << work;
  }
  if (unsaved.isEmpty()) return true;
  const QString question = tr("There are unsaved changes: %1.\n\nDiscard them and %2?").arg(unsaved.join(", "), AAction);
  return QMessageBox::question(this, windowTitle(), question, QMessageBox::Discard | QMessageBox::Cancel,
                               QMessageBox::Cancel) == QMessageBox::Discard;
}

void TMainForm::ShowStatus(const QString& AText) { statusBar()->showMessage(AText); }

void TMainForm::showEvent(QShowEvent* AEvent) {
  QMainWindow::showEvent(AEvent);
  if (FShown) return;
  // "Project" at a normal start; the page the command line chose when it chose one.
  MainTabBarsTabSelected(FMainTabBars->currentIndex());
  FShown = true;
}

void TMainForm::closeEvent(QCloseEvent* AEvent) {
  if (ConfirmDiscard(tr("close the editor"))) AEvent->accept();
  else AEvent->ignore();
}
