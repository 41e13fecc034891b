#pragma once
// 16-bit PCM WAV files: the bytes of one, and its samples back (of files written so). Header-only, so
// the data generators use it without linking the media library.
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int rate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto put16 = [&](unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(s[i]));
  };
  text("RIFF");
  put32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(unsigned(channels));
  put32(uint32_t(rate));
  put32(uint32_t(rate * channels * 2));
  put16(unsigned(channels * 2));
  put16(16);
  text("data");
  put32(dataBytes);
  for (int16_t s : samples) put16(uint16_t(s));
  return out;
}

// The samples of a 16-bit PCM WAV file with the plain 44-byte header; empty for anything else.
inline std::vector<int16_t> ReadWav16(const std::vector<uint8_t>& file) {
  if (file.size() < 44 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 36, "data", 4) != 0) {
    return {};
  }
  std::vector<int16_t> samples((file.size() - 44) / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = int16_t(file[44 + 2 * i] | (file[45 + 2 * i] << 8));
  }
  return samples;
}
