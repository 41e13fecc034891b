// The battle's windows: the active unit, its statistics, spell book and examined cell in the
// right-hand column, the game panel below them, the battle log along the bottom, and the modal
// level-up window.
#include <algorithm>
#include <vector>

#include "Format.h"
#include "GameGraphics.h"
#include "GameGuis.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GamePlay.h"
#include "GameStates.h"
#include "GameUnits.h"
#include "KitGui.h"

namespace {
// The right-hand column: wide enough for the longest statistics lines of our fonts.
constexpr int ColumnWidth = 384;
// The active-unit window ends just below its button row, so the game panel has room for four teams.
constexpr int ActUnitHeight = 240;
// The game panel lists the teams in two columns.
constexpr int TeamColumns = 2, TeamColumnLeft = 12, TeamColumnGap = 8;
// The statistics window's columns: the derived and base attributes, the skills and item values.
constexpr int StatsLeft = 12, StatsLeftWidth = 168, StatsRight = 184, StatsRightWidth = 188;

// Ties a label to the attribute it shows: the control's name, a format with one %d for the value,
// and a function that fetches the attribute from a unit. The name is the key by which builders and
// refreshers meet, so it must match the column tables below.
struct TStatRow {
  const char* Label;
  const char* Format;
  TAttribute* (*Attribute)(TUnit&);
};

#define TARN_STAT(label, format, member) {label, format, [](TUnit& u) -> TAttribute* { return u.member(); }}
// The first seven rows also serve the examine panel, so moving a row into or out of that group
// changes the panel. Each label here must stand in one of the column tables too, because
// RefreshActiveUnit looks up every row in the statistics window and Control throws when a label is
// absent.
const TStatRow StatRows[] = {
    TARN_STAT("LabMAtk", "Melee Attack: %d", MeleeAttack),
    TARN_STAT("LabRAtk", "Ranged Attack: %d", RangedAttack),
    TARN_STAT("LabPDef", "Physical Defense: %d", PhysicalDefense),
    TARN_STAT("LabMDef", "Magic Defense: %d", MagicDefense),
    TARN_STAT("LabMDmg", "Melee Damage: %d", MeleeDamage),
    TARN_STAT("LabRDmg", "Ranged Damage: %d", RangedDamage),
    TARN_STAT("LabRRange", "Ranged Range: %d", RangedRange),
    TARN_STAT("LabHRegen", "Health Regen.: %d", HealthRegeneration),
    TARN_STAT("LabMRegen", "Mana Regen.: %d", ManaRegeneration),
    TARN_STAT("LabStr", "Strength: %d", Strength),
    TARN_STAT("LabInt", "Intelligence: %d", Intelligence),
    TARN_STAT("LabCon", "Constitution: %d", Constitution),
    TARN_STAT("LabAgi", "Agility: %d", Agility),
    TARN_STAT("LabWis", "Wisdom: %d", Wisdom),
    TARN_STAT("LabMCombat", "Melee Combat: %d", MeleeCombat),
    TARN_STAT("LabRCombat", "Ranged Combat: %d", RangedCombat),
    TARN_STAT("LabOMagic", "Order Magic: %d", OrderMagic),
    TARN_STAT("LabCMagic", "Chaos Magic: %d", ChaosMagic),
    TARN_STAT("LabNMagic", "Nature Magic: %d", NatureMagic),
    TARN_STAT("LabDMagic", "Death Magic: %d", DeathMagic),
    TARN_STAT("LabMed", "Meditation: %d", Meditation),
    TARN_STAT("LabEva", "Evasion: %d", Evasion),
    TARN_STAT("LabSum", "Summoning: %d", Summoning),
    TARN_STAT("LabArmor", "Armor Rating: %d", ArmorRating),
    TARN_STAT("LabMWDmg", "Melee Wpn Dmg: %d", MeleeWeaponDamage),
    TARN_STAT("LabRWDmg", "Ranged Wpn Dmg: %d", RangedWeaponDamage),
    TARN_STAT("LabRWRange", "Ranged Wpn Range: %d", RangedWeaponRange),
};
#undef TARN_STAT
// The examine window's unit panel shows the first seven.
constexpr int ExamineStatRows = 7;

// The statistics window's two columns, row by row (empty: no label in that cell).
const char* const StatsLeftLabels[] = {"LabTitleDerived", "LabMAtk", "LabRAtk", "LabPDef",  "LabMDef", "LabMDmg",
                                 "LabRDmg",         "LabRRange", "LabHRegen", "LabMRegen", "",     "LabTitleBase",
                                 "LabStr",          "LabInt",  "LabCon",    "LabAgi",    "LabWis"};
// Both columns must hold 17 entries, since BuildStatsWindow walks them with one row index; the
// trailing empty string pads this one.
const char* const StatsRightLabels[] = {"LabTitleSkills", "LabMCombat", "LabRCombat", "LabOMagic", "LabCMagic",
                                  "LabNMagic",      "LabDMagic",  "LabMed",     "LabEva",    "LabSum",
                                  "",               "LabTitleItems", "LabArmor", "LabMWDmg", "LabRWDmg",
                                  "LabRWRange",     ""};
const std::pair<const char*, const char*> StatTitles[] = {{"LabTitleDerived", "- Derived Attributes -"},
                                                          {"LabTitleSkills", "- Skills -"},
                                                          {"LabTitleBase", "- Base Attributes -"},
                                                          {"LabTitleItems", "- Item Attributes -"}};

const TStatRow* FindStat(const std::string& Label) {
  for (const TStatRow& row : StatRows)
    if (Label == row.Label) return &row;
  return nullptr;
}

// The placeholder the value labels start with: the format with 5.
std::string Placeholder(const std::string& Label) {
  // LabStr yields "Strength: 5", while a title finds no row and yields an empty string.
  const TStatRow* row = FindStat(Label);
  return row ? Format(row->Format, 5) : std::string();
}

// Shows the total, not the current value. Window may be any control that holds the label, which is
// how the examine panel reuses this.
void SetStat(const TKitControl* Window, const TStatRow& Row, TUnit& Unit) {
  Control<TKitLabel>(Window, Row.Label)->SetCaption(Format(Row.Format, Row.Attribute(Unit)->Total()));
}

TKitColor PlayerColor(const TPlayer* Player) {
  // The text color stands when there is no player; otherwise ARGBToColor writes the player's color
  // over it.
  TKitColor color = GuiColors::Text;
  if (Player) ARGBToColor(Player->Color(), color);
  return color;
}

std::string PoolText(const char* Caption, TAttribute* Pool) {
  return Format("%s: %d/%d", Caption, Pool->Current(), Pool->Total());
}

// The name, player and class lines shared by the active-unit window and the examine panel.
void ShowUnitHeader(const TKitControl* Parent, TUnit* AUnit, const char* NameLabel, const char* PlayerLabel,
                    const char* ClassLabel, const char* Picture) {
  // A null AUnit blanks the picture and all three lines, and the player line falls back to the
  // text color, so nothing of the previous unit stays behind.
  ShowPieceImage(Control<TKitPicture>(Parent, Picture), AUnit);
  Control<TKitLabel>(Parent, NameLabel)->SetCaption(AUnit ? AUnit->Name() : "");
  TKitLabel* player = Control<TKitLabel>(Parent, PlayerLabel);
  player->SetCaption(AUnit && AUnit->Player() ? AUnit->Player()->Name() : "");
  player->SetColor(PlayerColor(AUnit ? AUnit->Player() : nullptr));
  Control<TKitLabel>(Parent, ClassLabel)
      ->SetCaption(!AUnit ? "" : dynamic_cast<TMinion*>(AUnit) ? "Minion" : "Hero");
}

void ShowPools(const TKitControl* Parent, TUnit* AUnit, const char* HP, const char* Mana, const char* AP) {
  Control<TKitLabel>(Parent, HP)->SetCaption(AUnit ? PoolText("Hitpoints", AUnit->Hitpoints()) : "");
  Control<TKitLabel>(Parent, Mana)->SetCaption(AUnit ? PoolText("Mana", AUnit->Mana()) : "");
  Control<TKitLabel>(Parent, AP)->SetCaption(AUnit ? PoolText("Action Points", AUnit->ActionPoints()) : "");
}

TKitLabel* BoldLabel(const std::string& Name, const std::string& Caption, int Left, int Top, int Width, int Height,
                     TKitControl* Parent) {
  TKitLabel* label = CreateLabel(Name, Caption, Left, Top, Width, Height, Parent);
  label->SetFontName(SFontBold);
  return label;
}

TKitLabel* TitleLabel(const std::string& Name, const std::string& Caption, int Left, int Top, int Width, int Height,
                      TKitControl* Parent) {
  TKitLabel* label = CreateLabel(Name, Caption, Left, Top, Width, Height, Parent);
  label->SetFontName(SFontTitle);
  return label;
}

// A window of the right-hand column.
TKitWindow* ColumnWindow(const std::string& Name, const std::string& Caption, int Top, int Height,
                         const TGuiMeasures& m) {
  // The column hugs the right edge: on a 1024-pixel-wide screen it starts at 1024 - 384 = 640. The
  // main GUI must already exist.
  return CreateWindow(Name, Caption, m.W - ColumnWidth, Top, ColumnWidth, Height, *Game().GUI());
}

void BuildActiveUnitWindow(TInGameState& State, const TGuiMeasures& m) {
  TKitWindow* w = ColumnWindow("WindowActUnit", "Active Unit", 0, ActUnitHeight, m);
  State.FWindowActUnit = w;
  CreatePicture("UnitImage", "Minions\\Rakshasa.png", 12, 28, 96, 96, w)->SetPattern(2);
  BoldLabel("LabName", "Unit Name", 120, 28, 252, m.LH, w);
  const std::pair<const char*, const char*> lines[] = {{"LabPlayer", "Player 1"},
                                                       {"LabClass", "Adventurer"},
                                                       {"LabLevel", "Level 1 (12/50)"},
                                                       {"LabCreatureLevel", "Creature Level 1"}};
  // Starts at 1 because the name takes the first line: with LH 20 the name sits at 28, the player
  // at 48 and the creature level at 108.
  int k = 1;
  for (const auto& [name, caption] : lines) CreateLabel(name, caption, 120, 28 + k++ * m.LH, 252, m.LH, w);
  // The pools start below the picture, which ends at 28 + 96 = 124. Three lines from 128 stay
  // clear of the button row at 240 - 40 = 200 as long as LH is at most 24.
  CreateLabel("LabHP", "Hitpoints: 12/40", 12, 128, 240, m.LH, w);
  CreateLabel("LabMana", "Mana: 6/20", 12, 128 + m.LH, 240, m.LH, w);
  CreateLabel("LabAP", "Action Points: 10/20", 12, 128 + 2 * m.LH, 240, m.LH, w);
  // The modes keep their distance from the right edge; "Next" joins the bottom row, as the three
  // lines above need the room it had.
  const std::pair<const char*, int> buttons[] = {{"BtnAPMelee", 12},          {"BtnAPRanged", 44},
                                                 {"BtnAPSpell", 76},          {"BtnNext", 124},
                                                 {"BtnStats", w->Width() - 108}, {"BtnSpellBook", w->Width() - 76},
                                                 {"BtnExamine", w->Width() - 44}};
  // One string serves as control name and as file name: BtnStats loads Interface\BtnStats.png.
  // RefreshActiveUnit looks up the preference and mode buttons by these names as well, so a rename
  // touches all three places.
  for (const auto& [name, left] : buttons)
    CreateBitmapButton(name, std::string("Interface\\") + name + ".png", left, w->Height() - 40, 32, 32, w);
  // CurrentPattern puts the disabled look first, so this button shows it even while latched.
  Control<TMyBitmapButton>(w, "BtnAPSpell")->SetEnabled(false);
}

// Seventeen rows, 20 pixels above them and 10 below: LH 20 gives 370. BuildGameWindow subtracts
// the same figure, so the two windows stay fitted together.
int StatsHeight(const TGuiMeasures& m) { return 17 * m.LH + 30; }

void BuildStatsWindow(TInGameState& State, const TGuiMeasures& m) {
  TKitWindow* w = ColumnWindow("WindowStats", "Unit Stats", ActUnitHeight, StatsHeight(m), m);
  State.FWindowStats = w;
  for (int row = 0; row < 17; ++row) {
    const int top = 20 + row * m.LH;
    for (const auto& [column, left, width] :
         {std::tuple{StatsLeftLabels, StatsLeft, StatsLeftWidth}, std::tuple{StatsRightLabels, StatsRight, StatsRightWidth}}) {
      const std::string name = column[row];
      if (name.empty()) continue;
      TKitLabel* label = CreateLabel(name, Placeholder(name), left, top, width, m.LH, w);
      for (const auto& [title, caption] : StatTitles)
        if (name == title) {
          label->SetCaption(caption);
          label->SetColor(GuiColors::Title);
        }
    }
  }
}

void BuildExamineWindow(TInGameState& State, const TGuiMeasures& m) {
  TKitWindow* w = ColumnWindow("WindowExamine", "Examine Tile", ActUnitHeight, 256, m);
  State.FWindowExamine = w;
  // This window and the spell book take the same place as the statistics window, so they start
  // hidden.
  w->SetVisible(false);
  CreateLabel("LabEmpty", "Empty", 12, 26, 200, m.LH, w);
  // Each group gets its own panel, so it can be hidden or moved as one; the child positions count
  // from the panel. RefreshExamine resets the tops given here.
  TKitPanel* tile = CreatePanel("PanelTile", 0, 26, w->Width(), 48, w);
  CreatePicture("TileImage", "Tiles\\Grass.png", 12, 0, 48, 48, tile)->SetPattern(1);
  BoldLabel("LabTileName", "Tile Name", 72, 0, 300, m.LH, tile);
  CreateLabel("LabTileWalkable", "Walkable Or Not", 72, m.LH, 300, m.LH, tile);
  TKitPanel* object = CreatePanel("PanelObject", 0, 79, w->Width(), 48, w);
  CreatePicture("ObjectImage", "Objects\\Spruce.png", 12, 0, 48, 48, object)->SetPattern(1);
  BoldLabel("LabObjectName", "Object Name", 72, 0, 300, m.LH, object);
  TKitPanel* unit = CreatePanel("PanelUnit", 0, 132, w->Width(), 7 * m.LH + 50, w);
  CreatePicture("UnitImage", "Minions\\Rakshasa.png", 12, 0, 48, 48, unit)->SetPattern(1);
  BoldLabel("LabUnitName", "Unit Name", 72, 0, 300, m.LH, unit);
  CreateLabel("LabUnitPlayer", "Player 1", 72, m.LH, 300, m.LH, unit);
  CreateLabel("LabUnitClass", "Adventurer", 72, 2 * m.LH, 300, m.LH, unit);
  const std::pair<const char*, const char*> left[] = {{"LabUnitLevel", "Exp. Level 1"},
                                                      {"LabUnitCreatureLevel", "Creature Level 1"},
                                                      {"LabUnitHP", "Hitpoints: 12/40"},
                                                      {"LabUnitMana", "Mana: 6/20"},
                                                      {"LabUnitAP", "Action Points: 10/20"}};
  // Below the picture and the three header lines, whichever reaches lower.
  const int statsTop = std::max(50, 3 * m.LH + 2);
  // With LH 20 the header lines reach lower, so statsTop is 62; with LH 15 the picture does, and
  // it is 50.
  for (int k = 0; k < 5; ++k)
    CreateLabel(left[k].first, left[k].second, StatsLeft, statsTop + k * m.LH, StatsLeftWidth, m.LH, unit);
  for (int k = 0; k < ExamineStatRows; ++k)
    CreateLabel(StatRows[k].Label, Placeholder(StatRows[k].Label), StatsRight, statsTop + k * m.LH, StatsRightWidth,
                m.LH, unit);
  unit->SetHeight(statsTop + 7 * m.LH);
}

// Takes off both margins and the gap before dividing: (384 - 24 - 8) / 2 = 176. The second column
// then starts at 12 + 176 + 8 = 196 and ends at 372, 12 short of the edge.
int TeamColumnWidth(const TKitControl* GameWindow) {
  return (GameWindow->Width() - 2 * TeamColumnLeft - (TeamColumns - 1) * TeamColumnGap) / TeamColumns;
}

void BuildGameWindow(TInGameState& State, const TGuiMeasures& m) {
  // The right-hand column is laid out for a 768-pixel-high screen.
  const int g = 768 - ActUnitHeight - StatsHeight(m);
  // At LH 20, g is 768 - 240 - 370 = 158. On a 768-pixel-high screen the window then starts at
  // 610, right where the statistics window ends; on a higher one it still keeps to the bottom edge
  // and leaves a gap. Each extra pixel of LH costs it 17.
  TKitWindow* w = ColumnWindow("WindowGame", "Game", m.H - g, g, m);
  State.FWindowGame = w;
  // The buttons keep to the top right corner, "End Turn" beside the current player, so the teams
  // below have the whole width of the window.
  CreateButton("BtnExit", "Abandon Battle", w->Width() - 240, 28, 128, 25, w);
  CreateButton("BtnHelp", "Help", w->Width() - 104, 28, 96, 25, w);
  CreateButton("BtnEndTurn", "End Turn", w->Width() - 104, 61, 96, 25, w);
  TitleLabel("LabTurn", "Turn: 3", 12, 28, 128, m.CH, w);
  CreateLabel("LabPlayerTitle", "Player:", 12, m.CH + 28, 58, m.LH, w);
  BoldLabel("LabPlayer", "", 72, m.CH + 28, 160, m.LH, w);
  const int width = TeamColumnWidth(w);
  // Four slots each for teams and players, hidden until needed. RefreshGamePanel moves them, so
  // these tops are only a start, and its own limits of four must match this loop.
  for (int k = 1; k <= 4; ++k) {
    CreateLabel(Format("LabTeam%d", k), "", TeamColumnLeft, m.CH + 30 + k * m.LH, width, m.LH, w)->SetVisible(false);
    CreateLabel(Format("LabPlayer%d", k), "", TeamColumnLeft, m.CH + 30 + (k + 4) * m.LH, width, m.LH, w)
        ->SetVisible(false);
  }
}

// The column of the game panel each team takes, from the lines each one needs (its own and one per
// player): by turns (teams 1 and 3 on the left, 2 and 4 on the right) unless the first teams on the
// left and the rest on the right leave a shorter taller column.
std::vector<int> TeamColumnsOf(const std::vector<int>& Lines) {
  const int n = int(Lines.size());
  std::vector<std::vector<int>> candidates(1);
  for (int i = 0; i < n; ++i) candidates[0].push_back(i % TeamColumns);
  for (int split = n - 1; split >= 1; --split) {
    std::vector<int> columns;
    for (int i = 0; i < n; ++i) columns.push_back(i < split ? 0 : 1);
    candidates.push_back(columns);
  }
  const auto taller = [&Lines](const std::vector<int>& Columns) {
    int height[TeamColumns] = {0, 0};
    for (size_t i = 0; i < Lines.size(); ++i) height[Columns[i]] += Lines[i];
    return std::max(height[0], height[1]);
  };
  const std::vector<int>* best = &candidates[0];
  // Strictly shorter is required, so a tie keeps the teams taking turns: 2, 2, 2, 2 stays at 0, 1,
  // 0, 1.
  for (const std::vector<int>& columns : candidates)
    if (taller(columns) < taller(*best)) best = &columns;
  return *best;
}

void BuildLogWindow(TInGameState& State, const TGuiMeasures& m) {
  TKitWindow* w = CreateWindow("WindowLog", "Battle Log", 0, m.H - 128, m.W - ColumnWidth, 128, *Game().GUI());
  State.FWindowLog = w;
  // The inner max keeps a line height of 0 from dividing by zero, and the outer one turns a window
  // too low for text into no lines.
  const int lines = std::max(0, (w->Height() - TKitWindow::CaptionHeight - 6) / std::max(1, m.LH));
  // RefreshBattleLog finds the number of lines by counting these names up from 0, so they must run
  // without a gap.
  for (int i = 0; i < lines; ++i)
    CreateLabel(Format("LabLog%d", i), "", 12, TKitWindow::CaptionHeight + 2 + i * m.LH, w->Width() - 24, m.LH, w);
}

// One attribute or skill of the level-up window: its name, value, allotted points and the + and - buttons.
void BuildAttributeRow(TAttribute& Attribute, int Top, int Left, int Right, TKitControl* Parent, int LH) {
  // The attribute's name is built into every control name of the row. RefreshLevelUp forms the
  // same label names, so both sides must change together.
  const std::string& n = Attribute.Name();
  const std::string k = dynamic_cast<TSkill*>(&Attribute) ? "S" : "A";
  // Columns are measured back from Right. For Left 12 and Right 256, the title is 132 wide, the
  // value starts at 144, the bonus at 168, and the buttons at 196 and 220.
  CreateLabel("Lab" + n + "Title", n + ":", Left, Top, Right - 112 - Left, LH, Parent);
  CreateLabel("Lab" + n + "Curr", std::to_string(Attribute.Current()), Right - 112, Top, 24, LH, Parent)
      ->SetColor(GuiColors::Title);
  CreateLabel("Lab" + n + "Bonus", "+1", Right - 88, Top, 24, LH, Parent)->SetColor(GuiColors::Bonus);
  CreateButton("BtnP" + k + n, "+", Right - 60, Top, 24, LH, Parent);
  CreateButton("BtnM" + k + n, "-", Right - 36, Top, 24, LH, Parent);
}

void BuildLevelUpWindow(TInGameState& State, const TGuiMeasures& m) {
  // Controls built from here on carry this event name, and it stays set on return, which is why
  // BuildBattleGUI calls this function last.
  EventName = "LevelUp";
  // 32 wider and 12 higher than the fixed layout, so the longest skill name keeps a gap before its
  // value and the last row fits.
  TKitWindow* w = CreateWindow("WindowLevelUp", "Hero Level Up", 0, 0, 544, 432, *Game().ModalGUI());
  State.FWindowLevelUp = w;
  w->CenterOnScreen();
  w->SetVisible(false);
  CreatePicture("UnitImage", "Heroes\\Ranger.png", 12, 28, 96, 96, w)->SetPattern(2);
  // Centers the two title lines on the 96-pixel picture: CH 30 gives 18. A font taller than 48
  // gives a negative offset, so CH 50 yields -2 and the lines start above the picture.
  const int y = (96 - 2 * m.CH) >= 0 ? (96 - 2 * m.CH) / 2 : -((2 * m.CH - 96 + 1) / 2);
  TitleLabel("LabName", "Unit Name", 120, y + 28, 380, m.CH, w);
  TitleLabel("LabLevelClass", "is now level 6 Hero", 120, y + m.CH + 28, 380, m.CH, w);
  CreateLabel("LabHint", "Distribute all your attribute and skill points ", 12, 134, 488, m.LH, w);
  const int t = 96 + 3 * m.LH + 33;
  CreateLabel("LabAttrPointsTitle", "Attribute Points:", 12, t, 150, m.LH, w);
  CreateLabel("LabAttrPoints", "+6", 168, t, 40, m.LH, w)->SetColor(GuiColors::Points);
  CreateLabel("LabSkillPointsTitle", "Skill Points:", 268, t, 150, m.LH, w);
  CreateLabel("LabSkillPoints", "+8", 424, t, 40, m.LH, w)->SetColor(GuiColors::Points);
  // A throwaway hero supplies the names, and the skill type that picks the S or A. It dies at the
  // end of this function, and the rows take only text from it, so no control refers back to it.
  THero dummy("Dummy");
  const int top = 96 + 5 * m.LH + 33;
  TAttribute* left[] = {dummy.Strength(), dummy.Intelligence(), dummy.Constitution(), dummy.Agility(), dummy.Wisdom()};
  TAttribute* right[] = {dummy.MeleeCombat(), dummy.RangedCombat(), dummy.OrderMagic(),
                         dummy.ChaosMagic(),  dummy.NatureMagic(),  dummy.DeathMagic(),
                         dummy.Meditation(),  dummy.Evasion(),      dummy.Summoning()};
  // The two lists together must cover every entry of LevelUpAttributes, since RefreshLevelUp looks
  // up a value and a bonus label for each.
  for (int i = 0; i < 5; ++i) BuildAttributeRow(*left[i], top + i * m.LH, 12, 256, w, m.LH);
  for (int i = 0; i < 9; ++i) BuildAttributeRow(*right[i], top + i * m.LH, 268, 532, w, m.LH);
  CreateButton("BtnAccept", "Accept", w->Width() - 104, w->Height() - 33, 96, 25, w);
  CreateButton("BtnReset", "Reset", w->Width() - 208, w->Height() - 33, 96, 25, w);
}
}  // namespace

