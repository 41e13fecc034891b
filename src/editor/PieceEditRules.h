#pragma once
// The rules of the pieces page that need no window: default names, ancestors and script of a new piece,
// which ancestors a piece may take, name conflicts, and where a piece's picture belongs in the project.
#include <string>
#include <vector>

#include "GameBase.h"

class TGameProject;

// "BaseTile", "BaseObject", "BaseMinion", "BaseHero"; any other class raises
// "Cannot set default map piece ancestor".
std::string DefaultAncestorName(TMapPieceClass PieceClass);

// The browser tab's caption without its plural ending ("Map Tiles" -> "Map Tile", "Heroes" -> "Hero"),
// a blank and Count: "Map Tile 0", "Hero 3".
std::string NewPieceName(const std::string& TabCaption, TMapPieceClass PieceClass, int Count);

// The set-up procedure a new piece starts with, lines ended by CR LF:
// "procedure OnSetUp(Minion: TMinion);", "begin", "  ", "end;", "".
std::string NewPieceScript(TMapPieceClass PieceClass);

// Why Candidate cannot be the ancestor of the piece being edited, or "" when it can. EditedName is the
// name the edited piece is about to be saved under (it may differ from Edited's own name):
// "Cannot inherit from Self!", "Cannot inherit from different piece class type!", or, when Candidate's
// ancestor chain (resolved through Project as set-up resolves it) reaches the edited piece, the cycle.
std::string AncestorRefusal(const TGameProject& Project, const TMapPiece& Candidate, const TMapPiece& Edited,
                            const std::string& EditedName);

// Whether naming AncestorName as the ancestor of a piece called PieceName would close a cycle; the chain
// ("A -> B -> A") when it would, else "".
std::string AncestorCycle(const TGameProject& Project, const std::string& PieceName,
                          const std::string& AncestorName);

// The listed piece that already carries Name (letter case ignored) and is not Original; nullptr if none.
TMapPiece* NameConflict(const TMapPieceList& List, const std::string& Name, const TMapPiece* Original);

// The pieces of every catalog that name Piece as their ancestor (letter case ignored), Piece excluded.
std::vector<TMapPiece*> PiecesNamingAncestor(const TGameProject& Project, const TMapPiece& Piece);
// Their names joined by ", ".
std::string PieceNames(const std::vector<TMapPiece*>& Pieces);

// The class folder of the catalog ("Tiles", "Objects", "Minions", "Heroes").
std::string PieceClassFolder(TMapPieceClass PieceClass);

// Whether FileName lies inside the project folder (so its stored path can be relative).
bool IsInsideProjectFolder(const TGameProject& Project, const std::string& FileName);

// Copies the picture FileName into the class folder of the project and returns the copy's full path.
// A file of that name already there is reused when it holds the same bytes; otherwise the copy gets
// " (2)", " (3)", ... before its extension. The copy is written beside its target and renamed.
std::string CopyPictureIntoProject(const TGameProject& Project, TMapPieceClass PieceClass,
                                   const std::string& FileName);
