// tarnvale sound info and sound render, run as a designer would, on the shipped menu tune.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SoundRender.h"
#include "ToolRun.h"
#include "WavFile.h"

namespace fs = std::filesystem;

namespace {

// Runs tarnvale sound info and sound render on the shipped tune and on files that cannot be
// played. Rendered WAV files are written to the fixture's temporary folder, read back as 16-bit
// samples, and judged by their count and their loudness, so no audio device is asked for. For
// files that fail, both commands must give the same warning and leave no output.
const std::string Tune = std::string(TARN_BIN_DIR) + "/Data/Common/Music/gh-cof.mod";

class SoundCommandsTest : public ::testing::Test {
protected:
  std::string File(const std::string& name) const { return (fs::path(FDir.path().toStdString()) / name).string(); }
  TToolRunApart Sound(const QStringList& args) const { return RunToolApart("tarnvale", QStringList{"sound"} + args); }
  static QString Q(const std::string& s) { return QString::fromStdString(s); }

  std::vector<int16_t> Samples(const std::string& wav) const {
    std::ifstream in(wav, std::ios::binary);
    // The whole file, header included, goes to ReadWav16; what comes back holds both stereo
    // channels in one sequence.
    return ReadWav16(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }

  // Deletes its folder when the fixture is destroyed, so no TearDown is needed and each test
  // starts with an empty one.
  QTemporaryDir FDir;
};

TEST_F(SoundCommandsTest, TheShippedTuneIsHeardAndSilentAtVolumeZero) {
  const auto loud = Sound({"render", Q(Tune), Q(File("loud.wav")), "--seconds", "4"});
  ASSERT_EQ(loud.ExitCode, 0) << loud.Err;
  EXPECT_NE(loud.Out.find("Wrote "), std::string::npos);
  const auto samples = Samples(File("loud.wav"));
  // Four seconds at 44100 frames of two channels are 352800 samples.
  EXPECT_EQ(samples.size(), size_t(4 * 44100 * 2));
  EXPECT_GT(SoundRms(samples), 0.02);

  const auto quiet = Sound({"render", Q(Tune), Q(File("quiet.wav")), "--volume", "0", "--seconds", "2"});
  ASSERT_EQ(quiet.ExitCode, 0) << quiet.Err;
  const auto silence = Samples(File("quiet.wav"));
  EXPECT_EQ(silence.size(), size_t(2 * 44100 * 2));
  // Exactly zero means that all samples are zero. The count above shows that silence is still
  // written at full length.
  EXPECT_EQ(SoundRms(silence), 0);
}

TEST_F(SoundCommandsTest, InfoNamesKindDecoderAndTheStandInForTheGamesTune) {
  const auto info = Sound({"info", Q(Tune)});
  ASSERT_EQ(info.ExitCode, 0) << info.Err;
  EXPECT_NE(info.Out.find("Kind: module\n"), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find("Decoder: MODPLUG\n"), std::string::npos) << info.Out;
  EXPECT_NE(info.Out.find("Length: 15000 ms\n"), std::string::npos) << info.Out;

  // The game asks for the tune in a format no decoder here reads.
  const std::string asked = std::string(TARN_BIN_DIR) + "/Data/Common/Music/gh-cof.mo3";
  // The tune asked for is missing, yet the command succeeds with the module of the same base name,
  // and the warning about the missing file still goes to stderr.
  const auto standIn = Sound({"info", Q(asked)});
  ASSERT_EQ(standIn.ExitCode, 0) << standIn.Err;
  EXPECT_NE(standIn.Out.find("Plays: " + Tune), std::string::npos) << standIn.Out;
  EXPECT_NE(standIn.Err.find("Music file \"" + asked + "\" not found"), std::string::npos) << standIn.Err;
}

TEST_F(SoundCommandsTest, AFileThatDoesNotLoadFailsWithTheWarningAndWritesNothing) {
  std::ofstream(File("notes.txt")) << "la la la";
  std::ofstream(File("junk.xm")) << "not a module";
  // Three ways to fail: no such file, an extension that is not supported, and a supported
  // extension with contents that do not load. The warnings are matched letter for letter and must
  // change along with the program's.
  const struct {
    std::string File;
    std::string Warning;
  } cases[] = {{File("missing.ogg"), "Music file \"" + File("missing.ogg") + "\" not found"},
               {File("notes.txt"), "Music \"" + File("notes.txt") + "\" is not in supported format"},
               {File("junk.xm"), "Music \"" + File("junk.xm") + "\" was not loaded successfuly"}};
  for (const auto& c : cases) {
    const auto render = Sound({"render", Q(c.File), Q(File("out.wav"))});
    EXPECT_EQ(render.ExitCode, 1) << c.File;
    EXPECT_NE(render.Err.find(c.Warning), std::string::npos) << render.Err;
    const auto info = Sound({"info", Q(c.File)});
    EXPECT_EQ(info.ExitCode, 1) << c.File;
    EXPECT_NE(info.Err.find(c.Warning), std::string::npos) << info.Err;
    EXPECT_EQ(info.Out, "") << c.File;
    EXPECT_EQ(render.Out, "") << c.File;
  }
  EXPECT_FALSE(fs::exists(File("out.wav")));
  // The temporary name beside the target is checked too, so a failed render may not leave a
  // partial file there.
  EXPECT_FALSE(fs::exists(File("out.wav.tmp")));
  // Command lines that are wrong in themselves exit with 2: no output path, a volume of 101,
  // seconds that are no number, and an option info does not take.
  for (const QStringList& bad : {QStringList{"render", Q(Tune)}, QStringList{"render", Q(Tune), Q(File("out.wav")), "--volume", "101"},
                                 QStringList{"render", Q(Tune), Q(File("out.wav")), "--seconds", "x"},
                                 QStringList{"info", Q(Tune), "--seconds", "3"}}) {
    EXPECT_EQ(Sound(bad).ExitCode, 2) << bad.join(' ').toStdString();
  }
  // Zero seconds is a readable number and so passes as a command line, but the render fails with 1
  // and writes no file.
  EXPECT_EQ(Sound({"render", Q(Tune), Q(File("out.wav")), "--seconds", "0"}).ExitCode, 1);
  EXPECT_FALSE(fs::exists(File("out.wav")));
}

}  // namespace