// The rows of the level-up window, in the order the window lists them.
std::vector<TAttribute*> LevelUpAttributes(THero& Hero) {
  return {Hero.Strength(),   Hero.Intelligence(), Hero.Constitution(), Hero.Agility(),     Hero.Wisdom(),
          Hero.MeleeCombat(), Hero.RangedCombat(), Hero.OrderMagic(),  Hero.ChaosMagic(),  Hero.NatureMagic(),
          Hero.DeathMagic(), Hero.Meditation(),   Hero.Evasion(),      Hero.Summoning()};
}

void BuildBattleGUI(TInGameState& State) {
  const TGuiMeasures m = GuiMeasures();
  // Must precede the first builder, because controls take the event name as they are created.
  EventName = "InGame";
  BuildActiveUnitWindow(State, m);
  BuildStatsWindow(State, m);
  TKitWindow* spells = ColumnWindow("WindowSpells", "Spell Book", ActUnitHeight, 256, m);
  State.FWindowSpells = spells;
  spells->SetVisible(false);
  CreateLabel("LabInfo", "No spels yet!", 12, 26, 200, m.LH, spells);
  BuildExamineWindow(State, m);
  BuildLogWindow(State, m);
  BuildGameWindow(State, m);
  BuildLevelUpWindow(State, m);
}

