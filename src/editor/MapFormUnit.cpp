/*
 * Builds the map page's widgets and actions, turns mouse, wheel and key input into calls on the
 * document, the painter or the map's view, and keeps the picture current with as little drawing as
 * it can. Document changes come back as signals that mark cells or the whole view as dirty and
 * queue one DrawFrame. DrawFrame compares the current view with FShown, the view last drawn, and
 * picks a full, partial or shifted redraw. The panel then calls PanelMapViewRender, which draws
 * and records the new FShown.
 */
#include "MapFormUnit.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ErrorGuard.h"
#include "Format.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "KitContext.h"
#include "MainFormUnit.h"
#include "ObjectTabsFrameUnit.h"
#include "OpenGLPanel.h"
#include "PlayTest.h"

namespace {
// In seconds: Idle draws at most about 50 times a second.
constexpr float RedrawInterval = 0.02f;
constexpr TKitColor NavyClearColor{0.0f, 0.0f, 0.50196f, 1.0f};
// The timer fires every 30 seconds, but WriteRecoveryCopy skips an unmodified map and a revision
// it has already written.
constexpr int RecoveryIntervalMs = 30000;
// In map pixels, the unit the scroll bars count in.
constexpr int ScrollStep = 32;

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
}  // namespace

// A null Dialogs gives the page its own widget dialogs, and an empty RecoveryFolder selects the
// default folder.
TMapForm::TMapForm(TMainForm& AMainForm, std::unique_ptr<TPageDialogs> Dialogs, const std::string& RecoveryFolder)
    : TEditorPage(AMainForm, "Map", QSize(992, 614)),
      FDialogs(Dialogs ? std::move(Dialogs) : std::make_unique<TWidgetDialogs>(this)),
      FPlayTest(new TPlayTest(QCoreApplication::applicationDirPath().toStdString(), this)),
      FRecovery(std::make_unique<TMapRecovery>(RecoveryFolder.empty() ? TMapRecovery::DefaultFolder() : RecoveryFolder)) {
  connect(FPlayTest, &TPlayTest::Finished, this, [this](const QString& Error) {
    if (!Error.isEmpty()) FDialogs->ShowError(Error.toStdString());
  });
  // Must come before BuildControls, which puts these actions on tool buttons.
  BuildActions();
  BuildControls();
  connect(&FDocument, &TMapDocument::Changed, this, [this](const QRect& Cells) {
    // Set only when different, because setText moves the cursor to the end even for the same text.
    if (EditName->text() != Q(FDocument.Name())) EditName->setText(Q(FDocument.Name()));
    Cells.isNull() ? RedrawAll() : RedrawCells(Cells);
  });
  connect(&FDocument, &TMapDocument::Reshaped, this, &TMapForm::UpdateMapControls);
  connect(&FDocument, &TMapDocument::ModifiedChanged, this, [this](bool Modified) {
    if (!Modified) {
      FRecovery->Discard();
      // Revisions start at 0 and only grow, so -1 matches none and the next unsaved change gets a
      // new copy.
      FRecoveryRevision = -1;
    }
  });
  FRecoveryTimer = new QTimer(this);
  FRecoveryTimer->setInterval(RecoveryIntervalMs);
  connect(FRecoveryTimer, &QTimer::timeout, this, [this] {
    // Caught here so that a failing copy shows in the status line instead of opening a dialog
    // every 30 seconds; the timer keeps running and tries again.
    try {
      WriteRecoveryCopy();
    } catch (const std::exception& error) {
      MainForm().ShowStatus(Q(error.what()));
    }
  });
  FRecoveryTimer->start();
  UpdateMapControls();
}

TMapForm::~TMapForm() {
  // A normal end: the main window asked before anything unsaved was let go.
  FRecovery->Discard();
}

