/*
 * Stands in for the audio device in the sound system tests. Loading hands out numbered handles,
 * and playing puts them into a table of channels or makes them the single current music, which
 * later calls are checked against. Logged calls become lines of text in a log owned by the test
 * and are compared word for word, so a changed text or an added line breaks expectations. Music
 * calls refused for not being current leave no line. Time does not pass by itself: tests move it
 * with Finish and Advance.
 */
#pragma once
// An audio layer that plays nothing and writes down every call, with just enough state (channels, the
// current music, positions) for the sound system to behave as on a device.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AudioMixer.h"

class TRecordingMixer : public TAudioMixer {
public:
  struct TLog {
    std::vector<std::string> Calls;
    std::string Joined() const {
      std::string all;
      for (const auto& c : Calls) all += c + "\n";
      return all;
    }
  };

  // The log outlives the mixer, so a test can read what a destroyed system did last.
  explicit TRecordingMixer(TLog& log, int channels = 8) : FLog(log), FChannels(channels) {}

  bool Open() override { Log("Open"); return FOpen = true; }
  // Names and channels are kept, so handles from before a Close still have their names in the log
  // and later loads get new numbers.
  void Close() override { Log("Close"); FOpen = false; FCurrent = 0; }
  std::string DriverName() const override { return FOpen ? "recording" : ""; }
  void SetSoundFonts(const std::string& paths) override { Log("SetSoundFonts " + paths); }
  void SetRecorder(TMixRecorder*) override {}

  // Files whose name contains "broken" do not decode.
  TAudioHandle LoadChunk(const std::string& fileName) override { return Load("LoadChunk", fileName); }
  TAudioHandle LoadChunkFromMemory(const void* data, int size) override {
    // Null data or a size of 0 or less gives handle 0 without a log line.
    return data && size > 0 ? Load("LoadChunkFromMemory", std::to_string(size)) : 0;
  }
  void FreeChunk(TAudioHandle chunk) override { Log("FreeChunk " + Name(chunk)); }
  int ChunkBytes(TAudioHandle) override { return 4410; }
  // The count check comes first because operator[] would insert a volume of 0 for a chunk whose
  // volume was not set; such a chunk reads as full volume.
  int ChunkVolume(TAudioHandle chunk) override { return FChunkVolumes.count(chunk) ? FChunkVolumes[chunk] : MixerMaxVolume; }
  void SetChunkVolume(TAudioHandle chunk, int volume) override { FChunkVolumes[chunk] = volume; }
  void SetChunksVolume(int volume) override { Log("ChunksVolume " + std::to_string(volume)); }
  int ChannelCount() override { return static_cast<int>(FChannels.size()); }
  void AllocateChannels(int count) override {
    Log("AllocateChannels " + std::to_string(count));
    // Added channels are filled with 0, which means free.
    FChannels.resize(count);
  }
  // A negative channel asks for the lowest free one, and -1 comes back, unlogged, when there is
  // none. A given channel is overwritten even if busy and must be below ChannelCount.
  int PlayChunk(int channel, TAudioHandle chunk, bool loop) override {
    if (channel < 0) {
      const auto free = std::find(FChannels.begin(), FChannels.end(), TAudioHandle(0));
      if (free == FChannels.end()) return -1;
      channel = static_cast<int>(free - FChannels.begin());
    }
    FChannels[channel] = chunk;
    Log("PlayChunk " + std::to_string(channel) + " " + Name(chunk) + (loop ? " loop" : " once"));
    return channel;
  }
  // False also when another chunk has taken the channel over, so a copy that lost its channel
  // counts as ended. A channel out of range throws from at().
  bool ChannelPlays(int channel, TAudioHandle chunk) override { return FChannels.at(channel) == chunk; }
  void HaltChannel(int channel) override {
    Log("HaltChannel " + std::to_string(channel));
    FChannels.at(channel) = 0;
  }
  // A sample that came to its end.
  void Finish(int channel) { FChannels.at(channel) = 0; }

  TAudioHandle LoadMusic(const std::string& fileName) override { return Load("LoadMusic", fileName); }
  void FreeMusic(TAudioHandle music) override {
    // Without this, a freed music would still count as playing.
    if (music == FCurrent) FCurrent = 0;
    Log("FreeMusic " + Name(music));
  }
  std::string MusicDecoder(TAudioHandle) override { return "RECORDING"; }
  // Replaces whatever was current without logging a halt or pause for it. The place is logged in
  // whole milliseconds: 2.5 seconds reads "from 2500".
  bool StartMusic(TAudioHandle music, bool loop, double fromSeconds) override {
    FCurrent = music;
    FPaused = false;
    FPositions[music] = fromSeconds;
    Log("StartMusic " + Name(music) + (loop ? " loop" : " once") + " from " + std::to_string(int(fromSeconds * 1000)));
    return true;
  }
  bool PauseMusic(TAudioHandle music) override {
    // Pausing twice, or pausing music that is not current, logs nothing, so tests can take each
    // PauseMusic line as a real change of state.
    if (music != FCurrent || FPaused) return false;
    Log("PauseMusic " + Name(music));
    return FPaused = true;
  }
  bool ResumeMusic(TAudioHandle music) override {
    if (music != FCurrent || !FPaused) return false;
    Log("ResumeMusic " + Name(music));
    FPaused = false;
    return true;
  }
  bool SetMusicPosition(TAudioHandle music, double seconds) override {
    // The refusal makes a position set before the music starts visible to the caller.
    if (music != FCurrent) return false;
    FPositions[music] = seconds;
    return true;
  }
  void HaltMusic(TAudioHandle music) override {
    if (music != FCurrent) return;
    Log("HaltMusic " + Name(music));
    FCurrent = 0;
  }
  bool MusicPlays(TAudioHandle music) override { return music == FCurrent && !FPaused; }
  void SetMusicVolume(int volume) override { Log("MusicVolume " + std::to_string(volume)); }
  // Durations are unknown (as FluidSynth's) unless a test sets them.
  double MusicDuration(TAudioHandle music) override { return FDurations.count(music) ? FDurations[music] : -1; }
  // Music that was neither started nor advanced has no entry and reads -1, meaning unknown.
  double MusicPosition(TAudioHandle music) override { return FPositions.count(music) ? FPositions[music] : -1; }
  // Lets the current music play on to Seconds.
  void Advance(TAudioHandle music, double seconds) { FPositions[music] = seconds; }
  void SetDuration(TAudioHandle music, double seconds) { FDurations[music] = seconds; }

  // The file name a handle was loaded from.
  std::string Name(TAudioHandle handle) const { return handle && handle <= FNames.size() ? FNames[handle - 1] : "?"; }

private:
  void Log(const std::string& call) { FLog.Calls.push_back(call); }
  TAudioHandle Load(const std::string& call, const std::string& name) {
    // Logged before the name is checked, so a failed load leaves its line too.
    Log(call + " " + name);
    if (name.find("broken") != std::string::npos) return 0;
    FNames.push_back(name);
    // The size after adding is the new handle, which keeps 0 free for failure. Chunks and music
    // share one numbering, so no two loads get the same handle.
    return FNames.size();
  }

  TLog& FLog;
  bool FOpen = false;
  std::vector<std::string> FNames;
  std::vector<TAudioHandle> FChannels;  // the chunk on each channel, 0 when free
  std::map<TAudioHandle, int> FChunkVolumes;
  std::map<TAudioHandle, double> FDurations, FPositions;
  TAudioHandle FCurrent = 0;
  // Belongs to the current music; StartMusic clears it, so a pause does not carry over to the next
  // one.
  bool FPaused = false;
};
