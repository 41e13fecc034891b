/*
 * Plays a map in a separate game process and reports how it ended. Start writes the map into a
 * fresh temporary folder, builds the argument list and launches the program without waiting for
 * it. The result arrives later through the Finished signal, from OnFinished or from the
 * start-failure handler. The temporary folder is kept until the next successful save or the
 * destructor, because the running game needs its map file.
 */
#include "PlayTest.h"

#include <QProcess>
#include <QTemporaryDir>

#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"

namespace {
// The game's own lines that an error report quotes, at most.
constexpr int ReportedLines = 12;

QString LastLines(const QByteArray& Output) {
  // Blank lines are dropped before counting, so 15 written lines give mid(3), the last 12.
  QStringList lines = QString::fromUtf8(Output).split('\n', Qt::SkipEmptyParts);
  if (lines.size() > ReportedLines) lines = lines.mid(lines.size() - ReportedLines);
  return lines.join('\n');
}
}  // namespace

TPlayTest::TPlayTest(const std::string& ProgramDir, QObject* Parent)
    : QObject(Parent), FProgram(ProgramDir + "/PlayTarnvale"), FProcess(new QProcess(this)) {
  FProcess->setProcessChannelMode(QProcess::MergedChannels);
  connect(FProcess, &QProcess::finished, this,
          [this](int code, QProcess::ExitStatus status) { OnFinished(code, status == QProcess::CrashExit); });
  // A crash is reported here and by finished; a failed start is reported only here, so other
  // errors are left to OnFinished.
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) emit Finished("The game could not be started: " + FProcess->errorString());
  });
}

TPlayTest::~TPlayTest() {
  // The game outlives nothing of ours: its map file goes with the folder.
  if (Running()) {
    // FFolder is destroyed before the QObject base deletes FProcess, so the game is stopped here,
    // with up to 3 seconds to end.
    FProcess->kill();
    FProcess->waitForFinished(3000);
  }
}

bool TPlayTest::Running() const { return FProcess->state() != QProcess::NotRunning; }

std::string TPlayTest::Start(const TGameMap& AMap) {
  if (Running()) return "The game is still running.";
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) return "No temporary folder for the map: " + folder->errorString().toStdString();
  const std::string mapFile = folder->filePath("PlayTest.gamemap").toStdString();
  try {
    SaveMapToFile(AMap, "Play Test", mapFile);
  } catch (const std::exception& error) {
    return error.what();
  }
  // Replacing the folder deletes the previous map, so it waits until the new one is saved.
  FFolder = std::move(folder);
  FArguments = {"--data",    QString::fromStdString(GameHost().Project->DataDir()),
                "--project", QString::fromStdString(GameHost().Project->Name()),
                "--map",     QString::fromStdString(mapFile),
                "--quick",   "--cheats"};
  for (const std::string& argument : FExtraArguments) FArguments << QString::fromStdString(argument);
  FProcess->start(QString::fromStdString(FProgram), FArguments);
  return {};
}

void TPlayTest::OnFinished(int ExitCode, bool Crashed) {
  const QString output = LastLines(FProcess->readAll());
  if (!Crashed && ExitCode == 0) {
    emit Finished({});
    return;
  }
  const QString what = Crashed ? "The game crashed." : QString("The game ended with an error (exit code %1).").arg(ExitCode);
  emit Finished(output.isEmpty() ? what : what + "\n\n" + output);
}
