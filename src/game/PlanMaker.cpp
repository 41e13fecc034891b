#include "PlanMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Errors.h"
#include "Format.h"
#include "GameMaps.h"
#include "GameUnits.h"

namespace {

// Offsets in the order the search tries them: W, E, N, S, NW, SE, NE, SW. Among equally short
// paths this order decides.
constexpr int NeighbourDX[8] = {-1, 1, 0, 0, -1, 1, 1, -1};
constexpr int NeighbourDY[8] = {0, 0, -1, 1, -1, 1, -1, 1};

// Line of sight samples the line in steps of 1/SamplesPerCell of a cell; the first sample of a
// cell (on its border) and its last (next to the following border) count for no cell.
constexpr int SampleShift = 5;
constexpr int64_t SamplesPerCell = int64_t{1} << SampleShift;
int64_t CellCentreSample(int Cell) { return int64_t{Cell} * SamplesPerCell + SamplesPerCell / 2; }
// The first and last samples off the borders of a cell.
int64_t FirstInnerSample(int Cell) { return int64_t{Cell} * SamplesPerCell + 1; }
int64_t LastInnerSample(int Cell) { return int64_t{Cell} * SamplesPerCell + SamplesPerCell - 2; }

// One coordinate of the samples A + K * D / N (in samples), stepped K by K in exact integer
// arithmetic: the value is Q + R / N with 0 <= R < N, so an exact half really is a half and goes
// to the even neighbour.
class TSampleAxis {
public:
  TSampleAxis(int64_t A, int64_t D, int64_t N) : FD(D), FN(N > 0 ? N : 1), FQ(A) {}
  int64_t Value() const {
    const int64_t twice = 2 * FR;
    return FQ + ((twice > FN || (twice == FN && (FQ & 1))) ? 1 : 0);
  }
  void Step() {
    // |D| <= N, so the remainder wraps at most once.
    FR += FD;
    while (FR >= FN) FR -= FN, ++FQ;
    while (FR < 0) FR += FN, --FQ;
  }

private:
  int64_t FD, FN, FQ, FR = 0;
};

int64_t FloorDiv(int64_t A, int64_t B) {  // B > 0
  const int64_t q = A / B;
  return q - ((A % B != 0) && (A < 0) ? 1 : 0);
}

// The same samples in closed form, and the samples whose value lies in a range: the values are
// monotonic in K, so that is one interval of K, found without walking the line.
class TSampleRange {
public:
  TSampleRange(int64_t A, int64_t D, int64_t N) : FA(A), FD(D), FN(N > 0 ? N : 1), FLast(N) {}

  int64_t At(int64_t K) const {
    const int64_t num = FA * FN + K * FD;
    const int64_t q = FloorDiv(num, FN), twice = 2 * (num - q * FN);
    return q + ((twice > FN || (twice == FN && (q & 1))) ? 1 : 0);
  }
  // [First, Last] of the K in 0..N whose sample lies in Lo..Hi; First > Last when there is none.
  std::pair<int64_t, int64_t> KRange(int64_t Lo, int64_t Hi) const {
    if (FD == 0) {
      if (Lo <= FA && FA <= Hi) return {0, FLast};
      return {1, 0};
    }
    if (FD < 0) return TSampleRange(-FA, -FD, FN).KRange(-Hi, -Lo);  // halves to even is symmetric
    return {FirstAtLeast(Lo), FirstAtLeast(Hi + 1) - 1};
  }

private:
  // The least K in 0..N+1 with At(K) >= V, for D > 0. A value V - 1/2 rounds up to V only when V is even.
  int64_t FirstAtLeast(int64_t V) const {
    const int64_t num = (2 * V - 1 - 2 * FA) * FN, den = 2 * FD;
    int64_t k = (V & 1) ? FloorDiv(num, den) + 1 : -FloorDiv(-num, den);
    k = std::clamp<int64_t>(k, 0, FLast + 1);
    while (k <= FLast && At(k) < V) ++k;
    while (k > 0 && At(k - 1) >= V) --k;
    return k;
  }

  int64_t FA, FD, FN, FLast;
};

}  // namespace

TPlanMaker::TPlanMaker(TGameMap& AMap) : FMap(AMap) { ResizeGraph(); }

void TPlanMaker::ResizeGraph() {
  Clear();
  FWidth = FMap.Width();
  FHeight = FMap.Height();
  FGraph.assign(static_cast<size_t>(FWidth) * FHeight, TGraphNode{});
  for (int x = 0; x < FWidth; ++x)
    for (int y = 0; y < FHeight; ++y) {
      TGraphNode& node = FGraph[static_cast<size_t>(x) * FHeight + y];
      node.X = x;
      node.Y = y;
    }
  FBlockedSums.assign(static_cast<size_t>(FWidth + 1) * (FHeight + 1), 0);
  const size_t framed = static_cast<size_t>(FWidth + 2) * (FHeight + 2);
  FEnterable.assign(framed, 0);
  FVisited.assign(framed, 0);
  FParent.assign(framed, 0);
  FQueue.clear();
  FQueue.reserve(FGraph.size());
  FSearchCounter = 0;
  FSightCounter = 0;
}

