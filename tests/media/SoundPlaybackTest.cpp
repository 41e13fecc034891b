// The sound system on SDL_mixer itself: the dummy driver for what needs no output, the disk driver
// for what was actually played.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BassHybridSystem.h"
#include "KitLog.h"
#include "SoundRender.h"
#include "Tunes.h"

namespace {

// Each test works in a folder named after itself, so tests run side by side do not touch each
// other's files.
class SoundPlayback : public ::testing::Test {
protected:
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("tarn-playback-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  std::string Write(const std::string& name, const TBytes& bytes) {
    const std::string path = (FDir / name).string();
    // Binary mode keeps the bytes as they are. The stream is a temporary and closes at the end of
    // the statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path FDir;
};

TEST_F(SoundPlayback, WithoutASoundCardTheDummyDriverStandsIn) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    // SDL reads the variable when audio is opened, so it has to be set before Initialize. It stays
    // set for the rest of the process.
    setenv("SDL_AUDIODRIVER", driver, 1);
    TBassSoundSystem system;
    system.Initialize();
    ASSERT_TRUE(system.Initialized()) << driver;
    // A driver name SDL does not know must end at the dummy driver too, instead of failing.
    EXPECT_EQ(system.Mixer().DriverName(), "dummy") << driver;
    TMusic* tone = system.GetMusic(Write("tone.wav", MakeWavTone(3.0, 440)));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->Kind(), mkStream);
    EXPECT_EQ(tone->Length(), 3000);
    EXPECT_TRUE(system.Play(tone, true));
    // SDL_mixer 2.6's WAV decoder seeks to whole seconds only.
    system.SetSoundValue(tone, svPosition, 2500);
    const int position = system.GetSoundValue(tone, svPosition);
    // A seek to 2500 may land on 2000, and playback runs on a little before the position is read;
    // the range allows for both and stays below the tone's 3000.
    EXPECT_GE(position, 2000);
    EXPECT_LT(position, 2900);
  }
}

// SDL can turn interrupt and terminate signals into quit events, which a program without an event
// loop would not act on. The handlers are therefore looked at while the system is still open.
TEST_F(SoundPlayback, TheProgramStillEndsOnInterruptAndTerminate) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // SDL takes over signals left at their default; the safe file writer may have set its own before.
  struct sigaction before[2] {};
  const int signals[2] = {SIGINT, SIGTERM};
  // Passing null as the new action only reads the present one, which is put back at the end so
  // that later tests find the process as it was.
  for (int i = 0; i < 2; ++i) sigaction(signals[i], nullptr, &before[i]);
  for (int signal : signals) std::signal(signal, SIG_DFL);
  {
    TBassSoundSystem system;
    system.Initialize();
    ASSERT_TRUE(system.Initialized());
    for (int signal : signals) {
      struct sigaction action {};
      sigaction(signal, nullptr, &action);
      EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
  }
  for (int i = 0; i < 2; ++i) sigaction(signals[i], &before[i], nullptr);
}

