// TBassSoundSystem on the recording audio layer: what reaches the device, and in which order.
#include "SoundTestFixture.h"

namespace {

// Keeps the calls in the order they were logged. The prefix is plain text, so a short one takes in
// several calls: "Free" matches both FreeMusic and FreeChunk lines.
std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    // With a start position of 0, rfind can match only at the very beginning, so a name that
    // appears later in the line does not count.
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  }
  return out;
}

// The inner block ends the system's life before the log is checked, so the destructor is held to
// the same rule as the calls. The log is declared outside the block because the mixer writes to it
// by reference.
TEST(BassSoundSystem, BeforeInitializeEveryCallFailsAndTheDeviceIsUntouched) {
  TRecordingMixer::TLog log;
  {
    TBassSoundSystem system(std::make_unique<TRecordingMixer>(log));
    EXPECT_FALSE(system.Initialized());
    EXPECT_EQ(system.LoadSample("a.wav"), nullptr);
    const char bytes[] = "RIFF";
    // Four bytes at a valid address would be accepted by TRecordingMixer, which logs such a load.
    // The null result together with the empty log shows that the system itself refused.
    EXPECT_EQ(system.LoadSampleFromMemory("mem", bytes, 4), nullptr);
    for (TMusicKind kind : {mkStream, mkModule, mkMIDI}) EXPECT_EQ(system.LoadMusic(kind, "a"), nullptr);
    EXPECT_EQ(system.GetMusic("/no/such/tune.ogg"), nullptr);
    EXPECT_FALSE(system.PlayMusic("/no/such/tune.ogg", true));
    EXPECT_FALSE(system.Play(nullptr, true));
    EXPECT_FALSE(system.PlaySample(nullptr));
    EXPECT_FALSE(system.StartMusic(nullptr));
    EXPECT_EQ(system.GetSoundValue(nullptr, svLength), 0);
    EXPECT_EQ(system.MIDIPlayer(), nullptr);
    system.UpdateVolumes();
    system.StopAll(sgAll);
    system.Finalize();
  }
  EXPECT_TRUE(log.Calls.empty()) << log.Joined();
}

TEST(BassSoundSystem, MIDIVolumeInDecibels) {
  // The values above 0 follow 0.3 dB for each point below 100, with halves rounded to the even
  // number: 95 gives -1.5 and so -2, 85 gives -4.5 and so -4, 75 gives -7.5 and so -8. Volume 0
  // leaves that line and drops to -200.
  const int cases[][2] = {{0, -200}, {95, -2}, {100, 0}, {50, -15}, {1, -30}, {85, -4}, {75, -8}};
  for (const auto& c : cases) EXPECT_EQ(TBassSoundSystem::MIDIDecibels(c[0]), c[1]) << c[0];
}

