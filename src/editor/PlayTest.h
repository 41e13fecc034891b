#pragma once
// "Play Test": the map page's map played in the game program, a separate process started with an
// argument list (never a shell), so a game that crashes can never touch the editor's unsaved work.
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

class QProcess;
class QTemporaryDir;
class TGameMap;

class TPlayTest : public QObject {
  Q_OBJECT
public:
  // The game program PlayTarnvale is looked for in ProgramDir (the editor's own folder).
  explicit TPlayTest(const std::string& ProgramDir, QObject* Parent = nullptr);
  ~TPlayTest() override;

  // Saves the map to a temporary file and starts "PlayTarnvale --data D --project P --map F --quick
  // --cheats" (then the extra arguments) on the open project. Returns why it could not, or empty when
  // the game runs. A game already running is left to run: the call refuses.
  std::string Start(const TGameMap& AMap);
  // Arguments added to every start (tests run the game headless for a few frames).
  void SetExtraArguments(std::vector<std::string> Value) { FExtraArguments = std::move(Value); }
  bool Running() const;
  // The game's command line of the last start.
  const QStringList& Arguments() const { return FArguments; }

signals:
  // The game ended: ErrorText is empty when it ended normally, else what went wrong and the last
  // lines it wrote.
  void Finished(const QString& ErrorText);

private:
  void OnFinished(int ExitCode, bool Crashed);

  std::string FProgram;
  QProcess* FProcess = nullptr;
  std::unique_ptr<QTemporaryDir> FFolder;
  QStringList FArguments;
  std::vector<std::string> FExtraArguments;
};
