/*
 * Brackets a command's work with engine start and stop, parses the shared command line and opens
 * the project. A session must exist before OpenProject, which works on the host's project.
 */
#include "ProjectOptions.h"

#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "Commands.h"
#include "EngineStartup.h"
#include "GameHost.h"
#include "GameProjects.h"

// Context is declared before Scope, so it is already built when Scope takes its address.
TEngineSession::TEngineSession() : Scope(&Context) { StartEngine(); }

TEngineSession::~TEngineSession() { StopEngine(); }

bool ParseProjectOptions(const std::vector<std::string>& Args, const char* ACommand, const char* AUsage,
                         bool ATakesProject, bool ATakesJson, TProjectOptions& AOptions) {
  CLI::App app;
  app.add_option("TARGET", AOptions.Target, "the file or project the command reads")->required();
  app.add_option("--data", AOptions.DataDir, "the data folder (default: the one beside the program)");
  if (ATakesProject) app.add_option("--project", AOptions.Project, "project name or project file");
  if (ATakesJson) app.add_flag("--json", AOptions.Json, "one JSON object instead of text");
  return !ParseCommandLine(app, Args, ACommand, AUsage).has_value();
}

void OpenProject(const std::string& AProject, std::string ADataDir) {
  std::error_code error;
  // Made absolute first because a bare file name has an empty parent path. A name that is no
  // regular file leaves ADataDir empty, and the host's folder stays as it was.
  if (ADataDir.empty() && !AProject.empty() && std::filesystem::is_regular_file(AProject, error))
    ADataDir = std::filesystem::absolute(AProject, error).parent_path().string();
  if (!ADataDir.empty()) GameHost().Project->SetDataDir(ADataDir);
  if (!AProject.empty()) GameHost().Project->LoadFromFile(AProject);
}