void TMapForm::BuildControls() {
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* Caption, void (TMapForm::*Handler)()) {
    auto* b = new QPushButton(Caption, this);
    ConnectGuarded(b, &QPushButton::clicked, this, [this, Handler] { (this->*Handler)(); });
    buttons->addWidget(b);
    return b;
  };
  button("New Map", &TMapForm::Button1Click);
  button("Load Map", &TMapForm::Button2Click);
  button("Save Map", &TMapForm::Button3Click);
  button("Save Map As...", &TMapForm::Button4Click);
  button("Resize", &TMapForm::Button5Click);
  SpinX = new QSpinBox(this);
  SpinY = new QSpinBox(this);
  for (QSpinBox* spin : {SpinX, SpinY}) {
    // Narrower than what the document accepts. A loaded map 3 cells wide shows as 4 here, and
    // pressing Resize would then make it 4 wide.
    spin->setRange(4, 255);
    spin->setValue(8);
    buttons->addWidget(spin);
  }
  buttons->addWidget(new QLabel("Name:", this));
  EditName = new QLineEdit(this);
  // Fires on Enter and also when the field loses focus; a name that did not change adds no undo
  // step.
  connect(EditName, &QLineEdit::editingFinished, this,
          [this] { Guarded([this] { FDocument.Rename(EditName->text().toStdString()); }); });
  buttons->addWidget(EditName, 1);

  auto* tools = new QHBoxLayout;
  tools->addWidget(new QLabel("Zoom:", this));
  SpinZoom = new QSpinBox(this);
  SpinZoom->setRange(1, 3);
  connect(SpinZoom, &QSpinBox::valueChanged, this, &TMapForm::SpinZoomChange);
  tools->addWidget(SpinZoom);
  ComboPlayer = new QComboBox(this);
  ComboPlayer->addItems({"Player 1", "Player 2", "Player 3", "Player 4"});
  tools->addWidget(ComboPlayer);
  const auto toolButton = [&](const char* Caption, void (TMapForm::*Handler)()) {
    auto* b = new QPushButton(Caption, this);
    connect(b, &QPushButton::clicked, this, [this, Handler] { (this->*Handler)(); });
    tools->addWidget(b);
  };
  toolButton("Set Start Pos", &TMapForm::Button6Click);
  toolButton("Clear Cell", &TMapForm::Button7Click);
  LabCoords = new QLabel("[0, 0]", this);
  LabCoords->setMinimumWidth(80);
  tools->addWidget(LabCoords);
  for (QAction* action : {ActionUndo, ActionRedo, ActionPlayTest}) {
    auto* b = new QToolButton(this);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addWidget(b);
  }
  tools->addStretch();

  PanelMapView = new TOpenGLPanel(this);
  PanelMapView->setFocusPolicy(Qt::StrongFocus);
  ConnectPanel();
  ScrollX = new QScrollBar(Qt::Horizontal, this);
  ScrollY = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {ScrollX, ScrollY}) bar->setSingleStep(ScrollStep);
  // Reached when the user moves the bar. UpdateScrollBars blocks the signal, so the map's own
  // scrolling does not come back through here. The other axis keeps its position.
  connect(ScrollX, &QScrollBar::valueChanged, this, [this](int Value) {
    Map().ScrollTo(Value, Map().MapY());
    Redraw();
  });
  connect(ScrollY, &QScrollBar::valueChanged, this, [this](int Value) {
    Map().ScrollTo(Map().MapX(), Value);
    Redraw();
  });
  auto* viewArea = new QWidget(this);
  auto* grid = new QGridLayout(viewArea);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(PanelMapView, 0, 0);
  grid->addWidget(ScrollY, 0, 1);
  grid->addWidget(ScrollX, 1, 0);

  ObjectTabs = new TObjectTabs(MainForm().DataMod(), this);
  ObjectTabs->setMinimumWidth(0);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(viewArea);
  splitter->addWidget(ObjectTabs);
  // The map view cannot be dragged shut, but the piece tabs can; with the stretch factor below,
  // extra width goes to the view.
  splitter->setCollapsible(0, false);
  splitter->setCollapsible(1, true);
  splitter->setStretchFactor(0, 1);
  splitter->setSizes({992 - 253, 253});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(tools);
  layout->addWidget(splitter, 1);
}

