#pragma once
// What the project page finds on disk and how it writes a project: the projects of a data folder, the
// scenarios of a project, and a save that leaves no half-written project behind.
#include <string>
#include <vector>

class TGameProject;

struct TListedFile {
  std::string Name;  // shown to the user: the file name without its ending
  std::string Path;  // the full path
};

// The files "*.gameproj" of ADataDir (the ending in any letter case), sorted by name ignoring case.
std::vector<TListedFile> ListProjectFiles(const std::string& ADataDir);
// The maps "*.gamemap" in the project's "Scenarios" folder, sorted the same way; none when it has none.
std::vector<TListedFile> ListScenarioFiles(const TGameProject& AProject);

// ADirectory (a chosen folder) relative to ADataDir with "\" separators, or empty when it does not lie
// strictly inside it.
std::string RelativeProjectDir(const std::string& AFolder, const std::string& ADataDir);

// Writes the project: its folder and the four class folders are created as needed, the catalogs are
// written before the project file. On failure the folders and catalog files this save created are
// removed again, so no half project is left to be listed, and the error reaches the caller.
void SaveProjectSafely(TGameProject& AProject);
