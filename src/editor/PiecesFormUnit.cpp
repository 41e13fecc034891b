// The pieces page: browsing, editing, new pieces, ancestors, pictures and deleting.
#include "PiecesFormUnit.h"

#include <algorithm>
#include <filesystem>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "DataUnit.h"
#include "ErrorGuard.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "MainFormUnit.h"
#include "ObjectTabsFrameUnit.h"
#include "PieceEditRules.h"
#include "ScriptEditorFrameUnit.h"

namespace {

// Builds the pieces page and runs one edit at a time on a piece of the open project. During an
// edit the values live in the widgets, FEditAncestor, FEditImageName and FImageBuffer; an existing
// piece gets them only in BtnSaveClick, so cancelling just shows the piece again. FEditing and
// FSelectingAncestor say which mode the page is in, and a null FOriginalPiece during an edit means
// a new piece. Handlers test these flags themselves, while UpdateControlStates derives from them
// what is enabled.
const char* const SNoSelection = "No Selection";
constexpr int BrowserWidth = 257;

QLabel* BoldLabel(QWidget* AParent) {
  auto* label = new QLabel(AParent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QString Quoted(const std::string& AText) { return "\"" + QString::fromStdString(AText) + "\""; }

}  // namespace

// Without ADialogs the page makes its own widget dialogs. The three Make calls create the widgets
// that everything after them uses, so they come before the width calculation, ConnectHandlers and
// the first display.
TPiecesForm::TPiecesForm(TMainForm& AMainForm, std::unique_ptr<TPageDialogs> ADialogs)
    : TEditorPage(AMainForm, SPiecesTab, QSize(961, 615)),
      FDataMod(AMainForm.DataMod()),
      FDialogs(ADialogs ? std::move(ADialogs) : std::make_unique<TWidgetDialogs>(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(MakeTopRow());
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(MakeLeftColumn());
  splitter->addWidget(MakeEditSide());
  splitter->setStretchFactor(1, 1);
  // The designed width, or wider when this system's font needs it for the four tabs.
  const int browserWidth = std::max(BrowserWidth, ObjectTabs->TabBar->sizeHint().width() + 8);
  // With a tab bar hint of 280 the browser gets 288 and the edit side 961 - 288 = 673; a hint of
  // up to 249 leaves the designed 257.
  splitter->setSizes({browserWidth, 961 - browserWidth});
  layout->addWidget(splitter, 1);

  ConnectHandlers();

  // Created: the browser's first tab, nothing shown.
  ObjectTabsTabBarTabSelected();
  UpdateControlStates();
}

TPiecesForm::~TPiecesForm() = default;

QWidget* TPiecesForm::MakeTopRow() {
  PanelNewPiece = new QWidget(this);
  auto* row = new QHBoxLayout(PanelNewPiece);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(tr("Current Class:"), PanelNewPiece));
  LabCurPieceType = BoldLabel(PanelNewPiece);
  LabCurPieceType->setMinimumWidth(90);
  row->addWidget(LabCurPieceType);
  BtnNewPiece = new QPushButton(tr("Define New Piece"), PanelNewPiece);
  row->addWidget(BtnNewPiece);
  row->addSpacing(16);
  row->addWidget(new QLabel(tr("Initial Category:"), PanelNewPiece));
  ComboInitCat = new QComboBox(PanelNewPiece);
  ComboInitCat->setObjectName("ComboInitCat");
  ComboInitCat->setEditable(true);
  // Typed text stays in the edit field and is not added to the entries, which FillCategories
  // supplies.
  ComboInitCat->setInsertPolicy(QComboBox::NoInsert);
  ComboInitCat->setMaxVisibleItems(32);
  ComboInitCat->setMinimumWidth(160);
  ComboInitCat->lineEdit()->setPlaceholderText("*");
  ComboInitCat->setEditText("*");
  row->addWidget(ComboInitCat);
  row->addStretch();
  return PanelNewPiece;
}

QWidget* TPiecesForm::MakeLeftColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  ObjectTabs = new TObjectTabs(FDataMod, column);
  layout->addWidget(ObjectTabs, 1);

  // This panel sits in the left column, outside PanelPieceEdit and PanelNewPiece, because those
  // two are disabled while an ancestor is being chosen and would disable its buttons too.
  PanelSelect = new QWidget(column);
  auto* select = new QGridLayout(PanelSelect);
  select->setContentsMargins(0, 0, 0, 0);
  select->addWidget(new QLabel(tr("Ancestor:"), PanelSelect), 0, 0);
  LabAncCurrent = BoldLabel(PanelSelect);
  select->addWidget(LabAncCurrent, 0, 1, 1, 2);
  BtnSelectAnc = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("Select Ancestor"), PanelSelect);
  BtnCancelAnc = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), PanelSelect);
  select->addWidget(BtnSelectAnc, 1, 0, 1, 2);
  select->addWidget(BtnCancelAnc, 1, 2);
  PanelSelect->hide();
  layout->addWidget(PanelSelect);
  return column;
}

