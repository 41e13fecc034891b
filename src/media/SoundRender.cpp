// Rendering a sound through the sound system into memory.
#include "SoundRender.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "BassHybridSystem.h"
#include "Format.h"

namespace {

// Collects mixed buffers until it holds the number of samples asked for.
class TBufferRecorder : public TMixRecorder {
public:
  explicit TBufferRecorder(size_t wanted) : FWanted(wanted) { FSamples.reserve(wanted); }

  void Mixed(const int16_t* samples, size_t count) override {
    std::lock_guard lock(FMutex);
    const size_t take = std::min(count, FWanted - FSamples.size());
    FSamples.insert(FSamples.end(), samples, samples + take);
    if (FSamples.size() == FWanted) FFull.notify_all();
  }

  // False when the device did not deliver in time.
  bool Wait(std::chrono::seconds timeout) {
    std::unique_lock lock(FMutex);
    return FFull.wait_for(lock, timeout, [&] { return FSamples.size() == FWanted; });
  }
  std::vector<int16_t> Take() {
    std::lock_guard lock(FMutex);
    return std::move(FSamples);
  }

private:
  const size_t FWanted;
  std::mutex FMutex;
  std::condition_variable FFull;
  std::vector<int16_t> FSamples;
};

// An hour of sound is the most a render may ask for.
constexpr double MaxRenderSeconds = 3600;

}  // namespace

TRenderResult RenderSound(const std::string& fileName, const TRenderOptions& options) {
  TRenderResult result;
  if (!(options.Seconds > 0 && options.Seconds <= MaxRenderSeconds)) {
    result.Error = Format("the length must be more than 0 and at most %d seconds", int(MaxRenderSeconds));
    return result;
  }
  // No delay between buffers: the disk driver then mixes as fast as the machine can.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);

  TBassSoundSystem system;
  system.Initialize();
  if (system.Mixer().DriverName() != "disk") {
    result.Error = "SDL's disk audio driver did not open";
    return result;
  }
  TBaseSound* sound = nullptr;
  if (options.AsSample) {
    system.SetSampleVolume(options.Volume);
    sound = system.Add(system.LoadSample(fileName));
  } else {
    system.SetMusicVolume(options.Volume);
    sound = system.GetMusic(fileName);
  }
  if (!sound) {
    result.Error = Format("nothing to play: \"%s\" did not load", fileName);
    return result;
  }
  system.UpdateVolumes();

  TBufferRecorder recorder(size_t(std::llround(options.Seconds * MixerRate)) * MixerChannels);
  // The game loops its music; a sample plays once.
  if (!system.Play(sound, !options.AsSample)) {
    result.Error = Format("\"%s\" did not start playing", fileName);
    return result;
  }
  system.Mixer().SetRecorder(&recorder);
  const bool full = recorder.Wait(std::chrono::seconds(60 + int(options.Seconds)));
  system.Mixer().SetRecorder(nullptr);
  if (!full) {
    result.Error = "the audio device stopped delivering sound";
    return result;
  }
  result.Samples = recorder.Take();
  result.Ok = true;
  return result;
}

double SoundRms(const std::vector<int16_t>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return std::sqrt(sum / double(samples.size())) / 32768.0;
}
