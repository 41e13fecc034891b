#pragma once
// Plays a sound file through the game's sound system on SDL's disk driver, faster than real time, and
// keeps what the device was handed: a designer's check that music and samples play before shipping.
#include <cstdint>
#include <string>
#include <vector>

struct TRenderOptions {
  double Seconds = 10;
  int Volume = 100;       // the music volume, or the sample volume for a sample
  bool AsSample = false;  // load the file as a sample instead of music
};

struct TRenderResult {
  bool Ok = false;
  std::string Error;             // why nothing was rendered (the sound system's warnings are in the kit log)
  std::vector<int16_t> Samples;  // interleaved stereo at MixerRate
};

// Changes the process's SDL audio driver settings to the disk driver writing to /dev/null.
TRenderResult RenderSound(const std::string& fileName, const TRenderOptions& options);

// Root mean square of the samples, 0..1 of full scale.
double SoundRms(const std::vector<int16_t>& samples);
