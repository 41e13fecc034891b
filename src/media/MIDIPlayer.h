#pragma once
// MIDI music: SDL_mixer synthesises it with FluidSynth from a General MIDI sound font. The player picks
// the sound font, keeps the MIDI volume in decibels and plays segments, which remember where they were
// stopped.
#include <memory>
#include <string>

#include "AudioMixer.h"

class TMIDIPlayer;

class TSegment {
public:
  TSegment(TMIDIPlayer* player, TAudioHandle segment);
  ~TSegment();
  TSegment(const TSegment&) = delete;
  TSegment& operator=(const TSegment&) = delete;

  TAudioHandle Handle() const { return FSegment; }
  // Milliseconds; 0 when the decoder cannot tell (FluidSynth cannot).
  int Length() const { return FLength; }
  bool Loop() const { return FLoop; }
  void SetLoop(bool loop) { FLoop = loop; }
  int GetPosition();
  // Where the next resume starts; a playing segment seeks there when its decoder can.
  void SetPosition(int milliseconds);
  TMusicPlace& Place() { return FPlace; }

private:
  TMIDIPlayer* FPlayer;
  TAudioHandle FSegment;
  int FLength = 0;
  bool FLoop = false;
  TMusicPlace FPlace;
};

class TMIDIPlayer {
public:
  TMIDIPlayer() = default;
  ~TMIDIPlayer() { Finalize(); }
  TMIDIPlayer(const TMIDIPlayer&) = delete;
  TMIDIPlayer& operator=(const TMIDIPlayer&) = delete;

  // Chooses the sound font (the instrument collection): SDL_SOUNDFONTS when given, else the first
  // General MIDI sound font installed.
  void Initialize(TAudioMixer& mixer);
  void Finalize();
  bool Initialized() const { return FInitialized; }
  TAudioMixer* Mixer() const { return FMixer; }

  void SetVolume(int decibels) { FVolume = decibels; }
  int Volume() const { return FVolume; }
  // FVolume as a mixer volume (decibels as an amplitude ratio), scaled by Scale in 0..1.
  int MixerVolumeScaled(double scale) const;

  const std::string& DefaultCollection() const { return FDefaultCollection; }

  void StopAll();
  std::unique_ptr<TSegment> LoadSegment(const std::string& fileName);
  bool PlaySegment(TSegment* segment, bool loop);
  bool ResumeSegment(TSegment* segment);
  bool StopSegment(TSegment* segment);
  bool IsPlaying(TSegment* segment);
  // Called by a segment being freed.
  void Forget(TSegment* segment);

private:
  TAudioMixer* FMixer = nullptr;
  bool FInitialized = false;
  int FVolume = 0;
  std::string FDefaultCollection;
  TSegment* FCurrent = nullptr;  // the segment that played last, until it is freed
};
