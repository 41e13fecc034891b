#include "GameBase.h"

#include <algorithm>
#include <vector>

#include "Configs.h"
#include "Errors.h"
#include "Format.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameScripts.h"

bool TMapPieceClassRec::InheritsFrom(const TMapPieceClassRec* AClass) const {
  for (const TMapPieceClassRec* c = this; c; c = c->Parent) {
    if (c == AClass) return true;
  }
  return false;
}

// --- TMapPiece ---

TMapPieceClass TMapPiece::ClassInfo() {
  static const TMapPieceClassRec Rec{"TMapPiece", nullptr, &CreateMapPiece<TMapPiece>};
  return &Rec;
}

TMapPiece::TMapPiece(const std::string& AName) : TMapPiece(ClassInfo(), AName) {}

TMapPiece::TMapPiece(TMapPieceClass AClass, const std::string& AName)
    : TNamedObject(AName),
      FClass(AClass),
      FCategory("*"),
      FScript(GameHost().ScriptEngine->CreateScript(ScriptName(), "")),
      FImage(std::make_unique<TPieceImage>("")) {}

TMapPiece::~TMapPiece() {
  // Maps only reference their pieces: no cell may keep pointing at a freed one.
  TGameMap::ForgetPiece(this);
}

std::string TMapPiece::ScriptName() const { return ClassName() + "_" + Name(); }

void TMapPiece::SetName(const std::string& Value) {
  TNamedObject::SetName(Value);
  FScript->SetName(ScriptName());
}

void TMapPiece::SetAncestor(const std::string& Value) { FAncestor = Value; }

TMapPiece* TMapPiece::AncestorPiece() const {
  // Looked up on demand: a stored pointer would dangle once the ancestor's catalog is reloaded.
  const TGameProject* project = GameHost().Project;
  return project ? project->FindPiece(FAncestor) : nullptr;
}

void TMapPiece::SetImage(std::unique_ptr<TPieceImage> Value) {
  if (Value) FImage = std::move(Value);
}

void TMapPiece::SaveToConfig(TConfig& Node) const {
  Node.WriteString("Name", Name());
  Node.WriteString("Category", FCategory);
  Node.WriteString("Ancestor", FAncestor);
  Node.WriteString("Image", FImage->Name());
  Node.WriteString("Script", FScript->Source());
}

void TMapPiece::LoadFromConfig(TConfig& Node) {
  SetName(Node.ReadString("Name", Name()));
  SetCategory(Node.ReadString("Category", FCategory));
  SetAncestor(Node.ReadString("Ancestor", FAncestor));
  const std::string imageName = Node.ReadString("Image", "");
  FScript->SetSource(Node.ReadString("Script", ""));

  // A picture that cannot be read costs the piece its picture, never the catalog its load.
  FImage->SetName(imageName);
  FImageError.clear();
  FImage->Image().Clear();
  FImage->SetKitImage(nullptr);
  try {
    if (!imageName.empty()) FImage->Image().LoadFromFile(GameHost().Project->FindFile(imageName));
    FImage->SetKitImage(GameHost().ImageManager->GetImage(imageName)->KitImage());
  } catch (const Exception& e) {
    FImage->Image().Clear();
    FImageError = Format("cannot read %s: %s", imageName, e.what());
  }

  OnSetUp(this);
}

void TMapPiece::Place(int32_t AX, int32_t AY) { GameHost().Map->PlacePiece(AX, AY, this); }

void TMapPiece::OnNextTurn(int32_t) {}

namespace {

// Scripts whose "OnSetUp" is running now: a script that sets up a piece from inside its own
// set-up must not re-enter itself.
std::vector<const TScript*> RunningSetUps;

struct TRunningSetUp {
  explicit TRunningSetUp(const TScript* Script) { RunningSetUps.push_back(Script); }
  ~TRunningSetUp() { RunningSetUps.pop_back(); }
  TRunningSetUp(const TRunningSetUp&) = delete;
  TRunningSetUp& operator=(const TRunningSetUp&) = delete;
};

}  // namespace

