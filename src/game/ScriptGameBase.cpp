/*
 * Offers map pieces, tiles, map objects and the piece list to scripts, in two halves held together
 * by names. DeclareGameBase gives the compiler the Pascal signatures as text, and BindGameBase
 * ties the same class and member names to C++ functions, so a member renamed or added in one half
 * needs the same change in the other. The list and its enumerator refer to each other, which is
 * why the list's name is added ahead of its members in both halves.
 */
#include "ScriptGameBase.h"

#include <string>

#include "GameBase.h"
#include "ScriptGameUtility.h"

namespace {

// Scripts own the enumerators they ask for and free them; the object must be polymorphic to cross.
class TScriptMapPieceEnumerator {
public:
  explicit TScriptMapPieceEnumerator(const TMapPieceList* AList) : FList(AList), FEnumerator(AList) {}
  virtual ~TScriptMapPieceEnumerator() = default;
  // The null test comes first, so an enumerator made for a null list reports the end at once and
  // FEnumerator is not asked.
  bool MoveNext() { return FList != nullptr && FEnumerator.MoveNext(); }
  TMapPiece* GetCurrent() const {
    // Without a list there is no current piece, so a script that reads Current gets a list error
    // instead of a null piece.
    if (FList == nullptr) throw EListError("List index out of bounds (-1)");
    return FEnumerator.GetCurrent();
  }

private:
  const TMapPieceList* FList;
  TMapPieceEnumerator FEnumerator;
};

void DeclareGameBase(TScriptCompiler& C) {
  using enum TScriptPropertyAccess;
  // Members naming TConfig, TPieceImage or TScript are dropped: those types are never declared.
  TScriptClassDecl piece = C.AddClass("TMapPiece", "TNamedObject");
  for (const char* method : {"Constructor Create( const AName : string)", "Procedure LoadFromConfig( Node : TConfig)",
                             "Procedure SaveToConfig( Node : TConfig)", "Procedure Place( AX, AY : Integer)",
                             "Procedure OnSetUp( Piece : TMapPiece)", "Procedure OnNextTurn( TurnNumber : Integer)"})
    piece.AddMethod(method);
  // Image and Script have no entry in BindGameBase, since their types are unknown to scripts.
  piece.AddProperty("Image", "TPieceImage", ReadWrite);
  piece.AddProperty("Script", "TScript", ReadOnly);
  piece.AddProperty("X", "Integer", ReadWrite);
  piece.AddProperty("Y", "Integer", ReadWrite);
  piece.AddProperty("Ancestor", "string", ReadWrite);
  piece.AddProperty("Category", "string", ReadWrite);

  // Bare name only, because the enumerator's constructor below takes the list; the second AddClass
  // names the real parent, TNamedObjectList, and adds the members.
  C.AddClass("TMapPieceList", "TObject");

  TScriptClassDecl enumerator = C.AddClass("TMapPieceEnumerator", "TObject");
  enumerator.AddMethod("Constructor Create( AList : TMapPieceList)");
  enumerator.AddMethod("Function GetCurrent : TMapPiece");
  enumerator.AddMethod("Function MoveNext : Boolean");
  enumerator.AddProperty("Current", "TMapPiece", ReadOnly);

  TScriptClassDecl list = C.AddClass("TMapPieceList", "TNamedObjectList");
  list.AddMethod("Function GetEnumerator : TMapPieceEnumerator");
  // The type text holds the result first and the index second: a TMapPiece found by a string. As
  // the default property it lets a script write List['Name'], while a position needs
  // ObjectsByIndex[0] in full.
  list.AddProperty("Objects", "TMapPiece string", ReadOnly);
  list.SetDefaultProperty("Objects");
  list.AddProperty("ObjectsByIndex", "TMapPiece Integer", ReadOnly);

  TScriptClassDecl tile = C.AddClass("TMapTile", "TMapPiece");
  tile.AddMethod("Constructor Create( AName : string)");
  tile.AddProperty("Walkable", "Boolean", ReadWrite);

  C.AddClass("TMapObject", "TMapPiece");
}

void BindGameBase(TScriptImporter& I) {
  // Create is a virtual constructor: each class builds its own kind, also where it only inherits it.
  I.Add<TMapPiece>("TMapPiece", "TNamedObject")
      .Constructor("Create", &NewNamed<TMapPiece>)
      .VirtualMethod("Place", &TMapPiece::Place)
      .Method("OnSetUp", &TMapPiece::OnSetUp)
      .VirtualMethod("OnNextTurn", &TMapPiece::OnNextTurn)
      .Property("X", &TMapPiece::X, &TMapPiece::SetX)
      .Property("Y", &TMapPiece::Y, &TMapPiece::SetY)
      .Property("Ancestor", &TMapPiece::Ancestor, &TMapPiece::SetAncestor)
      .Property("Category", &TMapPiece::Category, &TMapPiece::SetCategory);

  I.Add<TMapPieceList>("TMapPieceList", "TNamedObjectList");

  using TEnumerator = TScriptMapPieceEnumerator;
  I.Add<TEnumerator>("TMapPieceEnumerator", "TObject")
      .Constructor("Create", [](TMapPieceList* AList) { return new TEnumerator(AList); })
      .Method("GetCurrent", [](TEnumerator* E) { return E->GetCurrent(); })
      .Method("MoveNext", [](TEnumerator* E) { return E->MoveNext(); })
      .Property("Current", [](TEnumerator* E) { return E->GetCurrent(); });

  I.Add<TMapPieceList>("TMapPieceList", "TNamedObjectList")
      .Constructor("Create", &NewList<TMapPieceList>)
      .Method("GetEnumerator", [](TMapPieceList* L) { return new TEnumerator(L); })
      .Property("Objects", [](TMapPieceList* L, const std::string& Name) { return L->Objects(Name); })
      .Property("ObjectsByIndex", [](TMapPieceList* L, int Index) { return L->ObjectsByIndex(Index); });

  I.Add<TMapTile>("TMapTile", "TMapPiece")
      .Constructor("Create", &NewNamed<TMapTile>)
      .Property("Walkable", &TMapTile::Walkable, &TMapTile::SetWalkable);

  I.Add<TMapObject>("TMapObject", "TMapPiece")
      .Constructor("Create", &NewNamed<TMapObject>);
}

}  // namespace

// The two functions are local to this file, so this record is the way the rest of the program
// reaches them.
TScriptInterface ScriptGameBaseInterface() { return {"GameBase", DeclareGameBase, BindGameBase}; }
