#pragma once
// The contract between the main window and its pages.
//
// How a page plugs in: derive from TEditorPage, pass the main window, the caption of the tab the page
// belongs to (exactly as the tab shows it) and the page's designed client size to this constructor; the
// page then attaches itself to that tab. Create it in TEditor's constructor (EditorStartup.cpp), in the
// start-up order there. Override Idle when the page animates, ReleaseProject/ProjectOpened when it keeps
// pointers into the project's catalogs, and UnsavedWork when it can hold edits that are not in the
// catalogs yet. Handlers connected with ConnectGuarded (ErrorGuard.h) report exceptions instead of
// letting them leave a slot.
#include <QSize>
#include <QString>
#include <QWidget>

class TMainForm;
class TMapPiece;

class TEditorPage : public QWidget {
  Q_OBJECT
public:
  TEditorPage(TMainForm& AMainForm, const QString& ATabCaption, QSize ADesignedSize);
  ~TEditorPage() override;

  const QString& TabCaption() const { return FTabCaption; }
  QSize DesignedSize() const { return FDesignedSize; }
  TMainForm& MainForm() const { return FMainForm; }

  // Called by the main window's idle tick while the page is visible. True: nothing more to do, the
  // editor may sleep until the next input; false: tick again at once.
  virtual bool Idle(float ElapsedSeconds);
  // Before another project replaces the catalogs: drop every pointer into them and leave any edit
  // (an unsaved new piece is freed). Also called before a failed opening, which may clear them.
  virtual void ReleaseProject() {}
  // After a project was opened or saved as new: refresh what the page shows of it.
  virtual void ProjectOpened() {}
  // A catalog piece is about to be deleted: drop every reference to it (map cells, selections).
  virtual void PieceDeleting(TMapPiece& /*APiece*/) {}
  // A short description of edits the catalogs do not hold yet ("the new piece \"Orc\""), or empty.
  virtual QString UnsavedWork() const { return QString(); }
  // A page that edits maps opens the map file and returns true; the others return false.
  virtual bool OpenMapFile(const QString& AFileName);

private:
  TMainForm& FMainForm;
  QString FTabCaption;
  QSize FDesignedSize;
};
