// The pieces page's rules, kept apart from its widgets so they can be checked directly.
#include "PieceEditRules.h"

#include <filesystem>
#include <set>

#include "Format.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "ImageStream.h"

namespace fs = std::filesystem;

namespace {

// Ties a piece class to the name of its default ancestor and to its catalog file, whose path also
// supplies the class's folder.
struct TClassNames {
  TMapPieceClass Class;
  const char* DefaultAncestor;
  const char* CatalogFile;
};

// The table is static, so the returned row stays valid. Other classes, nil included, give nullptr,
// and each caller raises its own message.
const TClassNames* NamesOf(TMapPieceClass PieceClass) {
  static const TClassNames table[] = {
      {TMapTile::ClassInfo(), "BaseTile", STilesFile},
      {TMapObject::ClassInfo(), "BaseObject", SObjectsFile},
      {TMinion::ClassInfo(), "BaseMinion", SMinionsFile},
      {THero::ClassInfo(), "BaseHero", SHeroesFile},
  };
  for (const TClassNames& names : table)
    if (names.Class == PieceClass) return &names;
  return nullptr;
}

// Folds only a to z, leaving other bytes alone, so the set in AncestorCycle can hold names
// regardless of ASCII letter case.
std::string UpperAscii(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

}  // namespace

std::string DefaultAncestorName(TMapPieceClass PieceClass) {
  const TClassNames* names = NamesOf(PieceClass);
  if (!names) throw Exception("Cannot set default map piece ancestor");
  return names->DefaultAncestor;
}

std::string NewPieceName(const std::string& TabCaption, TMapPieceClass PieceClass, int Count) {
  // "Heroes" loses "es", every other caption its final "s".
  const size_t drop = PieceClass == THero::ClassInfo() ? 2 : 1;
  // "Map Tiles" with count 12 gives "Map Tile 12", and "Heroes" with 3 gives "Hero 3". A caption
  // shorter than the ending yields an empty stem.
  const std::string stem = TabCaption.substr(0, TabCaption.size() >= drop ? TabCaption.size() - drop : 0);
  return Format("%s %d", stem, Count);
}

std::string NewPieceScript(TMapPieceClass PieceClass) {
  const std::string className = PieceClass->ClassName;
  // The parameter is named after the class without its first letter: a class named TMinion gives
  // "OnSetUp(Minion: TMinion)".
  return Format("procedure OnSetUp(%s: %s);", className.substr(1), className) + "\r\nbegin\r\n  \r\nend;\r\n\r\n";
}

// Follows ancestors by name from AncestorName and returns the path if it leads back to PieceName.
// If B descends from A, asking for A with ancestor B gives "A -> B -> A". An empty result means no
// such loop: the chain ended, named an unknown piece or ran into a loop that leaves PieceName out.
std::string AncestorCycle(const TGameProject& Project, const std::string& PieceName,
                          const std::string& AncestorName) {
  std::string chain = PieceName;
  std::set<std::string> seen;  // a cycle elsewhere in the data must not hang the walk
  std::string name = AncestorName;
  while (!name.empty()) {
    chain += " -> " + name;
    if (AsciiSameText(name, PieceName)) return chain;
    if (!seen.insert(UpperAscii(name)).second) return "";
    const TMapPiece* piece = Project.FindPiece(name);
    if (!piece) return "";
    name = piece->Ancestor();
  }
  return "";
}

std::string AncestorRefusal(const TGameProject& Project, const TMapPiece& Candidate, const TMapPiece& Edited,
                            const std::string& EditedName) {
  if (&Candidate == &Edited || Candidate.Name() == Edited.Name() || AsciiSameText(Candidate.Name(), EditedName))
    return "Cannot inherit from Self!";
  if (Candidate.ClassType() != Edited.ClassType()) return "Cannot inherit from different piece class type!";
  // Both names are tried because the edited name may differ from the one the project's pieces
  // still refer to.
  for (const std::string& name : {EditedName, Edited.Name()}) {
    const std::string cycle = AncestorCycle(Project, name, Candidate.Name());
    if (!cycle.empty()) return "Cannot inherit from a piece that inherits from this one: " + cycle;
  }
  return "";
}

// Skipping Original lets a piece keep its name or change only its letter case; with a null
// Original every piece in the list is compared.
TMapPiece* NameConflict(const TMapPieceList& List, const std::string& Name, const TMapPiece* Original) {
  for (TMapPiece* piece : List)
    if (piece != Original && AsciiSameText(piece->Name(), Name)) return piece;
  return nullptr;
}

// Finds direct heirs only, in the order heroes, minions, tiles, objects; pieces further down the
// chain are not included.
std::vector<TMapPiece*> PiecesNamingAncestor(const TGameProject& Project, const TMapPiece& Piece) {
  std::vector<TMapPiece*> result;
  const TMapPieceList* lists[] = {&Project.Heroes(), &Project.Minions(), &Project.Tiles(), &Project.Objects()};
  for (const TMapPieceList* list : lists)
    for (TMapPiece* other : *list)
      if (other != &Piece && AsciiSameText(other->Ancestor(), Piece.Name())) result.push_back(other);
  return result;
}

std::string PieceNames(const std::vector<TMapPiece*>& Pieces) {
  std::string result;
  for (const TMapPiece* piece : Pieces) result += (result.empty() ? "" : ", ") + piece->Name();
  return result;
}

std::string PieceClassFolder(TMapPieceClass PieceClass) {
  const TClassNames* names = NamesOf(PieceClass);
  if (!names) throw Exception(Format("Unknown map piece class: %s", PieceClass ? PieceClass->ClassName : "nil"));
  const std::string file = names->CatalogFile;
  // Keeps what precedes the first backslash, as "Dir" from "Dir\File"; a name without a backslash
  // is returned whole.
  return file.substr(0, file.find('\\'));
}

bool IsInsideProjectFolder(const TGameProject& Project, const std::string& FileName) {
  const std::string relative = Project.MakeRelativePath(FileName);
  // A path that is empty, still absolute or climbs out with ".." counts as outside.
  return !relative.empty() && !fs::path(relative).is_absolute() && relative.rfind("..", 0) != 0;
}

std::string CopyPictureIntoProject(const TGameProject& Project, TMapPieceClass PieceClass,
                                   const std::string& FileName) {
  const TImageStream source = TImageStream::LoadFromFile(FileName);
  const fs::path folder = fs::path(NativePath(Project.ProjectDir())) / PieceClassFolder(PieceClass);
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path original(FileName);
  const std::string stem = original.stem().string();
  const std::string extension = original.extension().string();
  // Tries "a.png", then "a (2).png", "a (3).png" and so on, until a name is free or already holds
  // the same picture. Existing files are not overwritten.
  for (int copy = 1;; ++copy) {
    const fs::path target = folder / (copy == 1 ? stem + extension : Format("%s (%d)%s", stem, copy, extension));
    if (!fs::exists(target)) {
      source.SaveToFile(target.string());
      return target.string();
    }
    // Equal data means the picture is already there, so repeating a copy, or choosing a file that
    // lies in this folder under its own name, returns the existing path. The regular-file test
    // keeps a folder of that name from being loaded as a picture.
    if (fs::is_regular_file(target) && TImageStream::LoadFromFile(target.string()).Data() == source.Data())
      return target.string();
  }
}