void TPlanMaker::Clear() {
  for (TGraphNode* node : FPath) node->InReach = false;
  FActions.clear();
  FPath.clear();
  FLineCells.clear();
  FTarget = nullptr;
  FAttackTarget = false;
}

TGraphNode* TPlanMaker::Node(int X, int Y) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return nullptr;
  return &FGraph[static_cast<size_t>(X) * FHeight + Y];
}

const TActionData& TPlanMaker::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FActions[static_cast<size_t>(Index)];
}

bool TPlanMaker::Plan(int TargetX, int TargetY, TUnit* AUnit) {
  Clear();
  if (!AUnit) return false;
  FindPath(TargetX, TargetY, AUnit);
  if (FPath.empty()) return false;
  BuildActions(AUnit, TargetX, TargetY);
  return true;
}

void TPlanMaker::BuildGraph(int TargetX, int TargetY, TUnit* AUnit) {
  if (FWidth != FMap.Width() || FHeight != FMap.Height()) ResizeGraph();
  TUnit* targetUnit = FMap.UnitAt(TargetX, TargetY);
  const bool targetEnterable = targetUnit && !AUnit->IsAlly(targetUnit);
  const TSpell* spell = AUnit->ActiveSpell();
  const int stride = FHeight + 1;
  FBlockedColumns.assign(static_cast<size_t>(FWidth) + 1, 0);
  FBlockedRows.clear();
  for (int x = 0; x < FWidth; ++x) {
    FBlockedColumns[x] = static_cast<int32_t>(FBlockedRows.size());
    for (int y = 0; y < FHeight; ++y) {
      TGraphNode& node = FGraph[static_cast<size_t>(x) * FHeight + y];
      const TMapTile* tile = FMap.TileAt(x, y);
      const bool walkable = tile && tile->Walkable();
      node.Walkable = walkable;
      node.SightClear = walkable;
      node.SpellTarget = spell ? spell->AcceptsTarget(x, y) : true;
      node.InReach = false;
      const TUnit* unit = FMap.UnitAt(x, y);
      FEnterable[FramedIndex(x, y)] = walkable && (!unit || (unit == targetUnit && targetEnterable));
      const size_t at = static_cast<size_t>(x + 1) * stride + (y + 1);
      FBlockedSums[at] = (walkable ? 0 : 1) + FBlockedSums[at - 1] + FBlockedSums[at - stride] -
                         FBlockedSums[at - stride - 1];
      if (!walkable) FBlockedRows.push_back(y);
    }
  }
  FBlockedColumns[FWidth] = static_cast<int32_t>(FBlockedRows.size());
}

void TPlanMaker::FindPath(int TargetX, int TargetY, TUnit* AUnit) {
  BuildGraph(TargetX, TargetY, AUnit);
  if (!Node(AUnit->X(), AUnit->Y()) || !Node(TargetX, TargetY)) return;
  if (++FSearchCounter == 0) {
    std::fill(FVisited.begin(), FVisited.end(), 0);
    FSearchCounter = 1;
  }
  const uint32_t stamp = FSearchCounter;
  const int stride = FHeight + 2;
  int offsets[8];
  for (int i = 0; i < 8; ++i) offsets[i] = NeighbourDX[i] * stride + NeighbourDY[i];
  const int start = FramedIndex(AUnit->X(), AUnit->Y()), target = FramedIndex(TargetX, TargetY);
  FVisited[start] = stamp;
  FQueue.clear();
  FQueue.push_back(start);
  for (size_t head = 0; head < FQueue.size(); ++head) {
    const int p = FQueue[head];
    if (p == target) {
      if (p == start) return;  // an order on the unit's own cell
      for (int c = p; c != start; c = FParent[c]) FPath.push_back(Node(c / stride - 1, c % stride - 1));
      std::reverse(FPath.begin(), FPath.end());
      TGraphNode* parent = Node(AUnit->X(), AUnit->Y());
      for (TGraphNode* node : FPath) {
        node->Parent = parent;
        parent->Next = node;
        parent = node;
      }
      return;
    }
    for (const int offset : offsets) {
      const int n = p + offset;
      if (!FEnterable[n] || FVisited[n] == stamp) continue;
      FVisited[n] = stamp;
      FParent[n] = p;
      FQueue.push_back(n);
    }
  }
}

