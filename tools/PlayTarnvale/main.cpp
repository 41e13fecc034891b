// PlayTarnvale: plays a battle on a project of the data folder, in a 1024 x 768 GLFW window or
// headless on OSMesa, with input from the player, a script file, or both; records what was played.
#include <CLI/CLI.hpp>
#include <GLFW/glfw3.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>

#include "ArchiveImagery.h"
#include "EngineStartup.h"
#include "GameInputScript.h"
#include "GameMain.h"
#include "GameScores.h"
#include "GameSession.h"
#include "Images.h"
#include "KitGLFW.h"
#include "KitGLFWInput.h"
#include "KitOSMesa.h"
#include "KitScreen.h"

namespace {
constexpr int ScreenWidth = 1024, ScreenHeight = 768;
constexpr float HeadlessFrameTime = 1.0f / 60;

// Interrupt and terminate end the game as closing its window does.
volatile std::sig_atomic_t StopRequested = 0;
// The handler only sets a flag, about all a signal handler may portably do. Play reads it at the
// top of each frame and leaves its loop, so the usual cleanup still runs.
extern "C" void RequestStop(int) { StopRequested = 1; }

struct TCommandLine {
  TGameOptions Game;
  std::string Script, Record, Screenshot;
  bool Headless = false;
  long long Frames = 0;
};

// The drawing surface: a window on the desktop, or memory.
class TSurface {
public:
  // Exactly one of the two pointers is filled here. The other methods pick the surface by testing
  // which one is set.
  explicit TSurface(bool AHeadless) {
    if (AHeadless)
      FHeadless = std::make_unique<TKitOSMesaSurface>(ScreenWidth, ScreenHeight);
    else
      FWindow = std::make_unique<TKitGLFWWindow>(ScreenWidth, ScreenHeight, "Tarnvale");
  }
  TKitScreen& Screen() { return FHeadless ? FHeadless->Context().Screen() : FWindow->Context().Screen(); }
  // Null when headless; Play uses this as its test for having a window.
  GLFWwindow* Window() const { return FWindow ? FWindow->Handle() : nullptr; }
  QImage Picture() const {
    if (FHeadless) return FHeadless->Picture();
    int width = 0, height = 0;
    // The framebuffer is measured in pixels and can be larger than the window on a scaled desktop,
    // so the size is asked for rather than taken from ScreenWidth and ScreenHeight.
    glfwGetFramebufferSize(FWindow->Handle(), &width, &height);
    return FWindow->Context().ReadPixels(width, height).convertToFormat(QImage::Format_ARGB32);
  }
  void Present() {
    if (FWindow) FWindow->Present();
  }

private:
  std::unique_ptr<TKitOSMesaSurface> FHeadless;
  std::unique_ptr<TKitGLFWWindow> FWindow;
};

void SaveScreenshot(const TSurface& Surface, const std::string& AFileName) {
  TSingleImage(TImageData(Surface.Picture())).SaveToFile(AFileName);
}

// Runs one game from start to end and returns 0; failures leave as exceptions, which main turns
// into status 1. The locals are destroyed in reverse order, so the session goes before the surface
// whose screen it was given, and the recorder before the stream it was given.
int Play(const TCommandLine& Options) {
  TInputScript script;
  if (!Options.Script.empty()) script.LoadFromFile(Options.Script);
  std::ofstream recordFile;
  std::unique_ptr<TInputRecorder> recorder;
  if (!Options.Record.empty()) {
    // Opened before the surface is made, so a path that can't be written ends the run before a
    // window appears.
    recordFile.open(Options.Record, std::ios::binary | std::ios::trunc);
    if (!recordFile) throw std::runtime_error("Cannot create file \"" + Options.Record + "\"");
    recorder = std::make_unique<TInputRecorder>(recordFile);
  }
  TSurface surface(Options.Headless);
  TGameSession session(Options.Game, surface.Screen());
  TGameClass& game = Game();
  TKitInput& input = game.Input();
  if (GLFWwindow* window = surface.Window()) {
    AttachGLFWInput(window, input);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);  // the game draws its own
    game.SetPresenter([&surface] { surface.Present(); });
  } else {
    // Headless time moves by a fixed step instead of the clock: 600 frames are ten seconds of play
    // however fast they are drawn.
    game.Timer().SetFixedFrameTime(HeadlessFrameTime);
  }
  session.Start();
  // Without --frames the count is 0 and the loop has no limit; it then ends through a signal, the
  // window's closing or the session itself.
  for (long long frame = 0; Options.Frames <= 0 || frame < Options.Frames; ++frame) {
    if (StopRequested) break;
    if (GLFWwindow* window = surface.Window()) {
      glfwPollEvents();
      if (glfwWindowShouldClose(window)) break;
      // The pointer scrolls the map at the edges only while the window has the focus and the
      // pointer is over it, so working in another window does not move the view.
      game.SetEdgeScrolling(glfwGetWindowAttrib(window, GLFW_FOCUSED) && glfwGetWindowAttrib(window, GLFW_HOVERED));
    }
    // The order matters: the script adds its events for this frame, the recorder then sees them
    // together with the player's, and only then does the session run the frame.
    const std::vector<std::string> screenshots = script.Feed(frame, input);
    if (recorder) recorder->Record(frame, input.PendingEvents());
    session.Frame(game.Timer().Update());
    for (const std::string& file : screenshots) SaveScreenshot(surface, file);
    // The counter starts at 0, so with --frames 100 the picture is taken in frame 99, after it is
    // drawn and before it is presented.
    if (!Options.Screenshot.empty() && frame + 1 == Options.Frames) SaveScreenshot(surface, Options.Screenshot);
    surface.Present();
    if (session.Terminated()) break;
  }
  // Must come while the surface, and with it the window, still exists.
  if (GLFWwindow* window = surface.Window()) DetachGLFWInput(window);
  if (!session.Result().empty()) std::cout << session.Result() << "\n";
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PlayTarnvale: the Tarnvale game"};
  TCommandLine options;
  app.add_option("--data", options.Game.DataDir, "The data folder (default: Data beside the program)");
  app.add_option("--project", options.Game.Project, "A project of the data folder, or a project file")
      ->capture_default_str();
  app.add_option("--map", options.Game.MapFile, "The battle map (default: Scenarios\\Old Ruins.gamemap)");
  app.add_flag("--quick", options.Game.Quick, "Start the battle at once with the new-game screen's slots");
  app.add_flag("--cheats", options.Game.Cheats, "Designer keys in battle: A gains a level, W wins");
  // "2,4" is split at the comma into two slots, and each must lie between 1 and 4.
  app.add_option("--computer", options.Game.ComputerSlots, "The player slots the computer plays, e.g. 2,4")
      ->delimiter(',')
      ->check(CLI::Range(1, 4));
  app.add_option("--script", options.Script, "Input from a file, one event a line")->check(CLI::ExistingFile);
  app.add_option("--record", options.Record, "Write the input of the game to a file, in the script's form");
  app.add_flag("--headless", options.Headless, "Draw on OSMesa without a window, 1/60 s a frame");
  app.add_option("--frames", options.Frames, "End after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--screenshot", options.Screenshot, "Write the last frame to a picture file (needs --frames)");
  // Returns from main for --help and for bad options, so nothing of the engine has been started by
  // then.
  CLI11_PARSE(app, argc, argv);
  // A headless run has no window to close, so it must be given its length.
  if (options.Headless && options.Frames <= 0) {
    std::cerr << "PlayTarnvale: --headless needs --frames N\n";
    return 2;
  }
  if (!options.Screenshot.empty() && options.Frames <= 0) {
    std::cerr << "PlayTarnvale: --screenshot needs --frames N\n";
    return 2;
  }
  options.Game.ScoreFile = DefaultScoreFile();
  // Runs without a window are for scripts and checks: no audio device either.
  if (options.Headless) options.Game.Sound = false;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  StartEngine();
  RegisterArchiveFormats();
  // Stays 1 when Play throws. The exception is caught here so that StopEngine runs after a failed
  // game as well as after a finished one.
  int result = 1;
  try {
    result = Play(options);
  } catch (const std::exception& error) {
    std::cerr << "PlayTarnvale: " << error.what() << "\n";
  }
  StopEngine();
  return result;
}
