#pragma once
// What the commands that read a project share: the engine session, their command line and the way
// they open the project.
#include <string>
#include <vector>

#include "KitRecording.h"

// The engine with a drawing context that keeps textures without a window: piece pictures load as
// they do in the editor, nothing is shown.
struct TEngineSession {
  TEngineSession();
  ~TEngineSession();
  TEngineSession(const TEngineSession&) = delete;
  TEngineSession& operator=(const TEngineSession&) = delete;

  TKitRecordingContext Context;
  TKitContextScope Scope;
};

struct TProjectOptions {
  std::string Target;   // the one positional argument
  std::string Project;  // "--project NAME|PATH", for commands that take one
  std::string DataDir;  // "--data DIR"
  bool Json = false;    // "--json", for commands that take it
};

// Reads "--data DIR", the options the command takes and exactly one positional argument. On
// anything else prints the reason and "Usage: tarnvale ACommand AUsage" to stderr and returns false.
bool ParseProjectOptions(const std::vector<std::string>& Args, const char* ACommand, const char* AUsage,
                         bool ATakesProject, bool ATakesJson, TProjectOptions& AOptions);

// Points the host's project at the data folder, then loads AProject unless it is empty. A project file
// named by its path sits in its data folder, beside the project's own folder: without ADataDir
// that folder is the data folder. Load failures reach the caller.
void OpenProject(const std::string& AProject, std::string ADataDir);
