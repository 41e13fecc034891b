// The registry, the extension rule and loading music by name.
#include "Errors.h"
#include "Format.h"
#include "SoundTestFixture.h"

namespace {

// Letter case is ignored, and a dot in a folder name does not count, so "dir.mid/file" has no
// extension. "a." must be ruled out separately, since a text search for nothing succeeds in any
// list.
TEST(SoundKinds, TheExtensionDecidesTheKind) {
  const struct {
    const char* Name;
    TMusicKind Kind;
  } cases[] = {
      {"Theme.MP3", mkStream}, {"a.ogg", mkStream},     {"a.wav", mkStream},      {"a.wma", mkStream},
      {"a.mod", mkModule},     {"Music\\gh-cof.mo3", mkModule}, {"a.XM", mkModule}, {"a.it", mkModule},
      {"a.s3m", mkModule},     {"song.mid", mkMIDI},    {"a.rmi", mkMIDI},        {"x.txt", mkUnsupported},
      {"noext", mkUnsupported}, {"a.", mkUnsupported},  {"dir.mid/file", mkUnsupported},
      {"a.flac", mkUnsupported},
      // The lists are searched as text: parts of an extension match too.
      {"a.mp", mkStream},      {"a.3", mkStream},       {"a.s", mkModule},        {"a.mi", mkMIDI},
  };
  for (const auto& c : cases) EXPECT_EQ(TMusic::KindOfFile(c.Name), c.Kind) << c.Name;
}

TEST_F(SoundSystemTest, MusicIsRegisteredOnceUnderItsLowerCasedName) {
  // Makes the file in this spelling only. Where file names are case-sensitive, the other spellings
  // below can be found through the registry alone.
  File("Theme.MP3");
  TMusic* theme = System->LoadMusicFromFile(Path("Theme.MP3"));
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->Kind(), mkStream);
  // Only the key is lower-cased; the sound keeps the name it was loaded with, which is the one
  // that opens the file.
  EXPECT_EQ(theme->FileName(), Path("Theme.MP3"));
  // Another spelling of the name finds the same object without opening a file named so.
  EXPECT_EQ(System->LoadMusicFromFile(Path("theme.mp3")), theme);
  EXPECT_EQ(System->GetMusic(Path("THEME.mp3")), theme);
  EXPECT_EQ(System->Find(Path("tHeMe.Mp3")), theme);
  EXPECT_EQ(System->Count(), 1);

  TMusic* song = System->LoadMusicFromFile(File("song.mid"));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->Kind(), mkMIDI);
  ASSERT_NE(song->Segment(), nullptr);
  EXPECT_EQ(System->Count(), 2);
  // Sorted by key.
  EXPECT_EQ(System->Items(0), song);
  EXPECT_EQ(System->Items(1), theme);
  // An index equal to the count is already out of range and throws.
  EXPECT_THROW(System->Items(2), EListError);
}

TEST_F(SoundSystemTest, MusicThatDoesNotLoadGivesNilAndAWarningInTheKitLog) {
  // Each row fails at a different step: x.txt exists but has the wrong extension, missing.ogg is
  // never created, and broken.xm exists but gets handle 0 from the recording mixer.
  const struct {
    std::string Name;
    bool Create;
    const char* Message;
  } cases[] = {
      {"x.txt", true, "Music \"%s\" is not in supported format"},
      {"missing.ogg", false, "Music file \"%s\" not found"},
      {"broken.xm", true, "Music \"%s\" was not loaded successfuly"},
  };
  for (const auto& c : cases) {
    const std::string path = c.Create ? File(c.Name) : Path(c.Name);
    EXPECT_EQ(System->LoadMusicFromFile(path), nullptr) << c.Name;
    EXPECT_TRUE(KitLog().Contains(Format(c.Message, path))) << c.Name;
    // Looks at the last entry, so the warning must be the final thing a failed load logs.
    EXPECT_EQ(KitLog().Entries().back().Source, "TSoundSystem.LoadMusicFromFile");
  }
  EXPECT_FALSE(System->PlayMusic(Path("missing.ogg"), true));
  EXPECT_EQ(System->Count(), 0);
}

TEST_F(SoundSystemTest, ASampleNameAskedAsMusicGivesNilAndALogLine) {
  TBaseSound* sample = System->Add(System->LoadSample(File("Click.wav")));
  ASSERT_NE(sample, nullptr);
  FLog.Calls.clear();
  // The key is found, but it belongs to a sample. Handing that out as a TMusic would be a wrong
  // cast, so the result is null.
  EXPECT_EQ(System->GetMusic(Path("click.WAV")), nullptr);
  EXPECT_TRUE(KitLog().Contains(Format("Music \"%s\" to be loaded is already loaded but as a sample", Path("click.WAV"))));
  EXPECT_TRUE(FLog.Calls.empty()) << FLog.Joined();  // nothing was loaded
  EXPECT_EQ(System->Find(Path("CLICK.wav")), sample);
}

TEST_F(SoundSystemTest, ASecondSoundOfTheSameNameIsRefused) {
  const std::string name = File("Hit.wav");
  System->Add(System->LoadSample(name));
  // Null passes through without an entry or an exception, so the result of a failed load can be
  // given to Add directly.
  EXPECT_EQ(System->Add(nullptr), nullptr);
  try {
    // The load itself succeeds, as the recording mixer needs no file; it is Add that refuses,
    // because both names give the same lower-cased key.
    System->Add(System->LoadSample(Path("HIT.wav")));
    FAIL() << "a duplicate was accepted";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  EXPECT_EQ(System->Count(), 1);
}

TEST_F(SoundSystemTest, AMissingTuneIsLookedForUnderTheSupportedExtensions) {
  File("gh-cof.ogg");
  File("gh-cof.mid");
  // .mid comes before .ogg.
  TMusic* tune = System->GetMusic(Path("gh-cof.mo3"));
  ASSERT_NE(tune, nullptr);
  EXPECT_EQ(tune->FileName(), Path("gh-cof.mid"));
  EXPECT_EQ(tune->Kind(), mkMIDI);
  // The miss is logged under the name asked for even though a substitute is found.
  EXPECT_TRUE(KitLog().Contains(Format("Music file \"%s\" not found", Path("gh-cof.mo3"))));
  // Asking again finds the same substitute instead of loading it twice.
  EXPECT_EQ(System->GetMusic(Path("gh-cof.mo3")), tune);
  // The substitute is registered once, under its own name, however often the missing one is asked
  // for.
  EXPECT_EQ(System->Count(), 1);
  EXPECT_TRUE(System->PlayMusic(Path("gh-cof.mo3"), true));
  EXPECT_TRUE(tune->Loop());

  EXPECT_EQ(System->GetMusic(Path("nothing.mo3")), nullptr);
}

// Level 0 writes to the log and returns, while level 1 throws with the source put before the
// message.
TEST_F(SoundSystemTest, ReportErrorRaisesOnlyLevelOne) {
  System->ReportError(0, "Src", "just a warning");
  EXPECT_TRUE(KitLog().Contains("just a warning"));
  try {
    System->ReportError(1, "Src", "fatal");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Src: fatal");
  }
  EXPECT_THROW(System->ReportError(1, "", "bare"), Exception);
}

}  // namespace