void TMapForm::BuildActions() {
  // Actions made by the stack enable themselves and add the step's text, as in "Undo Resize Map".
  ActionUndo = FDocument.UndoStack().createUndoAction(this, "Undo");
  ActionRedo = FDocument.UndoStack().createRedoAction(this, "Redo");
  ActionUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  ActionRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  ActionSave = new QAction("Save Map", this);
  ActionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  ActionSaveAs = new QAction("Save Map As...", this);
  ActionSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  ConnectGuarded(ActionSave, &QAction::triggered, this, [this] { Button3Click(); });
  ConnectGuarded(ActionSaveAs, &QAction::triggered, this, [this] { Button4Click(); });
  ActionPlayTest = new QAction("Play Test", this);
  ActionPlayTest->setShortcut(QKeySequence(Qt::Key_F5));
  ConnectGuarded(ActionPlayTest, &QAction::triggered, this, [this] { PlayTestClick(); });
  for (QAction* action : {ActionUndo, ActionRedo, ActionSave, ActionSaveAs, ActionPlayTest}) {
    // The shortcuts work while the page or one of its children has the focus. Adding the actions
    // to the page also matters to PanelMapViewKeyDown, which searches that list.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
}

void TMapForm::PlayTestClick() {
  // Start returns an empty string when it has nothing to refuse.
  if (const std::string refusal = FPlayTest->Start(Map()); !refusal.empty()) FDialogs->ShowError(refusal);
}

// --- the map's view ---

bool TMapForm::Idle(float ElapsedSeconds) {
  // Adds up ticks until they pass the interval: ticks of 0.008 s reach 0.024 on the third, which
  // draws. DrawFrame resets the sum as well, so a frame drawn for input puts off the next idle
  // one.
  FRedrawTime += ElapsedSeconds;
  if (FRedrawTime <= RedrawInterval) return true;
  FRedrawTime = 0;
  DrawFrame();
  return false;
}

void TMapForm::DrawFrame() {
  // A frame drawn for a change also serves the throttle: it does not draw the same picture again.
  FRedrawTime = 0;
  TGameMap& map = Map();
  // The viewport and the clamped scroll position must be settled before the view is compared, or
  // the comparison would use a position that rendering then changes.
  map.SetViewport(0, 0, PanelMapView->width(), PanelMapView->height());
  map.ScrollTo(map.MapX(), map.MapY());
  const TShownView now{map.MapX(), map.MapY(), map.Zoom(), PanelMapView->size()};
  // Same view and nothing marked dirty: the picture on screen is still right. This makes idle
  // ticks and doubled requests cheap.
  if (!FRedrawAll && FDirtyCells.isEmpty() && FShown == now) return;
  if (TKitOpenGLContext* kit = PanelMapView->KitContext()) kit->Screen().SetClearColor(NavyClearColor);
  // A new zoom or size changes every pixel, and zooming or resizing brings more such frames: drawn
  // straight into the window. Else the kept picture is redrawn where it changed; a view that only
  // moved is moved, and what it brings into view drawn. Under opaque tiles nothing needs clearing.
  const bool covered = map.TilesCoverViewport();
  if (FShown && (FShown->Zoom != now.Zoom || FShown->Size != now.Size)) {
    PanelMapView->RedrawUnkept(covered);
  } else if (FRedrawAll || !FShown || !map.LastFrameInCells()) {
    // A partial redraw needs a kept picture made of whole cells; without one everything is drawn
    // again.
    PanelMapView->Redraw(covered);
  } else {
    // Turns dirty cells into panel pixels. With 32-pixel tiles, MapX 100 and ViewLeft 0, cell x 5
    // starts at 5 * 32 - 100 = 60.
    const int t = map.TileSize();
    QRegion dirty;
    for (const QRect& cells : FDirtyCells)
      dirty += QRect(cells.x() * t - now.MapX + map.ViewLeft(), cells.y() * t - now.MapY + map.ViewTop(),
                     cells.width() * t, cells.height() * t);
    // The offset moves the old picture against the scroll: going from MapX 100 to 132 shifts it by
    // -32, to the left.
    PanelMapView->Redraw(dirty, QPoint(FShown->MapX - now.MapX, FShown->MapY - now.MapY), covered);
  }
  // Cleared only after the redraw call has returned, so an exception leaves the dirty areas for
  // the next frame.
  FRedrawAll = false;
  FDirtyCells = QRegion();
  ++FFrameCount;
}

void TMapForm::Redraw() {
  // A change shows at once, not at the next tick; the changes of one event share one frame.
  if (FRedrawPending) return;
  FRedrawPending = true;
  QTimer::singleShot(0, this, [this] {
    // Reset before drawing, so a change made during the frame can queue another one.
    FRedrawPending = false;
    Guarded([this] { DrawFrame(); });
  });
}

void TMapForm::RedrawCells(const QRect& Cells) {
  // Kept in cells, not pixels, and converted when drawn, so scrolling before the frame does not
  // misplace them.
  FDirtyCells += Cells;
  Redraw();
}

void TMapForm::RedrawAll() {
  FRedrawAll = true;
  Redraw();
}

void TMapForm::PanelMapViewRender() {
  TGameMap& map = Map();
  map.SetViewport(0, 0, PanelMapView->width(), PanelMapView->height());
  // A view that grew may show past the map's far edge: the clamp pulls the scroll position back.
  map.ScrollTo(map.MapX(), map.MapY());
  map.Render(10.0f);
  // Drawn after the map so that the frame lies on top of the pieces.
  DrawHover();
  // Records the view after the clamp, as it was really drawn; DrawFrame measures the next shift
  // from it.
  FShown = TShownView{map.MapX(), map.MapY(), map.Zoom(), PanelMapView->size()};
}

void TMapForm::DrawHover() {
  if (!FHover) return;
  const TVisibleRange range = Map().VisibleRange();
  const TMapPoint p = Map().CellScreenPos(range, FHover->X, FHover->Y);
  TKitContext* kit = KitContext();
  if (!kit) return;
  const float t = static_cast<float>(Map().TileSize());
  // Inset by one pixel so the frame stays inside its own cell, and redrawing that cell alone
  // removes it. A 32-pixel tile at (64,32) gets corners (65,33) and (95,63).
  const float x0 = p.X + 1.0f, y0 = p.Y + 1.0f, x1 = p.X + t - 1.0f, y1 = p.Y + t - 1.0f;
  const TKitLine frame[] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  kit->SetColor(TKitColor{1.0f, 0.9f, 0.2f, 1.0f});
  kit->DrawLines(frame);
}

void TMapForm::UpdateScrollBars() {
  TGameMap& map = Map();
  // The viewport comes first, then the clamp, because the ranges and values below are read from
  // the map.
  map.SetViewport(0, 0, PanelMapView->width(), PanelMapView->height());
  map.ScrollTo(map.MapX(), map.MapY());
  const TScrollRange h = ScrollRange(map.Width() * map.TileSize(), map.ViewWidth());
  const TScrollRange v = ScrollRange(map.Height() * map.TileSize(), map.ViewHeight());
  // Without the blockers a new range could change a bar's value, and its handler would scroll the
  // map to it halfway through the update.
  const QSignalBlocker blockX(ScrollX), blockY(ScrollY);
  ScrollX->setRange(0, h.Maximum);
  ScrollX->setPageStep(h.PageStep);
  ScrollX->setValue(map.MapX());
  ScrollY->setRange(0, v.Maximum);
  ScrollY->setPageStep(v.PageStep);
  ScrollY->setValue(map.MapY());
}

void TMapForm::UpdateMapControls() {
  UpdateScrollBars();
  {
    // Setting the zoom box would otherwise run SpinZoomChange, as if the user had picked a zoom.
    const QSignalBlocker blockX(SpinX), blockY(SpinY), blockZoom(SpinZoom);
    SpinX->setValue(Map().Width());
    SpinY->setValue(Map().Height());
    SpinZoom->setValue(Map().Zoom());
  }
  if (EditName->text() != Q(FDocument.Name())) EditName->setText(Q(FDocument.Name()));
  RedrawAll();
}

void TMapForm::SpinZoomChange(int Value) {
  Map().SetZoom(Value);
  UpdateScrollBars();
  // A plain request is enough: DrawFrame sees that the zoom differs from FShown and redraws
  // everything.
  Redraw();
}

void TMapForm::ZoomBy(int Steps) {
  if (Steps == 0) return;
  Map().SetZoom(Map().Zoom() + Steps);
  {
    const QSignalBlocker block(SpinZoom);
    // Shows the zoom read back from the map, not the one asked for. The blocker keeps
    // SpinZoomChange from applying it a second time.
    SpinZoom->setValue(Map().Zoom());
  }
  UpdateScrollBars();
  Redraw();
}

void TMapForm::ScrollBy(int DX, int DY) {
  // The target may lie past the map's edge; ScrollTo clamps it, and the bars then take the
  // position that resulted.
  Map().ScrollTo(Map().MapX() + DX, Map().MapY() + DY);
  UpdateScrollBars();
  Redraw();
}

void TMapForm::PanelMapViewMouseWheel(int WheelDelta) { ZoomBy(FWheel.Feed(WheelDelta)); }

// Panel pixels to map pixels: with ViewLeft 10 and MapX 100, X 25 becomes 115. The result does not
// depend on the scroll position, so the points of one stroke still fit together if the view
// scrolls during it.
TMapPoint TMapForm::MapPixel(int X, int Y) const {
  return {X - Map().ViewLeft() + Map().MapX(), Y - Map().ViewTop() + Map().MapY()};
}

// --- pressing and painting ---

void TMapForm::PanelMapViewMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, int X, int Y) {
  int cellX = 0, cellY = 0;
  const bool onMap = Map().ScreenToCell(X, Y, cellX, cellY);
  // Copied first, because both flags are cleared before they are acted on.
  const bool setStartPos = FSetStartPos, clearCell = FClearCell;
  // The one-shot modes go with the next press, whatever it hits.
  FSetStartPos = false;
  FClearCell = false;
  if (setStartPos || clearCell) {
    // A press beside the map uses up the mode without making an edit.
    if (!onMap) return;
    if (setStartPos)
      FDocument.SetStartPosition(ComboPlayer->currentIndex(), {cellX, cellY});
    else
      FDocument.ClearCell(cellX, cellY);
    return;
  }
  const bool rectangle = Modifiers & Qt::ShiftModifier;
  // Handled before the selection is looked up, so the right button works with no piece selected.
  if (Button == Qt::RightButton) {
    FPainter.Press(MapPixel(X, Y), nullptr, rectangle);
    return;
  }
  const TMapPiece* piece = ObjectTabs->SelectedPiece();
  if (!piece) return;
  FPainter.Press(MapPixel(X, Y), piece, rectangle);
  // Only a press on the map places something there, so the notice is skipped elsewhere.
  if (onMap && piece->ClassType()->InheritsFrom(TUnit::ClassInfo()))
    MainForm().ShowStatus(tr("%1 placed at [%2, %3]. Units are not stored in map files.")
                              .arg(Q(piece->Name()))
                              .arg(cellX)
                              .arg(cellY));
}