TEST_F(SoundSystemTest, VolumesMapToTheMixerRange) {
  System->SetMasterVolume(50);
  System->SetSampleVolume(50);
  System->SetMusicVolume(95);
  // The setters may reach the mixer themselves, so their lines are dropped. No music has been
  // started yet, which is why UpdateVolumes then logs just the chunk volume, 128 x 0.5 x 0.5 = 32.
  FLog.Calls.clear();
  System->UpdateVolumes();
  EXPECT_EQ(FLog.Calls, std::vector<std::string>{"ChunksVolume 32"});
  EXPECT_EQ(System->MIDIPlayer()->Volume(), -2);

  TMusic* song = System->LoadMusicFromFile(File("song.mid"));
  TMusic* theme = System->LoadMusicFromFile(File("theme.ogg"));
  FLog.Calls.clear();
  // MIDI takes the music volume through decibels: 95 became -2 dB, a factor of 0.794, and 64 x
  // 0.794 = 50.8 is rounded to 51. A straight 95 percent would give 61.
  ASSERT_TRUE(System->Play(song, true));
  // 128 x master 0.5 x 10^(-2/20)
  EXPECT_EQ(Matching(FLog.Calls, "MusicVolume"), std::vector<std::string>{"MusicVolume 51"});
  // A sound's own volume is a further factor for that sound alone. The song still reads 100
  // afterwards, and the theme's start comes to 30.4, logged as 30.
  System->SetSoundValue(theme, svVolume, 50);
  EXPECT_EQ(System->GetSoundValue(theme, svVolume), 50);
  EXPECT_EQ(System->GetSoundValue(song, svVolume), 100);
  FLog.Calls.clear();
  ASSERT_TRUE(System->Play(theme, false));
  EXPECT_EQ(Matching(FLog.Calls, "MusicVolume"), std::vector<std::string>{"MusicVolume 30"});  // 128 x .5 x .95 x .5

  // The theme is the current music now, so its mixer volume drops to 0 at once, while the MIDI
  // player is set to -200 dB although no MIDI is playing.
  System->SetMusicVolume(0);
  FLog.Calls.clear();
  System->UpdateVolumes();
  EXPECT_EQ(System->MIDIPlayer()->Volume(), -200);
  EXPECT_EQ(Matching(FLog.Calls, "MusicVolume"), std::vector<std::string>{"MusicVolume 0"});

  TSample* click = static_cast<TSample*>(System->Add(System->LoadSample(File("click.wav"))));
  // Both ends and an uneven value such as 37 must read back exactly as they were set, with nothing
  // lost to rounding on the way.
  for (int v : {0, 1, 37, 99, 100}) {
    System->SetSoundValue(click, svVolume, v);
    EXPECT_EQ(System->GetSoundValue(click, svVolume), v);
  }
  EXPECT_EQ(click->Volume(), 100);  // read once, after construction
  // TRecordingMixer answers 4410 bytes for any chunk, so the length of a sample is a byte count
  // and not a time.
  EXPECT_EQ(click->Length(), 4410);
}

TEST_F(SoundSystemTest, AtMostMaxPlaybacksCopiesOfASamplePlayTheOldestRestarting) {
  auto sample = System->LoadSample(File("step.wav"));
  // Add takes over ownership and hands back a plain pointer, which stays usable while the system
  // holds the sound.
  TBaseSound* step = System->Add(std::move(sample));
  FLog.Calls.clear();
  // Four copies are the limit here. Starts one to four take channels 0 to 3; the fifth and sixth
  // restart the oldest copies, on channels 0 and 1, although channels 4 to 7 are free.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(System->Play(step, true));
  // The loop flag goes with the start: a short sample never plays once before it loops.
  EXPECT_EQ(Matching(FLog.Calls, "PlayChunk"),
            (std::vector<std::string>{"PlayChunk 0 " + Path("step.wav") + " loop", "PlayChunk 1 " + Path("step.wav") + " loop",
                                      "PlayChunk 2 " + Path("step.wav") + " loop", "PlayChunk 3 " + Path("step.wav") + " loop",
                                      "PlayChunk 0 " + Path("step.wav") + " loop", "PlayChunk 1 " + Path("step.wav") + " loop"}));
  // A copy that came to its end leaves room for a new one on a free channel.
  Mixer->Finish(2);
  FLog.Calls.clear();
  // Channel 2 is now the lowest free one. The whole log is compared, so this also shows that no
  // running copy is halted when one has ended by itself.
  ASSERT_TRUE(System->Play(step, false));
  EXPECT_EQ(FLog.Calls, std::vector<std::string>{"PlayChunk 2 " + Path("step.wav") + " once"});
  FLog.Calls.clear();
  EXPECT_TRUE(System->StopSound(step));
  EXPECT_EQ(Matching(FLog.Calls, "HaltChannel").size(), 4u);
}

TEST_F(SoundSystemTest, ChannelsAreAddedWhenEveryChannelIsBusy) {
  // Four samples with three copies each make twelve starts against the recording mixer's eight
  // channels.
  System->SetMaxPlaybacks(3);
  std::vector<TBaseSound*> samples;
  for (int i = 0; i < 4; ++i) samples.push_back(System->Add(System->LoadSample(File("s" + std::to_string(i) + ".wav"))));
  for (auto* s : samples) {
    for (int copy = 0; copy < 3; ++copy) ASSERT_TRUE(System->Play(s, false));
  }
  EXPECT_GE(Mixer->ChannelCount(), 12);
  // Channels grow by the playback limit when a start finds none free: the ninth start raises 8 to
  // 11, the twelfth raises 11 to 14. The log was not cleared, so opening the system must not
  // allocate channels either.
  EXPECT_EQ(Matching(FLog.Calls, "AllocateChannels"), (std::vector<std::string>{"AllocateChannels 11", "AllocateChannels 14"}));
}