void RefreshActiveUnit(TInGameState& State, TUnit* AUnit) {
  const TKitWindow* w = State.FWindowActUnit;
  if (!w) return;
  ShowUnitHeader(w, AUnit, "LabName", "LabPlayer", "LabClass", "UnitImage");
  Control<TKitLabel>(w, "LabLevel")
      ->SetCaption(AUnit ? Format("Exp. Level %d (%d/%d)", AUnit->Level(), AUnit->Experience(),
                                  TUnit::ExperienceForLevels(AUnit->Level() + 1))
                         : "");
  Control<TKitLabel>(w, "LabCreatureLevel")
      ->SetCaption(AUnit ? Format("Creature Level %d", AUnit->CreatureLevel()) : "");
  ShowPools(w, AUnit, "LabHP", "LabMana", "LabAP");
  // Both arrays are indexed by a stored number, so their order fixes its meaning: preference 1 is
  // BtnAPRanged and mode 2 is BtnExamine.
  static const char* const Preferences[] = {"BtnAPMelee", "BtnAPRanged", "BtnAPSpell"};
  static const char* const Modes[] = {"BtnStats", "BtnSpellBook", "BtnExamine"};
  if (AUnit) {
    const int preference = AUnit->ActionPreference();
    // Sends the button through the normal click handler instead of setting its state here, so a
    // refresh and a real click take one path. That handler must not lead back here without end, or
    // the two would recurse.
    if (preference >= 0 && preference < 3) EventHandlers->InGameClick(Control<TKitControl>(w, Preferences[preference]));
  } else {
    for (const char* name : Preferences) Control<TMyBitmapButton>(w, name)->FDown = false;
  }
  if (State.FInfoMode >= 0 && State.FInfoMode < 3)
    EventHandlers->InGameClick(Control<TKitControl>(w, Modes[State.FInfoMode]));
  // Checked after the mode click, so it sees the visibility that handler leaves. A hidden window
  // is skipped and keeps its old text; showing it calls for another refresh.
  if (State.FWindowStats && State.FWindowStats->Visible()) {
    for (const TStatRow& row : StatRows) {
      if (AUnit)
        SetStat(State.FWindowStats, row, *AUnit);
      else
        Control<TKitLabel>(State.FWindowStats, row.Label)->SetCaption("");
    }
  }
}

