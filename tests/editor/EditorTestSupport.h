#pragma once
// Editor tests: one QApplication and the engine for the whole binary, and dialogs that answer from
// a script instead of waiting for a person.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "EngineStartup.h"
#include "PageDialogs.h"

class TEditorTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "editor_tests";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<QApplication>(argc, argv);
    StartEngine();
  }
  void TearDown() override {
    StopEngine();
    FApp.reset();
  }

private:
  std::unique_ptr<QApplication> FApp;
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
