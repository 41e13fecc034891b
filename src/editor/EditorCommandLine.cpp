/*
 * Turns the command line into an open editor window. StartEditor first has ApplyDataDir settle the
 * data folder and cut a project path down to the project's name, then makes the windows, and
 * ApplyEditorOptions opens the project, the map and the page in that order. Problems found after
 * parsing are thrown as exceptions that carry the text for the user.
 */
#include "EditorCommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "EditorPage.h"
#include "EditorStartup.h"
#include "Errors.h"
#include "Format.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUtility.h"
#include "MainFormUnit.h"
#include "ProjectFormUnit.h"

namespace fs = std::filesystem;

namespace {

constexpr char SProjectExtension[] = ".gameproj";

// --page's values and the tabs they stand for.
const std::pair<const char*, const char* const*> PageTabs[] = {
    {"Project", &SProjectTab}, {"Map", &SMapTab}, {"Pieces", &SPiecesTab}, {"Tools", &SToolsTab}};

const char* TabOfPage(const std::string& APage) {
  for (const auto& [page, tab] : PageTabs)
    if (AsciiSameText(page, APage)) return *tab;
  throw Exception(Format("Unknown page: %s", APage));
}

}  // namespace

std::optional<int> ParseEditorCommandLine(int argc, char** argv, TEditorOptions& AOptions) {
  CLI::App app("EditTarnvale, the content editor of Tarnvale", "EditTarnvale");
  app.add_option("--data", AOptions.DataDir, "The data folder (default: Data beside the program)");
  app.add_option("--project", AOptions.Project, "Open this project: a listed name or the path of its .gameproj file");
  app.add_option("--page", AOptions.Page, "Show this page")
      ->check(CLI::IsMember({"Project", "Map", "Pieces", "Tools"}, CLI::ignore_case));
  app.add_option("--map", AOptions.Map, "Open this map file on the map page");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports a request for help by throwing too, so help and bad usage both leave here.
    return app.exit(error);
  }
  return std::nullopt;
}

bool WindowSystemNamed(int argc, char** argv) {
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as not set.
    if (value && *value) return true;
  }
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform") return true;
  return false;
}

void ApplyDataDir(TEditorOptions& AOptions) {
  std::error_code error;
  if (!AOptions.DataDir.empty()) {
    // With the error code passed in, a failed look-up answers false instead of throwing, so it
    // ends in the message below.
    if (!fs::is_directory(AOptions.DataDir, error))
      throw Exception(Format("The data folder \"%s\" does not exist", AOptions.DataDir));
    GameHost().Project->SetDataDir(fs::absolute(AOptions.DataDir, error).lexically_normal().string());
  }
  // A project named by its file: its data folder is the folder the file lies in.
  const fs::path file = AOptions.Project;
  // Text that names no existing file is left as it is; ApplyEditorOptions then looks for it among
  // the listed projects.
  if (AOptions.Project.empty() || !fs::is_regular_file(file, error)) return;
  const std::string fileName = file.filename().string();
  // sizeof counts the closing zero, so the extension is 9 characters long. A name no longer than
  // that is refused first, which also keeps the substr start from wrapping below zero.
  // "Orc.gameproj" has 12 characters: the part from position 3 is compared.
  if (fileName.size() <= sizeof SProjectExtension - 1 ||
      !AsciiSameText(fileName.substr(fileName.size() - (sizeof SProjectExtension - 1)), SProjectExtension))
    throw Exception(Format("\"%s\" is not a project file (*.gameproj)", AOptions.Project));
  const fs::path folder = fs::weakly_canonical(fs::absolute(file, error).parent_path(), error);
  // Without --data the file's own folder becomes the data folder. With it the two must agree, and
  // both are compared in canonical form so that links or ".." in one path do not make equal
  // folders look different.
  if (AOptions.DataDir.empty()) GameHost().Project->SetDataDir(folder.string());
  else if (folder != fs::weakly_canonical(GameHost().Project->DataDir(), error))
    throw Exception(Format("The project file \"%s\" does not lie in the data folder \"%s\"", AOptions.Project,
                           GameHost().Project->DataDir()));
  // From here on the option holds the bare name that OpenListedProject expects: "Orc.gameproj"
  // becomes "Orc".
  AOptions.Project = fileName.substr(0, fileName.size() - (sizeof SProjectExtension - 1));
}

void ApplyEditorOptions(const TEditorOptions& AOptions, TEditor& AEditor) {
  TMainForm& mainForm = AEditor.MainForm();
  if (!AOptions.Project.empty()) {
    // Opening reports its own failures in a message box; the project must be open afterwards.
    if (!AEditor.ProjectForm().OpenListedProject(QString::fromStdString(AOptions.Project)))
      throw Exception(
          Format("No project \"%s\" in the data folder \"%s\"", AOptions.Project, GameHost().Project->DataDir()));
    if (!AEditor.ProjectForm().ProjectOpen())
      throw Exception(Format("The project \"%s\" could not be opened", AOptions.Project));
  }
  if (!AOptions.Map.empty()) {
    if (!mainForm.Page(SMapTab))
      throw Exception("--map: maps are opened on the map page, which this editor does not have yet");
    // Checked separately because --map may come without --project, and then nothing above has
    // opened one.
    if (!AEditor.ProjectForm().ProjectOpen()) throw Exception("--map needs a project: add --project");
    // As the game finds a map: the name as given, else in the project's folder (Scenarios\...).
    if (!mainForm.OpenMapFile(QString::fromStdString(GameHost().Project->FindFile(AOptions.Map))))
      throw Exception(Format("The map \"%s\" could not be opened", AOptions.Map));
  }
  // The page comes last because opening a map selects the map tab; an explicit --page then decides
  // which tab stays in front.
  if (!AOptions.Page.empty()) {
    const char* tab = TabOfPage(AOptions.Page);
    if (!mainForm.Page(tab)) throw Exception(Format("The %s page is not in this editor yet", AOptions.Page));
    if (!mainForm.SelectTab(tab)) throw Exception(Format("--page %s needs a project: add --project", AOptions.Page));
  }
}

std::unique_ptr<TEditor> StartEditor(TEditorOptions AOptions) {
  ApplyDataDir(AOptions);
  auto editor = std::make_unique<TEditor>();
  ApplyEditorOptions(AOptions, *editor);
  // Shown only after the tab is chosen: the first show embeds the page of the tab that is current
  // at that moment.
  editor->MainForm().show();
  return editor;
}