void TMapForm::PanelMapViewMouseMove(Qt::MouseButtons, int X, int Y) {
  int cellX = 0, cellY = 0;
  if (Map().ScreenToCell(X, Y, cellX, cellY)) {
    LabCoords->setText(Q(Format("[%d, %d]", cellX, cellY)));
    // Moving within one cell redraws nothing. On a change both cells are marked: the old one to
    // lose its frame, before FHover is overwritten, and the new one to get it.
    if (FHover != TMapPoint{cellX, cellY}) {
      if (FHover) RedrawCells(QRect(FHover->X, FHover->Y, 1, 1));
      FHover = TMapPoint{cellX, cellY};
      RedrawCells(QRect(cellX, cellY, 1, 1));
    }
  } else if (FHover) {
    // The pointer left the map, so the last frame is removed; the coordinates keep showing the
    // last cell.
    RedrawCells(QRect(FHover->X, FHover->Y, 1, 1));
    FHover.reset();
  }
  // Runs outside the map too, so the painter can follow a stroke that leaves the map and returns.
  if (FPainter.Active()) FPainter.Move(MapPixel(X, Y));
}

void TMapForm::PanelMapViewMouseUp(Qt::MouseButton) { FPainter.Release(); }

bool TMapForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The panel's size decides the viewport, and with it the scroll ranges.
  if (Watched == PanelMapView && Event->type() == QEvent::Resize) UpdateScrollBars();
  // The event is only observed here and still goes on to the panel.
  return TEditorPage::eventFilter(Watched, Event);
}

