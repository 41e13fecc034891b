// Volume scales and the music place shared by every audio layer.
#include "AudioMixer.h"

#include <algorithm>

// Adding 50 before dividing rounds to the nearest step: 33 gives 4274 / 100 = 42, and
// PercentVolume turns 42 back into 33.
int MixerVolume(int percent) { return (std::clamp(percent, 0, 100) * MixerMaxVolume + 50) / 100; }

int PercentVolume(int mixerVolume) {
  return (std::clamp(mixerVolume, 0, MixerMaxVolume) * 100 + MixerMaxVolume / 2) / MixerMaxVolume;
}

namespace {
// Negative seconds, the mixer's answer for an unknown time, become 0.
int Milliseconds(double seconds) { return seconds > 0 ? static_cast<int>(seconds * 1000) : 0; }
}  // namespace

bool TMusicPlace::Continue(TAudioMixer& mixer, TAudioHandle music, bool loop) {
  if (mixer.ResumeMusic(music) || mixer.MusicPlays(music)) return true;
  return mixer.StartMusic(music, loop, StartPoint / 1000.0);
}

bool TMusicPlace::Restart(TAudioMixer& mixer, TAudioHandle music, bool loop) {
  StartPoint = 0;
  mixer.HaltMusic(music);
  return mixer.StartMusic(music, loop, 0);
}

void TMusicPlace::Stop(TAudioMixer& mixer, TAudioHandle music) {
  // The position is read before pausing, but StartPoint changes only if the pause succeeds, so
  // stopping an already paused music keeps the remembered point.
  const double position = mixer.MusicPosition(music);
  if (mixer.PauseMusic(music)) StartPoint = Milliseconds(position);
}

int TMusicPlace::Position(TAudioMixer& mixer, TAudioHandle music) {
  // A paused music's place was taken when it stopped.
  return mixer.MusicPlays(music) ? Milliseconds(mixer.MusicPosition(music)) : StartPoint;
}

void TMusicPlace::Seek(TAudioMixer& mixer, TAudioHandle music, int milliseconds) {
  // Kept even when the mixer refuses to seek, so a music that lost its turn starts here on the
  // next Continue.
  StartPoint = std::max(milliseconds, 0);
  mixer.SetMusicPosition(music, StartPoint / 1000.0);
}

int MusicLength(TAudioMixer& mixer, TAudioHandle music) { return Milliseconds(mixer.MusicDuration(music)); }