TEST_F(SoundPlayback, SamplesDecodeFromFilesAndMemory) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TBassSoundSystem system;
  system.Initialize();
  const TBytes wav = MakeWavTone(0.5, 880);
  auto fromFile = system.LoadSample(Write("beep.wav", wav));
  // The name given here serves as a label; the sound comes from the bytes alone.
  auto fromMemory = system.LoadSampleFromMemory("beep", wav.data(), int(wav.size()));
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromMemory, nullptr);
  // Half a second at the device's 44100 Hz, 16-bit stereo.
  EXPECT_EQ(fromFile->Length(), 44100 * 4 / 2);
  EXPECT_EQ(fromMemory->Length(), fromFile->Length());
  EXPECT_EQ(fromFile->Volume(), 100);
  // 11 is the length of the text without its closing zero.
  EXPECT_EQ(system.LoadSampleFromMemory("junk", "not a sound", 11), nullptr);
  // Songs are music, never samples: decoded whole, a few bytes of MIDI could name hours of sound.
  for (const TBytes& song : {MakeMidiTune(), MakeModuleTune()}) {
    EXPECT_EQ(system.LoadSampleFromMemory("song", song.data(), int(song.size())), nullptr);
  }
  EXPECT_EQ(system.LoadSample(Write("song.mid", MakeMidiTune())), nullptr);
  const std::string missing = (FDir / "missing.wav").string();
  EXPECT_EQ(system.LoadSample(missing), nullptr);
  // The spelling of the message is matched as the system writes it, so correcting one means
  // changing the other.
  EXPECT_TRUE(KitLog().Contains("Sample \"" + missing + "\" was not loaded successfuly"));
  EXPECT_TRUE(KitLog().Contains("Sample \"junk\" was not loaded successfuly"));
  // The pointer is moved away here, so everything read through fromFile has to come before this
  // line.
  TBaseSound* beep = system.Add(std::move(fromFile));
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(system.Play(beep, false));
  // Six starts leave four channels, because the later ones restart old copies instead of adding
  // new ones.
  EXPECT_EQ(static_cast<TSample*>(beep)->Channels().size(), 4u);
}

TEST_F(SoundPlayback, MusicOfEachKindIsHeardAndSilentAtVolumeZero) {
  const struct {
    const char* Name;
    TBytes Bytes;
  } cases[] = {{"tune.mid", MakeMidiTune()}, {"tune.mod", MakeModuleTune()}, {"tone.wav", MakeWavTone(1.0, 440)}};
  for (const auto& c : cases) {
    const std::string path = Write(c.Name, c.Bytes);
    TRenderOptions options;
    // Longer than the one-second tone: the render must have the length asked for, whatever the
    // length of the sound.
    options.Seconds = 3;
    const TRenderResult loud = RenderSound(path, options);
    ASSERT_TRUE(loud.Ok) << c.Name << ": " << loud.Error;
    EXPECT_EQ(loud.Samples.size(), size_t(3 * MixerRate * MixerChannels));
    EXPECT_GT(SoundRms(loud.Samples), 0.02) << c.Name;
    options.Volume = 0;
    const TRenderResult quiet = RenderSound(path, options);
    ASSERT_TRUE(quiet.Ok) << c.Name << ": " << quiet.Error;
    // Exactly 0, not just quiet: a single sample other than zero would raise the RMS.
    EXPECT_EQ(SoundRms(quiet.Samples), 0) << c.Name;
  }
}

TEST_F(SoundPlayback, HalfTheMusicVolumeIsQuieter) {
  // A WAV tone is a stream, whose volume works as a plain factor, so 50 should halve the RMS. MIDI
  // volume goes through decibels, where 50 means -15 dB, a factor of about 0.18.
  const std::string path = Write("tone.wav", MakeWavTone(1.0, 440));
  TRenderOptions options;
  options.Seconds = 1;
  const double full = SoundRms(RenderSound(path, options).Samples);
  options.Volume = 50;
  const double half = SoundRms(RenderSound(path, options).Samples);
  EXPECT_NEAR(half / full, 0.5, 0.05);
}

TEST_F(SoundPlayback, ARenderOfWhatDoesNotLoadFails) {
  TRenderOptions options;
  EXPECT_FALSE(RenderSound((FDir / "missing.ogg").string(), options).Ok);
  // A hundred bytes of value 7 under a supported extension, so the failure has to come from
  // decoding and not from the name.
  EXPECT_FALSE(RenderSound(Write("junk.xm", TBytes(100, 7)), options).Ok);
  options.AsSample = true;
  EXPECT_FALSE(RenderSound(Write("junk.wav", TBytes(100, 7)), options).Ok);
  options.AsSample = false;
  // The file is valid this time and AsSample is off again, which leaves the length of 0 as the one
  // reason to fail.
  options.Seconds = 0;
  EXPECT_FALSE(RenderSound(Write("tone.wav", MakeWavTone(1.0, 440)), options).Ok);
}

}  // namespace
