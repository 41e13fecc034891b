/*
 * Keeps one recovery copy per editor process and finds those other processes left behind. A copy
 * and its lock share a stem made from the process id, and the lock object lives as long as the
 * TMapRecovery. Orphans tells abandoned copies from those in use by trying their locks, and Remove
 * later deletes a copy together with its lock file.
 */
#include "MapRecovery.h"

#include <algorithm>
#include <filesystem>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include "Configs.h"
#include "Errors.h"
#include "Format.h"
#include "GameMaps.h"

namespace fs = std::filesystem;

namespace {
constexpr char CopyExtension[] = ".gamemap";
constexpr char LockExtension[] = ".lock";

// Process ids differ between running processes, so two editors side by side write different files,
// such as session-4711.gamemap and session-4712.gamemap.
std::string SessionStem() { return "session-" + std::to_string(QCoreApplication::applicationPid()); }
}  // namespace

std::string TMapRecovery::DefaultFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (state.isEmpty()) state = QDir::homePath() + "/.local/state";
  return (state + "/EditTarnvale/recovery").toStdString();
}

TMapRecovery::TMapRecovery(const std::string& Folder) : FFolder(Folder) {
  QDir().mkpath(QString::fromStdString(FFolder));
  const std::string stem = (fs::path(FFolder) / SessionStem()).string();
  FCopyFile = stem + CopyExtension;
  FLock = std::make_unique<QLockFile>(QString::fromStdString(stem + LockExtension));
  FLock->setStaleLockTime(0);  // only a dead owner makes a lock stale, never its age
  FLock->tryLock(0);
}

// Defined here because unique_ptr needs the complete QLockFile to delete it. Destruction gives up
// the lock but leaves the copy; only Discard removes that.
TMapRecovery::~TMapRecovery() = default;

void TMapRecovery::Write(const TGameMap& Map, const std::string& MapName, const std::string& FileName,
                         const std::string& Project) {
  TXMLConfig config;
  SaveMapToConfig(Map, MapName, config);
  // Stored inside the map file itself, so Orphans can read the map's origin and project back from
  // the copy alone.
  config.WriteString("Recovery.FileName", FileName);
  config.WriteString("Recovery.Project", Project);
  const std::string text = config.SaveToString();
  QSaveFile file(QString::fromStdString(FCopyFile));
  // A short write counts as a failure too. Without a successful commit QSaveFile never replaces
  // the old copy.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) !=
                                              static_cast<qint64>(text.size()) || !file.commit())
    throw Exception(Format("Could not write the recovery copy %s: %s", FCopyFile, file.errorString().toStdString()));
}

void TMapRecovery::Discard() {
  std::error_code ec;
  // The error_code overload does not throw, so Discard may be called when no copy was written.
  fs::remove(FCopyFile, ec);
}

std::vector<TRecoveredMap> TMapRecovery::Orphans() const {
  std::vector<std::pair<QDateTime, TRecoveredMap>> found;
  const QDir dir(QString::fromStdString(FFolder));
  for (const QFileInfo& info : dir.entryInfoList({QString("*") + CopyExtension}, QDir::Files)) {
    const std::string copy = info.absoluteFilePath().toStdString();
    // Only the names are compared, because FCopyFile may be a relative path while copy is
    // absolute.
    if (fs::path(copy).filename() == fs::path(FCopyFile).filename()) continue;
    // The owner still runs while its lock is held; a dead owner's lock is stale and given to us.
    QLockFile lock(dir.filePath(info.completeBaseName() + LockExtension));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) continue;
    lock.unlock();
    TRecoveredMap orphan;
    orphan.CopyFile = copy;
    try {
      TXMLConfig config;
      config.LoadFromFile(copy);
      orphan.MapName = config.ReadString("Info.Name", "New Map");
      orphan.FileName = config.ReadString("Recovery.FileName", "");
      orphan.Project = config.ReadString("Recovery.Project", "");
    } catch (const Exception&) {
      // An unreadable copy is still offered; restoring it reports the error.
    }
    orphan.SavedAt = info.lastModified().toString(Qt::ISODate).toStdString();
    found.emplace_back(info.lastModified(), std::move(orphan));
  }
  // Sorted by the QDateTime, as the SavedAt text holds whole seconds only.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<TRecoveredMap> orphans;
  for (auto& entry : found) orphans.push_back(std::move(entry.second));
  return orphans;
}

void TMapRecovery::Remove(const TRecoveredMap& Orphan) const {
  std::error_code ec;
  fs::remove(Orphan.CopyFile, ec);
  // Swaps the extension, so session-4711.gamemap leads to session-4711.lock.
  fs::remove(fs::path(Orphan.CopyFile).replace_extension(LockExtension), ec);
}