void TMapForm::ConnectPanel() {
  // Input on the view is answered by its frame at once, before the buttons and scroll bars it changed
  // repaint: what the user looks at shows first.
  const auto at = [](QMouseEvent* e) { return e->position().toPoint(); };
  // The handler may queue a frame through Redraw; the DrawFrame that follows draws it now, and the
  // queued one then finds nothing left to do.
  ConnectGuarded(PanelMapView, &TOpenGLPanel::MouseDown, this, [this, at](QMouseEvent* e) {
    PanelMapViewMouseDown(e->button(), e->modifiers(), at(e).x(), at(e).y());
    DrawFrame();
  });
  ConnectGuarded(PanelMapView, &TOpenGLPanel::MouseMove, this, [this, at](QMouseEvent* e) {
    PanelMapViewMouseMove(e->buttons(), at(e).x(), at(e).y());
    DrawFrame();
  });
  ConnectGuarded(PanelMapView, &TOpenGLPanel::MouseUp, this, [this](QMouseEvent* e) { PanelMapViewMouseUp(e->button()); });
  ConnectGuarded(PanelMapView, &TOpenGLPanel::MouseWheel, this, [this](QWheelEvent* e) {
    PanelMapViewMouseWheel(e->angleDelta().y());
    DrawFrame();
  });
  ConnectGuarded(PanelMapView, &TOpenGLPanel::KeyDown, this, [this](QKeyEvent* e) {
    PanelMapViewKeyDown(e->key(), e->modifiers());
    DrawFrame();
  });
  // The panel draws only through this callback, so it has to be set before the first frame.
  PanelMapView->OnRender = [this](TOpenGLPanel*) { Guarded([this] { PanelMapViewRender(); }); };
  PanelMapView->installEventFilter(this);
}

void TMapForm::PanelMapViewKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  // The view's native window has the focus, out of reach of the widgets' shortcuts: the page's
  // actions are matched here.
  const QKeySequence pressed(QKeyCombination(Modifiers & ~Qt::KeypadModifier, Qt::Key(Key)));
  // The first enabled action that matches takes the key, and the view keys below do not see it. A
  // disabled action lets the key through.
  for (QAction* action : actions())
    if (action->isEnabled() && action->shortcuts().contains(pressed)) {
      action->trigger();
      return;
    }
  // One arrow press scrolls by one tile at the current zoom.
  const int step = Map().TileSize();
  switch (Key) {
    case Qt::Key_Left: ScrollBy(-step, 0); break;
    case Qt::Key_Right: ScrollBy(step, 0); break;
    case Qt::Key_Up: ScrollBy(0, -step); break;
    case Qt::Key_Down: ScrollBy(0, step); break;
    case Qt::Key_Plus:
    // Plus shares its key with the equals sign on many keyboards, so zooming in works without
    // Shift.
    case Qt::Key_Equal: ZoomBy(1); break;
    case Qt::Key_Minus: ZoomBy(-1); break;
    default: break;
  }
}