void RefreshExamine(TInGameState& State, int X, int Y, TMapTile* Tile, TMapObject* AObject, TUnit* AUnit) {
  TKitWindow* w = State.FWindowExamine;
  if (!w) return;
  w->SetCaption(X < 0 || Y < 0 ? "Examine Tile [No Tile Selected]" : Format("%s [%d, %d]", "Examine Tile", X, Y));
  TKitControl* tile = Control<TKitControl>(w, "PanelTile");
  TKitControl* object = Control<TKitControl>(w, "PanelObject");
  TKitControl* unit = Control<TKitControl>(w, "PanelUnit");
  // Starts from a blank state, because the parts below only show panels and push them down;
  // without the reset, a panel from the previous cell would remain.
  for (TKitControl* panel : {tile, object, unit}) {
    panel->SetVisible(false);
    panel->SetTop(26);
  }
  // 54 doubles as the mark for an empty cell: the last line tests for it, and each part shown sets
  // a larger height. Change both together.
  w->SetHeight(54);
  Control<TKitControl>(w, "LabEmpty")->SetVisible(false);
  if (Tile) {
    tile->SetVisible(true);
    Control<TKitLabel>(tile, "LabTileName")->SetCaption(Tile->Name());
    ShowPieceImage(Control<TKitPicture>(tile, "TileImage"), Tile);
    Control<TKitLabel>(tile, "LabTileWalkable")->SetCaption(Tile->Walkable() ? "Walkable" : "Unwalkable");
    // Moves both lower panels, as the object may be missing: the unit then sits directly below the
    // tile at 26 + 48 + 4 = 78.
    object->SetTop(tile->Top() + tile->Height() + 4);
    unit->SetTop(tile->Top() + tile->Height() + 4);
    w->SetHeight(unit->Top() + 6);
  }
  if (AObject) {
    object->SetVisible(true);
    Control<TKitLabel>(object, "LabObjectName")->SetCaption(AObject->Name());
    ShowPieceImage(Control<TKitPicture>(object, "ObjectImage"), AObject);
    // With a tile above, the object is at 78 and the unit goes to 130; without one they are at 26
    // and 78.
    unit->SetTop(object->Top() + object->Height() + 4);
    w->SetHeight(unit->Top() + 6);
  }
  if (AUnit) {
    unit->SetVisible(true);
    ShowUnitHeader(unit, AUnit, "LabUnitName", "LabUnitPlayer", "LabUnitClass", "UnitImage");
    Control<TKitLabel>(unit, "LabUnitLevel")->SetCaption(Format("Exp. Level %d", AUnit->Level()));
    Control<TKitLabel>(unit, "LabUnitCreatureLevel")->SetCaption(Format("Creature Level %d", AUnit->CreatureLevel()));
    ShowPools(unit, AUnit, "LabUnitHP", "LabUnitMana", "LabUnitAP");
    for (int k = 0; k < ExamineStatRows; ++k) SetStat(unit, StatRows[k], *AUnit);
    w->SetHeight(unit->Top() + unit->Height() + 10);
  }
  if (w->Height() == 54) Control<TKitControl>(w, "LabEmpty")->SetVisible(true);
}

