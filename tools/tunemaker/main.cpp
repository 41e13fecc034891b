// tunemaker: writes the shipped menu tune (and test sounds). tunemaker mid|mod|wav OUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "Tunes.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: tunemaker mid|mod|wav OUT\n";
    return 2;
  }
  const std::string kind = argv[1];
  const TBytes data = kind == "mid" ? MakeMidiTune() : kind == "mod" ? MakeModuleTune()
                      : kind == "wav" ? MakeWavTone(1.0, 440.0) : TBytes{};
  if (data.empty()) {
    std::cerr << "tunemaker: unknown kind " << kind << "\n";
    return 2;
  }
  // Written beside the target and renamed over it, so a failed run leaves no half file.
  const std::string out = argv[2];
  const std::string temporary = out + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!file.flush()) {
      std::remove(temporary.c_str());
      std::cerr << "tunemaker: cannot write " << out << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), out.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::cerr << "tunemaker: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
