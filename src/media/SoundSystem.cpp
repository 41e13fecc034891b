// The sound registry, the extension rule and loading music by name.
#include "SoundSystem.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "Errors.h"
#include "Format.h"
#include "KitLog.h"
#include "MIDIPlayer.h"

namespace {

// Indexed by TMusicKind.
constexpr std::array<const char*, 4> ExtensionLists = {"", "mp3,ogg,wav,wma", "mod,xm,it,s3m,mo3", "mid,rmi"};

// Tried in this order when a music file is missing: no decoder here reads MO3, the format the game's
// own tune names, so a tune shipped in one of these formats stands in.
constexpr std::array<const char*, 6> SubstituteExtensions = {".xm", ".mod", ".it", ".s3m", ".mid", ".ogg"};

const char* const LoadSource = "TSoundSystem.LoadMusicFromFile";

// Only A to Z change; other bytes, such as those of accented UTF-8 letters, pass through, so names
// that differ in the case of such letters get different registry keys.
std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The extension with its dot, as a file-name extension is found: after the last separator.
std::string ExtensionOf(const std::string& fileName) {
  // Searching for the separators together with the dot keeps a dot in a folder name from counting:
  // "music.d/tune" stops at the slash and gives "", while "a.b.ogg" gives ".ogg".
  const size_t dot = fileName.find_last_of(".\\/:");
  if (dot == std::string::npos || fileName[dot] != '.') return "";
  return fileName.substr(dot);
}

bool FileExists(const std::string& fileName) {
  // The error_code overload reports a failed query as false instead of throwing; a folder of that
  // name counts as missing too.
  std::error_code error;
  return std::filesystem::is_regular_file(fileName, error);
}

}  // namespace

TBaseSound::TBaseSound(TSoundSystem* system, TAudioHandle handle, std::string fileName)
    : FSystem(system), FFileName(std::move(fileName)), FHandle(handle) {}

void TBaseSound::AfterConstruction() {
  FLength = FSystem->GetSoundValue(this, svLength);
  FVolume = FSystem->GetSoundValue(this, svVolume);
}

bool TBaseSound::Stop() { return FSystem->StopSound(this); }

// Runs while the sample's own fields still exist, so the system can still read its handle and
// channel list.
TSample::~TSample() { FSystem->FreeSample(this); }

TMusic::TMusic(TSoundSystem* system, TAudioHandle handle, TMusicKind kind, std::string fileName)
    : TBaseSound(system, handle, std::move(fileName)), FKind(kind) {}

TMusic::TMusic(TSoundSystem* system, std::unique_ptr<TSegment> segment, std::string fileName)
    : TBaseSound(system, 0, std::move(fileName)), FKind(mkMIDI), FSegment(std::move(segment)) {}

// The segment is destroyed only after this body, so FreeMusic still finds it unless FreeSegment
// has been called.
TMusic::~TMusic() { FSystem->FreeMusic(this); }

void TMusic::FreeSegment() { FSegment.reset(); }

TMusicKind TMusic::KindOfFile(const std::string& fileName) {
  std::string ext = ExtensionOf(fileName);
  if (ext.size() > 1) ext.erase(0, 1);
  ext = AsciiLower(ext);
  // An empty string is found in every list, so without this test a name with no extension would
  // pass for a stream.
  if (ext.empty()) return mkUnsupported;
  // A substring test, as the lists have always been read: "mp" counts as a stream, "s" as a module.
  for (int kind = mkStream; kind <= mkMIDI; ++kind) {
    // The first list that matches wins: "m" occurs in all three and gives mkStream.
    if (std::string_view(ExtensionLists[kind]).find(ext) != std::string_view::npos) return TMusicKind(kind);
  }
  return mkUnsupported;
}

TBaseSound* TSoundSystem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return FSounds[index].Sound.get();
}

std::vector<TSoundSystem::TEntry>::const_iterator TSoundSystem::KeyPosition(const std::string& key) const {
  return std::lower_bound(FSounds.begin(), FSounds.end(), key,
                          [](const TEntry& e, const std::string& k) { return e.Key < k; });
}

TBaseSound* TSoundSystem::Find(const std::string& fileName) const {
  const std::string key = AsciiLower(fileName);
  const auto it = KeyPosition(key);
  // The search stops at the first key not less than the one wanted, which may be another sound's:
  // "b.ogg" between "a.ogg" and "c.ogg" lands on "c.ogg". Hence the comparison.
  return it != FSounds.end() && it->Key == key ? it->Sound.get() : nullptr;
}

