#pragma once
// Writers of the small sound files the build ships and the tests play: a standard MIDI file and a
// four-channel tracker module of the game's menu tune, and a plain tone as a WAV file. Each returns the
// whole file.
#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

// The menu tune: eight bars in A minor, melody over a bass line, made to loop.
TBytes MakeMidiTune();
TBytes MakeModuleTune();
// A sine tone, 16-bit mono at 44100 Hz, faded in and out.
TBytes MakeWavTone(double seconds, double frequency);