QWidget* TPiecesForm::MakeEditSide() {
  PanelPieceEdit = new QWidget(this);
  auto* side = new QVBoxLayout(PanelPieceEdit);
  side->setContentsMargins(4, 0, 0, 0);

  auto* top = new QHBoxLayout;
  auto* fields = new QGridLayout;
  EditPieceName = new QLineEdit(PanelPieceEdit);
  EditPieceName->setObjectName("EditPieceName");
  LabPieceClass = BoldLabel(PanelPieceEdit);
  ComboPieceCat = new QComboBox(PanelPieceEdit);
  ComboPieceCat->setObjectName("ComboPieceCat");
  ComboPieceCat->setEditable(true);
  ComboPieceCat->setInsertPolicy(QComboBox::NoInsert);
  LabPieceAncestor = BoldLabel(PanelPieceEdit);
  BtnPieceAncestor = new QPushButton(tr("Select Ancestor"), PanelPieceEdit);
  BtnBaseAncestor = new QPushButton(tr("Base"), PanelPieceEdit);
  fields->addWidget(new QLabel(tr("Name:"), PanelPieceEdit), 0, 0);
  fields->addWidget(EditPieceName, 0, 1, 1, 3);
  fields->addWidget(new QLabel(tr("Class:"), PanelPieceEdit), 1, 0);
  fields->addWidget(LabPieceClass, 1, 1, 1, 3);
  fields->addWidget(new QLabel(tr("Category:"), PanelPieceEdit), 2, 0);
  fields->addWidget(ComboPieceCat, 2, 1, 1, 3);
  fields->addWidget(new QLabel(tr("Ancestor:"), PanelPieceEdit), 3, 0);
  fields->addWidget(LabPieceAncestor, 3, 1);
  fields->addWidget(BtnPieceAncestor, 3, 2);
  fields->addWidget(BtnBaseAncestor, 3, 3);
  fields->setColumnStretch(1, 1);
  fields->setRowStretch(4, 1);
  top->addLayout(fields, 1);

  auto* picture = new QGridLayout;
  PieceImage = new QLabel(PanelPieceEdit);
  PieceImage->setObjectName("PieceImage");
  // 224 x 128 is 7 x 32 by 4 x 32, the proportions of a picture strip, so a strip fills the label
  // without side margins.
  PieceImage->setFixedSize(224, 128);
  PieceImage->setAlignment(Qt::AlignCenter);
  PieceImage->setFrameShape(QFrame::StyledPanel);
  BtnPieceImage = new QPushButton(tr("Set Image"), PanelPieceEdit);
  LabImagePath = BoldLabel(PanelPieceEdit);
  LabImagePath->setWordWrap(true);
  LabImagePath->setMinimumWidth(140);
  LabImagePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  picture->addWidget(PieceImage, 0, 0, 3, 1);
  picture->addWidget(BtnPieceImage, 0, 1);
  picture->addWidget(new QLabel(tr("Relative Path:"), PanelPieceEdit), 1, 1);
  picture->addWidget(LabImagePath, 2, 1, Qt::AlignTop);
  top->addLayout(picture);
  side->addLayout(top);

  ScriptEditor = new TScriptEditor(PanelPieceEdit);
  side->addWidget(ScriptEditor, 1);

  auto* bottom = new QHBoxLayout;
  BtnEdit = new QPushButton(tr("Edit ..."), PanelPieceEdit);
  BtnSave = new QPushButton(tr("Save Changes"), PanelPieceEdit);
  BtnSave->setToolTip(tr("Ctrl+S"));
  BtnCancel = new QPushButton(tr("Cancel Changes"), PanelPieceEdit);
  BtnCancel->setToolTip(tr("Esc"));
  BtnDelete = new QPushButton(tr("Delete Piece"), PanelPieceEdit);
  for (QPushButton* button : {BtnEdit, BtnSave, BtnCancel, BtnDelete}) bottom->addWidget(button);
  bottom->addStretch();
  side->addLayout(bottom);
  return PanelPieceEdit;
}

