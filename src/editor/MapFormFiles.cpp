// The map page's file side: new, load, save, resize, the question before unsaved edits go, the
// project's coming and going, the recovery copy, and rebuilding the drawable pictures on show.
#include <filesystem>

#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include "ErrorGuard.h"
#include "Errors.h"
#include "Format.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "InterfaceFonts.h"
#include "MainFormUnit.h"
#include "MapFormUnit.h"
#include "ObjectTabsFrameUnit.h"
#include "OpenGLPanel.h"

namespace {
constexpr char SMapFilter[] = "Game Maps (*.gamemap)";
constexpr char SOpenMapFilter[] = "Game Maps (*.gamemap);;All files (*)";

std::string UnknownNamesText(const TMapUnknownNames& Unknown) {
  std::string text = "The project's catalogs lack some pieces of this map; their cells were left empty:";
  for (const auto& [what, names] : {std::pair{"Tiles", &Unknown.Tiles}, std::pair{"Objects", &Unknown.Objects}})
    for (const auto& [name, cells] : *names)
      text += Format("\n%s: %s (%d %s)", what, name, cells, std::string(cells == 1 ? "cell" : "cells"));
  return text;
}
}  // namespace

void TMapForm::Button1Click() {
  if (!ConfirmDiscardMap()) return;
  FDocument.NewMap(SpinX->value(), SpinY->value());
}

void TMapForm::Button2Click() {
  if (!ConfirmDiscardMap()) return;
  const std::optional<std::string> file =
      FDialogs->OpenFileName("Load Map", GameHost().Project->ProjectDir(), SOpenMapFilter);
  if (file) LoadMapFile(QString::fromStdString(*file));
}

bool TMapForm::OpenMapFile(const QString& AFileName) { return ConfirmDiscardMap() && LoadMapFile(AFileName); }

bool TMapForm::LoadMapFile(const QString& AFileName) {
  TMapUnknownNames unknown;
  try {
    FDocument.Load(AFileName.toStdString(), &unknown);
  } catch (const std::exception& error) {
    // The engine reads into a fresh map: the page keeps the one it had.
    FDialogs->ShowError(error.what());
    return false;
  }
  FRecovery->Discard();
  if (!unknown.Empty()) FDialogs->ShowMessage(UnknownNamesText(unknown));
  MainForm().ShowStatus(tr("Map %1 loaded.").arg(AFileName));
  return true;
}

bool TMapForm::SaveTo(const std::string& FileName) {
  try {
    FDocument.SaveAs(FileName);
  } catch (const std::exception& error) {
    FDialogs->ShowError(error.what());
    return false;
  }
  MainForm().ShowStatus(tr("Map saved as %1.").arg(QString::fromStdString(FDocument.FileName())));
  return true;
}

void TMapForm::Button3Click() {
  if (FDocument.FileName().empty())
    Button4Click();
  else
    SaveTo(FDocument.FileName());
}

void TMapForm::Button4Click() {
  const std::optional<TSaveChoice> choice = FDialogs->SaveFileName("Save Map As", GameHost().Project->ProjectDir(),
                                                                   SMapFilter, FDocument.FileName(), SMapFilter);
  if (choice) SaveTo(choice->FileName);
}

void TMapForm::Button5Click() { FDocument.Resize(SpinX->value(), SpinY->value()); }

bool TMapForm::ConfirmDiscardMap() {
  if (!FDocument.Modified()) return true;
  switch (FDialogs->AskDiscard(Format("The map \"%s\" has unsaved changes. Save them first?", FDocument.Name()))) {
    case TDiscardAnswer::daSave:
      Button3Click();
      return !FDocument.Modified();
    case TDiscardAnswer::daDiscard:
      FRecovery->Discard();
      return true;
    default:
      return false;
  }
}

QString TMapForm::UnsavedWork() const {
  if (!FDocument.Modified()) return QString();
  return tr("the map \"%1\"").arg(QString::fromStdString(FDocument.Name()));
}