void RefreshGamePanel(TInGameState& State) {
  const TKitWindow* w = State.FWindowGame;
  if (!w) return;
  const TGuiMeasures m = GuiMeasures();
  Control<TKitLabel>(w, "LabTurn")->SetCaption(Format("Turn: %d", State.Turn().TurnNumber()));
  TPlayer* current = State.Turn().CurrentPlayer();
  TKitLabel* player = Control<TKitLabel>(w, "LabPlayer");
  player->SetCaption(current ? current->Name() : "");
  player->SetColor(PlayerColor(current));
  // Hides every slot first, so those of teams or players now gone do not stay on screen.
  for (int k = 1; k <= 4; ++k) {
    Control<TKitControl>(w, Format("LabTeam%d", k))->SetVisible(false);
    Control<TKitControl>(w, Format("LabPlayer%d", k))->SetVisible(false);
  }
  // The teams start below the buttons, as near the player line as that allows.
  const TKitControl* endTurn = Control<TKitControl>(w, "BtnEndTurn");
  // With CH 30 and FH 20 the player line asks for 80, but "End Turn" ends at 86, so the teams
  // start at 88.
  const int firstTop = std::max(m.CH + m.FH + 30, endTurn->Top() + endTurn->Height() + 2);
  const int width = TeamColumnWidth(w);
  TTeamList& teams = GameHost().Map->Teams();
  const int shown = std::min(teams.Count(), 4);
  std::vector<int> lines;
  for (int i = 0; i < shown; ++i) lines.push_back(1 + teams.ObjectsByIndex(i)->Players().Count());
  const std::vector<int> columns = TeamColumnsOf(lines);
  int tops[TeamColumns] = {firstTop, firstTop};
  for (int i = 0; i < shown; ++i) {
    TTeam* team = teams.ObjectsByIndex(i);
    const int column = columns[size_t(i)];
    TKitLabel* label = Control<TKitLabel>(w, Format("LabTeam%d", i + 1));
    label->SetCaption(Format("Team %d: %s", i + 1, team->Name()));
    label->SetVisible(true);
    label->SetBounds(TeamColumnLeft + column * (width + TeamColumnGap), tops[column], width, m.LH);
    team->SetTag(i + 1);  // the team's label, by number
    // Each column keeps its own next free top. A team with two players uses three lines, so at FH
    // 20 the next one starts 60 lower.
    tops[column] += m.FH + m.FH * team->Players().Count();
  }
  TPlayerList& players = GameHost().Map->Players();
  for (int j = 0; j < players.Count() && j < 4; ++j) {
    TPlayer* p = players.ObjectsByIndex(j);
    // A player without a team gets 0 and is skipped, as is one whose tag lies outside the shown
    // teams.
    const int teamLabel = p->Team() ? p->Team()->Tag() : 0;
    if (teamLabel < 1 || teamLabel > shown) continue;
    TKitLabel* label = Control<TKitLabel>(w, Format("LabPlayer%d", j + 1));
    label->SetCaption("     " + p->Name());
    label->SetColor(PlayerColor(p));
    label->SetVisible(true);
    const TKitControl* team = Control<TKitControl>(w, Format("LabTeam%d", teamLabel));
    // Relies on the loop above having placed the team's label. The player's index in its team
    // picks the line: index 0 goes directly below the team name.
    label->SetBounds(team->Left(), team->Top() + m.FH * (1 + p->Team()->Players().IndexOf(p)), width, m.LH);
  }
}

