// The game program from outside: once the intro gives way to the menu, the menu's tune plays (SDL's disk
// driver writes what the device was handed; the game's window runs under a private X server).
#include <cstring>
#include <fstream>
#include <iterator>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SoundRender.h"

namespace {

// 16-bit stereo samples as the disk driver writes them, without a header.
std::vector<int16_t> RawSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

int PlayWithDiskAudio(const QStringList& args, const std::string& audioFile, const std::string& scores) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SDL_AUDIODRIVER", "disk");
  env.insert("SDL_DISKAUDIOFILE", QString::fromStdString(audioFile));
  env.insert("XDG_DATA_HOME", QString::fromStdString(scores));
  // Under the sanitizers: the window's OpenGL driver is unloaded before the leak check, so what it keeps
  // cannot be told from ours (the offscreen and OSMesa tests check our leaks).
  const QString asanOptions = env.value("ASAN_OPTIONS");
  env.insert("ASAN_OPTIONS", (asanOptions.isEmpty() ? "" : asanOptions + ":") + "detect_leaks=0");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  const QString wrapper = QString(TARN_TEST_SOURCE_DIR) + "/../../cmake/run-with-xvfb.sh";
  process.start(wrapper, QStringList{QString(TARN_BIN_DIR) + "/PlayTarnvale"} + args);
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(MenuMusic, TheMenuPlaysTheShippedTune) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  // Space leaves the intro for the menu at frame 30; the game ends at frame 240.
  const std::string script = root + "/menu.script";
  std::ofstream(script) << "30 key Space\n";
  const std::string audio = root + "/menu.raw";
  ASSERT_EQ(PlayWithDiskAudio({"--frames", "240", "--script", QString::fromStdString(script)}, audio, root), 0);
  const std::vector<int16_t> samples = RawSamples(audio);
  ASSERT_GT(samples.size(), 44100u);  // at least half a second was played
  EXPECT_GT(SoundRms(samples), 0.02);
}

}  // namespace
