#include "SafeFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "Errors.h"
#include "Format.h"

namespace {

// Paths to remove on SIGINT/SIGTERM, in fixed storage a signal handler may read. A slot is in use while
// its flag is set; the handler only reads.
constexpr int MaxGuardedPaths = 64;
char GuardedPaths[MaxGuardedPaths][PATH_MAX];
std::atomic<bool> GuardedInUse[MaxGuardedPaths];
std::atomic<int> GuardedOrder[MaxGuardedPaths];
std::atomic<int> NextOrder{0};
struct sigaction PreviousInt, PreviousTerm;

extern "C" void RemoveGuardedPaths(int signal) {
  // Newest first, so files go before the folder that holds them.
  for (int pass = 0; pass < MaxGuardedPaths; ++pass) {
    int newest = -1, newestOrder = -1;
    for (int i = 0; i < MaxGuardedPaths; ++i) {
      if (GuardedInUse[i].load() && GuardedOrder[i].load() > newestOrder) newest = i, newestOrder = GuardedOrder[i];
    }
    if (newest < 0) break;
    if (unlink(GuardedPaths[newest]) != 0) rmdir(GuardedPaths[newest]);
    GuardedInUse[newest].store(false);
  }
  // Then whatever the program did before on this signal (by default: end it).
  const struct sigaction& previous = signal == SIGINT ? PreviousInt : PreviousTerm;
  sigaction(signal, &previous, nullptr);
  if (previous.sa_handler != SIG_IGN) raise(signal);
}

void InstallHandlersOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = RemoveGuardedPaths;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &PreviousInt);
    sigaction(SIGTERM, &action, &PreviousTerm);
  });
}

int GuardPath(const std::string& path) {
  InstallHandlersOnce();
  if (path.size() >= PATH_MAX) return -1;
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  for (int i = 0; i < MaxGuardedPaths; ++i) {
    if (GuardedInUse[i].load()) continue;
    std::memcpy(GuardedPaths[i], path.c_str(), path.size() + 1);
    GuardedOrder[i].store(NextOrder++);
    GuardedInUse[i].store(true);
    return i;
  }
  return -1;  // more temporaries at once than slots: this one is only removed by the next save
}

[[noreturn]] void Refuse(const std::string& displayName, const std::string& reason) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", displayName, reason));
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a save of Path really writes: symbolic links followed to their end.
std::string ResolveLinks(std::string path, const std::string& displayName) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) Refuse(displayName, std::strerror(errno));
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : Folder(path) + target;
  }
  Refuse(displayName, "Too many levels of symbolic links.");
}

// An existing target must be a regular file this user may write. Read-only stays read-only, even for
// the superuser, whom the system itself would let through.
void CheckTarget(const std::string& path, const struct stat& st, const std::string& displayName) {
  if (!S_ISREG(st.st_mode)) Refuse(displayName, "It is not a regular file.");
  const bool writable = geteuid() == 0 ? (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
                                       : access(path.c_str(), W_OK) == 0;
  if (!writable) Refuse(displayName, "The file is read-only.");
}

std::string TemporaryPrefix(const std::string& base) { return "." + base + "."; }

// Temporaries of this target left by processes that no longer run: ".<base>.<pid>-<n>.tmp".
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const std::string prefix = TemporaryPrefix(base);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - 4) != ".tmp") {
      continue;
    }
    const std::string rest(name.substr(prefix.size()));
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || *end != '-' || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlink((folder + std::string(name)).c_str());
  }
  closedir(dir);
}

}  // namespace

TRemoveOnSignal::TRemoveOnSignal(const std::string& path) : FSlot(GuardPath(path)) {}

TRemoveOnSignal::~TRemoveOnSignal() {
  if (FSlot >= 0) GuardedInUse[FSlot].store(false);
}

void WriteFileSafely(const std::string& path, std::string_view bytes, const std::string& displayName) {
  const std::string& shown = displayName.empty() ? path : displayName;
  const std::string target = ResolveLinks(path, shown);
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists) CheckTarget(target, old, shown);

  static std::atomic<unsigned> counter{0};
  const std::string folder = Folder(target), base = target.substr(folder.size());
  RemoveStaleTemporaries(folder, base);
  const std::string temp =
      Format("%s%s%d-%d.tmp", folder, TemporaryPrefix(base), static_cast<int>(getpid()), static_cast<int>(counter++));
  const TRemoveOnSignal guard(temp);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Refuse(shown, std::strerror(errno));
  const auto fail = [&](int error) {
    close(fd);
    unlink(temp.c_str());
    Refuse(shown, std::strerror(error));
  };
  if (exists) {
    fchmod(fd, old.st_mode & 07777);
    // The superuser saving someone's file leaves it theirs.
    if (geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0) fail(errno);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) fail(errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    Refuse(shown, std::strerror(error));
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    Refuse(shown, std::strerror(error));
  }
}
