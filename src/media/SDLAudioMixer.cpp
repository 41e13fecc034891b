// The audio layer over SDL_mixer: one device, chunks on mixer channels, one current music.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>

#include "AudioMixer.h"

namespace {

// Sample formats whose decoded length is bounded by the file's size. SDL_mixer would also render a MIDI
// file or a tracker module whole into memory as a sample, and a few bytes can name hours of song.
bool IsSampleFormat(SDL_RWops* source) {
  const Sint64 start = SDL_RWtell(source);
  char magic[4] = {};
  const bool read = SDL_RWread(source, magic, 1, 4) == 4;
  SDL_RWseek(source, start, RW_SEEK_SET);
  if (!read) return false;
  for (const char* plain : {"RIFF", "WAVE", "FORM", "Crea"}) {
    if (std::memcmp(magic, plain, 4) == 0) return true;
  }
  // Anything else is one of the music decoders' formats: ask them which.
  Mix_Music* probe = Mix_LoadMUSType_RW(source, MUS_NONE, 0);
  SDL_RWseek(source, start, RW_SEEK_SET);
  if (!probe) return false;
  const Mix_MusicType type = Mix_GetMusicType(probe);
  Mix_FreeMusic(probe);
  return type != MUS_MID && type != MUS_MOD;
}

// Decodes a sample from Source and closes it (SDL_mixer does not close it on every failure path).
TAudioHandle LoadChunkFrom(SDL_RWops* source) {
  if (!source) return 0;
  Mix_Chunk* chunk = IsSampleFormat(source) ? Mix_LoadWAV_RW(source, 0) : nullptr;
  SDL_RWclose(source);
  return reinterpret_cast<TAudioHandle>(chunk);
}

Mix_Chunk* AsChunk(TAudioHandle h) { return reinterpret_cast<Mix_Chunk*>(h); }
Mix_Music* AsMusic(TAudioHandle h) { return reinterpret_cast<Mix_Music*>(h); }
TAudioHandle Handle(const void* p) { return reinterpret_cast<TAudioHandle>(p); }

// Which decoders read which kind of music, as SDL_mixer names them.
const char* DecoderFamily(Mix_MusicType type) {
  switch (type) {
    case MUS_WAV: return "WAVE";
    case MUS_MOD: return "MODPLUG,XMP,MIKMOD";
    case MUS_MID: return "FLUIDSYNTH,TIMIDITY,NATIVEMIDI";
    case MUS_OGG: return "OGG";
    case MUS_MP3: return "MPG123,MINIMP3,MP3";
    case MUS_FLAC: return "FLAC,DRFLAC";
    case MUS_OPUS: return "OPUS";
    case MUS_CMD: return "CMD";
    default: return "";
  }
}

class TSDLAudioMixer : public TAudioMixer {
public:
  ~TSDLAudioMixer() override { Close(); }

  bool Open() override {
    if (FOpen) return true;
    if (OpenDevice()) return FOpen = true;
    // No sound card: the dummy driver plays nothing but keeps every call working.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = OpenDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return FOpen = opened;
  }

  void Close() override {
    if (!FOpen) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FOpen = false;
    FCurrent = 0;
    FPausedByCaller = false;
  }

  std::string DriverName() const override {
    const char* name = FOpen ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
  }

  void SetSoundFonts(const std::string& paths) override { Mix_SetSoundFonts(paths.empty() ? nullptr : paths.c_str()); }

  void SetRecorder(TMixRecorder* recorder) override {
    // Mix_SetPostMix holds the audio lock: once it returns, no buffer reaches the old recorder.
    Mix_SetPostMix(nullptr, nullptr);
    FRecorder = recorder;
    if (recorder) Mix_SetPostMix(&TSDLAudioMixer::PostMix, this);
  }

  TAudioHandle LoadChunk(const std::string& fileName) override {
    return LoadChunkFrom(SDL_RWFromFile(fileName.c_str(), "rb"));
  }
  TAudioHandle LoadChunkFromMemory(const void* data, int size) override {
    return data && size > 0 ? LoadChunkFrom(SDL_RWFromConstMem(data, size)) : 0;
  }
  void FreeChunk(TAudioHandle chunk) override { Mix_FreeChunk(AsChunk(chunk)); }
  int ChunkBytes(TAudioHandle chunk) override { return static_cast<int>(AsChunk(chunk)->alen); }
  int ChunkVolume(TAudioHandle chunk) override { return Mix_VolumeChunk(AsChunk(chunk), -1); }
  void SetChunkVolume(TAudioHandle chunk, int volume) override { Mix_VolumeChunk(AsChunk(chunk), volume); }
  void SetChunksVolume(int volume) override { Mix_MasterVolume(volume); }
  int ChannelCount() override { return Mix_AllocateChannels(-1); }
  void AllocateChannels(int count) override { Mix_AllocateChannels(count); }
  int PlayChunk(int channel, TAudioHandle chunk, bool loop) override {
    return Mix_PlayChannel(channel, AsChunk(chunk), loop ? -1 : 0);
  }
  bool ChannelPlays(int channel, TAudioHandle chunk) override {
    return Mix_Playing(channel) && Mix_GetChunk(channel) == AsChunk(chunk);
  }
  void HaltChannel(int channel) override { Mix_HaltChannel(channel); }

