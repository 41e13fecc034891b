#pragma once
// The questions the map and tools pages put to the user: file dialogs and message boxes. The pages
// call them through this interface so tests can answer in place of a person.
#include <optional>
#include <string>
#include <vector>

class QWidget;

// A confirmed save dialog: the chosen name and the filter entry selected with it.
struct TSaveChoice {
  std::string FileName;
  std::string Filter;
};

enum class TDiscardAnswer { daSave, daDiscard, daCancel };

class TPageDialogs {
public:
  virtual ~TPageDialogs() = default;
  // Filters in Qt's syntax ("Name (*.a);;Other (*.b)"); nothing when the dialog was cancelled.
  virtual std::optional<std::string> OpenFileName(const std::string& Caption, const std::string& Folder,
                                                  const std::string& Filter) = 0;
  virtual std::optional<TSaveChoice> SaveFileName(const std::string& Caption, const std::string& Folder,
                                                  const std::string& Filter, const std::string& ProposedName,
                                                  const std::string& SelectedFilter) = 0;
  virtual void ShowError(const std::string& Text) = 0;
  virtual void ShowMessage(const std::string& Text) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const std::string& Text) = 0;
  // Save, discard or keep working on unsaved changes.
  virtual TDiscardAnswer AskDiscard(const std::string& Text) = 0;
};

// The real dialogs, parented to a page.
class TWidgetDialogs : public TPageDialogs {
public:
  explicit TWidgetDialogs(QWidget* Parent) : FParent(Parent) {}
  std::optional<std::string> OpenFileName(const std::string& Caption, const std::string& Folder,
                                          const std::string& Filter) override;
  std::optional<TSaveChoice> SaveFileName(const std::string& Caption, const std::string& Folder,
                                          const std::string& Filter, const std::string& ProposedName,
                                          const std::string& SelectedFilter) override;
  void ShowError(const std::string& Text) override;
  void ShowMessage(const std::string& Text) override;
  bool Confirm(const std::string& Text) override;
  TDiscardAnswer AskDiscard(const std::string& Text) override;

private:
  QWidget* FParent;
};

// Dialog filter helpers for Qt's filter syntax.
// The entries of "A (*.a);;B (*.b *.c)".
std::vector<std::string> FilterEntries(const std::string& Filter);
// The extensions of one entry, without dots: "B (*.b *.c)" gives b, c.
std::vector<std::string> FilterExtensions(const std::string& Entry);
// The first entry listing the file name's extension (letter case ignored), or empty.
std::string FilterEntryFor(const std::string& Filter, const std::string& FileName);
