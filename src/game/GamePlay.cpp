/*
 * Keeps each player's list of units, passes the turn between players and carries out planned moves
 * and attacks. A plan becomes a queue of actions for the current player's active unit, and each
 * processing call runs the action at the front. Unit lists are derived from heroes and minions, so
 * they are rebuilt before they are relied on. Queued actions hold plain unit pointers, which are
 * checked against the rebuilt lists before execution. The turn and the map both record the current
 * player, and NextPlayer updates the two together.
 */
#include "GamePlay.h"

#include <algorithm>

#include "GameGraphics.h"
#include "GameHost.h"
#include "ImageFileFormat.h"
#include "Images.h"
#include "KitPicture.h"

TPlayer::TPlayer(const std::string& AName, TTeam* ATeam)
    : TNamedObject(AName),
      FTeam(ATeam),
      FHeroes(true, true, false),
      FMinions(false, true, false),
      FUnits(false, false, false),
      FShield(std::make_unique<TPieceImage>("UnitShield")) {}

// The heroes free their minions; the unit list only refers to them.
TPlayer::~TPlayer() = default;

// The order matters: each hero is followed by its own minions, and the player's separate minions
// come last. SelectNextUnit steps through the units in this order. Every unit listed also gets its
// player pointer set here.
void TPlayer::RebuildUnits() {
  FUnits.Clear();
  for (int i = 0; i < FHeroes.Count(); ++i) {
    THero* hero = FHeroes.ObjectsByIndex(i);
    hero->SetPlayer(this);
    FUnits.AddObject(hero);
    TMinionList& minions = *hero->Minions();
    for (int j = 0; j < minions.Count(); ++j) {
      TMinion* minion = minions.ObjectsByIndex(j);
      FUnits.AddObject(minion);
      minion->SetPlayer(this);
    }
  }
  for (int i = 0; i < FMinions.Count(); ++i) {
    TMinion* minion = FMinions.ObjectsByIndex(i);
    FUnits.AddObject(minion);
    minion->SetPlayer(this);
  }
}

// Rebuilds first, so the answer reflects the present heroes and minions; a null piece is owned by
// nobody.
bool TPlayer::OwnsUnit(const TNamedObject* APiece) {
  RebuildUnits();
  return APiece && FUnits.HasObject(APiece);
}

// Returns true only when it moves on to a further unit. At the end of the list it returns false,
// even if AWrap has put the selection back on the first unit; without AWrap the last unit stays
// active.
bool TPlayer::SelectNextUnit(bool AWrap) {
  RebuildUnits();
  const int count = FUnits.Count();
  if (!FActiveUnit) {
    if (count == 0) return false;
    FActiveUnit = FUnits.ObjectsByIndex(0);
    return true;
  }
  // Stays -1 when the active unit has left the list, so the step to index + 1 picks the first
  // unit. The search compares pointers only and does not touch the unit.
  int index = -1;
  for (int i = 0; i < count; ++i)
    if (FUnits.ObjectsByIndex(i) == FActiveUnit) {
      index = i;
      break;
    }
  if (index < count - 1) {
    FActiveUnit = FUnits.ObjectsByIndex(index + 1);
    return true;
  }
  if (AWrap) FActiveUnit = count > 0 ? FUnits.ObjectsByIndex(0) : nullptr;
  return false;
}

void TPlayer::SetColor(uint32_t AColor) {
  FColor = AColor;
  TMultiImage& image = FShield->Image();
  // Loaded afresh on each call, because an earlier colouring has already replaced the white pixels
  // that the loop looks for.
  image.LoadFromFile(FindImageFile("Graphics\\UnitShield.png"));
  // The loop reads each pixel as one 32-bit value, so the format has to be fixed first.
  image.ConvertImages(ifA8R8G8B8);
  for (int i = 0; i < image.ImageCount(); ++i) {
    TImageData& picture = image.Images(i);
    for (int y = 0; y < picture.Height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(picture.ScanLine(y));
      // Only fully opaque pure white takes the colour; a slightly darker or translucent pixel
      // keeps its own.
      std::replace(row, row + picture.Width(), uint32_t{0xFFFFFFFF}, AColor);
    }
  }
  // The recoloured shield travels as a TGA file in memory, as the kit loads any picture file.
  TImageStream stream;
  if (!image.Empty()) {
    if (TImageFileFormat* tga = FindImageFileFormatByFileName("shield.tga", true))
      tga->Save(stream, image.ImageList(), 0, 0);
  }
  // Detached before the old picture is freed, so that the shield does not keep a pointer to it.
  // FShieldKitImage owns the picture and FShield is handed a plain pointer.
  FShield->SetKitImage(nullptr);
  FShieldKitImage.reset();
  auto kitImage = std::make_unique<TKitImage>();
  kitImage->AssignPicture(DecodeKitPicture(stream.Data()));
  kitImage->SetName("shield.tga");
  FShieldKitImage = std::move(kitImage);
  FShield->SetKitImage(FShieldKitImage.get());
}

TTeam::TTeam(const std::string& AName) : TNamedObject(AName), FPlayers(true, false, true) {}

// Actions ------------------------------------------------------------------------------------------

namespace {

// Live must be sorted by address. Only addresses are compared, so a unit that has been freed is
// not read.
bool IsLive(const std::vector<const TUnit*>& Live, const TUnit* AUnit) {
  return AUnit && std::binary_search(Live.begin(), Live.end(), AUnit);
}

}  // namespace

void TUnitAction::ForgetGoneUnits(const std::vector<const TUnit*>& Live) {
  if (!IsLive(Live, FUnit)) FUnit = nullptr;
}

