// TBassSoundSystem: the sound system's operations on the audio layer.
#include "BassHybridSystem.h"

#include <algorithm>
#include <cmath>

#include "Format.h"

namespace {

int Percent(int volume) { return std::clamp(volume, 0, 100); }

}  // namespace

TBassSoundSystem::TBassSoundSystem(std::unique_ptr<TAudioMixer> mixer) : FMixer(std::move(mixer)) {}

TBassSoundSystem::~TBassSoundSystem() {
  // The sounds go first, while the device is open and this class's overrides can still be reached
  // by virtual calls.
  FreeSounds();
  Finalize();
}

int TBassSoundSystem::MIDIDecibels(int musicVolume) {
  // At -200 dB the amplitude ratio is so small that MixerVolumeScaled rounds to 0, which is real
  // silence; volume 1 gives -30 dB and is still audible at mixer volume 4.
  if (musicVolume == 0) return -200;
  // Ties go to the even number: 95 gives -1.5 and so -2, while 85 gives -4.5 and so -4.
  return static_cast<int>(std::nearbyint((100 - musicVolume) * -0.3));  // the default rounding: halves to even
}

void TBassSoundSystem::Initialize() {
  if (FInitialized) return;
  FInitialized = FMixer->Open();
  if (!FInitialized) return;
  // The player must exist and FInitialized must be set before UpdateVolumes, which returns early
  // without the flag and uses the player without checking it.
  FMIDIPlayer = std::make_unique<TMIDIPlayer>();
  FMIDIPlayer->Initialize(*FMixer);
  UpdateVolumes();
}

void TBassSoundSystem::Finalize() {
  if (!FInitialized) return;
  StopAll(sgAll);
  // This runs while FInitialized is still true, because FreeSample and FreeMusic release nothing
  // from the mixer without it. Segments call their player when destroyed, so they have to go
  // before the player is reset.
  for (int i = 0; i < Count(); ++i) {
    if (auto* sample = dynamic_cast<TSample*>(Items(i))) FreeSample(sample);
    if (auto* music = dynamic_cast<TMusic*>(Items(i))) FreeMusic(music);
  }
  FMIDIPlayer.reset();
  FMixer->Close();
  FInitialized = false;
}

void TBassSoundSystem::UpdateVolumes() {
  if (!FInitialized) return;
  // The two percentages multiply: master 80 and samples 50 make 40, which is mixer volume 51.
  FMixer->SetChunksVolume(MixerVolume(Percent(FMasterVolume) * Percent(FSampleVolume) / 100));
  FMIDIPlayer->SetVolume(MIDIDecibels(FMusicVolume));
  // Other musics need no update here, since StartMusic and ResumeMusic apply the volume
  // themselves.
  if (FCurrentMusic) ApplyMusicVolume(FCurrentMusic);
}

// The mixer has one music volume: it is set for the music about to play.
void TBassSoundSystem::ApplyMusicVolume(TMusic* music) {
  const double master = Percent(FMasterVolume) / 100.0;
  if (music->Kind() == mkMIDI) {
    // The player's decibels already hold the music volume, so only the master volume is passed as
    // the scale. The channel volume plays no part for MIDI.
    FMixer->SetMusicVolume(FMIDIPlayer->MixerVolumeScaled(master));
  } else {
    // Master 100, music 50 and channel 50 give 128 x 0.5 x 0.5 = 32.
    FMixer->SetMusicVolume(
        static_cast<int>(std::lround(MixerMaxVolume * master * Percent(FMusicVolume) / 100.0 *
                                     Percent(music->ChannelVolume()) / 100.0)));
  }
}

