#pragma once
// Editor tests: one application object and the engine for the whole binary, dialogs that answer from
// a script (or real message boxes answered) instead of waiting for a person, scratch data folders.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "EditorApplication.h"
#include "EditorStartup.h"
#include "MainFormUnit.h"
#include "PageDialogs.h"

// As the program starts: the editor's application object (its error guard), then the engine with the
// archive formats.
class TEditorTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "editor_tests";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<TEditorApplication>(argc, argv);
    FEngine = std::make_unique<TEditorEngine>();
  }
  void TearDown() override {
    FEngine.reset();
    FApp.reset();
  }

private:
  std::unique_ptr<TEditorApplication> FApp;
  std::unique_ptr<TEditorEngine> FEngine;
};

inline ::testing::Environment* const EditorTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TEditorTestEnvironment);

// Answers queued by the test; every question asked is recorded. An unexpected question fails the test.
class TScriptedDialogs : public TPageDialogs {
public:
  struct TLog {
    std::vector<std::string> Errors, Messages, Confirms, Discards;
    std::vector<TSaveChoice> SaveOffers;  // name proposed and filter entry selected, as offered
    std::vector<std::string> Folders;
  };
  std::deque<std::optional<std::string>> OpenAnswers;
  std::deque<std::optional<TSaveChoice>> SaveAnswers;
  std::deque<bool> ConfirmAnswers;
  std::deque<TDiscardAnswer> DiscardAnswers;
  std::shared_ptr<TLog> Log = std::make_shared<TLog>();

  std::optional<std::string> OpenFileName(const std::string&, const std::string& Folder, const std::string&) override {
    Log->Folders.push_back(Folder);
    return Next(OpenAnswers, "open dialog");
  }
  std::optional<TSaveChoice> SaveFileName(const std::string&, const std::string& Folder, const std::string&,
                                          const std::string& Proposed, const std::string& Selected) override {
    Log->Folders.push_back(Folder);
    Log->SaveOffers.push_back({Proposed, Selected});
    return Next(SaveAnswers, "save dialog");
  }
  void ShowError(const std::string& Text) override { Log->Errors.push_back(Text); }
  void ShowMessage(const std::string& Text) override { Log->Messages.push_back(Text); }
  bool Confirm(const std::string& Text) override {
    Log->Confirms.push_back(Text);
    return Next(ConfirmAnswers, "question");
  }
  TDiscardAnswer AskDiscard(const std::string& Text) override {
    Log->Discards.push_back(Text);
    return Next(DiscardAnswers, "discard question");
  }

private:
  template <class T>
  static T Next(std::deque<T>& Answers, const char* What) {
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected " << What;
      return T{};
    }
    T answer = std::move(Answers.front());
    Answers.pop_front();
    return answer;
  }
};

// A fresh data folder in the temporary directory, removed with everything in it afterwards.
class TScratchDataDir {
public:
  TScratchDataDir();
  ~TScratchDataDir();
  const std::string& Path() const { return FPath; }
  // Copies the bundled sample project (Tutorial.gameproj and its folder) in.
  void AddTutorial() const;
  void WriteFile(const std::string& ARelative, const std::string& AText) const;
  bool Exists(const std::string& ARelative) const;

private:
  std::string FPath;
};

// While it lives, answers every modal message box with AButton and records each box's text.
class TMessageBoxAnswerer {
public:
  explicit TMessageBoxAnswerer(QMessageBox::StandardButton AButton);
  ~TMessageBoxAnswerer();
  const QStringList& Texts() const { return FTexts; }
  void SetButton(QMessageBox::StandardButton AButton) { FButton = AButton; }

private:
  QMessageBox::StandardButton FButton;
  QStringList FTexts;
  QTimer FTimer;
};

// The engine's project emptied and pointed at ADataDir while it lives (then at the program's data folder).
class TProjectOnDataDir {
public:
  explicit TProjectOnDataDir(const std::string& ADataDir);
  ~TProjectOnDataDir();
  TProjectOnDataDir(const TProjectOnDataDir&) = delete;
  TProjectOnDataDir& operator=(const TProjectOnDataDir&) = delete;
};

// The editor's windows made on ADataDir, every page as the program makes them.
class TEditorOnDataDir : private TProjectOnDataDir {
public:
  explicit TEditorOnDataDir(const std::string& ADataDir);
  TEditor& Editor() { return *FEditor; }

private:
  std::unique_ptr<TEditor> FEditor;
};

// Only the main window and the project page, for tests that attach pages of their own to the other tabs.
class TBareEditorOnDataDir : private TProjectOnDataDir {
public:
  explicit TBareEditorOnDataDir(const std::string& ADataDir);
  ~TBareEditorOnDataDir();
  TMainForm& MainForm() { return *FMainForm; }
  TProjectForm& ProjectForm() { return *FProjectForm; }

private:
  std::unique_ptr<TMainForm> FMainForm;
  TProjectForm* FProjectForm;
};
