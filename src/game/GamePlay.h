#pragma once
// Players, teams, the turn order and the queue of unit actions through which a plan is carried
// out one step per frame.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GameMaps.h"
#include "GameUnits.h"
#include "GameUtility.h"

class TPieceImage;
class TKitImage;
class TTeam;

// One step of a plan: Kind akMove (0) moves into the cell, akAttack (1) acts on it with the unit's
// action preference; any other kind is ignored.
enum TActionKind { akMove = 0, akAttack = 1 };
struct TActionData {
  int32_t Kind = 0;
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TActionData&) const = default;
};
using TActionDataArray = std::vector<TActionData>;

class TPlayer : public TNamedObject {
public:
  TPlayer(const std::string& AName, TTeam* ATeam);
  ~TPlayer() override;

  // Units: each hero followed by its minions, then the player's own minions.
  void RebuildUnits();
  // Rebuilds the units, then tells whether APiece itself is one of them.
  bool OwnsUnit(const TNamedObject* APiece);
  // Advances the active unit; true when another unit became active. From the last unit it wraps
  // to the first only when AWrap, and the result is false either way.
  bool SelectNextUnit(bool AWrap);
  // Stores the colour and rebuilds the shield: "Graphics\UnitShield.png" with its opaque white
  // pixels in AColor, as the kit image "shield.tga".
  void SetColor(uint32_t AColor);

  TTeam* Team() const { return FTeam; }
  THeroList& Heroes() { return FHeroes; }
  TMinionList& Minions() { return FMinions; }
  TUnitList& Units() { return FUnits; }
  TUnit* ActiveUnit() const { return FActiveUnit; }
  void SetActiveUnit(TUnit* Value) { FActiveUnit = Value; }
  uint32_t Color() const { return FColor; }
  TPieceImage& Shield() const { return *FShield; }
  int32_t Score() const { return FScore; }
  void SetScore(int32_t Value) { FScore = Value; }
  int32_t Faction() const { return FFaction; }
  void SetFaction(int32_t Value) { FFaction = Value; }

private:
  TTeam* FTeam;
  THeroList FHeroes;
  TUnit* FActiveUnit = nullptr;
  TMinionList FMinions;
  TUnitList FUnits;
  uint32_t FColor = 0;
  std::unique_ptr<TPieceImage> FShield;
  std::unique_ptr<TKitImage> FShieldKitImage;  // the drawable the shield refers to
  int32_t FScore = 0;
  int32_t FFaction = 0;
};

class TPlayerList : public TNamedObjectListOf<TPlayer> {
public:
  using TNamedObjectListOf<TPlayer>::TNamedObjectListOf;
};

// Players sorted by name; the map's player list owns them.
class TTeam : public TNamedObject {
public:
  explicit TTeam(const std::string& AName);
  TPlayerList& Players() { return FPlayers; }

private:
  TPlayerList FPlayers;
};

class TTeamList : public TNamedObjectListOf<TTeam> {
public:
  using TNamedObjectListOf<TTeam>::TNamedObjectListOf;
};

class TAction {
public:
  virtual ~TAction() = default;
  virtual void Execute(float FrameTime) = 0;
  // Drops the references to units that are no longer in the game (Live is sorted).
  virtual void ForgetGoneUnits(const std::vector<const TUnit*>& Live) { (void)Live; }
  bool Finished() const { return FFinished; }

protected:
  bool FFinished = false;
};

class TUnitAction : public TAction {
public:
  explicit TUnitAction(TUnit* AUnit) : FUnit(AUnit) {}
  TUnit* Unit() const { return FUnit; }
  void ForgetGoneUnits(const std::vector<const TUnit*>& Live) override;

protected:
  TUnit* FUnit;  // not owned; nullptr once gone
};

class TTargetPointAction : public TUnitAction {
public:
  TTargetPointAction(TUnit* AUnit, TMapPoint ATarget) : TUnitAction(AUnit), FTarget(ATarget) {}
  TMapPoint Target() const { return FTarget; }

protected:
  TMapPoint FTarget;
};

// One step into the cell, paid by the unit's Place.
class TMoveUnitAction : public TTargetPointAction {
public:
  using TTargetPointAction::TTargetPointAction;
  void Execute(float FrameTime) override;
};

class TCastSpellAction : public TTargetPointAction {
public:
  using TTargetPointAction::TTargetPointAction;
  void Execute(float FrameTime) override;
};

class TTargetUnitAction : public TUnitAction {
public:
  TTargetUnitAction(TUnit* AUnit, TUnit* ATarget) : TUnitAction(AUnit), FTargetUnit(ATarget) {}
  TUnit* TargetUnit() const { return FTargetUnit; }
  void ForgetGoneUnits(const std::vector<const TUnit*>& Live) override;

protected:
  TUnit* FTargetUnit;  // not owned; nullptr for an empty cell or once gone: attacks nothing
};

class TMeleeAction : public TTargetUnitAction {
public:
  using TTargetUnitAction::TTargetUnitAction;
  void Execute(float FrameTime) override;
};

class TRangedAction : public TTargetUnitAction {
public:
  using TTargetUnitAction::TTargetUnitAction;
  void Execute(float FrameTime) override;
};

// Whose turn it is, the game turn count and the queue of actions.
class TTurn {
public:
  TTurn() = default;
  ~TTurn();

  // No current player, and no actions left over from an earlier battle.
  void Reset();
  // Hands the turn on, skipping players without units; true when a new game turn began. Stops with
  // no current player when no player has a unit left.
  bool NextPlayer(TPlayerList& APlayers);
  // Rebuilds every player's units and refreshes their derived statistics.
  void UpdateUnits();
  // Turns a plan into actions of the current player's active unit.
  void QueueActions(const TActionDataArray& APlan);
  // Carries out at most one action.
  void ProcessActions(float FrameTime);

  TPlayer* CurrentPlayer() const { return FCurrentPlayer; }
  int32_t TurnNumber() const { return FTurnNumber; }
  int ActionCount() const { return static_cast<int>(FActions.size()); }

private:
  TPlayer* FCurrentPlayer = nullptr;
  std::deque<std::unique_ptr<TAction>> FActions;
  int32_t FTurnNumber = 1;
};
