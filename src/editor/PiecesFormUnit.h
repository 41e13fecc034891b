#pragma once
// The pieces page (tab "Tiles/Objects/Units"): a piece browser on the left chooses the class and the
// piece; the right side shows it and, in edit mode, changes its name, category, ancestor, picture and
// script. "Save Changes" writes the edit into the catalog piece in memory; the project page saves files.
#include <memory>
#include <string>

#include "EditorPage.h"
#include "GameBase.h"
#include "Images.h"
#include "PageDialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataMod;
class TObjectTabs;
class TScriptEditor;

class TPiecesForm : public TEditorPage {
  Q_OBJECT
public:
  // Dialogs: the questions the page asks (the real dialogs unless a test answers them).
  explicit TPiecesForm(TMainForm& AMainForm, std::unique_ptr<TPageDialogs> ADialogs = nullptr);
  ~TPiecesForm() override;

  bool Idle(float ElapsedSeconds) override;
  void ReleaseProject() override;
  void ProjectOpened() override;
  QString UnsavedWork() const override;

  // Handlers, as the buttons run them.
  void BtnNewPieceClick();
  void BtnEditClick();
  void BtnSaveClick();
  void BtnCancelClick();
  void BtnDeleteClick();
  void BtnPieceImageClick();
  void BtnSelectAncClick();
  void BtnPieceAncestorClick() { BeginSelectAncestor(); }
  void BtnCancelAncClick() { EndSelectAncestor(); }
  void BtnBaseAncestorClick() { SetDefaultAncestor(); }
  // Esc: leaves ancestor selection, else cancels the edit.
  void CancelAction();

  void ShowPiece(TMapPiece* APiece);
  void SetDefaultAncestor();
  void BeginSelectAncestor();
  void EndSelectAncestor();

  bool Editing() const { return FEditing; }
  bool SelectingAncestor() const { return FSelectingAncestor; }
  int NewCount() const { return FNewCount; }
  TMapPiece* EditPiece() const { return FEditPiece; }
  TMapPiece* OriginalPiece() const { return FOriginalPiece; }
  // The ancestor and the picture's stored name the edit will save.
  const std::string& EditAncestor() const { return FEditAncestor; }
  const std::string& EditImageName() const { return FEditImageName; }

  void SetDialogs(std::unique_ptr<TPageDialogs> ADialogs) { FDialogs = std::move(ADialogs); }

  // Controls, named as on the form.
  QLabel* LabCurPieceType = nullptr;
  QPushButton* BtnNewPiece = nullptr;
  QComboBox* ComboInitCat = nullptr;
  TObjectTabs* ObjectTabs = nullptr;
  QWidget* PanelSelect = nullptr;
  QLabel* LabAncCurrent = nullptr;
  QPushButton* BtnSelectAnc = nullptr;
  QPushButton* BtnCancelAnc = nullptr;
  QWidget* PanelNewPiece = nullptr;
  QWidget* PanelPieceEdit = nullptr;
  QLineEdit* EditPieceName = nullptr;
  QLabel* LabPieceClass = nullptr;
  QComboBox* ComboPieceCat = nullptr;
  QLabel* LabPieceAncestor = nullptr;
  QPushButton* BtnPieceAncestor = nullptr;
  QPushButton* BtnBaseAncestor = nullptr;
  QLabel* PieceImage = nullptr;
  QPushButton* BtnPieceImage = nullptr;
  QLabel* LabImagePath = nullptr;
  TScriptEditor* ScriptEditor = nullptr;
  QPushButton* BtnEdit = nullptr;
  QPushButton* BtnSave = nullptr;
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnDelete = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  QWidget* MakeTopRow();
  QWidget* MakeLeftColumn();
  QWidget* MakeEditSide();
  void ConnectHandlers();
  void ObjectTabsTabBarTabSelected();
  void ObjectTabsListViewSelectItem();
  void ObjectTabsListViewClick();
  void SetAncestor(const std::string& AName);
  void ShowImage(const std::string& AName, const TMultiImage& APixels);
  void ShowImageName(const std::string& AStoredName);
  // A picture outside the project folder: offer to copy it into the class folder. The file to use.
  std::string PlaceChosenPicture(const std::string& AFileName);
  void SetSelectingAncestor(bool AValue);
  void UpdateControlStates();
  // "Try Compile" needs a script: the edited one or the selected piece's.
  bool CanTryCompile() const;
  void EndEdit();
  // The piece is renamed: offer to keep the pieces that inherit from it inheriting.
  void RenameHeirs(const std::string& ANewName);
  void ShowMessage(const QString& AText) { FDialogs->ShowMessage(AText.toStdString()); }
  bool Ask(const QString& AText) { return FDialogs->Confirm(AText.toStdString()); }

  TDataMod& FDataMod;
  std::unique_ptr<TPageDialogs> FDialogs;
  TMapPiece* FOriginalPiece = nullptr;
  TMapPiece* FEditPiece = nullptr;
  std::unique_ptr<TMapPiece> FNewPiece;  // FEditPiece while a new piece is in no catalog yet
  int FNewCount = 0;
  bool FEditing = false;
  bool FSelectingAncestor = false;
  TMultiImage FImageBuffer;
  bool FImageChanged = false;
  // The edit's values; the labels only show them.
  std::string FEditAncestor;
  std::string FEditImageName;
};