void TMapForm::ReleaseProject() {
  // The catalogs are about to go: the map's tiles and objects with them. The user agreed already.
  FPainter.Release();
  FRecovery->Discard();
  FDocument.Reset();
  UpdateMapControls();
}

void TMapForm::ProjectOpened() {
  FDocument.Reset();
  UpdateMapControls();
  OfferRecovery();
}

void TMapForm::WriteRecoveryCopy() {
  if (!FDocument.Modified()) return;
  if (FDocument.Revision() == FRecoveryRevision && std::filesystem::exists(FRecovery->CopyFile())) return;
  FRecovery->Write(FDocument.Map(), FDocument.Name(), FDocument.FileName(), GameHost().Project->Name());
  FRecoveryRevision = FDocument.Revision();
}

void TMapForm::OfferRecovery() {
  for (const TRecoveredMap& orphan : FRecovery->Orphans()) {
    if (orphan.Project != GameHost().Project->Name()) continue;
    const std::string where = orphan.FileName.empty() ? "a new map" : orphan.FileName;
    if (FDialogs->Confirm(Format("The editor ended without saving the map \"%s\" (%s) of this project. A copy "
                                 "from %s was kept. Restore it?",
                                 orphan.MapName, where, orphan.SavedAt))) {
      try {
        FDocument.Restore(orphan.CopyFile, orphan.FileName);
      } catch (const std::exception& error) {
        FDialogs->ShowError(error.what());
        continue;  // the copy stays for another try
      }
      FRecovery->Remove(orphan);
      WriteRecoveryCopy();
      // Once the project has finished opening: the restored map is shown, and the status says so.
      QTimer::singleShot(0, this, [this, name = QString::fromStdString(orphan.MapName)] {
        MainForm().SelectTab(SMapTab);
        MainForm().ShowStatus(tr("Map \"%1\" restored; it is not saved yet.").arg(name));
      });
      return;
    }
    FRecovery->Remove(orphan);
  }
}

// --- keeping the drawing alive ---

void TMapForm::showEvent(QShowEvent* Event) {
  TEditorPage::showEvent(Event);
  try {
    PanelMapView->CreateContext();
  } catch (const std::exception& error) {
    // Reported once by the panel; the page stays usable and draws nothing.
    FDialogs->ShowError(error.what());
  }
  // Keys (arrows, Ctrl+S, Ctrl+Z) work at once, before the first click on the map.
  PanelMapView->setFocus();
  Guarded([this] {
    ObjectTabs->TabBarTabSelected(ObjectTabs->TabBar->currentIndex());
    LoadTextures();
    UpdateMapControls();
  });
}

void TMapForm::LoadTextures() {
  GameHost().ImageManager->Clear();
  GameHost().InterfaceFonts->Clear();
  // A missing font is reported, but the pieces still get their pictures back: nothing may keep one
  // the manager has just freed.
  std::string problem;
  try {
    LoadInterfaceFont("Interface\\Segoe16.phfnt", TKitColor{0.0f, 0.0f, 0.0f, 1.0f});
  } catch (const std::exception& error) {
    problem = error.what();
  }
  const auto relink = [](TMapPiece& Piece) {
    if (TPieceImage* image = Piece.Image())
      image->SetKitImage(GameHost().ImageManager->GetImage(image->Name())->KitImage());
  };
  TGameProject& project = *GameHost().Project;
  for (TMapPieceList* catalog : std::initializer_list<TMapPieceList*>{&project.Tiles(), &project.Objects(),
                                                                     &project.Minions(), &project.Heroes()})
    for (TMapPiece* piece : *catalog) relink(*piece);
  // The page's own units hold pictures of the same manager: relinked too, or they would keep freed ones.
  FDocument.ForEachUnit([&](TUnit& Unit) { relink(Unit); });
  if (!problem.empty()) throw Exception(problem);
  Map().LoadImages();
}