// Ties each button and shortcut to its handler and refreshes the control states after it, so
// handlers need not do so on their early returns. A handler that throws skips this refresh; the
// next Idle catches up.
void TPiecesForm::ConnectHandlers() {
  const std::pair<QPushButton*, void (TPiecesForm::*)()> buttons[] = {
      {BtnNewPiece, &TPiecesForm::BtnNewPieceClick},       {BtnEdit, &TPiecesForm::BtnEditClick},
      {BtnSave, &TPiecesForm::BtnSaveClick},               {BtnCancel, &TPiecesForm::BtnCancelClick},
      {BtnDelete, &TPiecesForm::BtnDeleteClick},           {BtnPieceImage, &TPiecesForm::BtnPieceImageClick},
      {BtnSelectAnc, &TPiecesForm::BtnSelectAncClick},     {BtnPieceAncestor, &TPiecesForm::BtnPieceAncestorClick},
      {BtnCancelAnc, &TPiecesForm::BtnCancelAncClick},     {BtnBaseAncestor, &TPiecesForm::BtnBaseAncestorClick}};
  for (const auto& [button, handler] : buttons) {
    // Copied because a lambda cannot capture a structured binding before C++20.
    auto method = handler;
    ConnectGuarded(button, &QPushButton::clicked, this, [this, method] {
      (this->*method)();
      UpdateControlStates();
    });
  }
  ObjectTabs->OnTabSelecting = [this] { return !FSelectingAncestor; };
  ConnectGuarded(ObjectTabs, &TObjectTabs::TabSelected, this, [this](int) { ObjectTabsTabBarTabSelected(); });
  ConnectGuarded(ObjectTabs, &TObjectTabs::ListViewSelectItem, this, [this] { ObjectTabsListViewSelectItem(); });
  ConnectGuarded(ObjectTabs, &TObjectTabs::ListViewClick, this, [this] { ObjectTabsListViewClick(); });

  // Shortcuts of the page: they act while the page is the visible one.
  const std::pair<QKeySequence, void (TPiecesForm::*)()> keys[] = {
      {QKeySequence::Save, &TPiecesForm::BtnSaveClick}, {QKeySequence(Qt::Key_Escape), &TPiecesForm::CancelAction}};
  for (const auto& [key, handler] : keys) {
    auto method = handler;
    auto* shortcut = new QShortcut(key, this);
    ConnectGuarded(shortcut, &QShortcut::activated, this, [this, method] {
      (this->*method)();
      UpdateControlStates();
    });
  }
  auto* compile = new QShortcut(QKeySequence(Qt::Key_F9), this);
  // F9 bypasses the compile button, so it has to test the condition that enables the button.
  ConnectGuarded(compile, &QShortcut::activated, this, [this] {
    if (CanTryCompile()) ScriptEditor->BtnCompileClick();
  });
}

