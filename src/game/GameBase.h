#pragma once
// Map pieces: the tiles, objects and units that stand on map cells, their five-value catalog
// records, the set-up chain that runs their scripts, and the lists that hold them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameUtility.h"

class TConfig;
class TPieceImage;
class TScript;
class TMapPiece;

// A class reference for pieces (Delphi's "class of TMapPiece"): the class name, its parent class and
// the virtual constructor, so a catalog can build a piece of its kind from an empty name.
struct TMapPieceClassRec {
  const char* ClassName;
  const TMapPieceClassRec* Parent;  // nullptr for TMapPiece itself
  std::unique_ptr<TMapPiece> (*Create)(const std::string& AName);

  // True for this class and every class derived from it.
  bool InheritsFrom(const TMapPieceClassRec* AClass) const;
};
using TMapPieceClass = const TMapPieceClassRec*;

// The virtual constructor of a piece class T, for its TMapPieceClassRec.
template <class T>
std::unique_ptr<TMapPiece> CreateMapPiece(const std::string& AName) {
  return std::make_unique<T>(AName);
}

// Base of every map piece. Each class derived from it defines
//   static TMapPieceClass ClassInfo();   // a function-local static TMapPieceClassRec
// and passes it up through the protected constructor, so the piece knows its class while it is
// being built (its script is named after the class from the start).
// The longest chain of ancestors a set-up follows: deeper content is cut with a note, so a set-up
// never runs more than this many scripts.
constexpr int MaxAncestorDepth = 64;

class TMapPiece : public TNamedObject {
public:
  explicit TMapPiece(const std::string& AName);
  ~TMapPiece() override;
  TMapPiece(const TMapPiece&) = delete;
  TMapPiece& operator=(const TMapPiece&) = delete;

  static TMapPieceClass ClassInfo();
  TMapPieceClass ClassType() const { return FClass; }
  std::string ClassName() const { return FClass->ClassName; }

  // Renames the script with the piece: class name + "_" + name.
  void SetName(const std::string& Value) override;

  const std::string& Ancestor() const { return FAncestor; }
  void SetAncestor(const std::string& Value);
  // The piece named Ancestor in the current project, looked up on each call (heroes, minions,
  // objects, tiles), so it never outlives a reloaded catalog; nullptr when there is none.
  TMapPiece* AncestorPiece() const;

  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value) { FCategory = Value; }

  TPieceImage* Image() const { return FImage.get(); }
  // Why the last load could not read the piece's picture ("cannot read Tiles\Grass.png: ..."); empty
  // when it could, or names none. The piece loads without its picture then.
  const std::string& ImageError() const { return FImageError; }
  // The piece owns its image; assigning a new one frees the old.
  void SetImage(std::unique_ptr<TPieceImage> Value);

  TScript* Script() const { return FScript.get(); }

  int32_t X() const { return FX; }
  void SetX(int32_t Value) { FX = Value; }
  int32_t Y() const { return FY; }
  void SetY(int32_t Value) { FY = Value; }

  // The catalog record: "Name", "Category", "Ancestor", "Image", "Script"; nothing else is stored.
  // Loading reads it, loads the picture and runs the set-up chain on this piece.
  virtual void LoadFromConfig(TConfig& Node);
  virtual void SaveToConfig(TConfig& Node) const;
  // Puts the piece on the host's map at column AX, row AY.
  virtual void Place(int32_t AX, int32_t AY);
  // Nothing for plain pieces; units refresh themselves at the start of a turn.
  virtual void OnNextTurn(int32_t TurnNumber);

  // Runs the set-up chain on Piece: the ancestors' "OnSetUp" first, then this piece's own.
  // Each piece name of the chain runs at most once; a cycle of ancestors is cut where it closes
  // and noted in Piece's script messages. Script failures are only recorded, never raised.
  void OnSetUp(TMapPiece* Piece);

  // The pieces whose scripts a set-up runs, in running order (the farthest ancestor first, this
  // piece last), and the cycle that cut the chain ("A -> B -> A"), empty when there was none. A chain
  // longer than MaxAncestorDepth pieces is cut there, and TooDeep names the last piece kept.
  struct TSetUpChain {
    std::vector<TMapPiece*> Pieces;
    std::string Cycle;
    std::string TooDeep;
  };
  TSetUpChain SetUpChain();
  // The note a cut cycle leaves in the script messages ("Ancestor cycle: A -> B -> A").
  static std::string AncestorCycleNote(const std::string& Cycle);

protected:
  TMapPiece(TMapPieceClass AClass, const std::string& AName);

private:
  std::string ScriptName() const;

  TMapPieceClass FClass;
  std::string FAncestor;
  std::string FCategory;
  std::unique_ptr<TScript> FScript;
  std::unique_ptr<TPieceImage> FImage;
  std::string FImageError;
  int32_t FX = 0;
  int32_t FY = 0;
};

// A ground tile. Walkable is set only by scripts; it is not part of the record.
class TMapTile : public TMapPiece {
public:
  explicit TMapTile(const std::string& AName);
  static TMapPieceClass ClassInfo();

  bool Walkable() const { return FWalkable; }
  void SetWalkable(bool Value) { FWalkable = Value; }

protected:
  TMapTile(TMapPieceClass AClass, const std::string& AName);

private:
  bool FWalkable = true;
};

// A map object such as a tree or a wall.
class TMapObject : public TMapPiece {
public:
  explicit TMapObject(const std::string& AName);
  static TMapPieceClass ClassInfo();

protected:
  TMapObject(TMapPieceClass AClass, const std::string& AName);
};

// A new, independent piece of the same class and name, built from Piece's record (so its set-up
// chain runs). It is in no list; the caller owns it.
std::unique_ptr<TMapPiece> Clone(const TMapPiece& Piece);

class TMapPieceList;

// Walks a TMapPieceList like TNamedObjectEnumerator: starts before the first entry.
class TMapPieceEnumerator {
public:
  explicit TMapPieceEnumerator(const TMapPieceList* AList) : FList(AList) {}
  bool MoveNext();
  TMapPiece* GetCurrent() const;
  TMapPiece* Current() const { return GetCurrent(); }

private:
  int FIndex = -1;
  const TMapPieceList* FList;  // not owned
};

// A named-object list whose accessors (Objects by name, ObjectsByIndex, range-for) give pieces; an
// entry of another class is an "Invalid class typecast".
class TMapPieceList : public TNamedObjectListOf<TMapPiece> {
public:
  using TNamedObjectListOf<TMapPiece>::TNamedObjectListOf;
  TMapPieceEnumerator GetEnumerator() const { return TMapPieceEnumerator(this); }
};
