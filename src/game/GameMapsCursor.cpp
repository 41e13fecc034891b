// The in-game cursor: which picture the mouse shows over the map, from the plan under it.
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "PlanMaker.h"

void TMapCursor::LoadImages() {
  const struct {
    TKitImage*& Field;
    const char* File;
  } images[] = {
      {FCurGo, "Graphics\\CurGo.png"},           {FCurGoFar, "Graphics\\CurGoFar.png"},
      {FCurFly, "Graphics\\CurFly.png"},         {FCurFlyFar, "Graphics\\CurFlyFar.png"},
      {FCurSword, "Graphics\\CurSword.png"},     {FCurSwordFar, "Graphics\\CurSwordFar.png"},
      {FCurBow, "Graphics\\CurBow.png"},         {FCurBowFar, "Graphics\\CurBowFar.png"},
      {FCurSpell, "Graphics\\CurSpell.png"},     {FCurSpellFar, "Graphics\\CurSpellFar.png"},
      {FCurSwitch, "Graphics\\CurSwitch.png"},
  };
  FImage = nullptr;
  TImageManager& manager = *GameHost().ImageManager;
  FImagesGeneration = manager.KitImages().Generation();
  for (const auto& image : images) image.Field = manager.GetKitImage(image.File);
}

TKitImage* TMapCursor::Image() const {
  TImageManager* manager = GameHost().ImageManager;
  return manager && manager->KitImages().Generation() == FImagesGeneration ? FImage : nullptr;
}

void TMapCursor::Update(int ScreenX, int ScreenY, TUnit* AUnit) {
  FImage = nullptr;
  const TPlanMaker& plan = FMap->PlanMaker();
  if (plan.Path().empty()) {
    // Pointing at another unit of the same player: a click switches the command to it.
    TUnit* other = FMap->UnitAtScreen(ScreenX, ScreenY);
    if (AUnit && other && other != AUnit && AUnit->IsSamePlayer(other)) FImage = FCurSwitch;
    return;
  }
  // Far: this turn's action points do not carry the unit all the way to the target.
  const TGraphNode* target = plan.Path().back();
  const TActionDataArray& actions = plan.ActionArray();
  const bool far = !(!actions.empty() && actions.back().X == target->X && actions.back().Y == target->Y);
  if (!AUnit) return;
  if (plan.AttackTarget()) {
    switch (AUnit->ActionPreference()) {
      case apMelee: FImage = far ? FCurSwordFar : FCurSword; break;
      case apRanged: FImage = far ? FCurBowFar : FCurBow; break;
      case apSpell: FImage = far ? FCurSpellFar : FCurSpell; break;
      default: FImage = nullptr;
    }
    return;
  }
  FImage = far ? FCurGoFar : FCurGo;
}