int TBassSoundSystem::GetSoundValue(TBaseSound* sound, TSoundValue what) {
  if (!FInitialized || !sound) return 0;
  if (auto* sample = dynamic_cast<TSample*>(sound)) {
    if (!sample->Handle()) return 0;
    if (what == svVolume) return PercentVolume(FMixer->ChunkVolume(sample->Handle()));
    // A sample's length is in bytes of decoded data, whereas a music's length is in milliseconds.
    if (what == svLength) return FMixer->ChunkBytes(sample->Handle());
    return 0;
  }
  auto* music = dynamic_cast<TMusic*>(sound);
  if (!music) return 0;
  if (music->Kind() == mkMIDI) {
    TSegment* segment = music->Segment();
    // MIDI has no volume of its own: it reports 100 even without a segment, and SetSoundValue
    // ignores attempts to change it.
    if (what == svVolume) return 100;
    if (!segment) return 0;
    return what == svLength ? segment->Length() : segment->GetPosition();
  }
  if (!music->Handle()) return 0;
  if (what == svVolume) return music->ChannelVolume();
  if (what == svLength) return MusicLength(*FMixer, music->Handle());
  return music->Place().Position(*FMixer, music->Handle());
}

void TBassSoundSystem::SetSoundValue(TBaseSound* sound, TSoundValue what, int value) {
  if (!FInitialized || !sound) return;
  if (auto* sample = dynamic_cast<TSample*>(sound)) {
    if (sample->Handle() && what == svVolume) FMixer->SetChunkVolume(sample->Handle(), MixerVolume(value));
    return;
  }
  auto* music = dynamic_cast<TMusic*>(sound);
  if (!music || what == svLength) return;
  if (music->Kind() == mkMIDI) {
    if (music->Segment() && what == svPosition) music->Segment()->SetPosition(value);
  } else if (what == svVolume) {
    music->SetChannelVolume(Percent(value));
    // The mixer's single music volume belongs to the current music; for another one the value is
    // only stored, and takes effect when it is started or resumed.
    if (music == FCurrentMusic) ApplyMusicVolume(music);
  } else if (music->Handle()) {
    music->Place().Seek(*FMixer, music->Handle(), value);
  }
}

std::unique_ptr<TSample> TBassSoundSystem::NewSample(TAudioHandle chunk, const std::string& name) {
  if (!chunk) {
    ReportError(0, "TBassSoundSystem.LoadSample", Format("Sample \"%s\" was not loaded successfuly", name));
    return nullptr;
  }
  auto sample = std::make_unique<TSample>(this, chunk, name);
  sample->AfterConstruction();
  return sample;
}

std::unique_ptr<TSample> TBassSoundSystem::LoadSample(const std::string& fileName) {
  if (!FInitialized) return nullptr;
  return NewSample(FMixer->LoadChunk(fileName), fileName);
}

std::unique_ptr<TSample> TBassSoundSystem::LoadSampleFromMemory(const std::string& name, const void* data, int size) {
  if (!FInitialized) return nullptr;
  return NewSample(FMixer->LoadChunkFromMemory(data, size), name);
}

bool TBassSoundSystem::PlaySample(TSample* sample) {
  if (!FInitialized || !sample || !sample->Handle()) return false;
  const TAudioHandle chunk = sample->Handle();
  std::vector<int>& channels = sample->Channels();
  // Forgets channels where the chunk has ended or another chunk has taken over, so only live
  // copies count towards the limit.
  std::erase_if(channels, [&](int channel) { return !FMixer->ChannelPlays(channel, chunk); });
  // At least 1, so that channels.front() below is never read from an empty list.
  const int limit = std::max(FMaxPlaybacks, 1);
  int channel = -1;
  if (static_cast<int>(channels.size()) >= limit) {
    // As many copies as allowed play already: the oldest starts over.
    channel = FMixer->PlayChunk(channels.front(), chunk, sample->Loop());
    // The reused channel moves to the back, keeping the list ordered from oldest to newest: with a
    // limit of 2, {3, 5} restarts channel 3 and becomes {5, 3}.
    channels.erase(channels.begin());
  } else {
    channel = FMixer->PlayChunk(-1, chunk, sample->Loop());
    if (channel < 0) {
      // All channels are busy, perhaps with other samples, so the pool grows by this sample's
      // limit and the chunk gets one more try.
      FMixer->AllocateChannels(FMixer->ChannelCount() + limit);
      channel = FMixer->PlayChunk(-1, chunk, sample->Loop());
    }
  }
  if (channel < 0) return false;
  channels.push_back(channel);
  return true;
}