void TPlanMaker::BuildActions(TUnit* AUnit, int TX, int TY) {
  FActions.clear();
  int ap = AUnit->ActionPoints()->Current();
  FAttackTarget = AUnit->AcceptsTarget(TX, TY);
  int posX = AUnit->X(), posY = AUnit->Y();
  FTarget = FPath.back();
  const int moveCost = AUnit->APPerMove()->Total();
  for (TGraphNode* s : FPath) {
    if (ap <= 0) break;
    if (!FAttackTarget) {
      ap -= moveCost;
      if (ap >= 0) {
        FActions.push_back({akMove, s->X, s->Y});
        s->InReach = true;
      }
      continue;
    }
    const double dx = posX - TX, dy = posY - TY;
    const int64_t distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    if (AUnit->GetAttackRange() >= distance && SightClearBetween(posX, posY, TX, TY)) {
      const int cost = AUnit->ActionPreference() == apSpell ? AUnit->APPerSpell()->Total()
                                                            : AUnit->APPerAttack()->Total();
      if (s == FTarget || ap >= cost) {
        if (ap >= cost) {
          FActions.push_back({akAttack, TX, TY});
          break;
        }
      } else if (ap >= moveCost) {
        ap -= moveCost;
        FActions.push_back({akMove, s->X, s->Y});
        posX = s->X;
        posY = s->Y;
        s->InReach = true;
      }
    } else {
      ap -= moveCost;
      if (ap >= 0) {
        FActions.push_back({akMove, s->X, s->Y});
        posX = s->X;
        posY = s->Y;
        s->InReach = true;
      }
    }
  }
}

int TPlanMaker::BlockedIn(int X0, int Y0, int X1, int Y1) const {
  const int left = std::min(X0, X1), right = std::max(X0, X1) + 1;
  const int top = std::min(Y0, Y1), bottom = std::max(Y0, Y1) + 1;
  const int stride = FHeight + 1;
  auto sum = [&](int x, int y) { return FBlockedSums[static_cast<size_t>(x) * stride + y]; };
  return sum(right, bottom) - sum(left, bottom) - sum(right, top) + sum(left, top);
}

bool TPlanMaker::SightClearBetween(int X0, int Y0, int X1, int Y1) {
  if (!Node(X0, Y0) || !Node(X1, Y1)) return false;
  // Every sample lies between the two centres, so an area without a blocking cell is clear.
  const int blocked = BlockedIn(X0, Y0, X1, Y1);
  if (blocked == 0) return true;
  const int64_t ax = CellCentreSample(X0), ay = CellCentreSample(Y0);
  const int64_t dx = CellCentreSample(X1) - ax, dy = CellCentreSample(Y1) - ay;
  const int64_t n = std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  if (int64_t{blocked} * 8 > n) {
    // Many blocking cells: walking the samples is cheaper.
    const bool result = LineOfSight(X0, Y0, X1, Y1, false);
    FLineCells.clear();
    return result;
  }
  // Few: the line is blocked exactly when one of them holds a sample off its borders.
  const TSampleRange sx(ax, dx, n), sy(ay, dy, n);
  const int top = std::min(Y0, Y1), bottom = std::max(Y0, Y1);
  for (int x = std::min(X0, X1); x <= std::max(X0, X1); ++x) {
    // The column's blocking rows inside the area (they are sorted).
    const auto begin = FBlockedRows.begin() + FBlockedColumns[x];
    const auto end = FBlockedRows.begin() + FBlockedColumns[x + 1];
    auto r = std::lower_bound(begin, end, top);
    if (r == end || *r > bottom) continue;
    const auto [kx0, kx1] = sx.KRange(FirstInnerSample(x), LastInnerSample(x));
    if (kx0 > kx1) continue;
    for (; r != end && *r <= bottom; ++r) {
      const auto [ky0, ky1] = sy.KRange(FirstInnerSample(*r), LastInnerSample(*r));
      if (std::max({kx0, ky0, int64_t{0}}) <= std::min({kx1, ky1, n})) return false;
    }
  }
  return true;
}

bool TPlanMaker::LineOfSight(int X0, int Y0, int X1, int Y1, bool UseSpellTargets) {
  FLineCells.clear();
  // Both centres are samples that always count; a cell outside the grid blocks.
  if (!Node(X0, Y0) || !Node(X1, Y1)) return false;
  if (++FSightCounter == 0) {
    for (TGraphNode& node : FGraph) node.SightStamp = 0;
    FSightCounter = 1;
  }
  const uint32_t stamp = FSightCounter;
  const int64_t ax = CellCentreSample(X0), ay = CellCentreSample(Y0);
  const int64_t dx = CellCentreSample(X1) - ax, dy = CellCentreSample(Y1) - ay;
  // The length is never an exact half (a square root of an integer), so rounding it is plain.
  const int64_t n = std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  TSampleAxis sx(ax, dx, n), sy(ay, dy, n);
  bool result = false;
  for (int64_t k = 0; k <= n; ++k, sx.Step(), sy.Step()) {
    const int64_t px = sx.Value(), py = sy.Value();
    const int64_t ox = px & (SamplesPerCell - 1), oy = py & (SamplesPerCell - 1);
    if (ox == 0 || ox == SamplesPerCell - 1 || oy == 0 || oy == SamplesPerCell - 1) continue;
    TGraphNode& node =
        FGraph[static_cast<size_t>(px >> SampleShift) * FHeight + static_cast<size_t>(py >> SampleShift)];
    if (node.SightStamp == stamp) continue;
    node.SightStamp = stamp;
    result = UseSpellTargets ? node.SpellTarget : node.SightClear;
    if (!result) return false;
    FLineCells.push_back(&node);
  }
  return result;
}
