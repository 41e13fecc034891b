#pragma once
// The editor's window: the row of tabs, the page area that embeds the selected tab's page at the page's
// own size, the tab lock until a project is open, the idle heartbeat that ticks the visible page, the
// status bar and the question before unsaved changes are discarded.
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <vector>

#include "IdleHeartbeat.h"

class QTabBar;
class QVBoxLayout;
class TDataMod;
class TMapPiece;
class TEditorPage;
class TProjectForm;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  TMainForm();
  ~TMainForm() override;

  // Stores APage as the data of the tab captioned exactly APage->TabCaption(); "No tab for the page: %s",
  // "The tab already has a page: %s". The window frees its pages.
  void AttachPage(TEditorPage* APage);
  // A page being freed leaves its tab (the tab then has no page).
  void DetachPage(TEditorPage* APage);
  // The page attached to the tab of that caption, or nullptr.
  TEditorPage* Page(const QString& ATabCaption) const;
  TEditorPage* CurrentPage() const { return FCurrentPage; }
  QTabBar* MainTabBars() const { return FMainTabBars; }
  QWidget* TabControl() const { return FTabControl; }

  // Selects the tab as a click would (the tab lock applies); false when it was refused.
  bool SelectTab(const QString& ATabCaption);
  // Whether a tab change may happen now: only once a project is open.
  bool MainTabBarsTabSelecting() const;
  // The project page reports a project opened or lost: enables or disables the other tabs.
  void UpdateTabLock();

  // One heartbeat: asks the visible page among map, pieces and project whether it is done.
  bool AppEventsIdle();
  TIdleHeartbeat& Heartbeat() { return FHeartbeat; }

  // The data module, created right after the window and shared by the pages.
  TDataMod& DataMod() const { return *FDataMod; }

  // Shows the map page with the map file opened there; false (with a message) when it cannot.
  bool OpenMapFile(const QString& AFileName);

  // Every page drops its references into the catalogs / refreshes after a project was opened.
  void ReleaseProject();
  void ProjectOpened();
  // A catalog piece is about to be deleted: every page drops its references to it, and its thumbnails
  // are forgotten (a later piece at the same address must not inherit them).
  void PieceDeleting(TMapPiece& APiece);

  // Pieces of the open project were changed since it was last opened or saved.
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  // When something is unsaved, asks whether to discard it before AAction ("open another project");
  // true when nothing is unsaved or the user agreed.
  bool ConfirmDiscard(const QString& AAction);

  // What the last action did, in the status bar.
  void ShowStatus(const QString& AText);

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void MainTabBarsCurrentChanged(int AIndex);
  void MainTabBarsTabSelected(int AIndex);
  TProjectForm* ProjectForm() const;

  QTabBar* FMainTabBars;
  QWidget* FTabControl;
  QVBoxLayout* FTabControlLayout;
  std::vector<TEditorPage*> FTabPages;  // the data of each tab, by index
  int FCurrentTab = 0;
  int64_t FLastTime;
  TEditorPage* FCurrentPage = nullptr;
  bool FShown = false;
  bool FModified = false;
  TIdleHeartbeat FHeartbeat;
  std::unique_ptr<TDataMod> FDataMod;
};

// The tab captions, in their order.
extern const char* const SMainTabCaptions[8];
extern const char* const SProjectTab;  // "Project"
extern const char* const SMapTab;      // "Map"
extern const char* const SPiecesTab;   // "Tiles/Objects/Units"
extern const char* const SToolsTab;    // "Tools"
