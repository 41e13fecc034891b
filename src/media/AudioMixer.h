#pragma once
// The audio layer beneath the sound system: SDL_mixer in the programs (MakeSDLAudioMixer), a recording
// stand-in in the tests. Chunks are samples held in memory and played on mixer channels; a music is
// streamed, and the mixer plays one music at a time (the current one).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using TAudioHandle = std::uintptr_t;  // 0: no chunk or music

constexpr int MixerRate = 44100;
constexpr int MixerChannels = 2;  // interleaved stereo, 16-bit signed
constexpr int MixerMaxVolume = 128;
// 0..100 (the sound system's volumes) to 0..MixerMaxVolume, and back; values outside are clamped.
int MixerVolume(int percent);
int PercentVolume(int mixerVolume);

// Receives what the device plays, on the audio thread.
class TMixRecorder {
public:
  virtual ~TMixRecorder() = default;
  virtual void Mixed(const int16_t* samples, size_t count) = 0;
};

class TAudioMixer {
public:
  virtual ~TAudioMixer() = default;

  // Opens the default output device, or SDL's dummy driver when that fails; false when neither opens.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual std::string DriverName() const = 0;
  // Sound fonts for MIDI, tried in order.
  virtual void SetSoundFonts(const std::string& paths) = 0;
  // Hands every mixed buffer to Recorder (nullptr: none) until changed; Recorder outlives its use.
  virtual void SetRecorder(TMixRecorder* recorder) = 0;

  virtual TAudioHandle LoadChunk(const std::string& fileName) = 0;
  virtual TAudioHandle LoadChunkFromMemory(const void* data, int size) = 0;
  virtual void FreeChunk(TAudioHandle chunk) = 0;
  virtual int ChunkBytes(TAudioHandle chunk) = 0;
  virtual int ChunkVolume(TAudioHandle chunk) = 0;
  virtual void SetChunkVolume(TAudioHandle chunk, int volume) = 0;
  // Volume applied to every chunk on top of its own.
  virtual void SetChunksVolume(int volume) = 0;
  virtual int ChannelCount() = 0;
  virtual void AllocateChannels(int count) = 0;
  // Plays the chunk on Channel (restarting what plays there) or, for -1, on a free channel. Returns the
  // channel, or -1 when no channel was free.
  virtual int PlayChunk(int channel, TAudioHandle chunk, bool loop) = 0;
  virtual bool ChannelPlays(int channel, TAudioHandle chunk) = 0;
  virtual void HaltChannel(int channel) = 0;

  virtual TAudioHandle LoadMusic(const std::string& fileName) = 0;
  virtual void FreeMusic(TAudioHandle music) = 0;
  // The name of the decoder that reads the music ("WAVE", "MODPLUG", "FLUIDSYNTH", ...).
  virtual std::string MusicDecoder(TAudioHandle music) = 0;
  // Makes Music the current music and plays it from FromSeconds (from the start when the decoder
  // cannot seek); whatever played before is stopped.
  virtual bool StartMusic(TAudioHandle music, bool loop, double fromSeconds) = 0;
  // The next three act only when Music is the current music; otherwise they return false.
  virtual bool PauseMusic(TAudioHandle music) = 0;
  virtual bool ResumeMusic(TAudioHandle music) = 0;
  virtual bool SetMusicPosition(TAudioHandle music, double seconds) = 0;
  virtual void HaltMusic(TAudioHandle music) = 0;
  virtual bool MusicPlays(TAudioHandle music) = 0;
  virtual void SetMusicVolume(int volume) = 0;
  // In seconds; negative when the decoder cannot tell.
  virtual double MusicDuration(TAudioHandle music) = 0;
  virtual double MusicPosition(TAudioHandle music) = 0;
};

// Where a music continues after a stop, shared by streams, modules and MIDI: the mixer pauses its one
// current music, and a music that lost its turn starts again from the remembered point (from the start
// when its decoder cannot seek). Times in milliseconds.
struct TMusicPlace {
  int StartPoint = 0;

  // Resumes the paused current music, leaves a playing one alone, else starts it from StartPoint.
  bool Continue(TAudioMixer& mixer, TAudioHandle music, bool loop);
  // From the beginning.
  bool Restart(TAudioMixer& mixer, TAudioHandle music, bool loop);
  // Pauses the music when it is the current one and remembers where it stood.
  void Stop(TAudioMixer& mixer, TAudioHandle music);
  // The live position of the current music, else StartPoint; 0 when the decoder cannot tell.
  int Position(TAudioMixer& mixer, TAudioHandle music);
  void Seek(TAudioMixer& mixer, TAudioHandle music, int milliseconds);
};

// The length in milliseconds, 0 when the decoder cannot tell.
int MusicLength(TAudioMixer& mixer, TAudioHandle music);

// The SDL_mixer implementation: 44100 Hz, 16-bit stereo.
std::unique_ptr<TAudioMixer> MakeSDLAudioMixer();
