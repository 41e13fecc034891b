#pragma once
// The planner of moves and attacks: the shortest path from a unit to a cell over the map's cell
// graph, and the actions the unit can afford this turn along it (steps, and at most one attack).
//
// The graph is rebuilt for every search. Neighbours are not stored per node: whether a cell may be
// entered depends only on that cell (walkable tile, free or holding the non-allied target unit), so
// the search tries the eight offsets in the fixed order west, east, north, south, north-west,
// south-east, north-east, south-west against one byte per cell, in a grid framed by closed cells so
// no step needs a bounds test. Visited flags are generation stamps, so nothing is cleared cell by
// cell between searches or line-of-sight tests.
#include <cstdint>
#include <vector>

#include "GamePlay.h"

class TGameMap;
class TUnit;

struct TGraphNode {
  int32_t X = 0;
  int32_t Y = 0;
  bool Walkable = false;     // has a tile and the tile is walkable
  bool SightClear = false;   // a line of sight may pass: set like Walkable
  bool SpellTarget = false;  // the unit's active spell accepts the cell
  bool InReach = false;      // a step of this turn's plan
  TGraphNode* Parent = nullptr;
  TGraphNode* Next = nullptr;
  uint32_t SightStamp = 0;   // visited by the line-of-sight test of that generation
};

class TPlanMaker {
public:
  explicit TPlanMaker(TGameMap& AMap);

  // Sizes the graph to the map.
  void ResizeGraph();
  // No path, no actions, no line cells, no target.
  void Clear();
  // True when a path to the cell was found; the actions are then built. AUnit stands on the map.
  bool Plan(int TargetX, int TargetY, TUnit* AUnit);

  // From the first step (the unit's own cell excluded) to the target cell.
  const std::vector<TGraphNode*>& Path() const { return FPath; }
  TGraphNode* Target() const { return FTarget; }
  bool AttackTarget() const { return FAttackTarget; }
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  const TActionData& Actions(int Index) const;
  const TActionDataArray& ActionArray() const { return FActions; }

  // Samples the line between the two cell centres in steps of 1/32 cell, skipping samples
  // on or next to a cell border; every cell sampled must be clear (SightClear, or SpellTarget when
  // asked). Uses the flags of the last graph built; a cell outside the grid blocks.
  bool LineOfSight(int X0, int Y0, int X1, int Y1, bool UseSpellTargets);
  // The clear cells the last LineOfSight call met, in order.
  const std::vector<TGraphNode*>& LineCells() const { return FLineCells; }

  // The node of a cell, or nullptr outside the grid.
  TGraphNode* Node(int X, int Y);

private:
  void BuildGraph(int TargetX, int TargetY, TUnit* AUnit);
  void FindPath(int TargetX, int TargetY, TUnit* AUnit);
  void BuildActions(TUnit* AUnit, int TX, int TY);
  // LineOfSight over SightClear without recording the line cells, for the action builder: an
  // area without a blocking cell answers at once, a few blocking cells are tested one by one.
  bool SightClearBetween(int X0, int Y0, int X1, int Y1);
  int BlockedIn(int X0, int Y0, int X1, int Y1) const;
  int FramedIndex(int X, int Y) const { return (X + 1) * (FHeight + 2) + (Y + 1); }

  TGameMap& FMap;
  std::vector<TGraphNode*> FPath;
  std::vector<TGraphNode*> FLineCells;
  std::vector<TGraphNode> FGraph;  // column after column, like the map's layers
  int FWidth = 0;
  int FHeight = 0;
  TActionDataArray FActions;
  TGraphNode* FTarget = nullptr;
  bool FAttackTarget = false;
  std::vector<int32_t> FBlockedSums;  // (W+1) x (H+1) prefix sums of cells that block sight
  std::vector<int32_t> FBlockedRows;     // the rows of those cells, column after column
  std::vector<int32_t> FBlockedColumns;  // where each column's rows start in FBlockedRows (W+1)
  // The search's grid, framed: (W + 2) x (H + 2), column after column.
  std::vector<uint8_t> FEnterable;
  std::vector<uint32_t> FVisited;  // search stamps
  std::vector<int32_t> FParent;
  std::vector<int32_t> FQueue;
  uint32_t FSearchCounter = 0;
  uint32_t FSightCounter = 0;
};
