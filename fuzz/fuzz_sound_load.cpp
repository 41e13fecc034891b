// Sound files through the game's sound system on SDL_mixer (dummy driver): the first byte picks how the
// rest is loaded, as a sample from memory or as music of one kind from a file, then it is started and
// freed. Malformed files must give nil, never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BassHybridSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TBassSoundSystem* system = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* s = new TBassSoundSystem;
    s->Initialize();
    return s;
  }();
  if (size < 1) return 0;
  const int way = data[0] % 4;
  const uint8_t* body = data + 1;
  const int length = static_cast<int>(size - 1);
  if (way == 0) {
    auto sample = system->LoadSampleFromMemory("fuzz", body, length);
    if (sample) system->Play(sample.get(), false);
    return 0;
  }
  static const std::string stem =
      (std::filesystem::temp_directory_path() / ("tarn-fuzz-sound-" + std::to_string(getpid()))).string();
  const char* extensions[] = {"", ".ogg", ".xm", ".mid"};
  const std::string file = stem + extensions[way];
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(body), length);
  auto music = system->LoadMusic(TMusicKind(way), file);
  if (music) {
    system->Play(music.get(), true);
    system->GetSoundValue(music.get(), svLength);
  }
  music.reset();
  std::filesystem::remove(file);
  return 0;
}
