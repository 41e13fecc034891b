// Saving never writes through the wrong kind of target, never leaves temporaries, and follows links.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Errors.h"
#include "SafeFileWrite.h"

namespace fs = std::filesystem;

namespace {

class SafeFileWrite : public ::testing::Test {
protected:
  // The process id in the folder name keeps test binaries running side by side apart; clearing the
  // folder first drops what an earlier run with the same id left.
  void SetUp() override {
    FDir = fs::path(::testing::TempDir()) / ("safe-write-" + std::to_string(getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override {
    // The owner's rights come back first, because entries can't be deleted from a folder that its
    // owner may not write to.
    fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(FDir);
  }
  std::string Path(const std::string& name) const { return (FDir / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  // Directory order is unspecified, so the names are sorted for comparison. Dot files are listed
  // too, which is how a leftover temporary would show up.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FDir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path FDir;
};

TEST_F(SafeFileWrite, ReplacesRegularFilesAndWritesThroughLinks) {
  Put("a.cfg", "old");
  WriteFileSafely(Path("a.cfg"), "new");
  EXPECT_EQ(Read("a.cfg"), "new");

  fs::create_directory(FDir / "real");
  Put("real/target.cfg", "old");
  // A relative link target is resolved from the link's own folder, so link2.cfg leads to link.cfg
  // and that to real/target.cfg, two steps in all.
  fs::create_symlink("real/target.cfg", FDir / "link.cfg");
  fs::create_symlink("link.cfg", FDir / "link2.cfg");
  WriteFileSafely(Path("link2.cfg"), "through");
  // Both must still be links: a save that renamed its new file over the given path would turn
  // link2.cfg into a regular file and leave the target old.
  EXPECT_TRUE(fs::is_symlink(FDir / "link.cfg"));
  EXPECT_TRUE(fs::is_symlink(FDir / "link2.cfg"));
  EXPECT_EQ(Read("real/target.cfg"), "through");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.cfg", "link.cfg", "link2.cfg", "real"}));
}

TEST_F(SafeFileWrite, RefusesWhatIsNotAWritableRegularFile) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0666), 0);
  fs::create_directory(FDir / "folder");
  Put("readonly.cfg", "keep");
  fs::permissions(FDir / "readonly.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("readonly.cfg", FDir / "to-readonly.cfg");
  const struct {
    const char* Name;
    const char* Says;
  } cases[] = {
      {"fifo", "It is not a regular file."},
      {"folder", "It is not a regular file."},
      {"readonly.cfg", "The file is read-only."},
      {"to-readonly.cfg", "The file is read-only."},
  };
  // Names taken before the refusals and compared after them show that a refused save adds no
  // temporary and removes nothing.
  const auto before = Names();
  for (const auto& c : cases) {
    try {
      // The third argument is the name the message quotes, so the expected text holds the short
      // name and not the full path.
      WriteFileSafely(Path(c.Name), "x", c.Name);
      ADD_FAILURE() << c.Name << " was written";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot create file \"") + c.Name + "\". " + c.Says);
    }
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Read("readonly.cfg"), "keep");
  EXPECT_TRUE(fs::is_fifo(FDir / "fifo"));
}

TEST_F(SafeFileWrite, RemovesTemporariesOfDeadProcessesOnly) {
  // The child exits at once and waitpid reaps it, so its id no longer names a process. Unreaped,
  // it would stay a zombie and still seem to exist.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string stale = ".a.cfg." + std::to_string(dead) + "-3.tmp";
  // The parent process is still running during the test, so its id stands for another save in
  // progress.
  const std::string live = ".a.cfg." + std::to_string(getppid()) + "-0.tmp";
  Put(stale, "left by a killed save");
  Put(live, "a save in progress");
  // The same dead process but a different target: saving a.cfg may clear only the leftovers of
  // a.cfg, so this one stays.
  Put(".other.cfg." + std::to_string(dead) + "-0.tmp", "another target's");
  WriteFileSafely(Path("a.cfg"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{".a.cfg." + std::to_string(getppid()) + "-0.tmp",
                                               ".other.cfg." + std::to_string(dead) + "-0.tmp", "a.cfg"}));
}

TEST_F(SafeFileWrite, GuardedPathsGoWhenTheProgramIsEndedBySignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    // The child writes one byte once both guards exist, and the parent's read blocks until then.
    // Without this the signal could arrive before there is anything to clean up.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      fs::create_directory(FDir / "work");
      std::ofstream(FDir / "work" / "part.tga") << "half";
      const TRemoveOnSignal folder((FDir / "work").string());
      const TRemoveOnSignal file((FDir / "work" / "part.tga").string());
      (void)!write(ready[1], "r", 1);
      // The child waits here for the signal. Should it get past this, _exit ends it normally
      // without running the parent's test teardown, and the WIFSIGNALED check then fails.
      pause();
      _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]), close(ready[1]);
    // The child must die of the signal itself; cleaning up and then exiting with a code would hide
    // from the caller that it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_FALSE(fs::exists(FDir / "work")) << signal;
  }
}

}  // namespace
