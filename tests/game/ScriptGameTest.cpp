/*
 * Runs short scripts in the game's script engine against real pieces, then checks the engine's
 * messages and the state of the C++ objects. SetUpSource wraps a body in an OnSetUp procedure,
 * RunSetUp calls that procedure on a piece and returns the messages, and the tests read the piece
 * back through its getters. Expected values are mostly worked out from the numbers in the script,
 * so changing one side means recalculating the other. The engine, the current map, the dice and
 * the random seed are reached through globals, so a test that changes one of them affects whatever
 * runs next unless it restores it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestEnvironment.h"
#include "GameBase.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameScripts.h"
#include "GameUnits.h"
#include "GameUtility.h"

namespace {

// The whole message list of a script that compiled and ran without trouble. The trailing space is
// part of the text, and since the tests compare complete lists, one extra message is enough to
// fail them.
const char* const Success = "Execution successful ";

// The source of an "OnSetUp" procedure with the given parameter, local variables and body.
std::string SetUpSource(const std::string& Parameter, const std::string& Body, const std::string& Vars = "") {
  // Vars carries its own semicolons, for example "M: TMinion;". The word "var" is added only when
  // there is something to declare, because Pascal does not accept an empty var section. With Body
  // "  P.X := 5;" and no Vars the result is the header line, "begin", the body and "end;", each
  // ended by CR LF.
  return "procedure OnSetUp(" + Parameter + ");\r\n" + (Vars.empty() ? "" : "var " + Vars + "\r\n") +
         "begin\r\n" + Body + "\r\nend;\r\n";
}

// Calls "OnSetUp" of a throw-away script on Piece, the way a piece's set-up calls its own script.
std::vector<std::string> RunSetUp(TMapPiece* Piece, const std::string& Parameter, const std::string& Body,
                                  const std::string& Vars = "") {
  // A new script is made for each call, so no script variable survives from one RunSetUp to the
  // next; only changes to the piece do.
  std::unique_ptr<TScript> script = GameHost().ScriptEngine->CreateScript("Test", SetUpSource(Parameter, Body, Vars));
  // The result of the call is dropped on purpose: compile errors are reported through Messages as
  // well, and that list is what the tests compare. It is returned by value, so it outlives the
  // script destroyed at the end of this function.
  script->CallProcedure("OnSetUp", {ScriptObject(Piece)});
  return script->Messages();
}
TEST(ScriptGameTest, TypicalMinionSetUpSetsItsStatistics) {
  TMinion minion("Skeleton");
  // UpdateDerivedStats comes last because the attack, damage and hit point values checked below
  // are computed from the attributes reset before it. Moving it up would derive them from the
  // values of a fresh minion.
  const auto messages = RunSetUp(&minion, "Minion: TMinion",
                                 "  Minion.Strength.Reset(14);\r\n"
                                 "  Minion.Constitution.Reset(12);\r\n"
                                 "  Minion.MeleeCombat.Reset(3);\r\n"
                                 "  Minion.MeleeWeaponDamage.Reset(6);\r\n"
                                 "  Minion.Flying.Reset(True);\r\n"
                                 "  Minion.UpdateDerivedStats;");
  EXPECT_EQ(messages, std::vector<std::string>{Success});
  EXPECT_EQ(minion.Strength()->Bonus(), 2);
  EXPECT_EQ(minion.Constitution()->Current(), 12);
  EXPECT_TRUE(minion.Flying()->HasAbility());
  EXPECT_EQ(minion.MeleeAttack()->Current(), 3);
  // The weapon damage of 6 plus the Strength bonus of 2 that a Strength of 14 gives.
  EXPECT_EQ(minion.MeleeDamage()->Current(), 8);
  EXPECT_EQ(minion.Hitpoints()->Max(), 13);
  EXPECT_EQ(minion.Hitpoints()->Current(), 13);
  EXPECT_EQ(minion.APPerMove()->Current(), 4);
}

TEST(ScriptGameTest, ScriptsReadAndWriteThroughTheInterface) {
  TMinion minion("Imp");
  // The statements depend on their order. Level is written before XPValue is read, as the value
  // depends on the level, and Intelligence is reset and modified before Evasion is built from it.
  // Constants, an indexed property, enumeration values and nil comparisons are mixed in so that
  // one run covers reading and writing of many kinds of member.
  const auto messages = RunSetUp(
      &minion, "Piece: TMinion",
      "  Piece.Level := APPerGoDefault * 100 + MaxUnitLevel;\r\n"
      "  Piece.Agility.Reset(Piece.ExperienceForLevels[30] div 10 + Ord(apSpell));\r\n"
      "  Piece.Wisdom.Current := Piece.XPValue;\r\n"
      "  Piece.Hitpoints.Max := 40;\r\n"
      "  Piece.Intelligence.Reset(12); Piece.Intelligence.IncModifier(4);\r\n"
      "  Piece.Evasion.Reset(Piece.Intelligence.Total * 10 + Piece.Intelligence.Bonus);\r\n"
      "  Piece.ActionPreference := apRanged;\r\n"
      "  if not Piece.Flying.HasAbility and (Piece.Owner = nil) and (Piece.Player = nil) then\r\n"
      "    Piece.Category := SHeroesDir + '/' + Piece.Name;\r\n"
      "  Piece.X := 5;");
  EXPECT_EQ(messages, std::vector<std::string>{Success});
  EXPECT_EQ(minion.Level(), 420);
  EXPECT_EQ(minion.Agility()->Current(), 466);
  // XPValue as read at level 420: 5 * 420 * 419 + 15 = 879915. Writing Wisdom.Current directly
  // stores this large number unchanged.
  EXPECT_EQ(minion.Wisdom()->Current(), 15 + 5 * 420 * 419);
  EXPECT_EQ(minion.Hitpoints()->Max(), 40);
  // Intelligence is reset to 12 and raised by a modifier of 4, so Total is 16 and Bonus is 1: 16 *
  // 10 + 1 = 161. The bonus follows the 12 and not the 16, since a Strength of 14 already gives 2
  // in the test above.
  EXPECT_EQ(minion.Evasion()->Current(), 161);
  EXPECT_EQ(minion.ActionPreference(), apRanged);
  // The category is assigned only if the minion cannot fly and both Owner and Player are nil, so
  // this line also shows that null pointers reach the script as nil.
  EXPECT_EQ(minion.Category(), "Heroes/Imp");
  EXPECT_EQ(minion.X(), 5);
  EXPECT_EQ(GameHost().Map->UnitAt(5, 0), nullptr);  // writing X does not move the piece
}

TEST(ScriptGameTest, PlayerIsSeenAsANamedObject) {
  // The team is declared before the player that points to it, so it is destroyed after the player.
  TTeam team("Team 1");
  TPlayer player("Red", &team);
  auto* hero = new THero("Lord");
  // Listing the hero and giving it its player are two separate steps. The script reads
  // Hero.Player, which is the pointer set by SetPlayer.
  player.Heroes().AddObject(hero);
  hero->SetPlayer(&player);
  EXPECT_EQ(RunSetUp(hero, "Hero: THero", "  Hero.Category := Hero.Player.Name;"), std::vector<std::string>{Success});
  EXPECT_EQ(hero->Category(), "Red");
}

TEST(ScriptGameTest, VirtualMethodsRunTheObjectsOwnClass) {
  THero hero("Lord");
  // Neither minion is added to a list by the script; passing Hero to the constructor is enough to
  // put them into Hero.Minions. The list is ordered by name, so Bat is at index 0 although Imp was
  // created first. Hero.Level becomes the count 2 plus Bat's level 3 times 10, which is 32.
  const auto messages = RunSetUp(&hero, "Hero: THero",
                                 "  TMinion.Create('Imp', Hero);\r\n"
                                 "  M := TMinion.Create('Bat', Hero);\r\n"
                                 "  M.Level := 3;\r\n"
                                 "  Hero.Level := Hero.Minions.Count + Hero.Minions[0].Level * 10;",
                                 "M: TMinion;");
  EXPECT_EQ(messages, std::vector<std::string>{Success});
  // An assertion and not an expectation, because the next lines read index 0 and must not run on
  // an empty list.
  ASSERT_EQ(hero.Minions()->Count(), 2);
  EXPECT_EQ(hero.Minions()->ObjectsByIndex(0)->Name(), "Bat");
  EXPECT_EQ(hero.Minions()->ObjectsByIndex(0)->Owner(), &hero);
  EXPECT_EQ(hero.Level(), 32);

  // Killed through a TUnit variable still takes the hero's minions along.
  EXPECT_EQ(RunSetUp(&hero, "Hero: THero", "  U := Hero;\r\n  U.Killed(nil);", "U: TUnit;"),
            std::vector<std::string>{Success});
  // U is declared as TUnit but holds a THero. The count drops to 0 only if the binding dispatches
  // on the object's real class.
  EXPECT_EQ(hero.Minions()->Count(), 0);

  // A minion listed without being given the hero still dies with it.
  EXPECT_EQ(RunSetUp(&hero, "Hero: THero", "  Hero.Minions.AddObject(TMinion.Create('Stray', nil));\r\n  Hero.Killed(nil);"),
            std::vector<std::string>{Success});
  EXPECT_EQ(hero.Minions()->Count(), 0);
}

TEST(ScriptGameTest, ListsSpellsEnumeratorsDiceAndTheDataFolder) {
  TMinion minion("Mage");
  // The script's dice draw from the same global generator as Dice. Rolling once and then putting
  // the seed back makes the script's first D20 repeat firstRoll. Anything that draws a random
  // number between the restored seed and D.D20 would break the comparison on Strength.
  const uint32_t seed = RandSeed;
  const int firstRoll = Dice->D20();
  RandSeed = seed;
  // The spell book orders by name, so Bolt comes before Fireball both in the enumeration and at
  // index 0, whatever order they were added in. The script frees the enumerator and the dice it
  // asked for. Bolt is removed only if it accepts the target (-1, 99), so the final count of 1
  // also checks that call.
  const auto messages = RunSetUp(&minion, "Minion: TMinion",
                                 "  Minion.SpellBook.AddObject(TSpell.Create('Fireball', Minion));\r\n"
                                 "  Minion.SpellBook.AddObject(TSpell.Create('Bolt', Minion));\r\n"
                                 "  Minion.Level := Minion.SpellBook.Count;\r\n"
                                 "  E := Minion.SpellBook.GetEnumerator;\r\n"
                                 "  while E.MoveNext do Minion.Category := Minion.Category + E.Current.Name;\r\n"
                                 "  E.Free;\r\n"
                                 "  if Minion.SpellBook['Bolt'].AcceptsTarget(-1, 99) then\r\n"
                                 "    Minion.SpellBook.RemoveObject(Minion.SpellBook.ObjectsByIndex[0]);\r\n"
                                 "  D := TDice.Create;\r\n"
                                 "  Minion.Strength.Reset(D.D20);\r\n"
                                 "  D.Free;\r\n"
                                 "  Minion.Wisdom.Reset(Length(GetDataDir));",
                                 "E: TNamedObjectEnumerator; D: TDice;");
  EXPECT_EQ(messages, std::vector<std::string>{Success});
  EXPECT_EQ(minion.Level(), 2);
  // The loop only appends, so the leading asterisk is the category a new minion starts with.
  EXPECT_EQ(minion.Category(), "*BoltFireball");
  ASSERT_EQ(minion.SpellBook()->Count(), 1);
  EXPECT_EQ(minion.SpellBook()->ObjectsByIndex(0)->Name(), "Fireball");
  EXPECT_EQ(minion.SpellBook()->ObjectsByIndex(0)->Caster(), &minion);
  // One remaining spell is enough for the minion to count as a caster.
  EXPECT_TRUE(minion.CanCastSpells());
  EXPECT_EQ(minion.Strength()->Current(), firstRoll);
  EXPECT_EQ(minion.Wisdom()->Current(), static_cast<int>(GetDataDir().size()));
}

TEST(ScriptGameTest, ConstructorsBuildTheClassTheyAreCalledOn) {
  TMinion minion("Smith");
  // Each check adds its own decimal digit to Tag: 1 for TMapObject, 10 for TSkill, 100 for the
  // refused duplicate and 1000 for the name lookup. A wrong total therefore shows which check
  // failed. The first one assigns instead of adding, so the starting value of Tag does not matter.
  // In the except branch N is freed by the script, because the list refused it and did not take it
  // over.
  const auto messages = RunSetUp(&minion, "Piece: TMinion",
                                 "  O := TMapObject.Create('Rock');\r\n"
                                 "  if O is TMapObject then Piece.Tag := 1;\r\n"
                                 "  O.Free;\r\n"
                                 "  A := TSkill.Create('Lore');\r\n"
                                 "  if A is TSkill then Piece.Tag := Piece.Tag + 10;\r\n"
                                 "  A.Free;\r\n"
                                 "  S := TSortedStringList.Create;\r\n"
                                 "  S.Add('b'); S.Add('_x'); S.Add('A');\r\n"
                                 "  Piece.Category := S[0] + S[1] + S[2];\r\n"
                                 "  S.Free;\r\n"
                                 "  L := TNamedObjectList.Create(True, True, True);\r\n"
                                 "  L.AddObject(TNamedObject.Create('Orc'));\r\n"
                                 "  N := TNamedObject.Create('orc');\r\n"
                                 "  try L.AddObject(N) except N.Free; Piece.Tag := Piece.Tag + 100; end;\r\n"
                                 "  if L.HasObjectName('ORC') then Piece.Tag := Piece.Tag + 1000;\r\n"
                                 "  L.Free;",
                                 "O: TMapPiece; A: TAttribute; S: TSortedStringList; L: TNamedObjectList; N: TNamedObject;");
  EXPECT_EQ(messages, std::vector<std::string>{Success});
  // The 100 is added only when AddObject raises, so 'orc' counts as a duplicate of 'Orc', and the
  // 1000 shows that lookup ignores case too.
  EXPECT_EQ(minion.Tag(), 1111);
  // The order A, b, _x means names are compared as if in upper case: '_' is 95, above 'B' at 66.
  // Comparing raw bytes would give "A_xb", and folding to lower case would put "_x" first.
  EXPECT_EQ(minion.Category(), "Ab_x");
}

// Every declared member in one script that is loaded but not run: it compiles only when no declaration
// was dropped, and loads only when each has a binding of the same signature.
TEST(ScriptGameTest, TheWholeVocabularyCompilesAndBinds) {
  // Touch is never called, which is why it may read unset variables, use objects after Free and
  // leave others unfreed. Only its types and signatures matter. A member added to the script
  // interface needs a use here to be covered, and OnSetUp is left empty to give the test something
  // harmless to call.
  const std::string source =
      "procedure Touch(H: THero; M: TMinion; T: TMapTile; L: TNamedObjectList; P: TMapPieceList;\r\n"
      "  U: TUnitList; ML: TMinionList; HL: THeroList; AL: TAbilityList);\r\n"
      "var S: string; I: Integer; B: Boolean; O: TNamedObject; E: TNamedObjectEnumerator;\r\n"
      "  PE: TMapPieceEnumerator; D: TDice; SP: TSpell; A: TAttribute; R: TRegeneratingAttribute;\r\n"
      "  SS: TSortedStringList;\r\n"
      "begin\r\n"
      "  S := SConfigFile + SDataDir + SCommonDir + SGraphicsDir + SMusicDir + SInterfaceDir + STilesDir\r\n"
      "    + SMinionsDir + SHeroesDir + GetDataDir;\r\n"
      "  I := RegenerationDivisor + APPerGoDefault + APPerFlyDefault + APPerAttackDefault\r\n"
      "    + APPerSpellDefault + MaxUnitLevel + Ord(stEmptyCell) + Ord(ctArea) + Ord(apMelee);\r\n"
      "  O := TNamedObject.Create('x'); O.Tag := O.Tag; O.Name := O.Name; O.Free;\r\n"
      "  SS := TSortedStringList.Create; SS.Free;\r\n"
      "  L := TNamedObjectList.Create(True, False, True);\r\n"
      "  O := L.AddObject(L[S]); L.Clear; B := L.HasObjectName(S) or L.HasObject(O) or L.RemoveObject(O);\r\n"
      "  I := L.IndexOf(O) + L.Count; O := L.ObjectsByIndex[0];\r\n"
      "  B := L.UniqueObjects or L.OwnsObjects or L.Sorted;\r\n"
      "  E := L.GetEnumerator; B := E.MoveNext; O := E.Current; O := E.GetCurrent; E.Free;\r\n"
      "  E := TNamedObjectEnumerator.Create(L); E.Free;\r\n"
      "  D := TDice.Create; I := D.D4 + D.D6 + D.D10 + D.D20; D.Free;\r\n"
      "  T := TMapTile.Create(S); T.Walkable := not T.Walkable;\r\n"
      "  T.Place(1, 2); T.OnSetUp(T); T.OnNextTurn(3); T.X := T.Y; T.Y := T.X;\r\n"
      "  T.Ancestor := T.Ancestor; T.Category := T.Category; T.Free;\r\n"
      "  O := TMapPiece.Create(S); O := TMapObject.Create(S);\r\n"
      "  PE := P.GetEnumerator; B := PE.MoveNext; O := PE.Current; O := PE.GetCurrent; PE.Free;\r\n"
      "  PE := TMapPieceEnumerator.Create(P); PE.Free; O := P[S]; O := P.ObjectsByIndex[0];\r\n"
      "  A := H.Strength; A.Reset(1); A.IncModifier(1); A.DecModifier(1); A.Current := A.Current;\r\n"
      "  I := A.Modifier + A.Total + H.Intelligence.Bonus;\r\n"
      "  R := H.Mana; R.Regenerate(1); R.ChangeCurrent(1); R.Max := R.Max;\r\n"
      "  A := TSkill.Create(S); A := TBonusAttribute.Create(S); A := TRegeneratingAttribute.Create(S);\r\n"
      "  H.Undead.Reset(True); B := H.Ethereal.HasAbility or H.Flying.Natural or H.Flying.Given\r\n"
      "    or H.Flying.Taken;\r\n"
      "  SP := TSpell.Create(S, H); B := SP.AcceptsTarget(1, 2); H.SpellBook.AddObject(SP);\r\n"
      "  SP := H.SpellBook[S]; SP := H.SpellBook.ObjectsByIndex[0]; O := AL[S];\r\n"
      "  H.AttackMelee(M); H.AttackRanged(M); H.CastSpell(1, 2); H.UpdateDerivedStats; H.Killed(M);\r\n"
      "  H.GainXP(1); B := H.IsAlly(M) or H.IsEnemy(M) or H.IsSamePlayer(M) or H.AcceptsTarget(1, 2)\r\n"
      "    or H.CanDoRangedAttack or H.CanCastSpells;\r\n"
      "  I := H.GetAttackRange + H.ExperienceForLevels[3] + H.XPValue + H.CreatureLevel + H.Experience;\r\n"
      "  H.Player := H.Player; H.ActionPreference := H.ActionPreference; SP := H.ActiveSpell;\r\n"
      "  H.Level := H.Level;\r\n"
      "  A := H.Intelligence; A := H.Constitution; A := H.Agility; A := H.Wisdom;\r\n"
      "  A := H.MeleeAttack; A := H.RangedAttack; A := H.PhysicalDefense; A := H.MagicDefense;\r\n"
      "  A := H.Hitpoints; A := H.ActionPoints; A := H.HealthRegeneration; A := H.ManaRegeneration;\r\n"
      "  A := H.MeleeDamage; A := H.RangedDamage; A := H.APPerMove; A := H.APPerAttack;\r\n"
      "  A := H.APPerSpell; A := H.MeleeWeaponDamage; A := H.RangedWeaponDamage;\r\n"
      "  A := H.RangedWeaponRange; A := H.ArmorRating; A := H.MeleeCombat; A := H.RangedCombat;\r\n"
      "  A := H.OrderMagic; A := H.ChaosMagic; A := H.NatureMagic; A := H.DeathMagic;\r\n"
      "  A := H.Summoning; A := H.Meditation; A := H.Evasion;\r\n"
      "  O := TUnit.Create(S); O := THero.Create(S); M := TMinion.Create(S, H); H := M.Owner;\r\n"
      "  M := H.Minions[0]; O := U[0]; M := ML[0]; H := HL[0];\r\n"
      "  L := TMapPieceList.Create(True, True, True); L := TUnitList.Create(True, True, True);\r\n"
      "  L := TMinionList.Create(True, True, True); L := THeroList.Create(True, True, True);\r\n"
      "  L := TAbilityList.Create(True, True, True); L := TSpellList.Create(True, True, True);\r\n"
      "end;\r\n"
      "procedure OnSetUp(Piece: TMapPiece);\r\nbegin\r\nend;\r\n";
  std::unique_ptr<TScript> script = GameHost().ScriptEngine->CreateScript("Vocabulary", source);
  TMapTile tile("Moss");
  // A tile is enough as the argument because OnSetUp takes a TMapPiece here. The call must succeed
  // although it does nothing, since loading the script is what resolves the bindings used in
  // Touch.
  EXPECT_TRUE(script->CallProcedure("OnSetUp", {ScriptObject(&tile)}));
  EXPECT_EQ(script->Messages(), std::vector<std::string>{Success});
}

TEST(ScriptGameTest, TilesAndPlacing) {
  // The map is declared before the scope object that holds its address, so it is destroyed after
  // it. The tile and the minion come later and go first, while the map still exists.
  TGameMap map;
  map.SetSize(8, 8);
  const TGameHostScope host({.Map = &map});
  TMapTile tile("Swamp");
  TMinion minion("Frog");
  EXPECT_EQ(RunSetUp(&tile, "Tile: TMapTile", "  Tile.Walkable := not Tile.Walkable;"),
            std::vector<std::string>{Success});
  // The script inverts the flag, so a false result also shows that a new tile starts out walkable.
  EXPECT_FALSE(tile.Walkable());
  // The minion is passed to a parameter of the base type TMapPiece. Place has no map argument and
  // reaches the map through the game host, and unlike a plain write to X it registers the piece on
  // the field, here (5, 3) of an 8 x 8 map.
  EXPECT_EQ(RunSetUp(&minion, "Piece: TMapPiece", "  Piece.Place(5, 3);"), std::vector<std::string>{Success});
  EXPECT_EQ(map.UnitAt(5, 3), &minion);
  EXPECT_EQ(minion.X(), 5);
}

TEST(ScriptGameTest, HiddenAndReadOnlyMembersDoNotCompile) {
  const char* const readOnly = "Left side cannot be assigned to";
  // The cases come in two kinds: members that are not declared to scripts, which give an unknown
  // identifier, and members that can be read but not assigned. Strength is of the second kind: a
  // script may call Strength.Reset but cannot replace the attribute object itself.
  const struct {
    const char* Body;
    std::string Error;
  } cases[] = {
      {"  if Piece.Script = nil then Exit;", "Unknown identifier 'Script'"},
      {"  if Piece.Image = nil then Exit;", "Unknown identifier 'Image'"},
      {"  Piece.LoadFromConfig(nil);", "Unknown identifier 'LoadFromConfig'"},
      {"  Piece.SaveToConfig(nil);", "Unknown identifier 'SaveToConfig'"},
      {"  Piece.RangedRange.Reset(1);", "Unknown identifier 'RangedRange'"},
      {"  Piece.LevelUp(1);", "Unknown identifier 'LevelUp'"},
      {"  Piece.Strength := nil;", readOnly},
      {"  Piece.Experience := 5;", readOnly},
      {"  Piece.Hitpoints.Modifier := 1;", readOnly},
  };
  for (const auto& c : cases) {
    TMinion minion("Ghost");
    const auto messages = RunSetUp(&minion, "Piece: TMinion", c.Body);
    // One heading and exactly one error are expected. The assertion also keeps messages[1] below
    // from being read when the script compiled or stopped with a single message.
    ASSERT_EQ(messages.size(), 2u) << c.Body;
    EXPECT_EQ(messages[0], "Compiler errors:") << c.Body;
    // The error is searched for inside the line, so other text around it does not matter.
    EXPECT_NE(messages[1].find(c.Error), std::string::npos) << c.Body << " => " << messages[1];
  }
}

TEST(ScriptGameTest, EveryPieceScriptSeesTheInterface) {
  auto piece = std::make_unique<TMinion>("Zombie");
  // Here the piece's own script is filled instead of a throw-away one. OnSetUp then has to find
  // the procedure in it and pass the piece as the argument, and the messages stay with that
  // script.
  piece->Script()->SetSource(SetUpSource("Minion: TMinion", "  Minion.Undead.Reset(True);\r\n  Minion.UpdateDerivedStats;"));
  piece->OnSetUp(piece.get());
  EXPECT_EQ(piece->Script()->Messages(), std::vector<std::string>{Success});
  EXPECT_TRUE(piece->Undead()->HasAbility());
}

}  // namespace