TEST_F(SoundSystemTest, StoppedMusicResumesWhereItStoodAndStartsOverWhenStarted) {
  for (const char* name : {"theme.ogg", "song.mid"}) {
    TMusic* music = System->LoadMusicFromFile(File(name));
    ASSERT_NE(music, nullptr);
    const std::string path = Path(name);
    // The second piece has the same extension, so it is of the same kind and takes the mixer over
    // in the same way.
    TMusic* other = System->LoadMusicFromFile(File(std::string("other-") + name));
    FLog.Calls.clear();
    ASSERT_TRUE(System->Play(music, true));
    const bool midi = music->Kind() == mkMIDI;
    EXPECT_TRUE(!midi || System->MIDIPlayer()->IsPlaying(music->Segment()));
    // MIDI is played through its segment, which has a handle of its own; moving the music's handle
    // would leave the position read below unchanged.
    Mixer->Advance(midi ? music->Segment()->Handle() : music->Handle(), 2.5);
    EXPECT_EQ(System->GetSoundValue(music, svPosition), 2500) << name;
    EXPECT_TRUE(music->Stop());
    EXPECT_FALSE(midi && System->MIDIPlayer()->IsPlaying(music->Segment()));
    EXPECT_EQ(System->GetSoundValue(music, svPosition), 2500) << name;
    EXPECT_TRUE(System->ResumeMusic(music));
    // The same music, paused and resumed: the mixer kept its place.
    EXPECT_EQ(Matching(FLog.Calls, "StartMusic").size(), 1u) << FLog.Joined();
    EXPECT_EQ(Matching(FLog.Calls, "ResumeMusic"), std::vector<std::string>{"ResumeMusic " + path});
    // Another music took the mixer in between: it starts again from the place it was stopped at.
    EXPECT_TRUE(System->PauseMusic(music));
    // The mixer holds one current music, so this start makes it refuse to resume the first one.
    // The system must then start that music again from the stored place, with the loop flag of its
    // first Play.
    ASSERT_TRUE(System->Play(other, false));
    FLog.Calls.clear();
    EXPECT_TRUE(System->ResumeMusic(music));
    EXPECT_EQ(Matching(FLog.Calls, "StartMusic"), std::vector<std::string>{"StartMusic " + path + " loop from 2500"});
    FLog.Calls.clear();
    // An explicit start drops the stored place but keeps the loop flag.
    EXPECT_TRUE(System->StartMusic(music));
    EXPECT_EQ(Matching(FLog.Calls, "StartMusic"), std::vector<std::string>{"StartMusic " + path + " loop from 0"});
  }
}

TEST_F(SoundSystemTest, StreamPositionIsSetInMillisecondsAndUnknownLengthsReadZero) {
  TMusic* theme = System->LoadMusicFromFile(File("theme.ogg"));
  EXPECT_EQ(theme->Length(), 0);  // the layer cannot tell
  // This is 61234.5 milliseconds; the half is dropped, giving 61234.
  Mixer->SetDuration(theme->Handle(), 61.2345);
  EXPECT_EQ(System->GetSoundValue(theme, svLength), 61234);
  // The recording mixer refuses to move any music but the current one, so the theme has to be
  // started before its position is set.
  System->Play(theme, false);
  System->SetSoundValue(theme, svPosition, 2500);
  EXPECT_DOUBLE_EQ(Mixer->MusicPosition(theme->Handle()), 2.5);
  EXPECT_EQ(System->GetSoundValue(theme, svPosition), 2500);
  TMusic* song = System->LoadMusicFromFile(File("song.mid"));
  EXPECT_EQ(System->GetSoundValue(song, svLength), 0);
  // The song was not started, so the mixer answers -1 for its position; callers of the system see
  // 0 instead.
  EXPECT_EQ(System->GetSoundValue(song, svPosition), 0);
}

