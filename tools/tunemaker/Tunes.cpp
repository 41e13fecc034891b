// The menu tune as MIDI and as a ProTracker module, and a WAV tone.
#include "Tunes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "WavFile.h"

namespace {

// One note of the tune: MIDI key (0: rest) and length in eighths.
struct TNote {
  int Key, Eighths;
};

// Eight bars of 4/4 (8 eighths each).
constexpr TNote Melody[] = {
    {69, 2}, {72, 1}, {76, 1}, {74, 2}, {72, 2},  // A C E D C
    {71, 2}, {67, 1}, {71, 1}, {72, 4},           // B G B C
    {69, 2}, {72, 1}, {76, 1}, {81, 2}, {79, 1}, {77, 1},
    {76, 6}, {0, 2},
    {77, 2}, {76, 1}, {74, 1}, {72, 2}, {74, 2},
    {76, 2}, {72, 1}, {69, 1}, {71, 4},
    {72, 2}, {71, 1}, {69, 1}, {68, 2}, {71, 2},
    {69, 6}, {0, 2},
};
constexpr TNote Bass[] = {
    {45, 4}, {52, 4}, {43, 4}, {48, 4}, {45, 4}, {41, 4}, {40, 8},
    {38, 4}, {45, 4}, {40, 4}, {45, 4}, {41, 4}, {40, 4}, {45, 8},
};

void Put16BE(TBytes& out, unsigned v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void Put32BE(TBytes& out, uint32_t v) {
  Put16BE(out, v >> 16);
  Put16BE(out, v & 0xFFFF);
}
void PutText(TBytes& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// ---- MIDI: format 0, one track, 96 ticks per quarter note.

constexpr int TicksPerEighth = 48;

void PutVarLen(TBytes& out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n--) out.push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

struct TEvent {
  uint32_t Tick;
  int Order;  // note-offs before note-ons at the same tick
  std::array<uint8_t, 3> Bytes;
};

void AddVoice(std::vector<TEvent>& events, const TNote* notes, size_t count, int channel, int velocity) {
  uint32_t tick = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t length = uint32_t(notes[i].Eighths * TicksPerEighth);
    if (notes[i].Key) {
      events.push_back({tick, 1, {uint8_t(0x90 | channel), uint8_t(notes[i].Key), uint8_t(velocity)}});
      events.push_back({tick + length - 4, 0, {uint8_t(0x80 | channel), uint8_t(notes[i].Key), 0}});
    }
    tick += length;
  }
}

// ---- Module: ProTracker "M.K.", four channels, 64 rows a pattern, two rows (0.24 s) an eighth.

constexpr int RowsPerEighth = 2;

// Amiga periods of C-1 .. B-3.
constexpr int Periods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                             428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                             214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// A sample whose 32-byte cycle sounds middle C (MIDI key 60) at period 428 (C-2).
int PeriodOfKey(int key, int cycleOctaves) {
  const int index = key - 60 + 12 + 12 * cycleOctaves;  // C-2 is index 12
  return Periods[std::clamp(index, 0, 35)];
}

// A plucked tone: a few harmonics with an exponential decay, 8-bit signed.
TBytes PluckSample(int cycle, int cycles, double brightness) {
  TBytes data;
  const int length = cycle * cycles;
  for (int i = 0; i < length; ++i) {
    const double phase = 2 * std::numbers::pi * i / cycle;
    const double wave = std::sin(phase) + brightness * std::sin(2 * phase) / 2 + brightness * std::sin(3 * phase) / 3;
    const double envelope = std::exp(-3.0 * i / length);
    data.push_back(uint8_t(int8_t(std::lround(std::clamp(wave * envelope * 80, -127.0, 127.0)))));
  }
  return data;
}

void PutCell(TBytes& pattern, int row, int channel, int sample, int period, int effect = 0, int param = 0) {
  uint8_t* cell = &pattern[(row * 4 + channel) * 4];
  cell[0] = uint8_t((sample & 0xF0) | ((period >> 8) & 0x0F));
  cell[1] = uint8_t(period & 0xFF);
  cell[2] = uint8_t(((sample & 0x0F) << 4) | effect);
  cell[3] = uint8_t(param);
}

void PlaceVoice(std::vector<TBytes>& patterns, const TNote* notes, size_t count, int channel, int sample,
                int cycleOctaves) {
  int row = 0;
  for (size_t i = 0; i < count; ++i) {
    TBytes& pattern = patterns[row / 64];
    if (notes[i].Key) {
      PutCell(pattern, row % 64, channel, sample, PeriodOfKey(notes[i].Key, cycleOctaves));
    } else {
      PutCell(pattern, row % 64, channel, 0, 0, 0xC, 0);  // a rest: volume 0
    }
    row += notes[i].Eighths * RowsPerEighth;
  }
}

}  // namespace

TBytes MakeMidiTune() {
  std::vector<TEvent> events;
  AddVoice(events, Melody, std::size(Melody), 0, 100);
  AddVoice(events, Bass, std::size(Bass), 1, 90);
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
  });
  TBytes track;
  const uint8_t setup[] = {0x00, 0xFF, 0x51, 0x03, 0x08, 0x52, 0xAE,  // 110 beats a minute
                           0x00, 0xC0, 73,                            // flute
                           0x00, 0xC1, 32};                           // acoustic bass
  track.insert(track.end(), std::begin(setup), std::end(setup));
  uint32_t tick = 0;
  for (const TEvent& e : events) {
    PutVarLen(track, e.Tick - tick);
    tick = e.Tick;
    track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
  }
  PutVarLen(track, 8 * 8 * TicksPerEighth - tick);  // the last bar keeps its full length
  const uint8_t end[] = {0xFF, 0x2F, 0x00};
  track.insert(track.end(), std::begin(end), std::end(end));

  TBytes file;
  PutText(file, "MThd", 4);
  Put32BE(file, 6);
  Put16BE(file, 0);
  Put16BE(file, 1);
  Put16BE(file, 2 * TicksPerEighth);
  PutText(file, "MTrk", 4);
  Put32BE(file, uint32_t(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

TBytes MakeModuleTune() {
  const TBytes lead = PluckSample(32, 250, 0.8);  // about 1 s at C-2
  const TBytes bass = PluckSample(64, 120, 0.4);  // an octave lower
  std::vector<TBytes> patterns(2, TBytes(64 * 4 * 4, 0));
  PlaceVoice(patterns, Melody, std::size(Melody), 0, 1, 0);
  PlaceVoice(patterns, Bass, std::size(Bass), 1, 2, -1);
  // The same melody an octave lower and softer on a third channel gives the lead some body.
  int row = 0;
  for (const TNote& note : Melody) {
    if (note.Key) PutCell(patterns[row / 64], row % 64, 2, 1, PeriodOfKey(note.Key - 12, 0), 0xC, 24);
    row += note.Eighths * RowsPerEighth;
  }

  TBytes file;
  PutText(file, "Tarnvale menu", 20);
  const TBytes* samples[2] = {&lead, &bass};
  const char* names[2] = {"pluck", "bass"};
  for (int i = 0; i < 31; ++i) {
    if (i < 2) {
      PutText(file, names[i], 22);
      Put16BE(file, unsigned(samples[i]->size() / 2));
      file.push_back(0);   // finetune
      file.push_back(i == 0 ? 48 : 64);  // volume
      Put16BE(file, 0);    // no loop: offset 0, length 1 word
      Put16BE(file, 1);
    } else {
      PutText(file, "", 22);
      Put16BE(file, 0);
      file.push_back(0);
      file.push_back(0);
      Put16BE(file, 0);
      Put16BE(file, 1);
    }
  }
  file.push_back(uint8_t(patterns.size()));  // song length
  file.push_back(127);
  for (int i = 0; i < 128; ++i) file.push_back(uint8_t(i < int(patterns.size()) ? i : 0));
  PutText(file, "M.K.", 4);
  for (const TBytes& p : patterns) file.insert(file.end(), p.begin(), p.end());
  for (const TBytes* s : samples) file.insert(file.end(), s->begin(), s->end());
  return file;
}

TBytes MakeWavTone(double seconds, double frequency) {
  constexpr int rate = 44100;
  const int frames = int(seconds * rate);
  const int fade = std::min(frames / 4, rate / 50);
  std::vector<int16_t> samples(size_t(std::max(frames, 0)));
  for (int i = 0; i < frames; ++i) {
    const double edge = fade ? std::min({1.0, double(i) / fade, double(frames - 1 - i) / fade}) : 1.0;
    samples[i] = int16_t(std::lround(std::sin(2 * std::numbers::pi * frequency * i / rate) * 0.5 * edge * 32767));
  }
  return MakeWav16(samples, 1, rate);
}
