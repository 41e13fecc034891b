// MIDI segments on SDL_mixer's music channel.
#include "MIDIPlayer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Debian's General MIDI sound fonts: the chosen default, then the ones the packages install.
constexpr const char* SoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                      "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"};

std::string InstalledSoundFont() {
  // A non-empty environment value wins and is returned without checking that the file exists.
  if (const char* given = std::getenv("SDL_SOUNDFONTS"); given && *given) return given;
  for (const char* path : SoundFonts) {
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined is passed over
    // like an absent one.
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return "";
}

}  // namespace

TSegment::TSegment(TMIDIPlayer* player, TAudioHandle segment) : FPlayer(player), FSegment(segment) {
  // The length is read once here, so the player must already have its mixer.
  FLength = MusicLength(*player->Mixer(), segment);
}

TSegment::~TSegment() {
  // The music is stopped and forgotten before its handle is freed, so StopAll cannot reach a dead
  // segment through FCurrent. The player must outlive its segments.
  FPlayer->StopSegment(this);
  FPlayer->Forget(this);
  if (FPlayer->Mixer()) FPlayer->Mixer()->FreeMusic(FSegment);
}

int TSegment::GetPosition() { return FPlayer->Initialized() ? FPlace.Position(*FPlayer->Mixer(), FSegment) : 0; }

void TSegment::SetPosition(int milliseconds) {
  if (FPlayer->Initialized()) FPlace.Seek(*FPlayer->Mixer(), FSegment, milliseconds);
}

void TMIDIPlayer::Initialize(TAudioMixer& mixer) {
  // Initializing again first stops what plays on the previous mixer.
  if (FInitialized) Finalize();
  FMixer = &mixer;
  FDefaultCollection = InstalledSoundFont();
  mixer.SetSoundFonts(FDefaultCollection);
  SetVolume(0);
  FInitialized = true;
}

void TMIDIPlayer::Finalize() {
  if (!FInitialized) return;
  // StopAll does nothing once the flag is down, so it comes first.
  StopAll();
  FInitialized = false;
}

int TMIDIPlayer::MixerVolumeScaled(double scale) const {
  // Every 20 dB is a factor of ten in amplitude: -20 dB at scale 0.5 gives 128 x 0.5 x 0.1 = 6.4,
  // rounded to 6.
  return static_cast<int>(std::lround(MixerMaxVolume * scale * std::pow(10.0, FVolume / 20.0)));
}

void TMIDIPlayer::StopAll() {
  if (FInitialized && FCurrent) StopSegment(FCurrent);
}

std::unique_ptr<TSegment> TMIDIPlayer::LoadSegment(const std::string& fileName) {
  if (!FInitialized) return nullptr;
  const TAudioHandle music = FMixer->LoadMusic(fileName);
  return music ? std::make_unique<TSegment>(this, music) : nullptr;
}

bool TMIDIPlayer::PlaySegment(TSegment* segment, bool loop) {
  if (!FInitialized || !segment) return false;
  // Remembered for ResumeSegment, which takes no loop argument but may have to start the music
  // afresh.
  segment->SetLoop(loop);
  FCurrent = segment;
  return segment->Place().Restart(*FMixer, segment->Handle(), loop);
}

bool TMIDIPlayer::ResumeSegment(TSegment* segment) {
  if (!FInitialized || !segment) return false;
  FCurrent = segment;
  return segment->Place().Continue(*FMixer, segment->Handle(), segment->Loop());
}

bool TMIDIPlayer::StopSegment(TSegment* segment) {
  if (!FInitialized || !segment) return false;
  // Only the place is updated; FCurrent stays, and the result is true even when the segment was
  // not playing.
  segment->Place().Stop(*FMixer, segment->Handle());
  return true;
}

bool TMIDIPlayer::IsPlaying(TSegment* segment) {
  return FInitialized && segment && FMixer->MusicPlays(segment->Handle());
}

void TMIDIPlayer::Forget(TSegment* segment) {
  if (FCurrent == segment) FCurrent = nullptr;
}
