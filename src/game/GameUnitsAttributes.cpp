// Attributes, pools, abilities, spells and the typed lists of units.
#include <cmath>

#include "GameUnits.h"
#include "GameUnitsMath.h"

// ---- TAttribute

TAttribute::TAttribute(const std::string& AName) : TNamedObject(AName) {}

void TAttribute::SetCurrent(int Value) { FCurrent = Value; }

int TAttribute::GetTotal() const { return WrapAdd(FCurrent, FModifier); }

void TAttribute::Reset(int Value) { SetCurrent(Value); }

void TAttribute::IncModifier(int Value) { FModifier = WrapAdd(FModifier, Value); }

void TAttribute::DecModifier(int Value) { FModifier = WrapSub(FModifier, Value); }

// ---- TBonusAttribute

void TBonusAttribute::SetCurrent(int Value) {
  TAttribute::SetCurrent(Value);
  const int total = Total();
  FBonus = total != 0 ? total / AttributeBonusDivisor - AttributeBonusOffset : 0;
}

// ---- TRegeneratingAttribute

int TRegeneratingAttribute::GetTotal() const { return WrapAdd(FMax, FModifier); }

void TRegeneratingAttribute::Reset(int Value) {
  SetCurrent(Value);
  FMax = Value;
}

void TRegeneratingAttribute::ChangeCurrent(int Amount) {
  // Widened so that no sum of two stored values can overflow before the clamp.
  const int64_t wanted = int64_t{Current()} + Amount;
  if (wanted < 0)
    SetCurrent(0);
  else if (wanted > Total())
    SetCurrent(Total());
  else
    SetCurrent(static_cast<int>(wanted));
}

void TRegeneratingAttribute::SetMax(int Value) {
  const int oldTotal = Total();
  const int oldCurrent = Current();
  FMax = Value;
  if (oldTotal == 0) {
    SetCurrent(Total());
  } else {
    // The product wraps in 32 bits as the game always computed it; only the quotient is real.
    const double share = static_cast<double>(WrapMul(Total(), Current())) / oldTotal;
    SetCurrent(RoundHalfEven(share));
  }
  if (Current() <= 0 && oldCurrent > 0) SetCurrent(1);
}

void TRegeneratingAttribute::Regenerate(int RegenAttributeValue) {
  const float step = static_cast<float>(static_cast<double>(RegenAttributeValue) / RegenerationDivisor);
  FRegenAccumulator = FRegenAccumulator + step;
  const float whole = std::trunc(FRegenAccumulator);
  if (whole != 0.0f) {
    ChangeCurrent(static_cast<int>(whole));
    FRegenAccumulator = FRegenAccumulator - whole;
  }
}

// ---- TSpell

TSpell::TSpell(const std::string& AName, TUnit* ACaster) : TNamedObject(AName), FCaster(ACaster) {}

bool TSpell::AcceptsTarget(int, int) const { return true; }
