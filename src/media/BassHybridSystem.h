#pragma once
// The sound system the game uses: samples as mixer chunks, streams and tracker modules as mixer music,
// MIDI through TMIDIPlayer, all on one audio layer (SDL_mixer unless a test hands in another). Before
// Initialize every operation returns nil or false and no audio device is touched.
#include <memory>

#include "AudioMixer.h"
#include "MIDIPlayer.h"
#include "SoundSystem.h"

class TBassSoundSystem : public TSoundSystem {
public:
  explicit TBassSoundSystem(std::unique_ptr<TAudioMixer> mixer = MakeSDLAudioMixer());
  // Stops and frees every sound, then closes the device.
  ~TBassSoundSystem() override;

  void UpdateVolumes() override;
  int GetSoundValue(TBaseSound* sound, TSoundValue what) override;
  void SetSoundValue(TBaseSound* sound, TSoundValue what, int value) override;
  std::unique_ptr<TSample> LoadSample(const std::string& fileName) override;
  std::unique_ptr<TSample> LoadSampleFromMemory(const std::string& name, const void* data, int size) override;
  bool PlaySample(TSample* sample) override;
  bool StopSample(TSample* sample) override;
  void FreeSample(TSample* sample) override;
  std::unique_ptr<TMusic> LoadMusic(TMusicKind kind, const std::string& fileName) override;
  bool StartMusic(TMusic* music) override;
  bool ResumeMusic(TMusic* music) override;
  bool PauseMusic(TMusic* music) override;
  bool StopMusic(TMusic* music) override;
  void FreeMusic(TMusic* music) override;
  // Opens the default device, or SDL's dummy driver when there is no sound card.
  void Initialize() override;
  // Releases what every sound holds of the device (the sounds stay registered, silent), then closes it.
  void Finalize() override;

  // The MIDI volume for a music volume: -200 dB at 0, else (100 - volume) x -0.3 dB, halves to even.
  static int MIDIDecibels(int musicVolume);

  TAudioMixer& Mixer() const { return *FMixer; }
  TMIDIPlayer* MIDIPlayer() const { return FMIDIPlayer.get(); }

private:
  std::unique_ptr<TSample> NewSample(TAudioHandle chunk, const std::string& name);
  void ApplyMusicVolume(TMusic* music);

  std::unique_ptr<TAudioMixer> FMixer;
  std::unique_ptr<TMIDIPlayer> FMIDIPlayer;
  TMusic* FCurrentMusic = nullptr;  // the music started or resumed last, until freed
};