// Selects the current tab again so that the browser is brought up to date each time the page
// appears. A running edit survives this, because ObjectTabsTabBarTabSelected returns before
// touching the edit fields. The work is guarded because exceptions must not pass through Qt's
// event handling.
void TPiecesForm::showEvent(QShowEvent* AEvent) {
  TEditorPage::showEvent(AEvent);
  Guarded([this] {
    ObjectTabs->TabBarTabSelected(ObjectTabs->TabBar->currentIndex());
    ObjectTabsTabBarTabSelected();
    UpdateControlStates();
  });
}

// Runs the state update repeatedly, so UpdateControlStates has to stay cheap and free of lasting
// effects beyond the controls.
bool TPiecesForm::Idle(float) {
  UpdateControlStates();
  return true;
}

void TPiecesForm::ObjectTabsTabBarTabSelected() {
  LabCurPieceType->setText(ObjectTabs->TabCaption());
  ComboInitCat->setEditText("*");
  // An edit in progress keeps its values when the page is shown again.
  if (FEditing) return;
  SetDefaultAncestor();
  ShowPiece(nullptr);
}

// A selection shows its piece only when no edit is running; otherwise it would overwrite unsaved
// values. While an ancestor is being chosen the selection is just the candidate, which
// UpdateControlStates names in the selection panel.
void TPiecesForm::ObjectTabsListViewSelectItem() {
  if (!FEditing && !FSelectingAncestor)
    if (TMapPiece* piece = ObjectTabs->SelectedPiece()) ShowPiece(piece);
  UpdateControlStates();
}

void TPiecesForm::ObjectTabsListViewClick() {
  // While choosing an ancestor the edit panel holds the edit: a click beside the entries keeps it.
  if (!FEditing && !FSelectingAncestor && !ObjectTabs->SelectedPiece()) ShowPiece(nullptr);
  UpdateControlStates();
}

// Loads the edit fields from a piece, or fills them with the "No Selection" text for null. It
// overwrites whatever the fields held, so callers must have saved or given up an edit first. It
// does not change FEditing or FEditPiece; those belong to the handlers.
void TPiecesForm::ShowPiece(TMapPiece* APiece) {
  if (!APiece) {
    EditPieceName->setText(SNoSelection);
    LabPieceClass->setText(SNoSelection);
    ComboPieceCat->clear();
    ComboPieceCat->setEditText(SNoSelection);
    FEditAncestor.clear();
    LabPieceAncestor->setText(SNoSelection);
    ScriptEditor->SetText(SNoSelection);
    ShowImage(std::string(), TMultiImage());
    return;
  }
  EditPieceName->setText(QString::fromStdString(APiece->Name()));
  LabPieceClass->setText(QString::fromStdString(APiece->ClassName()));
  SetAncestor(APiece->Ancestor());
  ScriptEditor->SetText(APiece->Script()->Source());
  // The buffer holds the edit's pixels until BtnSaveClick hands them to the piece; a newly chosen
  // picture or ancestor replaces them here without touching the piece.
  FImageBuffer = APiece->Image()->Image();
  ShowImage(APiece->Image()->Name(), FImageBuffer);
  ObjectTabs->FillCategories(ComboPieceCat, APiece, std::string());
  // The fields now match the piece, so a later save rebuilds thumbnails only if the picture is
  // replaced after this point.
  FImageChanged = false;
}

