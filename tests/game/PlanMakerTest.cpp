/*
 * Tests the planner that turns an order to a unit into a path and a list of actions, where kind 0
 * is a step and kind 1 an attack or spell. Small hand-made maps fix the rules for blocking,
 * tie-breaking, action points, range and sight. A slow reference planner then reads the same map
 * as the real one, and both must agree on paths, actions and sight lines over many generated maps.
 * Line tests read a graph built beforehand, so each group of them follows a Plan or BuildSight
 * call made on the finished map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "GameMapsTestSupport.h"
#include "PlanMaker.h"

namespace {

using TCells = std::vector<std::pair<int, int>>;

// The path leaves out the cell the unit stands on and ends with the target cell.
TCells PathCells(const TPlanMaker& APlan) {
  TCells cells;
  for (const TGraphNode* node : APlan.Path()) cells.emplace_back(node->X, node->Y);
  return cells;
}

// The part of the path the unit gets to with its present action points; an attacked cell is not
// included.
TCells ReachedCells(const TPlanMaker& APlan) {
  TCells cells;
  for (const TGraphNode* node : APlan.Path())
    if (node->InReach) cells.emplace_back(node->X, node->Y);
  return cells;
}

// The planner exactly as described, without any of the shortcuts of the real one: a graph with
// neighbour arrays rebuilt per search, visited flags cleared cell by cell, every line sample
// computed from scratch.
class TReferencePlanner {
public:
  struct TNode {
    int X = 0, Y = 0;
    bool Walkable = false, SightClear = false, Visited = false, InReach = false;
    // Points back towards the start and is set when the search first meets the node. Next is
    // filled in only for nodes on the path found.
    TNode* Parent = nullptr;
    TNode* Next = nullptr;
    std::vector<TNode*> Neighbours;
  };

  // Holds the map by reference and rebuilds its nodes from it, so later changes to the map are
  // seen by the next Plan or BuildSight.
  explicit TReferencePlanner(TGameMap& AMap) : FMap(AMap) {}

  // Returns whether a path exists, not whether the unit can afford any of it: with no action
  // points the result is true and Actions stays empty.
  bool Plan(int TX, int TY, TUnit* AUnit) {
    Path.clear();
    Reached.clear();
    Actions.clear();
    AttackTarget = false;
    Build(TX, TY, AUnit);
    Search(TX, TY, AUnit);
    if (Path.empty()) return false;
    BuildActions(AUnit, TX, TY);
    return true;
  }

  // Walks from cell centre to cell centre in pixels, 32 to a cell, and fails at the first blocked
  // cell, the end cells included. ACells receives the clear cells in the order met, without the
  // one that blocks.
  bool LineOfSight(int X0, int Y0, int X1, int Y1, TCells* ACells = nullptr) {
    if (!Node(X0, Y0) || !Node(X1, Y1)) return false;
    // Visited is shared with Search. That is fine within Plan, because the search has finished
    // before the actions are built.
    for (TNode& n : FNodes) n.Visited = false;
    const int64_t ax = X0 * 32 + 16, ay = Y0 * 32 + 16;
    const int64_t dx = X1 * 32 + 16 - ax, dy = Y1 * 32 + 16 - ay;
    // About one sample per pixel of length. From (0,0) to (2,1) the offsets are 64 and 32, the
    // length is 71.55, and n becomes 72.
    const int64_t n = std::llround(std::sqrt(double(dx * dx + dy * dy)));
    bool result = false;
    for (int64_t k = 0; k <= n; ++k) {
      const int64_t px = Sample(ax, dx, n, k), py = Sample(ay, dy, n, k);
      const int64_t ox = px % 32, oy = py % 32;
      // Samples on the outermost pixels of a cell do not count, so a line that only grazes a
      // corner is not stopped by that cell.
      if (ox == 0 || ox == 31 || oy == 0 || oy == 31) continue;
      TNode* node = Node(int(px / 32), int(py / 32));
      if (node->Visited) continue;
      node->Visited = true;
      result = node->SightClear;
      // Returning before the append keeps the blocking cell out of ACells.
      if (!result) return false;
      if (ACells) ACells->emplace_back(node->X, node->Y);
    }
    return result;
  }

  // The first graph build for line tests made without a plan.
  void BuildSight() {
    // Assigning fresh nodes drops all links and neighbours and makes older node pointers useless.
    // Path and Reached hold coordinates for that reason and survive it.
    FNodes.assign(size_t(FMap.Width()) * FMap.Height(), TNode{});
    for (int x = 0; x < FMap.Width(); ++x)
      for (int y = 0; y < FMap.Height(); ++y) {
        TNode& node = *Node(x, y);
        node.X = x;
        node.Y = y;
        // Sight depends on tiles alone: a cell without a tile blocks, a unit standing on a
        // walkable one does not.
        node.Walkable = node.SightClear = FMap.TileAt(x, y) && FMap.TileAt(x, y)->Walkable();
      }
  }

  TCells Path;
  TCells Reached;
  TActionDataArray Actions;
  bool AttackTarget = false;

private:
  // A + K * D / N, the exact quotient rounded to the nearest integer, halves to even.
  static int64_t Sample(int64_t A, int64_t D, int64_t N, int64_t K) {
    // Both ends lie in the same cell, so the single sample is its centre.
    if (N == 0) return A;
    const int64_t num = A * N + K * D;
    int64_t q = num / N, r = num % N;
    // Division truncates towards zero; this turns it into rounding down, with a remainder from 0
    // to N - 1, as the comparison below expects.
    if (r < 0) r += N, --q;
    if (2 * r > N || (2 * r == N && q % 2 != 0)) ++q;
    return q;
  }

  // Nodes are stored column by column, so the index is X * Height + Y. Off the grid the result is
  // null, and callers depend on that check.
  TNode* Node(int X, int Y) {
    if (X < 0 || Y < 0 || X >= FMap.Width() || Y >= FMap.Height()) return nullptr;
    return &FNodes[size_t(X) * FMap.Height() + Y];
  }

  void Build(int TX, int TY, TUnit* AUnit) {
    BuildSight();
    TUnit* targetUnit = FMap.UnitAt(TX, TY);
    // The order decides between equally short paths: west, east, north, south, then north-west,
    // south-east, north-east, south-west. Changing it changes the expected paths.
    static const int dxs[8] = {-1, 1, 0, 0, -1, 1, 1, -1}, dys[8] = {0, 0, -1, 1, -1, 1, -1, 1};
    for (int x = 0; x < FMap.Width(); ++x)
      for (int y = 0; y < FMap.Height(); ++y)
        for (int i = 0; i < 8; ++i) {
          TNode* n = Node(x + dxs[i], y + dys[i]);
          if (!n) continue;
          TUnit* unit = FMap.UnitAt(n->X, n->Y);
          // Units block, except the one on the target cell, which must be enterable for a path to
          // an enemy to exist. An ally there is refused by the next check.
          if (unit && unit != targetUnit) continue;
          if (unit && AUnit->IsAlly(unit)) continue;
          if (!n->Walkable) continue;
          Node(x, y)->Neighbours.push_back(n);
        }
  }

  // A breadth-first search in which a diagonal step costs the same as a straight one, so the path
  // has the fewest steps. It leaves Path empty if either cell is off the grid, the target is the
  // start, or no way exists.
  void Search(int TX, int TY, TUnit* AUnit) {
    TNode* start = Node(AUnit->X(), AUnit->Y());
    if (!start || !Node(TX, TY)) return;
    start->Visited = true;
    std::deque<TNode*> queue{start};
    while (!queue.empty()) {
      TNode* p = queue.front();
      queue.pop_front();
      if (p->X == TX && p->Y == TY) {
        if (p == start) return;
        // Parents lead backwards, so the chain is first turned round through Next and then read
        // from the cell after the start.
        for (TNode* c = p; c != start; c = c->Parent) c->Parent->Next = c;
        for (TNode* c = start->Next;; c = c->Next) {
          Path.emplace_back(c->X, c->Y);
          if (c == p) break;
        }
        return;
      }
      for (TNode* n : p->Neighbours)
        if (!n->Visited) {
          // Marked when queued rather than when taken out, so the first parent is kept and the
          // neighbour order settles ties.
          n->Visited = true;
          n->Parent = p;
          queue.push_back(n);
        }
    }
  }

  // Goes along the path while points remain. An attack plan tests range and sight from the current
  // position before each step, so it can strike without moving at all. The attack ends the plan.
  void BuildActions(TUnit* AUnit, int TX, int TY) {
    int ap = AUnit->ActionPoints()->Current();
    AttackTarget = AUnit->AcceptsTarget(TX, TY);
    int px = AUnit->X(), py = AUnit->Y();
    const int move = AUnit->APPerMove()->Total();
    // Only attack plans need the position kept up to date, for the next range and sight test;
    // plain moves pass false.
    auto step = [&](std::pair<int, int> s, bool moves) {
      Actions.push_back({0, s.first, s.second});
      Reached.push_back(s);
      if (moves) px = s.first, py = s.second;
    };
    for (const auto& s : Path) {
      if (ap <= 0) break;
      if (AttackTarget) {
        // The distance is cut down to a whole number: 3 across and 2 down is 3.6 and counts as 3.
        const int d = int(std::sqrt(double((px - TX) * (px - TX) + (py - TY) * (py - TY))));
        if (AUnit->GetAttackRange() >= d && LineOfSight(px, py, TX, TY)) {
          const int cost = AUnit->ActionPreference() == apSpell ? AUnit->APPerSpell()->Total()
                                                                : AUnit->APPerAttack()->Total();
          // At the last cell a unit that cannot pay for the attack does nothing, since the next
          // step would take it onto the target. Earlier on the path it steps closer instead, if it
          // can pay for that.
          if (s == Path.back() || ap >= cost) {
            if (ap >= cost) {
              Actions.push_back({1, TX, TY});
              break;
            }
          } else if (ap >= move) {
            ap -= move;
            step(s, true);
          }
        } else {
          ap -= move;
          // Points may drop below zero here; the step is then left out and the check at the top of
          // the loop ends the plan.
          if (ap >= 0) step(s, true);
        }
      } else {
        ap -= move;
        if (ap >= 0) step(s, false);
      }
    }
  }

  TGameMap& FMap;
  std::vector<TNode> FNodes;
};

class PlanMakerTest : public TMapTestBase {
protected:
  void SetUp() override {
    TMapTestBase::SetUp();
    FGrass = Tile("Grass");
    FRock = Tile("Rock", false);
  }
  // An open field of W x H with two teams of one player each.
  void Field(int W, int H) {
    // Also sets FRed and FBlue, which are null until then, so it has to run before any hero is
    // given to them.
    FMap.SetSize(W, H);
    Fill(FGrass);
    FRed = Player("Red", Team("Team 1"));
    FBlue = Player("Blue", Team("Team 2"));
  }
  // The planner belongs to the map and is reused, so each Plan replaces the results of the one
  // before.
  TPlanMaker& Planner() { return FMap.PlanMaker(); }

  TMapTile* FGrass = nullptr;
  TMapTile* FRock = nullptr;
  TPlayer* FRed = nullptr;
  TPlayer* FBlue = nullptr;
};

TEST_F(PlanMakerTest, NoPlanForTheOwnCellAndForCellsThatCannotBeEntered) {
  Field(6, 6);
  THero* hero = Hero(FRed, "Knight", 2, 2);
  Minion(hero, "Squire", 4, 4);
  FMap.ClearCell(0, 0, TMapTile::ClassInfo());
  FMap.PlacePiece(5, 0, FRock);
  // In order: the hero's own cell, a cleared cell, a rock, an allied minion, and two cells just
  // off the grid.
  for (auto [x, y] : {std::pair{2, 2}, {0, 0}, {5, 0}, {4, 4}, {-1, 2}, {6, 0}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    EXPECT_FALSE(Planner().Plan(x, y, hero));
    EXPECT_TRUE(Planner().Path().empty());
    EXPECT_EQ(Planner().ActionCount(), 0);
    EXPECT_EQ(Planner().Target(), nullptr);
  }
}

TEST_F(PlanMakerTest, AnEnemyIsAttackedFromTheNextCell) {
  Field(6, 3);
  THero* hero = Hero(FRed, "Knight", 0, 1, 20);
  Hero(FBlue, "Orc", 4, 1);
  ASSERT_TRUE(Planner().Plan(4, 1, hero));
  EXPECT_EQ(PathCells(Planner()), (TCells{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_TRUE(Planner().AttackTarget());
  EXPECT_EQ(Planner().Target(), Planner().Path().back());
  // Three steps at 4 points each leave 8 of the 20, enough for the attack. With 14 points only 2
  // are left.
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 4, 1}}));
  EXPECT_EQ(ReachedCells(Planner()), (TCells{{1, 1}, {2, 1}, {3, 1}}));
  // Without the points for the attack the unit walks up to the enemy and stops.
  hero->ActionPoints()->SetCurrent(14);
  ASSERT_TRUE(Planner().Plan(4, 1, hero));
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}));
  // Diagonal neighbours are in melee range (1.41 truncates to 1).
  FMap.PlacePiece(3, 0, hero);
  hero->ActionPoints()->SetCurrent(6);
  ASSERT_TRUE(Planner().Plan(4, 1, hero));
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{1, 4, 1}}));
}

TEST_F(PlanMakerTest, MovesAsFarAsTheActionPointsCarry) {
  Field(8, 1);
  THero* hero = Hero(FRed, "Scout", 0, 0, 10);
  ASSERT_TRUE(Planner().Plan(5, 0, hero));
  EXPECT_FALSE(Planner().AttackTarget());
  EXPECT_EQ(Planner().Path().size(), 5u);
  // The path keeps all five cells, but 10 points at 4 a step pay for two.
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 1, 0}, {0, 2, 0}}));
  EXPECT_EQ(ReachedCells(Planner()), (TCells{{1, 0}, {2, 0}}));
  EXPECT_EQ(Planner().Actions(1), (TActionData{0, 2, 0}));
  EXPECT_THROW(Planner().Actions(2), EListError);
  // Free steps: every step is a move while a point is left.
  hero->APPerMove()->SetCurrent(0);
  hero->ActionPoints()->SetCurrent(1);
  ASSERT_TRUE(Planner().Plan(7, 0, hero));
  EXPECT_EQ(Planner().ActionCount(), 7);
  hero->ActionPoints()->SetCurrent(0);
  // A path is still found without any points, so Plan succeeds with an empty action list.
  ASSERT_TRUE(Planner().Plan(7, 0, hero));
  EXPECT_EQ(Planner().ActionCount(), 0);
  EXPECT_TRUE(ReachedCells(Planner()).empty());
  Planner().Clear();
  EXPECT_TRUE(Planner().Path().empty());
}

TEST_F(PlanMakerTest, StraightStepsComeBeforeDiagonalsAmongEqualPaths) {
  Field(7, 7);
  THero* hero = Hero(FRed, "Scout", 2, 2, 40);
  const struct {
    int X, Y;
    TCells Path;
  } cases[] = {
      {4, 4, {{3, 3}, {4, 4}}},
      {5, 2, {{3, 2}, {4, 2}, {5, 2}}},
      {0, 0, {{1, 1}, {0, 0}}},
      {4, 3, {{3, 2}, {4, 3}}},   // east first, then the south-east diagonal
      {2, 0, {{2, 1}, {2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
    ASSERT_TRUE(Planner().Plan(c.X, c.Y, hero));
    EXPECT_EQ(PathCells(Planner()), c.Path);
  }
  // Units block; a diagonal step squeezes between two blocked cells.
  Field(3, 3);
  hero = Hero(FRed, "Scout", 0, 0, 40);
  FMap.PlacePiece(1, 0, FRock);
  THero* friendHero = Hero(FRed, "Friend", 0, 1);
  (void)friendHero;
  ASSERT_TRUE(Planner().Plan(2, 0, hero));
  // Rock and friend close both straight ways out of the corner, and the step to (1,1) passes
  // between them.
  EXPECT_EQ(PathCells(Planner()), (TCells{{1, 1}, {2, 0}}));
  EXPECT_FALSE(Planner().Plan(0, 1, hero));  // an ally's cell cannot be targeted
}

TEST_F(PlanMakerTest, RangedAttacksNeedRangeAndASightLine) {
  Field(10, 3);
  THero* archer = Hero(FRed, "Archer", 0, 1, 30);
  archer->SetActionPreference(apRanged);
  archer->RangedWeaponRange()->SetCurrent(5);
  archer->UpdateDerivedStats();
  archer->ActionPoints()->SetCurrent(30);
  Hero(FBlue, "Orc", 4, 1);
  ASSERT_TRUE(Planner().Plan(4, 1, archer));
  // The distance of 4 lies within the range of 5, so the shot comes without a step.
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{1, 4, 1}}));
  // A rock between them: the archer walks along the path until the line is clear.
  FMap.PlacePiece(2, 1, FRock);
  ASSERT_TRUE(Planner().Plan(4, 1, archer));
  // From (1,1) both (2,0) and (2,2) lead on equally fast; south-east comes before north-east in
  // the neighbour order.
  EXPECT_EQ(PathCells(Planner()), (TCells{{1, 1}, {2, 2}, {3, 2}, {4, 1}}));
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 1, 1}, {0, 2, 2}, {1, 4, 1}}));
  // Out of range: it walks into range first.
  Field(10, 1);
  archer = Hero(FRed, "Archer", 9, 0, 30);
  archer->SetActionPreference(apRanged);
  archer->RangedWeaponRange()->SetCurrent(5);
  archer->UpdateDerivedStats();
  Hero(FBlue, "Goblin", 1, 0);
  ASSERT_TRUE(Planner().Plan(1, 0, archer));
  // At x = 7 the distance is still 6. One more step makes it 5, which is in range.
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 8, 0}, {0, 7, 0}, {0, 6, 0}, {1, 1, 0}}));
}

TEST_F(PlanMakerTest, ASpellCanTargetAnEmptyCell) {
  Field(8, 3);
  THero* mage = Hero(FRed, "Mage", 0, 1, 12);
  mage->SetActionPreference(apSpell);
  ASSERT_TRUE(Planner().Plan(4, 1, mage));
  EXPECT_TRUE(Planner().AttackTarget());
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{1, 4, 1}}));
  mage->ActionPoints()->SetCurrent(14);
  ASSERT_TRUE(Planner().Plan(6, 1, mage));
  // The spell reaches 4 cells, so two steps are needed. They cost 8 and leave 6 points, enough to
  // cast.
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 1, 1}, {0, 2, 1}, {1, 6, 1}}));
  // In range but short of points for the spell, it keeps stepping while it can pay for steps.
  mage->ActionPoints()->SetCurrent(12);
  ASSERT_TRUE(Planner().Plan(6, 1, mage));
  // At (2,1) the target is in range, but the 4 points left do not pay for the spell, only for one
  // more step.
  EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}));
}

TEST_F(PlanMakerTest, LineOfSightSkipsGrazedCorners) {
  FMap.SetSize(4, 4);
  Fill(FGrass);
  THero hero("Probe");
  FMap.PlacePiece(0, 0, &hero);
  Planner().Plan(3, 3, &hero);  // builds the graph
  EXPECT_TRUE(Planner().LineOfSight(0, 0, 3, 3, false));
  EXPECT_EQ(Planner().LineCells().size(), 4u);
  // The diagonal only touches the corners of its side cells.
  FMap.PlacePiece(1, 0, FRock);
  FMap.PlacePiece(0, 1, FRock);
  // Planned again so that the graph takes in the two rocks.
  Planner().Plan(3, 3, &hero);
  EXPECT_TRUE(Planner().LineOfSight(0, 0, 1, 1, false));
  // A line two across and one down crosses both cells of the middle column deeply.
  EXPECT_FALSE(Planner().LineOfSight(0, 0, 2, 1, false));
  EXPECT_TRUE(Planner().LineOfSight(0, 2, 2, 3, false));
  // Both end cells count; a cell off the grid blocks.
  EXPECT_FALSE(Planner().LineOfSight(1, 0, 3, 0, false));
  EXPECT_FALSE(Planner().LineOfSight(0, 0, 4, 0, false));
  EXPECT_TRUE(Planner().LineOfSight(2, 2, 2, 2, false));
  // The same line fails just above because it starts on a rock; with the last argument true, tiles
  // do not block.
  EXPECT_TRUE(Planner().LineOfSight(1, 0, 3, 0, true));  // spell targets: every cell
}

// The real planner against the reference on random maps, units and orders.
TEST_F(PlanMakerTest, MatchesTheReferenceOnRandomMaps) {
  // A fixed seed repeats the same numbers, so a failing round can be run again from its trace.
  std::mt19937 random(20261220);
  auto roll = [&](int n) { return int(random() % unsigned(n)); };
  TReferencePlanner reference(FMap);
  int plans = 0, attacks = 0;
  for (int round = 0; round < 1500; ++round) {
    const int w = 1 + roll(20), h = 1 + roll(20);
    FMap.SetSize(w, h);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        // Seven cells in ten become grass and two rock; one gets no tile.
        const int kind = roll(10);
        if (kind < 7) FMap.PlacePiece(x, y, FGrass);
        else if (kind < 9) FMap.PlacePiece(x, y, FRock);
      }
    TPlayer* players[2] = {Player("Red", Team("Team 1")), Player("Blue", Team("Team 2"))};
    std::vector<TUnit*> units;
    for (int i = 0, count = 1 + roll(6); i < count; ++i) {
      const int x = roll(w), y = roll(h);
      // Only an occupied cell is skipped, so on a map without units the first one gets placed.
      // units[0] and the roll over units.size() need at least one.
      if (FMap.UnitAt(x, y)) continue;
      THero* unit = Hero(players[roll(2)], "U" + std::to_string(i), x, y, roll(40));
      unit->SetActionPreference(TActionPreference(roll(3)));
      unit->RangedWeaponRange()->SetCurrent(roll(9));
      unit->UpdateDerivedStats();
      unit->ActionPoints()->SetCurrent(roll(40));
      if (roll(4) == 0) unit->APPerMove()->SetCurrent(roll(3));
      units.push_back(unit);
    }
    for (int order = 0; order < 6; ++order) {
      TUnit* unit = units[size_t(roll(int(units.size())))];
      // Runs from -1 to w, and likewise for h, so some targets fall one cell outside the map.
      const int tx = roll(w + 2) - 1, ty = roll(h + 2) - 1;
      SCOPED_TRACE(::testing::Message() << "round " << round << " order " << order << ": " << unit->Name()
                                        << " to " << tx << "," << ty);
      const bool planned = Planner().Plan(tx, ty, unit);
      ASSERT_EQ(reference.Plan(tx, ty, unit), planned);
      ASSERT_EQ(PathCells(Planner()), reference.Path);
      if (!planned) continue;
      ++plans;
      ASSERT_EQ(Planner().AttackTarget(), reference.AttackTarget);
      ASSERT_EQ(Planner().ActionArray(), reference.Actions);
      ASSERT_EQ(ReachedCells(Planner()), reference.Reached);
      if (!Planner().ActionArray().empty() && Planner().ActionArray().back().Kind == 1) ++attacks;
    }
    // Lines between any two cells, with the cells they meet.
    reference.BuildSight();
    // Called for its graph only; whether a plan to (0,0) exists does not matter.
    Planner().Plan(0, 0, units[0]);
    for (int line = 0; line < 20; ++line) {
      const int x0 = roll(w), y0 = roll(h), x1 = roll(w), y1 = roll(h);
      TCells expected;
      ASSERT_EQ(Planner().LineOfSight(x0, y0, x1, y1, false), reference.LineOfSight(x0, y0, x1, y1, &expected))
          << x0 << "," << y0 << " to " << x1 << "," << y1;
      TCells met;
      for (const TGraphNode* node : Planner().LineCells()) met.emplace_back(node->X, node->Y);
      // Compared for blocked lines too, where both lists must stop just before the cell that
      // blocks.
      ASSERT_EQ(met, expected);
    }
  }
  // The random maps exercised both kinds of plan.
  EXPECT_GT(plans, 1500);
  EXPECT_GT(attacks, 150);
}

// On these lines one sample falls exactly halfway between a cell's border pixel and the next; sent
// to the even neighbour it lands off the border, so the cell counts.
TEST_F(PlanMakerTest, ExactHalvesGoToTheEvenNeighbour) {
  // On the first line n is 1920, and sample 1482 falls at x 608.8 and y 1374.5. Rounded to 1374 it
  // is pixel row 30 of cell (19,42) and counts. Rounded to 1375 it would be row 31, a border, and
  // the rock there would be missed.
  const struct {
    int X1, Y1, RockX, RockY;
  } cases[] = {{24, 55, 19, 42}, {45, 51, 15, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X1 << "," << c.Y1);
    Field(c.X1 + 1, c.Y1 + 1);
    THero* archer = Hero(FRed, "Archer", 0, 0, 6);
    archer->SetActionPreference(apRanged);
    archer->RangedWeaponRange()->SetCurrent(100);
    archer->UpdateDerivedStats();
    archer->ActionPoints()->SetCurrent(6);
    Hero(FBlue, "Target", c.X1, c.Y1);
    ASSERT_TRUE(Planner().Plan(c.X1, c.Y1, archer));
    // With the field still open the shot is possible at once, so the step expected further down
    // can only come from the rock.
    EXPECT_EQ(Planner().ActionArray(), (TActionDataArray{{1, c.X1, c.Y1}}));
    FMap.PlacePiece(c.RockX, c.RockY, FRock);
    ASSERT_TRUE(Planner().Plan(c.X1, c.Y1, archer));
    EXPECT_EQ(Planner().ActionArray().front().Kind, 0);  // no shot from where it stands
    EXPECT_FALSE(Planner().LineOfSight(0, 0, c.X1, c.Y1, false));
  }
}

// Samples fall exactly halfway between two pixels only on long lines (a cell offset of 32 or more);
// there the halves must go to the even neighbour as in the reference.
TEST_F(PlanMakerTest, LongLinesMatchTheReference) {
  std::mt19937 random(7);
  FMap.SetSize(64, 64);
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 64; ++y) FMap.PlacePiece(x, y, random() % 40 == 0 ? FRock : FGrass);
  // Each line starts here, and a rock on this cell would block them all at once.
  FMap.PlacePiece(0, 0, FGrass);
  THero probe("Probe");
  FMap.PlacePiece(0, 0, &probe);
  Planner().Plan(1, 1, &probe);
  TReferencePlanner reference(FMap);
  reference.BuildSight();
  for (int x1 = 0; x1 < 64; ++x1)
    for (int y1 = 0; y1 < 64; ++y1) {
      TCells expected, met;
      ASSERT_EQ(Planner().LineOfSight(0, 0, x1, y1, false), reference.LineOfSight(0, 0, x1, y1, &expected))
          << x1 << "," << y1;
      for (const TGraphNode* node : Planner().LineCells()) met.emplace_back(node->X, node->Y);
      ASSERT_EQ(met, expected) << x1 << "," << y1;
    }
  // Attack plans over long lines: an archer that cannot pay for the shot tests the line at every step.
  FMap.ClearCell(0, 0, nullptr);
  FRed = Player("Red", Team("Team 1"));
  FBlue = Player("Blue", Team("Team 2"));
  for (int plan = 0; plan < 60; ++plan) {
    const int x0 = int(random() % 64), y0 = int(random() % 64), x1 = int(random() % 64), y1 = int(random() % 64);
    if ((x0 == x1 && y0 == y1) || FMap.UnitAt(x0, y0) || FMap.UnitAt(x1, y1)) continue;
    THero* archer = Hero(FRed, "Archer" + std::to_string(plan), x0, y0);
    archer->SetActionPreference(apRanged);
    // Longer than the map's diagonal of about 89 cells, so only sight and points decide.
    archer->RangedWeaponRange()->SetCurrent(200);
    archer->UpdateDerivedStats();
    // Odd plans cost more than the 500 points available, so the archer keeps walking; even ones
    // shoot at the first clear line.
    archer->APPerAttack()->SetCurrent(plan % 2 ? 1000 : 6);
    archer->ActionPoints()->SetCurrent(500);
    Hero(FBlue, "Target" + std::to_string(plan), x1, y1);
    SCOPED_TRACE(::testing::Message() << x0 << "," << y0 << " to " << x1 << "," << y1);
    ASSERT_EQ(Planner().Plan(x1, y1, archer), reference.Plan(x1, y1, archer));
    ASSERT_EQ(Planner().ActionArray(), reference.Actions);
    // Both units are taken off again so they do not block the paths of later plans.
    FMap.RemoveUnit(archer);
    FMap.RemoveUnit(FMap.UnitAt(x1, y1));
  }
}

}  // namespace
