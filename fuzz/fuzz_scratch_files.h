#pragma once
// A private scratch folder for fuzz targets that read files by path, and the input split into files:
// the parts are separated by the line "--" (so a seed is a readable list of small files).
#include <stdlib.h>

#include <cstdlib>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

inline const std::string& ScratchFolder() {
  // Never destroyed, so the clean-up at exit still knows the name.
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-fuzz-XXXXXX").string();
    auto* made = new std::string(mkdtemp(pattern.data()));
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

// At most MaxParts parts; the last takes the rest.
inline std::vector<std::string> SplitInput(const uint8_t* Data, size_t Size, size_t MaxParts) {
  std::vector<std::string> parts;
  std::string_view rest(reinterpret_cast<const char*>(Data), Size);
  while (parts.size() + 1 < MaxParts) {
    const size_t cut = rest.find("\n--\n");
    if (cut == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut + 4);
  }
  parts.emplace_back(rest);
  return parts;
}

// Writes Text to Folder/RelName (creating folders), replacing what an earlier run left there.
inline std::string PutScratchFile(const std::string& RelName, std::string_view Text) {
  const std::filesystem::path path = std::filesystem::path(ScratchFolder()) / RelName;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(Text.data(), static_cast<std::streamsize>(Text.size()));
  return path.string();
}