// The name decides first: with an empty name neither picture nor path is shown, even if there are
// pixels. A name without pixels shows its path beside a blank picture. Only the first image is
// drawn, scaled without smoothing.
void TPiecesForm::ShowImage(const std::string& AName, const TMultiImage& APixels) {
  QPixmap pixmap;
  if (!AName.empty() && !APixels.Empty())
    pixmap = QPixmap::fromImage(APixels.Images(0).QtImage())
                 .scaled(PieceImage->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
  PieceImage->setPixmap(pixmap);
  if (AName.empty()) {
    FEditImageName.clear();
    LabImagePath->setText(SNoSelection);
    return;
  }
  ShowImageName(AName);
}

// Sets both the name to be saved and the label. The zero-width space that lets the label wrap goes
// into the label alone; FEditImageName stays free of it, so the saved path is not altered.
void TPiecesForm::ShowImageName(const std::string& AStoredName) {
  // A chosen file is stored relative to the project folder; a stored name already is.
  const bool chosenFile = std::filesystem::path(NativePath(AStoredName)).is_absolute();
  // An absolute path is made relative to the project, while a stored name such as "Tiles\Rock.png"
  // passes unchanged.
  FEditImageName = chosenFile ? GameHost().Project->MakeRelativePath(AStoredName) : AStoredName;
  // A long path may wrap after each folder.
  LabImagePath->setText(QString::fromStdString(FEditImageName).replace("\\", QString("\\") + QChar(0x200B)));
}

void TPiecesForm::SetAncestor(const std::string& AName) {
  FEditAncestor = AName;
  LabPieceAncestor->setText(QString::fromStdString(AName));
}

void TPiecesForm::SetDefaultAncestor() { SetAncestor(DefaultAncestorName(ObjectTabs->PieceClass())); }

void TPiecesForm::BeginSelectAncestor() { SetSelectingAncestor(true); }

void TPiecesForm::EndSelectAncestor() { SetSelectingAncestor(false); }

// The flag is set first because UpdateControlStates reads it: an edit normally disables the
// browser, and only this flag opens it again for the choice. BeginSelectAncestor and
// EndSelectAncestor both come through here, which keeps flag and panels in agreement.
void TPiecesForm::SetSelectingAncestor(bool AValue) {
  // While choosing, only the browser and the selection panel take input.
  FSelectingAncestor = AValue;
  PanelPieceEdit->setEnabled(!AValue);
  PanelNewPiece->setEnabled(!AValue);
  PanelSelect->setVisible(AValue);
  UpdateControlStates();
}

// Starts an edit on a piece that is in no catalog yet; FNewPiece owns it until BtnSaveClick hands
// it over or EndEdit frees it. An edit already running is dropped only after the user agrees.
void TPiecesForm::BtnNewPieceClick() {
  if (FSelectingAncestor) return;
  if (FEditing) {
    const QString work = UnsavedWork();
    // UnsavedWork gives a phrase in lower case; raising its first letter makes it open the
    // sentence, as in "The new piece "Map Tile 0" is not saved."
    if (!Ask(tr("%1 is not saved.\n\nDiscard it and define a new piece?").arg(work.left(1).toUpper() + work.mid(1))))
      return;
    EndEdit();
  }
  const TMapPieceClass pieceClass = ObjectTabs->PieceClass();
  FOriginalPiece = nullptr;
  FImageChanged = true;
  SetDefaultAncestor();
  const std::string name = NewPieceName(ObjectTabs->TabCaption().toStdString(), pieceClass, FNewCount);
  FNewPiece = pieceClass->Create(name);
  FEditPiece = FNewPiece.get();
  // An empty initial category shows "*" and means it.
  const QString category = ComboInitCat->currentText().trimmed();
  FEditPiece->SetCategory(category.isEmpty() ? "*" : category.toStdString());
  // Ancestor, category and script must be in the piece before ShowPiece, which reads the ancestor
  // and script back into the edit fields and would otherwise replace the defaults there.
  FEditPiece->SetAncestor(FEditAncestor);
  FEditPiece->Script()->SetSource(NewPieceScript(pieceClass));
  ShowPiece(FEditPiece);
  // One count serves every class and goes up even if the piece is later discarded: with the count
  // at 0, a tile is "Map Tile 0" and a hero defined next is "Hero 1".
  ++FNewCount;
  FEditing = true;
  EditPieceName->setFocus();
  EditPieceName->selectAll();
  MainForm().ShowStatus(tr("Defining the new piece %1").arg(Quoted(name)));
}

// Both pointers name the same listed piece; no working copy is made. FEditPiece is the target of
// the save, FOriginalPiece marks the piece as already listed.
void TPiecesForm::BtnEditClick() {
  if (FEditing || FSelectingAncestor) return;
  TMapPiece* piece = ObjectTabs->SelectedPiece();
  if (!piece) return;
  FEditPiece = piece;
  FOriginalPiece = piece;
  ShowPiece(piece);
  FEditing = true;
  MainForm().ShowStatus(tr("Editing the piece %1").arg(Quoted(piece->Name())));
}

// Both checks come before the first change, so a refusal leaves the catalog untouched and the edit
// open for correction. After them the piece is listed or renamed, then filled from the edit
// fields, and the browser is refreshed last.
void TPiecesForm::BtnSaveClick() {
  if (!FEditing || FSelectingAncestor || !FEditPiece) return;
  TMapPieceList& list = *GameHost().Project->GetPieceList(FEditPiece->ClassType());
  const std::string name = EditPieceName->text().toStdString();
  // The piece's own entry is passed as the exception, so keeping its name or changing only its
  // letter case is no conflict.
  if (NameConflict(list, name, FOriginalPiece)) {
    ShowMessage(tr("Piece of this name is already in the list! ") + QString::fromStdString(name));
    return;
  }
  // Tested again here although BtnSelectAncClick tests a chosen candidate, because the name can be
  // retyped afterwards. If B inherits from A, giving a piece with ancestor B the name A would
  // close "A -> B -> A".
  const std::string cycle = AncestorCycle(*GameHost().Project, name, FEditAncestor);
  if (!cycle.empty()) {
    ShowMessage(tr("Cannot inherit from a piece that inherits from this one: %1").arg(QString::fromStdString(cycle)));
    return;
  }
  if (!FOriginalPiece) {
    FEditPiece->SetName(name);
    list.AddObject(FEditPiece);
    FNewPiece.release();  // the catalog owns it now
  } else if (FEditPiece->Name() != name) {
    // Heirs are found by the old name, so this must run before SetName. The piece then leaves the
    // list under its old name and is added again under the new one.
    RenameHeirs(name);
    list.Extract(FEditPiece);
    FEditPiece->SetName(name);
    list.AddObject(FEditPiece);
  }
  // With the flag down, a selection change may load a piece into the fields again. The values are
  // therefore read from the fields below before RefreshList can cause one.
  FEditing = false;
  FEditPiece->SetCategory(ComboPieceCat->currentText().toStdString());
  FEditPiece->SetAncestor(FEditAncestor);
  FEditPiece->Image()->SetName(FEditImageName);
  FEditPiece->Image()->AssignImage(FImageBuffer);
  FEditPiece->Script()->SetSource(ScriptEditor->Text());
  if (FImageChanged) ObjectTabs->BuildThumbnails(*FEditPiece);
  ObjectTabs->RefreshCategories(FEditPiece);
  ObjectTabs->RefreshList(FEditPiece);
  // The selection can be null after the refresh; the fields then show "No Selection" although the
  // piece was saved.
  ShowPiece(ObjectTabs->SelectedPiece());
  ObjectTabs->FillCategories(ComboInitCat, nullptr, ComboInitCat->currentText().toStdString());
  MainForm().SetModified(true);
  MainForm().ShowStatus(tr("Saved the piece %1").arg(Quoted(name)));
}

// Declining does not stop the rename: the heirs keep the old name as their ancestor, and
// BtnSaveClick goes on. Only the heirs' ancestor names change here; the edited piece is renamed by
// the caller.
void TPiecesForm::RenameHeirs(const std::string& ANewName) {
  // A change of letter case only still finds the piece: ancestors are looked up ignoring case.
  if (AsciiSameText(FEditPiece->Name(), ANewName)) return;
  const std::vector<TMapPiece*> heirs = PiecesNamingAncestor(*GameHost().Project, *FEditPiece);
  if (heirs.empty()) return;
  if (!Ask(tr("These pieces name %1 as their ancestor: %2.\n\nLet them inherit from %3 under its new name?")
               .arg(Quoted(FEditPiece->Name()), QString::fromStdString(PieceNames(heirs)), Quoted(ANewName))))
    return;
  for (TMapPiece* heir : heirs) heir->SetAncestor(ANewName);
}

// Frees an unsaved new piece, so FEditPiece, which may point to it, is cleared as well. For a
// listed piece FNewPiece is empty and nothing is freed. FOriginalPiece is left as it is, so
// ReleaseProject clears it separately.
void TPiecesForm::EndEdit() {
  FNewPiece.reset();
  FEditPiece = nullptr;
  FEditing = false;
}

// Discards without asking. A listed piece was never changed by the edit, so showing it again
// restores every field; after a new piece there is nothing to return to and the fields go blank.
void TPiecesForm::BtnCancelClick() {
  if (FSelectingAncestor) EndSelectAncestor();
  if (!FEditing) return;
  TMapPiece* original = FOriginalPiece;
  EndEdit();
  ShowPiece(original);
  MainForm().ShowStatus(original ? tr("Discarded the changes to %1").arg(Quoted(original->Name()))
                                 : tr("Discarded the new piece"));
}

// Esc goes back one step at a time: the first press leaves the ancestor choice and keeps the edit,
// the next one discards the edit.
void TPiecesForm::CancelAction() {
  if (FSelectingAncestor) EndSelectAncestor();
  else BtnCancelClick();
}

void TPiecesForm::BtnDeleteClick() {
  if (FEditing || FSelectingAncestor) return;
  TMapPiece* piece = ObjectTabs->SelectedPiece();
  if (!piece) return;
  // Copied because the closing status message is written after the piece has left its catalog.
  const std::string name = piece->Name();
  QString question = tr("Delete the piece %1?").arg(Quoted(name));
  const std::vector<TMapPiece*> heirs = PiecesNamingAncestor(*GameHost().Project, *piece);
  if (!heirs.empty())
    question += tr("\n\nThese pieces name it as their ancestor and will no longer inherit from it: %1.")
                    .arg(QString::fromStdString(PieceNames(heirs)));
  if (!Ask(question)) return;
  // FEditPiece can still point to the piece after an earlier save, since saving ends the edit
  // without clearing it. Both pointers are dropped, and the main form is told, before the catalog
  // removes the piece.
  if (FEditPiece == piece) FEditPiece = nullptr;
  if (FOriginalPiece == piece) FOriginalPiece = nullptr;
  MainForm().PieceDeleting(*piece);
  GameHost().Project->GetPieceList(piece->ClassType())->Remove(piece);
  ObjectTabs->RefreshList(nullptr);
  ShowPiece(nullptr);
  MainForm().SetModified(true);
  MainForm().ShowStatus(tr("Deleted the piece %1").arg(Quoted(name)));
}

// The page changes only after reading, converting and placing the file have all succeeded. If
// copying into the project throws, the edit still has its former pixels, name and changed mark.
void TPiecesForm::BtnPieceImageClick() {
  if (!FEditing) return;
  const std::optional<std::string> chosen = FDialogs->OpenFileName(
      tr("Set Image").toStdString(), GameHost().Project->ProjectDir(), GetImageFileFormatsFilter(true));
  if (!chosen || chosen->empty()) return;
  // Read first: a picture that cannot be read changes nothing.
  TMultiImage pixels;
  if (!pixels.LoadFromFile(*chosen)) {
    FDialogs->ShowError(tr("Cannot read the picture %1: no picture format recognises it.").arg(Quoted(*chosen)).toStdString());
    return;
  }
  pixels.ConvertImages(ifA8R8G8B8);
  const std::string file = PlaceChosenPicture(*chosen);
  FImageBuffer = pixels;
  FImageChanged = true;
  ShowImage(file, FImageBuffer);
}

// Returns the path the piece will refer to: the chosen file itself when it is inside the project
// or the user declines the copy, otherwise the copy's full path. ShowImageName later makes it
// relative.
std::string TPiecesForm::PlaceChosenPicture(const std::string& AFileName) {
  if (IsInsideProjectFolder(*GameHost().Project, AFileName)) return AFileName;
  const std::string folder = PieceClassFolder(FEditPiece->ClassType());
  if (!Ask(tr("The picture %1 lies outside the project folder.\n\nCopy it into the project's %2 folder, so "
              "the project stays complete wherever it is copied?")
               .arg(Quoted(AFileName), Quoted(folder))))
    return AFileName;
  const std::string copy = CopyPictureIntoProject(*GameHost().Project, FEditPiece->ClassType(), AFileName);
  MainForm().ShowStatus(tr("Copied the picture to %1").arg(Quoted(copy)));
  return copy;
}

void TPiecesForm::BtnSelectAncClick() {
  // The choice ends first, so a refusal or a missing selection also returns the user to the edit
  // with its panels enabled.
  EndSelectAncestor();
  TMapPiece* candidate = ObjectTabs->SelectedPiece();
  if (!candidate || !FEditPiece) return;
  const std::string refusal =
      AncestorRefusal(*GameHost().Project, *candidate, *FEditPiece, EditPieceName->text().toStdString());
  if (!refusal.empty()) {
    ShowMessage(QString::fromStdString(refusal));
    return;
  }
  SetAncestor(candidate->Name());
  // Accepting an ancestor also takes over its category and picture, replacing what the edit held;
  // name and script stay.
  ComboPieceCat->setEditText(QString::fromStdString(candidate->Category()));
  FImageChanged = true;
  FImageBuffer = candidate->Image()->Image();
  ShowImage(candidate->Image()->Name(), FImageBuffer);
}

// Derives every state afresh from the two mode flags and the selection, so calling it once too
// often does no harm. The browser is disabled during an edit to keep the selection in place,
// except while an ancestor is being chosen from it.
void TPiecesForm::UpdateControlStates() {
  TMapPiece* selected = ObjectTabs->SelectedPiece();
  BtnEdit->setEnabled(!FEditing && selected);
  BtnSave->setEnabled(FEditing);
  BtnCancel->setEnabled(FEditing);
  BtnDelete->setEnabled(!FEditing && selected);
  BtnBaseAncestor->setEnabled(FEditing);
  BtnPieceAncestor->setEnabled(FEditing);
  BtnPieceImage->setEnabled(FEditing);
  EditPieceName->setReadOnly(!FEditing);
  ComboPieceCat->setEnabled(FEditing);
  ScriptEditor->BtnCompile->setEnabled(CanTryCompile());
  ScriptEditor->SetReadOnly(!FEditing);
  ObjectTabs->setEnabled(!FEditing || FSelectingAncestor);
  if (FSelectingAncestor) {
    BtnSelectAnc->setEnabled(selected);
    LabAncCurrent->setText(selected ? QString::fromStdString(selected->Name()) : tr("None"));
  }
}

bool TPiecesForm::CanTryCompile() const { return !FSelectingAncestor && (FEditing || ObjectTabs->SelectedPiece()); }

// Has to run while the project's pieces still exist, since it lets go of the page's pointers to
// them. The ancestor choice ends first so that the panels are enabled again. Unsaved work is
// dropped without a question; UnsavedWork tells beforehand what would be lost.
void TPiecesForm::ReleaseProject() {
  if (FSelectingAncestor) EndSelectAncestor();
  EndEdit();
  FOriginalPiece = nullptr;
  ObjectTabs->ClearList();
  ShowPiece(nullptr);
  UpdateControlStates();
}

void TPiecesForm::ProjectOpened() {
  ObjectTabs->TabBarTabSelected(ObjectTabs->TabBar->currentIndex());
  ObjectTabsTabBarTabSelected();
  UpdateControlStates();
}

// Empty means nothing would be lost. A new piece is named as it was created, so a name typed since
// then does not appear.
QString TPiecesForm::UnsavedWork() const {
  if (!FEditing || !FEditPiece) return QString();
  return FOriginalPiece ? tr("the changes to the piece %1").arg(Quoted(FOriginalPiece->Name()))
                        : tr("the new piece %1").arg(Quoted(FEditPiece->Name()));
}

