// Every window of every screen, with the bundled fonts at 1024 x 768: each visible control inside its
// parent and the screen, each caption inside its control, no visible siblings overlapping.
#include "GameHost.h"
#include "GameTestSupport.h"

#include <QImage>

#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "KitInput.h"

namespace {
// The comparisons are strict, so controls that only share an edge do not overlap: with A at X 0
// and 10 wide and B at X 10, B.X < A.X + A.Width is 10 < 10, false.
bool Overlap(const TKitRect& A, const TKitRect& B) {
  return A.X < B.X + B.Width && B.X < A.X + A.Width && A.Y < B.Y + B.Height && B.Y < A.Y + A.Height;
}

std::string Describe(const TKitControl& C) {
  const TKitRect r = C.ScreenRect();
  return (C.Name().empty() ? std::string("(unnamed)") : C.Name()) + " \"" + C.Caption() + "\" at " +
         std::to_string(r.X) + "," + std::to_string(r.Y) + " " + std::to_string(r.Width) + "x" + std::to_string(r.Height);
}

// The room a control's caption needs: text plus the control's own decoration.
void CheckCaption(const TKitControl& C, const std::string& Moment) {
  if (C.Caption().empty()) return;
  const TKitGui& gui = C.Gui();
  const int w = gui.TextWidth(C.FontName(), C.Caption()), h = gui.TextHeight(C.FontName(), C.Caption());
  // Starts from a control with no decoration whose full height is open to the text; the branches
  // below adjust this by the control's actual class.
  int extraW = 0, roomH = C.Height();
  if (dynamic_cast<const TKitWindow*>(&C)) {
    extraW = 12;
    // A window's caption has only the title bar to fit in, so its height is held against
    // CaptionHeight and not against the whole window.
    roomH = TKitWindow::CaptionHeight;
  } else if (dynamic_cast<const TKitButton*>(&C)) {
    extraW = 4;
  } else if (dynamic_cast<const TKitCheckBox*>(&C)) {
    extraW = TKitCheckBox::BoxSize + 6;
  } else if (dynamic_cast<const TKitEdit*>(&C)) {
    extraW = 8;
  }
  EXPECT_LE(w + extraW, C.Width()) << Moment << ": caption too wide: " << Describe(C);
  EXPECT_LE(h, roomH) << Moment << ": caption too high: " << Describe(C);
}

// Walks the tree downwards from Parent. Bounds are tested against 0 and the parent's size, so they
// count from the parent's corner. A hidden child is left out with everything below it, and the
// caption of the control the walk starts from is not checked.
void CheckChildren(const TKitControl& Parent, const std::string& Moment) {
  std::vector<const TKitControl*> shown;
  for (const auto& child : Parent.Controls())
    if (child->Visible()) shown.push_back(child.get());
  for (const TKitControl* c : shown) {
    const TKitRect r = c->Bounds();
    EXPECT_TRUE(r.X >= 0 && r.Y >= 0 && r.X + r.Width <= Parent.Width() && r.Y + r.Height <= Parent.Height())
        << Moment << ": outside " << Describe(Parent) << ": " << Describe(*c);
    CheckCaption(*c, Moment);
    CheckChildren(*c, Moment);
  }
  // Starting j after i takes each pair once and keeps a control from being compared with itself.
  // Only siblings are paired, since their bounds count from the same corner.
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(Overlap(shown[i]->Bounds(), shown[j]->Bounds()))
          << Moment << ": " << Describe(*shown[i]) << " overlaps " << Describe(*shown[j]);
}

class LayoutTest : public TGameTestBase {
protected:
  // Runs frames before measuring, so that the last click or key has taken effect. The two roots
  // are walked separately, so a modal window lying over an ordinary one is not reported as an
  // overlap.
  void Check(const std::string& Moment) {
    Frames();
    CheckChildren(FSession->GUI().Root(), Moment);
    CheckChildren(FSession->ModalGUI().Root(), Moment);
  }
  // The screens over the menu's background leave the logo's visible pixels uncovered.
  void CheckLogo(const std::string& Moment) {
    const QImage logo(QString(TARN_BIN_DIR) + "/Data/Common/Interface/Logo.png");
    // An ASSERT in a helper leaves only the helper: the test that called CheckLogo goes on, marked
    // as failed.
    ASSERT_FALSE(logo.isNull());
    // The limits start inside out, so the first visible pixel sets all four. Right and bottom are
    // exclusive: visible columns 3 to 9 give left 3 and right 10, so a width of 7.
    int left = logo.width(), top = logo.height(), right = 0, bottom = 0;
    for (int y = 0; y < logo.height(); ++y)
      for (int x = 0; x < logo.width(); ++x)
        if (qAlpha(logo.pixel(x, y)) > 0) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    // Still in the image's own coordinates, hence the additions below: on a 1024 wide screen, a
    // 300 wide logo whose ink starts at column 3 gets X = 3 + 1024 - 300 - 50 = 677.
    TKitRect ink{left, top, right - left, bottom - top};
    // Where the menu draws it: 50 from the right edge, 64 from the top.
    ink.X += Game().Screen()->Width() - logo.width() - 50;
    ink.Y += 64;
    for (const auto& window : FSession->GUI().Root().Controls())
      if (window->Visible()) {
        EXPECT_FALSE(Overlap(window->Bounds(), ink)) << Moment << ": over the logo: " << Describe(*window);
      }
  }
};

// One session walked from screen to screen. Each step needs the screen the step before it left
// open, so a check cannot be moved or dropped without looking at the clicks around it.
TEST_F(LayoutTest, EveryWindowFitsItsTexts) {
  TGameOptions options;
  options.Cheats = true;
  StartGame(options);
  Frames();
  Key('X');
  Check("main menu");
  CheckLogo("main menu");
  ClickControl("BtnCredits");
  ASSERT_EQ(Top(), CreditsState);
  Check("credits");
  CheckLogo("credits");
  ClickControl("BtnOK");
  // Scores one point apart with long names, added before the screen opens, so that its rows are
  // checked with wide contents.
  for (int i = 0; i < 30; ++i) Game().Scores().Add(1000000 + i, "A player with a long name " + std::to_string(i));
  ClickControl("BtnScores");
  Check("high scores");
  CheckLogo("high scores");
  ClickControl("BtnOK");
  ClickControl("BtnGame");
  Check("new game");
  CheckLogo("new game");
  // Enables every slot, then puts the third and fourth on teams of their own; the indexes count
  // from 0.
  for (TKitWindow* w : NewGameState->FSlotWindows) w->Find<TKitCheckBox>("CheckEnabled")->SetChecked(true);
  NewGameState->FSlotWindows[2]->Find<TKitListBox>("ListTeams")->SetItemIndex(2);
  NewGameState->FSlotWindows[3]->Find<TKitListBox>("ListTeams")->SetItemIndex(3);
  ClickControl("BtnStart");
  ASSERT_EQ(Top(), InGameState);
  Check("battle, examining no cell");
  TUnit* hero = InGameState->ActiveUnit();
  const TMapPoint p = GameHost().Map->CellScreenPos(GameHost().Map->VisibleRange(), hero->X(), hero->Y());
  // Five pixels in from the cell's screen position, so the pointer is off the cell's edge.
  Game().Input().MoveMouse(p.X + 5, p.Y + 5);
  Check("battle, examining the hero's cell");
  ClickControl("BtnStats");
  Check("battle, unit statistics");
  ClickControl("BtnSpellBook");
  Check("battle, spell book");
  Key('A');
  Check("level-up window");
  // The messages go in while the level-up window is still up; the log is measured once that window
  // has closed.
  for (int i = 0; i < 40; ++i)
    GameHost().Map->AddMessage("%s hits %s for %d damage, a long line of the battle log", "Wizard", "Imp", i);
  InGameState->CloseLevelUp();
  Check("battle log");
  Key('W');
  Frames();
  ASSERT_EQ(Top(), WinState);
  Check("win window");
  CheckLogo("win window");
}

// Two, three and four players in every kind of team: the game panel shows each team with its players
// below it, and every window still fits.
TEST_F(LayoutTest, TheGamePanelListsEveryTeamAndPlayer) {
  // One row is one battle: its length is the number of players, and each entry is the team index
  // of that slot. {0, 1, 1, 2} is four players with the middle two allied, and shows in failures
  // as "battle of teams 1 2 2 3".
  const std::vector<std::vector<int>> teamsOfSlots = {{0, 1},       {0, 1, 2},    {0, 0, 1},    {0, 1, 2, 3},
                                                      {0, 0, 1, 1}, {0, 0, 0, 1}, {0, 1, 1, 1}, {0, 1, 1, 2}};
  StartGame();
  Frames();
  Key('X');
  ClickControl("BtnGame");
  for (const std::vector<int>& teamOfSlot : teamsOfSlots) {
    std::string moment = "battle of teams";
    for (size_t i = 0; i < NewGameState->FSlotWindows.size(); ++i) {
      TKitWindow* slot = NewGameState->FSlotWindows[i];
      // Set for every slot, on or off, so that a row does not depend on what the slots held before
      // it.
      slot->Find<TKitCheckBox>("CheckEnabled")->SetChecked(i < teamOfSlot.size());
      if (i < teamOfSlot.size()) {
        slot->Find<TKitListBox>("ListTeams")->SetItemIndex(teamOfSlot[i]);
        moment += " " + std::to_string(teamOfSlot[i] + 1);
      }
    }
    ClickControl("BtnStart");
    ASSERT_EQ(Top(), InGameState) << moment;
    Check(moment);
    const TKitWindow* panel = InGameState->FWindowGame;
    TTeamList& teams = GameHost().Map->Teams();
    for (int t = 0; t < teams.Count(); ++t) {
      const TKitControl* teamLabel = panel->Find<TKitLabel>("LabTeam" + std::to_string(t + 1));
      EXPECT_TRUE(teamLabel->Visible()) << moment << ": " << Describe(*teamLabel);
      TPlayerList& members = teams.ObjectsByIndex(t)->Players();
      for (int p = 0; p < members.Count(); ++p) {
        // Player labels are numbered by the player's place in the whole map, not within the team,
        // so p cannot be used for the name.
        const int index = GameHost().Map->Players().IndexOf(members.ObjectsByIndex(p));
        const TKitControl* playerLabel = panel->Find<TKitLabel>("LabPlayer" + std::to_string(index + 1));
        EXPECT_TRUE(playerLabel->Visible()) << moment << ": " << Describe(*playerLabel);
        EXPECT_EQ(playerLabel->Caption(), "     " + members.ObjectsByIndex(p)->Name()) << moment;
        // Both labels start at the same X; the indent under the team comes from the five spaces in
        // the caption.
        EXPECT_EQ(playerLabel->Left(), teamLabel->Left()) << moment << ": " << Describe(*playerLabel);
        // Members follow their team without gaps: with the team label at 100 and 16 high, the
        // first member is at 116 and the second at 132.
        EXPECT_EQ(playerLabel->Top(), teamLabel->Top() + (p + 1) * teamLabel->Height())
            << moment << ": " << Describe(*playerLabel);
      }
    }
    // Leaves the battle for the new game screen, where the next row sets its slots; without it the
    // later rows could not start.
    ClickControl("BtnExit");
    ASSERT_EQ(Top(), NewGameState) << moment;
  }
}
}  // namespace
