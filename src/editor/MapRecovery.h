#pragma once
// Crash recovery for the map page: while a map has unsaved edits, a copy of it is written (atomically)
// into the user's state folder; a normal save or discard removes it. Each running editor holds a lock
// beside its copy, so a copy whose lock nobody holds belongs to an editor that ended abnormally, and
// the next start offers it back.
#include <memory>
#include <string>
#include <vector>

class QLockFile;
class TGameMap;

// A copy left by an editor that is no longer running.
struct TRecoveredMap {
  std::string CopyFile;  // the copy itself, a map file
  std::string MapName;
  std::string FileName;  // where the map was saved or loaded from; empty for a new map
  std::string Project;
  std::string SavedAt;   // when the copy was written, as the file system says
};

class TMapRecovery {
public:
  // $XDG_STATE_HOME/EditTarnvale/recovery, with ~/.local/state when the variable is unset or empty.
  static std::string DefaultFolder();

  // Takes this session's lock in Folder (created when missing).
  explicit TMapRecovery(const std::string& Folder = DefaultFolder());
  ~TMapRecovery();
  TMapRecovery(const TMapRecovery&) = delete;
  TMapRecovery& operator=(const TMapRecovery&) = delete;

  const std::string& Folder() const { return FFolder; }
  // This session's copy.
  const std::string& CopyFile() const { return FCopyFile; }

  // Replaces this session's copy: a temporary file renamed over the old one, so a crash while
  // writing leaves the previous copy whole. Raises Exception when the folder cannot be written.
  void Write(const TGameMap& Map, const std::string& MapName, const std::string& FileName,
             const std::string& Project);
  // Removes this session's copy (the map was saved or its edits discarded).
  void Discard();

  // Copies of sessions that ended without removing theirs (their lock is free), newest first.
  std::vector<TRecoveredMap> Orphans() const;
  // Removes an orphan once it was restored or declined.
  void Remove(const TRecoveredMap& Orphan) const;

private:
  std::string FFolder;
  std::string FCopyFile;
  std::unique_ptr<QLockFile> FLock;
};
