#pragma once
// The map page: the page's own map in an OpenGL view with scroll bars and a zoom box, the piece
// browser to choose what to place, the map file buttons, start positions, resizing, undo and redo,
// painting with the mouse, and the recovery copy that survives a crash.
#include <memory>
#include <optional>
#include <string>

#include <QRegion>
#include <QSize>

#include "EditorPage.h"
#include "MapDocument.h"
#include "MapPainting.h"
#include "MapRecovery.h"
#include "MapViewMath.h"
#include "PageDialogs.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTimer;
class TObjectTabs;
class TOpenGLPanel;
class TPlayTest;

class TMapForm : public TEditorPage {
  Q_OBJECT
public:
  // Dialogs null: the real ones. RecoveryFolder empty: the user's state folder.
  explicit TMapForm(TMainForm& AMainForm, std::unique_ptr<TPageDialogs> Dialogs = nullptr,
                    const std::string& RecoveryFolder = {});
  ~TMapForm() override;

  // The redraw throttle: a frame per 0.02 s of accumulated ticks, redrawing what changed since the
  // last one (the kept picture stands for the rest; nothing changed, nothing is drawn).
  bool Idle(float ElapsedSeconds) override;
  void ReleaseProject() override;
  void ProjectOpened() override;
  QString UnsavedWork() const override;
  bool OpenMapFile(const QString& AFileName) override;

  TMapDocument& Document() { return FDocument; }
  TGameMap& Map() const { return FDocument.Map(); }
  TMapRecovery& Recovery() { return *FRecovery; }
  // Frames the page drew (whole or in part) and presented so far.
  int FrameCount() const { return FFrameCount; }

  // The buttons' handlers.
  void Button1Click();  // "New Map"
  void Button2Click();  // "Load Map"
  void Button3Click();  // "Save Map"
  void Button4Click();  // "Save Map As..."
  void Button5Click();  // "Resize"
  void Button6Click() { FSetStartPos = true; }  // "Set Start Pos"
  void Button7Click() { FClearCell = true; }    // "Clear Cell"
  // "Play Test" (F5): the page's map played in the game program, a separate process; a game that
  // fails is reported when it ends.
  void PlayTestClick();
  TPlayTest& PlayTest() { return *FPlayTest; }

  // Mouse and wheel on the view, in panel pixels.
  void PanelMapViewMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, int X, int Y);
  void PanelMapViewMouseMove(Qt::MouseButtons Buttons, int X, int Y);
  void PanelMapViewMouseUp(Qt::MouseButton Button);
  void PanelMapViewMouseWheel(int WheelDelta);
  // Arrows scroll by a cell, + and - zoom.
  void PanelMapViewKeyDown(int Key, Qt::KeyboardModifiers Modifiers = {});
  // The zoom box's value changed.
  void SpinZoomChange(int Value);
  // The panel's OnRender: viewport := the panel, the map drawn.
  void PanelMapViewRender();
  // Writes the recovery copy now when the map has edits the copy lacks (the 30 s timer does this).
  void WriteRecoveryCopy();
  // Offers the copies that editors which ended abnormally left for the open project.
  void OfferRecovery();
  // Asks before unsaved edits are lost: true when they were saved or may go.
  bool ConfirmDiscardMap();

  QScrollBar* ScrollX = nullptr;
  QScrollBar* ScrollY = nullptr;
  QSpinBox* SpinX = nullptr;
  QSpinBox* SpinY = nullptr;
  QSpinBox* SpinZoom = nullptr;
  QComboBox* ComboPlayer = nullptr;
  QLineEdit* EditName = nullptr;
  QLabel* LabCoords = nullptr;
  TOpenGLPanel* PanelMapView = nullptr;
  TObjectTabs* ObjectTabs = nullptr;
  QAction* ActionUndo = nullptr;
  QAction* ActionRedo = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionSaveAs = nullptr;
  QAction* ActionPlayTest = nullptr;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  void BuildControls();
  void BuildActions();
  // Scroll ranges and positions, the spin boxes and the name box from the map.
  void UpdateMapControls();
  void UpdateScrollBars();
  void ConnectPanel();
  // A frame soon (changes of one event share it): Redraw for a moved view (DrawFrame compares it with
  // the last frame's), RedrawCells for changed cells, RedrawAll for anything else. DrawFrame draws it now.
  void Redraw();
  void RedrawCells(const QRect& Cells);
  void RedrawAll();
  void DrawFrame();
  void LoadTextures();
  bool SaveTo(const std::string& FileName);
  // Replaces the map with the file's; false (reported) when it cannot be read.
  bool LoadMapFile(const QString& AFileName);
  void ScrollBy(int DX, int DY);
  void ZoomBy(int Steps);
  TMapPoint MapPixel(int X, int Y) const;
  void DrawHover();

  std::unique_ptr<TPageDialogs> FDialogs;
  TPlayTest* FPlayTest;  // a child of the page
  TMapDocument FDocument;
  TMapPainter FPainter{FDocument};
  std::unique_ptr<TMapRecovery> FRecovery;
  QTimer* FRecoveryTimer = nullptr;
  int FRecoveryRevision = -1;
  TWheelZoom FWheel;
  float FRedrawTime = 0;
  bool FSetStartPos = false;
  bool FClearCell = false;
  std::optional<TMapPoint> FHover;
  int FFrameCount = 0;
  bool FRedrawPending = false;
  // What the next frame must redraw besides a moved view: everything, or these cells.
  bool FRedrawAll = true;
  QRegion FDirtyCells;
  // The view the panel's kept picture shows.
  struct TShownView {
    int MapX, MapY, Zoom;
    QSize Size;
    bool operator==(const TShownView&) const = default;
  };
  std::optional<TShownView> FShown;
};
