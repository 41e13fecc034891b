#pragma once
// What a host does to run the game: open the project, load the interface fonts, create the game
// object with its screens, give it the screen and the two GUI engines, and start at the intro (or,
// for a quick battle, straight in the battle). The game program and the tests share it; the host
// adds the window (or the headless surface), the input and the frame loop.
#include <memory>
#include <string>
#include <vector>

class TKitGui;
class TKitScreen;

struct TGameOptions {
  std::string Project = "Tutorial";  // a name in the data folder or a path to a project file
  std::string DataDir;               // empty: the program's own data folder
  std::string MapFile;               // empty: the game's battle map
  bool Quick = false;                // the battle at once, with the new-game screen's default slots
  bool Cheats = false;               // the A and W keys in battle
  std::string ScoreFile;             // empty: scores live for this run only
  int ScrollSpeed = 500;             // pixels per second
  bool Sound = true;                 // open the audio device
  std::vector<int> ComputerSlots;    // the slots (1..4) the computer player plays
};

class TGameSession {
public:
  // The engine must be running and a drawing context current, with the screen of that context.
  // Failures (a project that does not open, a missing font) raise and leave nothing behind.
  TGameSession(const TGameOptions& AOptions, TKitScreen& AScreen);
  ~TGameSession();
  TGameSession(const TGameSession&) = delete;
  TGameSession& operator=(const TGameSession&) = delete;

  // Pushes the intro; with Quick the menu, the new-game screen and the battle over them. A quick
  // set-up that is refused raises Exception with the reason and starts nothing.
  void Start();
  // Clears the screen and runs one frame of the game with the input gathered since the last.
  void Frame(float FrameTime);
  // The main menu's "Exit" was chosen.
  bool Terminated() const;
  // The last ended battle's result ('Team "Team 1" has won the battle'), empty before.
  std::string Result() const;

  TKitGui& GUI() { return *FGUI; }
  TKitGui& ModalGUI() { return *FModalGUI; }

private:
  TKitScreen& FScreen;
  std::unique_ptr<TKitGui> FGUI;
  std::unique_ptr<TKitGui> FModalGUI;
  bool FQuick;
};

// The interface fonts the screens use; loaded by the session.
extern const char* const InterfaceFontFiles[3];