TEST(BassSoundSystem, DestroyingStopsEverySoundThenFreesThemThenClosesTheDevice) {
  TRecordingMixer::TLog log;
  const std::string dir = std::filesystem::temp_directory_path() / "tarn-sound-destroy";
  std::filesystem::create_directories(dir);
  // The music files must exist on disk to be loaded. No file is made for d.wav, since a sample's
  // name goes straight to the recording mixer.
  for (const char* name : {"a.ogg", "b.mid", "c.xm"}) std::ofstream(dir + "/" + name) << "x";
  {
    TBassSoundSystem system(std::make_unique<TRecordingMixer>(log));
    system.Initialize();
    TBaseSound* sample = system.Add(system.LoadSample(dir + "/d.wav"));
    system.Play(sample, true);
    system.Play(sample, true);
    for (const char* name : {"a.ogg", "b.mid", "c.xm"}) system.GetMusic(dir + "/" + name);
    system.PlayMusic(dir + "/b.mid", true);
    // Clearing as the last step in the block leaves nothing but the destructor's calls in the log.
    // Sounds have to be stopped and freed while the device is open, so Close comes last.
    log.Calls.clear();
  }
  std::filesystem::remove_all(dir);
  const std::vector<std::string> expected = {
      // Stopping, in list order (sorted by name): the playing MIDI, then the sample's two channels.
      "PauseMusic " + dir + "/b.mid", "HaltChannel 0", "HaltChannel 1",
      // Freeing, in list order.
      "FreeMusic " + dir + "/a.ogg", "FreeMusic " + dir + "/b.mid", "FreeMusic " + dir + "/c.xm",
      "FreeChunk " + dir + "/d.wav",
      "Close"};
  EXPECT_EQ(log.Calls, expected) << log.Joined();
}

TEST_F(SoundSystemTest, FinalizeReleasesTheDeviceButKeepsTheSoundsRegistered) {
  TMusic* song = System->LoadMusicFromFile(File("song.mid"));
  TBaseSound* click = System->Add(System->LoadSample(File("click.wav")));
  System->Play(song, true);
  System->Finalize();
  // One line is FreeMusic for the song and the other FreeChunk for the click.
  EXPECT_EQ(Matching(FLog.Calls, "Free").size(), 2u);
  EXPECT_EQ(FLog.Calls.back(), "Close");
  EXPECT_EQ(System->Count(), 2);
  EXPECT_FALSE(System->Play(click, false));
  EXPECT_FALSE(System->Play(song, false));
  // Opening again works with fresh loads; the old sounds stay silent.
  System->Initialize();
  EXPECT_TRUE(System->Initialized());
  // Initialize does not load registered sounds again: the song's handle was freed by Finalize, so
  // it must be refused rather than handed to the mixer.
  EXPECT_FALSE(System->Play(song, false));
  EXPECT_NE(System->LoadSample(File("other.wav")), nullptr);
}

TEST_F(SoundSystemTest, StopAllStopsTheGroupAskedFor) {
  TBaseSound* click = System->Add(System->LoadSample(File("click.wav")));
  TMusic* theme = System->LoadMusicFromFile(File("theme.ogg"));
  const struct {
    TSoundGroup Group;
    bool SampleStops, MusicStops;
  } cases[] = {{sgSamples, true, false}, {sgMusic, false, true}, {sgAll, true, true}};
  for (const auto& c : cases) {
    // Both sounds run before each case, so a missing halt or pause line means that the group was
    // spared and not that nothing was playing.
    ASSERT_TRUE(System->Play(click, true));
    ASSERT_TRUE(System->Play(theme, true));
    FLog.Calls.clear();
    System->StopAll(c.Group);
    EXPECT_EQ(!Matching(FLog.Calls, "HaltChannel").empty(), c.SampleStops) << c.Group;
    EXPECT_EQ(!Matching(FLog.Calls, "PauseMusic").empty(), c.MusicStops) << c.Group;
    // Stops what the case spared, so that the next one starts from silence.
    System->StopAll(sgAll);
  }
}

}  // namespace
