/*
 * Checks that a map's recovery copy survives a killed process and can be restored by the next one.
 * The crash test starts this same test program again as a child, which edits a map, writes its
 * copy and reports on standard output; the parent then kills it and looks for orphans. Both sides
 * run the same Edit, so the restored map can be compared with a freshly built one. The remaining
 * tests cover rewriting and discarding a copy and the choice of the default folder.
 */
#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "MapRecovery.h"
#include "MapTestSupport.h"

namespace fs = std::filesystem;

namespace {
// The child run of the crash test: edits a map, writes its recovery copy, says so and waits to be killed.
constexpr char ChildFolderVariable[] = "TARN_RECOVERY_CHILD_FOLDER";

class MapRecoveryTest : public TMapCatalogTest {
public:
  // Must give the same map on each call: the child saves its result and the parent rebuilds it to
  // compare the saved text.
  void Edit(TMapDocument& Doc) {
    Doc.NewMap(20, 12);
    for (int x = 0; x < 20; ++x) Doc.PlacePiece(x, 3, *Grass);
    Doc.PlacePiece(5, 5, *Tree);
    Doc.SetStartPosition(2, {7, 9});
    Doc.Rename("Crashed Ruins");
  }
};
}  // namespace

TEST_F(MapRecoveryTest, ChildEditsAndWaitsToBeKilled) {
  const QString folder = qEnvironmentVariable(ChildFolderVariable);
  // The folder variable is set by the parent for its child, so an ordinary run of the suite skips
  // here instead of sleeping.
  if (folder.isEmpty()) GTEST_SKIP() << "run by CrashLeavesACopyTheNextStartRestores";
  TMapDocument doc;
  Edit(doc);
  TMapRecovery recovery(folder.toStdString());
  recovery.Write(doc.Map(), doc.Name(), "/maps/ruins.gamemap", "Tutorial");
  // The copy has to be written before this word, since the parent may kill the process as soon as
  // it reads it. std::endl flushes; output to a pipe would otherwise stay in the buffer.
  std::cout << "ready" << std::endl;
  // Limits how long a child lives if its parent never kills it.
  std::this_thread::sleep_for(std::chrono::seconds(60));
  FAIL() << "not killed";
}

TEST_F(MapRecoveryTest, CrashLeavesACopyTheNextStartRestores) {
  QTemporaryDir temp;
  const std::string folder = temp.filePath("recovery").toStdString();
  QProcess child;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(ChildFolderVariable, QString::fromStdString(folder));
  child.setProcessEnvironment(environment);
  // On Linux /proc/self/exe links to the running program, and the filter limits the child to the
  // one waiting test.
  child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
              {"--gtest_filter=MapRecoveryTest.ChildEditsAndWaitsToBeKilled"});
  ASSERT_TRUE(child.waitForStarted());
  // Output may arrive in pieces and mixed with the test framework's own lines, so it is collected
  // until the word appears. A wait that times out or fails ends the loop, and the assertion below
  // reports it.
  QByteArray said;
  while (!said.contains("ready") && child.waitForReadyRead(30000)) said += child.readAllStandardOutput();
  ASSERT_TRUE(said.contains("ready")) << said.toStdString();

  // While the editor runs, its copy is no orphan.
  {
    TMapRecovery other(folder);
    EXPECT_TRUE(other.Orphans().empty());
  }
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  // SIGKILL lets no destructor run, so the child cannot tidy up its copy. Waiting here makes sure
  // the process is gone before orphans are looked for.
  ASSERT_TRUE(child.waitForFinished());

  TMapRecovery next(folder);
  const std::vector<TRecoveredMap> orphans = next.Orphans();
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].MapName, "Crashed Ruins");
  EXPECT_EQ(orphans[0].FileName, "/maps/ruins.gamemap");
  EXPECT_EQ(orphans[0].Project, "Tutorial");

  TMapDocument restored;
  restored.Restore(orphans[0].CopyFile, orphans[0].FileName);
  TMapDocument expected;
  Edit(expected);
  EXPECT_EQ(Saved(restored), Saved(expected));
  // A restored map counts as modified although nobody has edited it since.
  EXPECT_TRUE(restored.Modified());
  EXPECT_EQ(restored.FileName(), "/maps/ruins.gamemap");
  next.Remove(orphans[0]);
  EXPECT_TRUE(next.Orphans().empty());
}

TEST_F(MapRecoveryTest, WritesReplaceTheCopyAndDiscardRemovesIt) {
  QTemporaryDir temp;
  // Neither "deep" nor "deep/er" exists yet, so missing parent folders must be created too.
  TMapRecovery recovery(temp.filePath("deep/er/recovery").toStdString());
  TMapDocument doc;
  Edit(doc);
  recovery.Write(doc.Map(), doc.Name(), "", "P");
  doc.PlacePiece(0, 0, *Water);
  recovery.Write(doc.Map(), doc.Name(), "", "P");
  ASSERT_TRUE(fs::exists(recovery.CopyFile()));
  // Only the copy and the lock: no temporary stays behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(recovery.Folder())) ++files;
  EXPECT_EQ(files, 2);
  TMapDocument back;
  back.Restore(recovery.CopyFile(), "");
  // The water was placed between the two writes, so finding it shows that the second write
  // replaced the first.
  EXPECT_EQ(back.Map().TileAt(0, 0), Water);
  recovery.Discard();
  EXPECT_FALSE(fs::exists(recovery.CopyFile()));
  recovery.Discard();  // nothing to remove is no error
}

// DefaultFolder reads the environment on each call, so its answer follows a change made within the
// running process.
TEST(MapRecoveryFolder, FollowsTheStateHome) {
  const QByteArray saved = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", "/tmp/state-home");
  EXPECT_EQ(TMapRecovery::DefaultFolder(), "/tmp/state-home/EditTarnvale/recovery");
  qputenv("XDG_STATE_HOME", "");
  EXPECT_EQ(TMapRecovery::DefaultFolder(), QDir::homePath().toStdString() + "/.local/state/EditTarnvale/recovery");
  qputenv("XDG_STATE_HOME", saved);
}
