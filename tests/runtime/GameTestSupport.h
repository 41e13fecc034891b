#pragma once
// A game on the built sample project, drawn into a recording context of 1024 x 768, with input fed
// like a player's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTestEnvironment.h"
#include "GameMain.h"
#include "GameSession.h"
#include "GameStates.h"
#include "KitGuiControls.h"
#include "KitRecording.h"
#include "KitScreen.h"

class TGameTestBase : public ::testing::Test {
protected:
  static constexpr float FrameTime = 1.0f / 60;

  void SetUp() override {
    FContext.Screen().SetSize(1024, 768);
    FContext.SetRecording(false);  // long runs stay small; a test that reads the records turns it on
  }
  void TearDown() override { FSession.reset(); }

  // Opens the sample project and starts the game (at the intro, or in a quick battle).
  void StartGame(TGameOptions AOptions = {}) {
    AOptions.DataDir = std::string(TARN_BIN_DIR) + "/Data";
    AOptions.Sound = false;
    FSession = std::make_unique<TGameSession>(AOptions, FContext.Screen());
    FSession->Start();
  }
  void Frames(int Count = 1) {
    for (int i = 0; i < Count; ++i) FSession->Frame(FrameTime);
  }
  void Key(int Code) {
    Game().Input().PressKey(Code);
    Game().Input().ReleaseKey(Code);
    Frames();
  }
  void Click(int X, int Y) {
    Game().Input().MoveMouse(X, Y);
    Game().Input().PressButton(0);
    Game().Input().ReleaseButton(0);
    Frames();
  }
  // Clicks the middle of a control of the main (or modal) GUI.
  void ClickControl(const std::string& AName, bool AModal = false) {
    TKitGui& gui = AModal ? FSession->ModalGUI() : FSession->GUI();
    const TKitControl* control = Shown(gui.Root(), AName);
    ASSERT_NE(control, nullptr) << AName << " is not on the screen";
    const TKitRect r = control->ScreenRect();
    Click(r.X + r.Width / 2, r.Y + r.Height / 2);
  }
  // The first control of that name that is on the screen (hidden windows keep their controls).
  static const TKitControl* Shown(const TKitControl& Parent, const std::string& AName) {
    for (const auto& child : Parent.Controls()) {
      if (!child->Visible()) continue;
      if (child->Name() == AName) return child.get();
      if (const TKitControl* found = Shown(*child, AName)) return found;
    }
    return nullptr;
  }
  TAbstractProcessingObject* Top() { return Game().StateManager().Current(); }

  TKitRecordingContext FContext;
  TKitContextScope FScope{&FContext};
  std::unique_ptr<TGameSession> FSession;
};