  TAudioHandle LoadMusic(const std::string& fileName) override { return Handle(Mix_LoadMUS(fileName.c_str())); }
  void FreeMusic(TAudioHandle music) override {
    if (music == FCurrent) FCurrent = 0;
    Mix_FreeMusic(AsMusic(music));
  }

  std::string MusicDecoder(TAudioHandle music) override {
    // The first decoder of its family that is built in is the one SDL_mixer tries first.
    const std::string family = std::string(",") + DecoderFamily(Mix_GetMusicType(AsMusic(music))) + ",";
    for (int i = 0; i < Mix_GetNumMusicDecoders(); ++i) {
      const std::string name = Mix_GetMusicDecoder(i);
      if (family.find("," + name + ",") != std::string::npos) return name;
    }
    return "";
  }

  bool StartMusic(TAudioHandle music, bool loop, double fromSeconds) override {
    if (Mix_PlayMusic(AsMusic(music), loop ? -1 : 1) != 0) return false;
    FCurrent = music;
    FPausedByCaller = false;
    if (fromSeconds > 0) Mix_SetMusicPosition(fromSeconds);  // decoders that cannot seek start over
    SyncPause();
    return true;
  }
  bool PauseMusic(TAudioHandle music) override {
    if (music != FCurrent || !Mix_PlayingMusic() || FPausedByCaller) return false;
    FPausedByCaller = true;
    SyncPause();
    return true;
  }
  bool ResumeMusic(TAudioHandle music) override {
    if (music != FCurrent || !Mix_PlayingMusic() || !FPausedByCaller) return false;
    FPausedByCaller = false;
    SyncPause();
    return true;
  }
  bool SetMusicPosition(TAudioHandle music, double seconds) override {
    return music == FCurrent && Mix_PlayingMusic() && Mix_SetMusicPosition(seconds) == 0;
  }
  void HaltMusic(TAudioHandle music) override {
    if (music != FCurrent) return;
    Mix_HaltMusic();
    FCurrent = 0;
    FPausedByCaller = false;
  }
  bool MusicPlays(TAudioHandle music) override {
    return music == FCurrent && Mix_PlayingMusic() && !FPausedByCaller;
  }
  void SetMusicVolume(int volume) override {
    FMusicVolume = volume;
    Mix_VolumeMusic(volume);
    SyncPause();
  }
  double MusicDuration(TAudioHandle music) override { return Mix_MusicDuration(AsMusic(music)); }
  double MusicPosition(TAudioHandle music) override { return Mix_GetMusicPosition(AsMusic(music)); }

private:
  static bool OpenDevice() {
    // SDL would turn SIGINT and SIGTERM into quit events that nobody here reads, and the program
    // would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID | MIX_INIT_OPUS);
    if (Mix_OpenAudio(MixerRate, AUDIO_S16SYS, MixerChannels, 1024) == 0) return true;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }

  // libmodplug never goes below 1/256 of full volume, so a music at volume 0 is held paused instead.
  void SyncPause() {
    if (!FCurrent || !Mix_PlayingMusic()) return;
    const bool hold = FPausedByCaller || FMusicVolume == 0;
    if (hold && !Mix_PausedMusic()) Mix_PauseMusic();
    if (!hold && Mix_PausedMusic()) Mix_ResumeMusic();
  }

  static void SDLCALL PostMix(void* self, Uint8* stream, int length) {
    TMixRecorder* recorder = static_cast<TSDLAudioMixer*>(self)->FRecorder;
    if (recorder) recorder->Mixed(reinterpret_cast<const int16_t*>(stream), static_cast<size_t>(length) / 2);
  }

  bool FOpen = false;
  TAudioHandle FCurrent = 0;
  bool FPausedByCaller = false;
  int FMusicVolume = MixerMaxVolume;
  TMixRecorder* FRecorder = nullptr;
};

}  // namespace

std::unique_ptr<TAudioMixer> MakeSDLAudioMixer() { return std::make_unique<TSDLAudioMixer>(); }
