#include "ProjectOptions.h"

#include <filesystem>
#include <iostream>

#include "EngineStartup.h"
#include "GameProjects.h"

TEngineSession::TEngineSession() : Scope(&Context) { StartEngine(); }

TEngineSession::~TEngineSession() { StopEngine(); }

bool ParseProjectOptions(const std::vector<std::string>& Args, const char* ACommand, const char* AUsage,
                         bool ATakesProject, bool ATakesJson, TProjectOptions& AOptions) {
  bool valid = true;
  for (size_t i = 0; i < Args.size() && valid; ++i) {
    if (ATakesJson && Args[i] == "--json") {
      AOptions.Json = true;
    } else if (ATakesProject && Args[i] == "--project" && i + 1 < Args.size()) {
      AOptions.Project = Args[++i];
    } else if (Args[i] == "--data" && i + 1 < Args.size()) {
      AOptions.DataDir = Args[++i];
    } else if (AOptions.Target.empty() && !Args[i].empty() && Args[i][0] != '-') {
      AOptions.Target = Args[i];
    } else {
      valid = false;
    }
  }
  if (valid && !AOptions.Target.empty()) return true;
  std::cerr << "Usage: tarnvale " << ACommand << " " << AUsage << "\n";
  return false;
}

void OpenProject(const std::string& AProject, std::string ADataDir) {
  std::error_code error;
  if (ADataDir.empty() && !AProject.empty() && std::filesystem::is_regular_file(AProject, error))
    ADataDir = std::filesystem::absolute(AProject, error).parent_path().string();
  if (!ADataDir.empty()) GameProject->SetDataDir(ADataDir);
  if (!AProject.empty()) GameProject->LoadFromFile(AProject);
}