TBaseSound* TSoundSystem::Add(std::unique_ptr<TBaseSound> sound) {
  if (!sound) return nullptr;
  std::string key = AsciiLower(sound->FileName());
  const auto it = KeyPosition(key);
  // The sound is freed by the unique_ptr when it cannot be registered.
  if (it != FSounds.end() && it->Key == key) throw EListError("String list does not allow duplicates");
  // Taken before the move empties the pointer. It stays valid when the list grows, since only the
  // owning pointers move, not the sounds.
  TBaseSound* added = sound.get();
  FSounds.insert(it, TEntry{std::move(key), std::move(sound)});
  return added;
}

void TSoundSystem::ReportError(int level, const std::string& source, const std::string& message) {
  KitLog().Log(level == 1 ? llError : llWarning, source, message);
  // The log entry is written first, so a raised error is in the log as well.
  if (level == 1) throw Exception(source.empty() ? message : source + ": " + message);
}

void TSoundSystem::StopAll(TSoundGroup group) {
  for (const TEntry& entry : FSounds) {
    TBaseSound* sound = entry.Sound.get();
    const bool isSample = dynamic_cast<TSample*>(sound) != nullptr;
    // For sgMusic the left comparison is false, so it matches the sounds that are not samples; for
    // sgSamples it is true and matches the samples.
    if (group == sgAll || (group == sgSamples) == isSample) StopSound(sound);
  }
}

bool TSoundSystem::StopSound(TBaseSound* sound) {
  if (auto* sample = dynamic_cast<TSample*>(sound)) return StopSample(sample);
  if (auto* music = dynamic_cast<TMusic*>(sound)) return StopMusic(music);
  return false;
}

bool TSoundSystem::Play(TBaseSound* sound, bool loop) {
  if (!sound) return false;
  // Set before the start, because PlaySample and StartMusic receive only the sound and must find
  // the loop flag on it.
  sound->SetLoop(loop);
  if (auto* sample = dynamic_cast<TSample*>(sound)) return PlaySample(sample);
  if (auto* music = dynamic_cast<TMusic*>(sound)) return StartMusic(music);
  return false;
}

TMusic* TSoundSystem::LoadMusicFromFile(const std::string& fileName) {
  // The registry comes before the disk, so music already loaded is returned even if its file has
  // since gone.
  if (TBaseSound* known = Find(fileName)) {
    if (auto* music = dynamic_cast<TMusic*>(known)) return music;
    ReportError(0, LoadSource, Format("Music \"%s\" to be loaded is already loaded but as a sample", fileName));
    return nullptr;
  }
  if (!FileExists(fileName)) {
    ReportError(0, LoadSource, Format("Music file \"%s\" not found", fileName));
    // "tunes/a.mo3" leaves "tunes/a"; a name without an extension is kept whole.
    const std::string stem = fileName.substr(0, fileName.size() - ExtensionOf(fileName).size());
    for (const char* ext : SubstituteExtensions) {
      const std::string substitute = stem + ext;
      if (!FileExists(substitute)) continue;
      KitLog().Log(llInfo, LoadSource, Format("Music \"%s\" plays instead", substitute));
      // The substitute is registered under its own name, not the one asked for. Asking again for
      // the missing name logs the warning again, then finds the substitute already loaded. The
      // first existing file decides: if it fails to load, the later extensions are not tried.
      return LoadMusicFromFile(substitute);
    }
    return nullptr;
  }
  const TMusicKind kind = TMusic::KindOfFile(fileName);
  if (kind == mkUnsupported) {
    ReportError(0, LoadSource, Format("Music \"%s\" is not in supported format", fileName));
    return nullptr;
  }
  std::unique_ptr<TMusic> music = LoadMusic(kind, fileName);
  if (!music) {
    ReportError(0, LoadSource, Format("Music \"%s\" was not loaded successfuly", fileName));
    return nullptr;
  }
  // Find returned nothing for this name above, so Add meets no duplicate as long as the loaded
  // music carries the same file name.
  return static_cast<TMusic*>(Add(std::move(music)));
}

// Loading by name already answers both cases: a registered music is returned, a sample's name gives nil.
TMusic* TSoundSystem::GetMusic(const std::string& fileName) { return LoadMusicFromFile(fileName); }

bool TSoundSystem::PlayMusic(const std::string& fileName, bool loop) { return Play(GetMusic(fileName), loop); }

void TSoundSystem::FreeSounds() {
  StopAll(sgAll);
  // Freed one by one because clear() promises no order of destruction. Entries already passed hold
  // null until the list is cleared.
  for (TEntry& entry : FSounds) entry.Sound.reset();
  FSounds.clear();
}
