// The project loader on arbitrary bytes: the input is the hero catalog of a project whose other
// files are sound. Any error must be a clean exception; crashes, hangs and leaks are findings.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineStartup.h"
#include "Errors.h"
#include "GameProjects.h"

namespace {

std::string MakeDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarn-fuzz-project-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  std::filesystem::create_directories(dir + "/P/Heroes");
  std::ofstream(dir + "/P.gameproj") << "<Config><name>P</name><directory>P</directory></Config>";
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string dataDir = [] {
    StartEngine();
    return MakeDataDir();
  }();
  GameProject->SetDataDir(dataDir);
  std::ofstream(dataDir + "/P/Heroes/Heroes.xml", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  try {
    GameProject->LoadFromFile("P");
  } catch (const Exception&) {
  }
  GameProject->Clear();
  return 0;
}