void RefreshLevelUp(TInGameState& State, THero* AHero) {
  const TKitWindow* w = State.FWindowLevelUp;
  if (!w || !AHero) return;
  ShowPieceImage(Control<TKitPicture>(w, "UnitImage"), AHero);
  Control<TKitLabel>(w, "LabName")->SetCaption(AHero->Name());
  // Announces the level after the hero's present one, so the level must not have been raised
  // before this runs.
  Control<TKitLabel>(w, "LabLevelClass")->SetCaption(Format("is now Level  %d  Hero", AHero->Level() + 1));
  Control<TKitLabel>(w, "LabAttrPoints")->SetCaption("+" + std::to_string(State.FAttributePoints));
  Control<TKitLabel>(w, "LabSkillPoints")->SetCaption("+" + std::to_string(State.FSkillPoints));
  for (TAttribute* attribute : LevelUpAttributes(*AHero)) {
    const std::string& n = attribute->Name();
    Control<TKitLabel>(w, "Lab" + n + "Curr")->SetCaption(std::to_string(attribute->Current()));
    Control<TKitLabel>(w, "Lab" + n + "Bonus")->SetCaption("+" + std::to_string(State.FLevelUpPoints[n]));
  }
  // Every point must be spent: one left in either pool keeps the button disabled.
  Control<TKitControl>(w, "BtnAccept")->SetEnabled(State.FAttributePoints == 0 && State.FSkillPoints == 0);
}

void RefreshBattleLog(TInGameState& State) {
  const TKitWindow* w = State.FWindowLog;
  if (!w || !GameHost().Map) return;
  const std::vector<std::string>& messages = GameHost().Map->Messages();
  int lines = 0;
  while (w->FindControl(Format("LabLog%d", lines))) ++lines;
  // Picks the tail of the list: ten messages on four lines give 6, so 6 to 9 appear with the last
  // one at the bottom. With two messages it is 0, and the lower two lines are blanked.
  const int first = std::max(0, int(messages.size()) - lines);
  for (int i = 0; i < lines; ++i) {
    const int index = first + i;
    Control<TKitLabel>(w, Format("LabLog%d", i))->SetCaption(index < int(messages.size()) ? messages[size_t(index)] : "");
  }
}
