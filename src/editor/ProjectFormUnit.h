#pragma once
// The project page: lists the projects of the data folder, opens one into the host's project, defines
// and saves a new project, saves the open one again, and lists the open project's scenarios. Until it
// reports a project open the main window keeps its other tabs locked.
#include <QString>

#include "EditorPage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class TGameProject;

class TProjectForm : public TEditorPage {
  Q_OBJECT
public:
  explicit TProjectForm(TMainForm& AMainForm);

  bool ProjectOpen() const { return FProjectOpen; }
  bool Creating() const { return FCreating; }
  TGameProject* Project() const { return FProject; }

  // The handlers, as the page's buttons call them.
  void BtnNewProjClick();
  void BtnSaveProjClick();
  void BtnCancelProjClick();
  void BtnLoadProjClick();
  void BtnUpdateProjClick();
  // The folder dialog's choice: a folder inside the data folder becomes its path below it ("\"
  // separators); any other folder is refused with a message and the box keeps its text.
  void ChooseProjectDir(const QString& AFolder);
  // Selects the listed project of that name (ignoring letter case) and opens it; false when none is listed.
  bool OpenListedProject(const QString& AName);
  // Re-reads the data folder's project files into the list.
  void FillProjectList();

  void ShowProject();
  bool Idle(float ElapsedSeconds) override;

  QLineEdit* EditProjectName;
  QLineEdit* EditProjectDir;
  QToolButton* BtnBrowseDir;
  QLabel* LabelCreating;
  QPushButton* BtnUpdateProj;
  QPushButton* BtnNewProj;
  QPushButton* BtnSaveProj;
  QPushButton* BtnCancelProj;
  QListWidget* ListProjects;
  QPushButton* BtnLoadProj;
  QWidget* PanelRight;
  QListWidget* ListCampaigns;
  QListWidget* ListScenarios;

private:
  void BuildControls();
  void FillScenarioList();
  void ListScenariosDoubleClicked(QListWidgetItem* AItem);
  void BtnBrowseDirClick();
  // Checks the name and folder of a new project; shows the problem and returns false when they do not do.
  bool ValidNewProject(const QString& AName, const QString& ADirectory);
  int ListedIndex(const QString& AName) const;

  TGameProject* FProject;
  bool FProjectOpen = false;
  bool FCreating = false;
};