TMapPiece::TSetUpChain TMapPiece::SetUpChain() {
  // Up from this piece until a piece without a (found) ancestor, or one whose ancestor's name is
  // already in the chain. A piece naming itself is the ordinary end of a chain; a longer loop is a
  // content fault worth telling the designer about.
  TSetUpChain result;
  std::vector<TMapPiece*>& chain = result.Pieces;
  chain.push_back(this);
  for (TMapPiece* link = this;;) {
    TMapPiece* ancestor = link->AncestorPiece();
    if (!ancestor) break;
    const auto seen = std::find_if(chain.begin(), chain.end(), [&](const TMapPiece* p) {
      return AsciiSameText(p->Name(), ancestor->Name());
    });
    if (seen != chain.end()) {
      if (*seen != link) {
        for (auto p = seen; p != chain.end(); ++p) result.Cycle += (*p)->Name() + " -> ";
        result.Cycle += ancestor->Name();
      }
      break;
    }
    if (static_cast<int>(chain.size()) == MaxAncestorDepth) {
      result.TooDeep = link->Name();
      break;
    }
    chain.push_back(ancestor);
    link = ancestor;
  }
  std::reverse(chain.begin(), chain.end());
  return result;
}

std::string TMapPiece::AncestorCycleNote(const std::string& Cycle) { return "Ancestor cycle: " + Cycle; }

void TMapPiece::OnSetUp(TMapPiece* Piece) {
  const TSetUpChain chain = SetUpChain();
  std::vector<std::string> skipped;
  for (TMapPiece* link : chain.Pieces) {
    TScript* script = link->Script();
    if (std::find(RunningSetUps.begin(), RunningSetUps.end(), script) != RunningSetUps.end()) {
      skipped.push_back(link->Name());
      continue;
    }
    const TRunningSetUp running(script);
    script->CallProcedure("OnSetUp", {ScriptObject(Piece)});
  }

  // Scripts may pass nil; the notes then go to this piece.
  TScript* report = (Piece ? Piece : this)->Script();
  if (!chain.Cycle.empty()) report->AddMessage(AncestorCycleNote(chain.Cycle), false);
  if (!chain.TooDeep.empty()) {
    report->AddMessage(Format("Ancestor chain longer than %d pieces: cut after %s", MaxAncestorDepth, chain.TooDeep),
                       false);
  }
  for (const std::string& name : skipped) {
    report->AddMessage(Format("OnSetUp of %s skipped: it is already running", name), false);
  }
}

std::unique_ptr<TMapPiece> Clone(const TMapPiece& Piece) {
  TConfig record;
  Piece.SaveToConfig(record);
  std::unique_ptr<TMapPiece> copy = Piece.ClassType()->Create(Piece.Name());
  copy->LoadFromConfig(record);
  return copy;
}

// --- TMapTile, TMapObject ---

TMapPieceClass TMapTile::ClassInfo() {
  static const TMapPieceClassRec Rec{"TMapTile", TMapPiece::ClassInfo(), &CreateMapPiece<TMapTile>};
  return &Rec;
}

TMapTile::TMapTile(const std::string& AName) : TMapTile(ClassInfo(), AName) {}
TMapTile::TMapTile(TMapPieceClass AClass, const std::string& AName) : TMapPiece(AClass, AName) {}

TMapPieceClass TMapObject::ClassInfo() {
  static const TMapPieceClassRec Rec{"TMapObject", TMapPiece::ClassInfo(), &CreateMapPiece<TMapObject>};
  return &Rec;
}

TMapObject::TMapObject(const std::string& AName) : TMapObject(ClassInfo(), AName) {}
TMapObject::TMapObject(TMapPieceClass AClass, const std::string& AName) : TMapPiece(AClass, AName) {}

// --- TMapPieceEnumerator ---

bool TMapPieceEnumerator::MoveNext() {
  if (FIndex >= FList->Count() - 1) return false;
  ++FIndex;
  return true;
}

TMapPiece* TMapPieceEnumerator::GetCurrent() const { return FList->ObjectsByIndex(FIndex); }
