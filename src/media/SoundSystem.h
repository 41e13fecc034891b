#pragma once
// The game's sound system: a registry of loaded samples and music keyed by lower-cased file name, the
// rule that picks a music's kind from its extension, and the operations every implementation serves
// (TBassSoundSystem in BassHybridSystem.h). Failures return nil or false and are written to the kit log.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudioMixer.h"

class TSoundSystem;
class TSegment;

enum TSoundValue { svVolume, svLength, svPosition };
enum TMusicKind : uint8_t { mkUnsupported, mkStream, mkModule, mkMIDI };
enum TSoundGroup { sgAll, sgSamples, sgMusic };

class TBaseSound {
public:
  TBaseSound(TSoundSystem* system, TAudioHandle handle, std::string fileName);
  virtual ~TBaseSound() = default;
  TBaseSound(const TBaseSound&) = delete;
  TBaseSound& operator=(const TBaseSound&) = delete;

  // Reads length and volume from the system. Called once the object is complete, never from a
  // constructor, where the system's answer would have to come through a half-built sound.
  void AfterConstruction();
  bool Stop();

  TSoundSystem* System() const { return FSystem; }
  const std::string& FileName() const { return FFileName; }
  TAudioHandle Handle() const { return FHandle; }
  void SetHandle(TAudioHandle handle) { FHandle = handle; }
  int Length() const { return FLength; }
  int Volume() const { return FVolume; }
  bool Loop() const { return FLoop; }
  void SetLoop(bool loop) { FLoop = loop; }

protected:
  TSoundSystem* FSystem;
  std::string FFileName;
  TAudioHandle FHandle;
  int32_t FLength = 0;
  int32_t FVolume = 0;
  bool FLoop = false;
};

class TSample : public TBaseSound {
public:
  using TBaseSound::TBaseSound;
  ~TSample() override;
  // The mixer channels this sample was last started on, oldest first.
  std::vector<int>& Channels() { return FChannels; }

private:
  std::vector<int> FChannels;
};

class TMusic : public TBaseSound {
public:
  TMusic(TSoundSystem* system, TAudioHandle handle, TMusicKind kind, std::string fileName);
  // A MIDI music: the segment is its handle and is owned through the music.
  TMusic(TSoundSystem* system, std::unique_ptr<TSegment> segment, std::string fileName);
  ~TMusic() override;

  TMusicKind Kind() const { return FKind; }
  TSegment* Segment() const { return FSegment.get(); }
  void FreeSegment();
  // Where a stopped stream or module continues (MIDI keeps its own in the segment).
  TMusicPlace& Place() { return FPlace; }
  // The volume of this stream or module, 0..100, on top of the system's volumes.
  int ChannelVolume() const { return FChannelVolume; }
  void SetChannelVolume(int volume) { FChannelVolume = volume; }

  // The kind a file name's extension gives (see the extension lists in SoundSystem.cpp).
  static TMusicKind KindOfFile(const std::string& fileName);

private:
  TMusicKind FKind;
  std::unique_ptr<TSegment> FSegment;
  TMusicPlace FPlace;
  int FChannelVolume = 100;
};

class TSoundSystem {
public:
  TSoundSystem() = default;
  // Sounds call back into the implementation as they are freed, which a base destructor can no longer
  // reach: every implementation calls FreeSounds and closes its device in its own destructor.
  virtual ~TSoundSystem() = default;
  TSoundSystem(const TSoundSystem&) = delete;
  TSoundSystem& operator=(const TSoundSystem&) = delete;

  virtual void UpdateVolumes() = 0;
  virtual int GetSoundValue(TBaseSound* sound, TSoundValue what) = 0;
  virtual void SetSoundValue(TBaseSound* sound, TSoundValue what, int value) = 0;
  // A loaded sample belongs to the caller until it is added; it must not outlive the system.
  virtual std::unique_ptr<TSample> LoadSample(const std::string& fileName) = 0;
  virtual std::unique_ptr<TSample> LoadSampleFromMemory(const std::string& name, const void* data, int size) = 0;
  virtual bool PlaySample(TSample* sample) = 0;
  virtual bool StopSample(TSample* sample) = 0;
  virtual void FreeSample(TSample* sample) = 0;
  virtual std::unique_ptr<TMusic> LoadMusic(TMusicKind kind, const std::string& fileName) = 0;
  virtual bool StartMusic(TMusic* music) = 0;
  virtual bool ResumeMusic(TMusic* music) = 0;
  virtual bool PauseMusic(TMusic* music) = 0;
  virtual bool StopMusic(TMusic* music) = 0;
  virtual void FreeMusic(TMusic* music) = 0;
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;

  int Count() const { return static_cast<int>(FSounds.size()); }
  TBaseSound* Items(int index) const;
  TBaseSound* Find(const std::string& fileName) const;
  // Registers the sound under its lower-cased file name and takes it over; nil is ignored. A second
  // sound of the same name raises EListError "String list does not allow duplicates".
  TBaseSound* Add(std::unique_ptr<TBaseSound> sound);
  // Level 1 raises "Source: message"; a warning (level 0) goes to the kit log only.
  void ReportError(int level, const std::string& source, const std::string& message);
  void StopAll(TSoundGroup group);
  bool StopSound(TBaseSound* sound);
  bool Play(TBaseSound* sound, bool loop);
  TMusic* LoadMusicFromFile(const std::string& fileName);
  TMusic* GetMusic(const std::string& fileName);
  bool PlayMusic(const std::string& fileName, bool loop);

  bool Initialized() const { return FInitialized; }
  int MaxPlaybacks() const { return FMaxPlaybacks; }
  void SetMaxPlaybacks(int count) { FMaxPlaybacks = count; }
  int MasterVolume() const { return FMasterVolume; }
  void SetMasterVolume(int volume) { FMasterVolume = volume; }
  int SampleVolume() const { return FSampleVolume; }
  void SetSampleVolume(int volume) { FSampleVolume = volume; }
  int MusicVolume() const { return FMusicVolume; }
  void SetMusicVolume(int volume) { FMusicVolume = volume; }

protected:
  // Stops every sound, then frees them in list order (each releases its mixer resource).
  void FreeSounds();

  bool FInitialized = false;
  int32_t FMaxPlaybacks = 4;
  int32_t FMasterVolume = 100;
  int32_t FSampleVolume = 100;
  int32_t FMusicVolume = 100;

private:
  struct TEntry {
    std::string Key;
    std::unique_ptr<TBaseSound> Sound;
  };
  // Where the key stands in the sorted list, or would be inserted.
  std::vector<TEntry>::const_iterator KeyPosition(const std::string& key) const;

  std::vector<TEntry> FSounds;  // sorted by key
};