bool TBassSoundSystem::StopSample(TSample* sample) {
  if (!FInitialized || !sample || !sample->Handle()) return false;
  for (int channel : sample->Channels()) {
    // A remembered channel may since have passed to another chunk, which must not be cut off.
    if (FMixer->ChannelPlays(channel, sample->Handle())) FMixer->HaltChannel(channel);
  }
  sample->Channels().clear();
  return true;
}

void TBassSoundSystem::FreeSample(TSample* sample) {
  if (!FInitialized || !sample || !sample->Handle()) return;
  StopSample(sample);
  FMixer->FreeChunk(sample->Handle());
  // With the handle at 0, later calls on this sample return early, and freeing it twice does no
  // harm.
  sample->SetHandle(0);
}

std::unique_ptr<TMusic> TBassSoundSystem::LoadMusic(TMusicKind kind, const std::string& fileName) {
  if (!FInitialized) return nullptr;
  std::unique_ptr<TMusic> music;
  if (kind == mkStream || kind == mkModule) {
    // A failed load gives a zero handle, and the result stays null.
    if (const TAudioHandle handle = FMixer->LoadMusic(fileName)) music = std::make_unique<TMusic>(this, handle, kind, fileName);
  } else if (kind == mkMIDI) {
    if (auto segment = FMIDIPlayer->LoadSegment(fileName)) music = std::make_unique<TMusic>(this, std::move(segment), fileName);
  }
  if (music) music->AfterConstruction();
  return music;
}

bool TBassSoundSystem::StartMusic(TMusic* music) {
  if (!FInitialized || !music) return false;
  // Set before playback begins, so the music doesn't start at the volume of the one before it.
  ApplyMusicVolume(music);
  const bool ok = music->Kind() == mkMIDI ? FMIDIPlayer->PlaySegment(music->Segment(), music->Loop())
                  : music->Handle()       ? music->Place().Restart(*FMixer, music->Handle(), music->Loop())
                                          : false;
  // Moves only on success, because UpdateVolumes and SetSoundValue use it to decide whose volume
  // the mixer carries.
  if (ok) FCurrentMusic = music;
  return ok;
}

bool TBassSoundSystem::ResumeMusic(TMusic* music) {
  if (!FInitialized || !music) return false;
  ApplyMusicVolume(music);
  // Unlike StartMusic, this keeps the remembered place: Continue resumes a paused music, or starts
  // it from StartPoint if another has played since.
  const bool ok = music->Kind() == mkMIDI ? FMIDIPlayer->ResumeSegment(music->Segment())
                  : music->Handle()       ? music->Place().Continue(*FMixer, music->Handle(), music->Loop())
                                          : false;
  if (ok) FCurrentMusic = music;
  return ok;
}

// Stopping already keeps the place, so pause and stop are the same; the next call decides, with
// StartMusic beginning at 0 and ResumeMusic going on.
bool TBassSoundSystem::PauseMusic(TMusic* music) { return StopMusic(music); }

bool TBassSoundSystem::StopMusic(TMusic* music) {
  if (!FInitialized || !music) return false;
  if (music->Kind() == mkMIDI) return FMIDIPlayer->StopSegment(music->Segment());
  if (!music->Handle()) return false;
  // The result is true even if this music was not playing. FCurrentMusic stays set, so volume
  // changes still reach a paused music.
  music->Place().Stop(*FMixer, music->Handle());
  return true;
}

void TBassSoundSystem::FreeMusic(TMusic* music) {
  if (!music) return;
  // Cleared before the FInitialized check, so that no pointer to a freed music is left behind even
  // after Finalize.
  if (music == FCurrentMusic) FCurrentMusic = nullptr;
  if (!FInitialized) return;
  StopMusic(music);
  if (music->Kind() == mkMIDI) {
    music->FreeSegment();
  } else if (music->Handle()) {
    FMixer->FreeMusic(music->Handle());
    music->SetHandle(0);
  }
}
