// tarnvale sound info|render: how the game's sound system reads a sound file, and what it plays.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "BassHybridSystem.h"
#include "Commands.h"
#include "KitLog.h"
#include "SoundRender.h"
#include "WavFile.h"

namespace {

// Both commands parse their arguments with the same function and stop at once if it returns an
// exit code. The info command then opens the sound system on a dummy audio driver, loads the file
// and prints what the loaded object and the mixer report about it. The render command leaves the
// playing to RenderSound, stores the samples it returns as a 16-bit WAV and prints their loudness.
// In both, log echo is switched on before any sound work, and a file that cannot be loaded or
// rendered ends the command with 1.
const char SInfoUsage[] = "FILE [--sample]";
const char SRenderUsage[] = "FILE OUT.wav [--seconds N] [--volume V] [--sample]";

const char* KindName(TMusicKind kind) {
  switch (kind) {
    case mkStream: return "stream";
    case mkModule: return "module";
    case mkMIDI: return "MIDI";
    default: return "not supported";
  }
}

// Files holds one entry for info and two for render, so Files[1] may be read only after parsing
// with render set.
struct TSoundOptions {
  std::vector<std::string> Files;
  TRenderOptions Render;
};

// The files, --sample, and (for render) --seconds and --volume; nothing when the command should go on,
// else the exit code.
std::optional<int> ParseSoundOptions(const std::vector<std::string>& args, bool render, TSoundOptions& options) {
  CLI::App app(render ? "Play a sound file into a WAV file" : "What a sound file is");
  // Sized before the options are added, because CLI11 keeps references to these strings until it
  // parses; a later resize could move them and leave the references dangling.
  options.Files.resize(render ? 2 : 1);
  app.add_option("FILE", options.Files[0], "the sound file")->required();
  app.add_flag("--sample", options.Render.AsSample, "load it as a sample rather than as music");
  if (render) {
    app.add_option("OUT", options.Files[1], "the WAV file to write")->required();
    // Zero seconds passes this check, and both ends of the volume range below are accepted. An
    // option left out keeps the default from TRenderOptions.
    app.add_option("--seconds", options.Render.Seconds, "how long to play")->check(CLI::NonNegativeNumber);
    app.add_option("--volume", options.Render.Volume, "0 to 100")->check(CLI::Range(0, 100));
  }
  return ParseCommandLine(app, args, render ? "sound render" : "sound info", render ? SRenderUsage : SInfoUsage);
}

// The length of a sample or music as the sound system reports it.
void PrintValues(TSoundSystem& system, TBaseSound* sound, bool isSample) {
  const int length = system.GetSoundValue(sound, svLength);
  if (isSample) {
    // A sample's length is in bytes, at 2 bytes for each 16-bit value of each channel. At 44100 Hz
    // with 2 channels, 88200 bytes would be 88200 / 176400 = 0.5 s, printed as 500 ms.
    const double seconds = double(length) / (MixerRate * MixerChannels * 2);
    std::cout << "Length: " << length << " bytes (" << std::lround(seconds * 1000) << " ms)\n";
  } else if (length > 0) {
    // Music is already measured in milliseconds, so it needs no conversion; zero or a negative
    // length is reported as unknown.
    std::cout << "Length: " << length << " ms\n";
  } else {
    std::cout << "Length: unknown\n";
  }
}

int Info(const std::vector<std::string>& args) {
  TSoundOptions options;
  if (const auto end = ParseSoundOptions(args, false, options)) return *end;
  const std::string& file = options.Files[0];
  KitLog().SetEcho(true);
  // Reading a file needs an open device, never a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TBassSoundSystem system;
  // SDL chooses its driver when audio is opened, so the variable must be set before this call. The
  // 1 passed to setenv replaces any driver the user's environment names.
  system.Initialize();
  if (options.Render.AsSample) {
    TBaseSound* sample = system.Add(system.LoadSample(file));
    if (!sample) return 1;  // the sound system's warning is on standard error
    std::cout << "Kind: sample\n";
    PrintValues(system, sample, true);
    return 0;
  }
  TMusic* music = system.GetMusic(file);
  if (!music) return 1;  // the sound system's warning is on standard error
  // The kind is judged from the name as typed, while the music object can hold a different file
  // name, which the next line then shows.
  std::cout << "Kind: " << KindName(TMusic::KindOfFile(file)) << "\n";
  if (music->FileName() != file) std::cout << "Plays: " << music->FileName() << "\n";
  // For MIDI the handle comes from the segment rather than from the music object, so the mixer is
  // asked about the right one.
  const TAudioHandle handle = music->Kind() == mkMIDI ? music->Segment()->Handle() : music->Handle();
  std::cout << "Decoder: " << system.Mixer().MusicDecoder(handle) << "\n";
  PrintValues(system, music, false);
  if (music->Kind() == mkMIDI) std::cout << "Sound font: " << system.MIDIPlayer()->DefaultCollection() << "\n";
  return 0;
}

// The bytes go to a neighbour of the target first, "a.wav.tmp" for "a.wav", so an existing target
// stays whole while writing is under way. Being in the same directory also lets the rename replace
// it in one step.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open or write stays failed, so this one test covers both; flushing
    // first brings out errors still hidden by buffering, such as a full disk.
    if (!out.flush()) {
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code error;
  // The block above has closed the stream by now, so the file is complete before it takes the
  // target's name.
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

int Render(const std::vector<std::string>& args) {
  TSoundOptions options;
  if (const auto end = ParseSoundOptions(args, true, options)) return *end;
  const std::string& file = options.Files[0];
  const std::string& out = options.Files[1];
  KitLog().SetEcho(true);
  const TRenderResult result = RenderSound(file, options.Render);
  if (!result.Ok) {
    std::cerr << "tarnvale: " << result.Error << "\n";
    return 1;
  }
  if (!WriteFileAtomically(out, MakeWav16(result.Samples, MixerChannels, MixerRate))) {
    std::cerr << "tarnvale: cannot write " << out << "\n";
    return 1;
  }
  const double rms = SoundRms(result.Samples);
  std::cout << "Wrote " << out << " (" << options.Render.Seconds << " s, RMS " << rms << " of full scale";
  // Silence has no finite decibel value, so it prints the RMS alone. An RMS of 0.1 gives 20 * -1 =
  // -20 dBFS.
  if (rms > 0) std::cout << ", " << std::lround(20 * std::log10(rms)) << " dBFS";
  std::cout << ")\n";
  return 0;
}

const TCommandRegistration InfoCommand({"sound info", SInfoUsage,
                                        "The kind the game gives FILE by its extension, the decoder that plays it "
                                        "and its length when known (--sample: read it as a sample).",
                                        Info});
const TCommandRegistration RenderCommand({"sound render", SRenderUsage,
                                          "Plays FILE through the game's sound system (looping, as the game plays "
                                          "music) and writes N seconds (default 10) of what was played to OUT.wav; "
                                          "V is the music (or sample) volume 0..100.",
                                          Render});

}  // namespace