void TTargetUnitAction::ForgetGoneUnits(const std::vector<const TUnit*>& Live) {
  TUnitAction::ForgetGoneUnits(Live);
  if (!IsLive(Live, FTargetUnit)) FTargetUnit = nullptr;
}

void TMoveUnitAction::Execute(float) {
  if (FUnit) FUnit->Place(FTarget.X, FTarget.Y);
  FFinished = true;
}

// Aims at a cell rather than a unit, so the spell is still cast when whoever stood there is gone.
void TCastSpellAction::Execute(float) {
  if (FUnit) FUnit->CastSpell(FTarget.X, FTarget.Y);
  FFinished = true;
}

// If either unit was forgotten the attack is skipped, yet the action still finishes; otherwise it
// would block the queue.
void TMeleeAction::Execute(float) {
  if (FUnit && FTargetUnit) FUnit->AttackMelee(FTargetUnit);
  FFinished = true;
}

void TRangedAction::Execute(float) {
  if (FUnit && FTargetUnit) FUnit->AttackRanged(FTargetUnit);
  FFinished = true;
}

// The turn ---------------------------------------------------------------------------------------

TTurn::~TTurn() = default;

void TTurn::Reset() {
  FCurrentPlayer = nullptr;
  // Actions left from an earlier battle refer to units that no longer exist.
  FActions.clear();
}

// Returns true when the search passed the end of the player list, which also advances the turn
// number. With players A, B, C and C current, the step goes to A; if A has no units it goes on to
// B, and the result is still true.
bool TTurn::NextPlayer(TPlayerList& APlayers) {
  bool result = false;
  const int count = APlayers.Count();
  if (count == 0) {
    FCurrentPlayer = nullptr;
    return false;
  }
  if (!FCurrentPlayer) {
    FCurrentPlayer = APlayers.ObjectsByIndex(0);
  } else {
    // Each player is tried at most once; when nobody has a unit left there is no next player.
    bool found = false;
    for (int tries = 0; tries < count && !found; ++tries) {
      // A player that is no longer listed (freed with an ended battle) is not touched.
      const int index = APlayers.IndexOf(FCurrentPlayer);
      // With no active unit left behind, this player starts again from the first unit when the
      // turn comes back.
      if (index >= 0) FCurrentPlayer->SetActiveUnit(nullptr);
      TPlayer* next;
      if (index < count - 1) {
        next = APlayers.ObjectsByIndex(index + 1);
      } else {
        next = APlayers.ObjectsByIndex(0);
        ++FTurnNumber;
        result = true;
      }
      FCurrentPlayer = next;
      FCurrentPlayer->RebuildUnits();
      found = FCurrentPlayer->Units().Count() > 0;
    }
    if (!found) {
      FCurrentPlayer = nullptr;
      if (TGameMap* map = GameHost().Map) map->SetCurrentPlayer(nullptr);
      return result;
    }
  }
  UpdateUnits();
  if (TGameMap* map = GameHost().Map) map->SetCurrentPlayer(FCurrentPlayer);
  FCurrentPlayer->SelectNextUnit(false);
  return result;
}

void TTurn::UpdateUnits() {
  TGameMap* map = GameHost().Map;
  if (!map) return;
  TPlayerList& players = map->Players();
  for (int i = 0; i < players.Count(); ++i) {
    TPlayer* player = players.ObjectsByIndex(i);
    player->RebuildUnits();
    TUnitList& units = player->Units();
    for (int j = 0; j < units.Count(); ++j) units.ObjectsByIndex(j)->UpdateDerivedStats();
  }
}

// The active unit is captured now, so a later change of selection does not redirect actions
// already queued.
void TTurn::QueueActions(const TActionDataArray& APlan) {
  TUnit* unit = FCurrentPlayer ? FCurrentPlayer->ActiveUnit() : nullptr;
  if (!unit) return;
  TGameMap* map = GameHost().Map;
  for (const TActionData& e : APlan) {
    // Looked up at queueing time: melee and ranged attacks stay bound to this unit, not to the
    // cell. An empty cell gives a null target, and the attack then does nothing.
    TUnit* target = map ? map->UnitAt(e.X, e.Y) : nullptr;
    const TMapPoint cell{e.X, e.Y};
    if (e.Kind == akMove) {
      FActions.push_back(std::make_unique<TMoveUnitAction>(unit, cell));
    } else if (e.Kind == akAttack) {
      switch (unit->ActionPreference()) {
        case apMelee: FActions.push_back(std::make_unique<TMeleeAction>(unit, target)); break;
        case apRanged: FActions.push_back(std::make_unique<TRangedAction>(unit, target)); break;
        case apSpell: FActions.push_back(std::make_unique<TCastSpellAction>(unit, cell)); break;
      }
    }
  }
}

void TTurn::ProcessActions(float FrameTime) {
  if (FActions.empty()) return;
  TAction& action = *FActions.front();
  // Has to come before the live list is gathered, since that list is copied from the players' unit
  // lists.
  UpdateUnits();
  // The players' lists were just rebuilt: whatever they do not hold has died since it was queued.
  std::vector<const TUnit*> live;
  if (TGameMap* map = GameHost().Map) {
    TPlayerList& players = map->Players();
    for (int i = 0; i < players.Count(); ++i) {
      TUnitList& units = players.ObjectsByIndex(i)->Units();
      for (int j = 0; j < units.Count(); ++j) live.push_back(units.ObjectsByIndex(j));
    }
  }
  // IsLive uses a binary search, which needs this order.
  std::sort(live.begin(), live.end());
  action.ForgetGoneUnits(live);
  action.Execute(FrameTime);
  UpdateUnits();
  // An unfinished action stays at the front and runs again on the next call. Removing it destroys
  // the object, so the reference must not be used afterwards.
  if (action.Finished()) FActions.pop_front();
}
