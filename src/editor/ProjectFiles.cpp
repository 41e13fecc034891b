/*
 * Lists project and scenario files, checks that a folder lies inside the data folder, and saves a
 * project with clean-up on failure. Both listings share one folder scan that treats an unreadable
 * folder as empty. SaveProjectSafely uses the same inside-the-data-folder test as the project
 * page, then creates folders, notes which catalogs are new, and writes.
 */
#include "ProjectFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Errors.h"
#include "Format.h"
#include "GameProjects.h"
#include "GameUtility.h"

namespace fs = std::filesystem;

namespace {

bool HasEnding(const std::string& AName, const std::string& AEnding) {
  // The name must be longer than the ending: "Demo.GAMEPROJ" (13 against 9) matches, a file called
  // just ".gameproj" does not.
  return AName.size() > AEnding.size() && AsciiSameText(AName.substr(AName.size() - AEnding.size()), AEnding);
}

std::vector<TListedFile> ListFiles(const fs::path& AFolder, const std::string& AEnding) {
  std::vector<TListedFile> files;
  std::error_code error;
  // With an error code nothing throws: a missing folder skips the loop, and an error while
  // advancing ends it with the files found so far.
  for (fs::directory_iterator it(AFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!HasEnding(name, AEnding) || !it->is_regular_file(error)) continue;
    files.push_back({name.substr(0, name.size() - AEnding.size()), it->path().string()});
  }
  std::sort(files.begin(), files.end(),
            [](const TListedFile& a, const TListedFile& b) { return AsciiCompareText(a.Name, b.Name) < 0; });
  return files;
}

}  // namespace

std::vector<TListedFile> ListProjectFiles(const std::string& ADataDir) { return ListFiles(ADataDir, ".gameproj"); }

std::vector<TListedFile> ListScenarioFiles(const TGameProject& AProject) {
  if (AProject.Directory().empty()) return {};
  return ListFiles(NativePath(AProject.ProjectDir() + "/Scenarios"), ".gamemap");
}

std::string RelativeProjectDir(const std::string& AFolder, const std::string& ADataDir) {
  std::error_code error;
  // weakly_canonical resolves the part that exists and normalises the rest, so a folder that is
  // yet to be created can be tested too.
  const fs::path folder = fs::weakly_canonical(AFolder, error);
  if (error) return {};
  const fs::path base = fs::weakly_canonical(ADataDir, error);
  if (error) return {};
  const fs::path relative = folder.lexically_relative(base);
  // With data folder /g/Data, /g/Data/Mods/New gives "Mods\New"; /g/Data itself gives "." and
  // /g/Other gives "../Other", and both are refused.
  if (relative.empty() || relative == "." || *relative.begin() == "..") return {};
  std::string stored;
  for (const fs::path& part : relative) {
    if (!stored.empty()) stored += '\\';
    stored += part.string();
  }
  return stored;
}

void SaveProjectSafely(TGameProject& AProject) {
  // What this save creates, so a failure can take exactly that away again.
  std::vector<fs::path> createdFolders;
  std::vector<fs::path> createdFiles;
  std::error_code error;
  try {
    const fs::path projectDir = AProject.ProjectDir();
    // Checked before anything is created: the engine refuses such a folder too, but only when writing.
    if (RelativeProjectDir(projectDir.string(), AProject.DataDir()).empty())
      throw EFCreateError(Format("Cannot save project \"%s\": its folder \"%s\" lies outside the data folder",
                                 AProject.Name(), AProject.Directory()));
    // The project folder comes first because create_directory makes one level only. A folder
    // listed twice exists by its second turn, so it is recorded once.
    std::vector<fs::path> folders = {projectDir};
    for (const char* catalog : {SHeroesFile, SMinionsFile, STilesFile, SObjectsFile})
      folders.push_back(fs::path(NativePath(AProject.ProjectDir() + "/" + catalog)).parent_path());
    for (const fs::path& folder : folders) {
      if (fs::is_directory(folder, error)) continue;
      if (!fs::create_directory(folder, error) || error)
        throw EFCreateError(Format("Cannot create folder \"%s\": %s", folder.string(), error.message()));
      createdFolders.push_back(folder);
    }
    // Must run before SaveToFile: afterwards new catalogs could not be told from those that were
    // there already, which the clean-up must not delete.
    for (const char* catalog : {SHeroesFile, SMinionsFile, STilesFile, SObjectsFile}) {
      const fs::path path = NativePath(AProject.ProjectDir() + "/" + catalog);
      if (!fs::exists(path, error)) createdFiles.push_back(path);
    }
    AProject.SaveToFile();
  } catch (...) {
    // Files go first and folders in reverse order, since fs::remove deletes a folder only when it
    // is empty. Errors here are ignored so that the caller gets the original one.
    for (const fs::path& file : createdFiles) fs::remove(file, error);
    for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it) fs::remove(*it, error);
    throw;
  }
}
