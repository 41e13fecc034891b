// tarnvale image info|convert|formats: what the image library makes of a picture file, conversions, and
// the formats it knows.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "ArchiveImagery.h"
#include "Commands.h"
#include "Errors.h"
#include "ImageFileFormat.h"
#include "KitFont.h"
#include "KitImage.h"

namespace {

// Reads every picture of a file; reports and returns nullptr when no format recognises it. Warnings of
// the load (a file cut short by a limit) go to stderr.
TImageFileFormat* LoadAll(const std::string& fileName, TImageDataList& images) {
  // Must come before the format look-up. Convert reaches this call twice in one run, once directly
  // and once through here, so registering has to stand repetition.
  RegisterArchiveFormats();
  if (!std::filesystem::exists(fileName)) {
    std::cerr << "tarnvale: file not found: " << fileName << "\n";
    return nullptr;
  }
  std::vector<std::string> warnings;
  // Warnings are collected and printed whether or not a format was found. A format that is found
  // may still deliver no images, which Convert checks for itself.
  TImageFileFormat* format = LoadImagesFromFile(fileName, images, false, &warnings);
  for (const auto& warning : warnings) std::cerr << "Warning: " << warning << "\n";
  if (!format) std::cerr << "tarnvale: no image format recognises " << fileName << "\n";
  return format;
}

// The kit's own files start with a six-byte signature.
std::string KitSignature(const std::string& fileName) {
  // Zero-filled, so a file that is too short or cannot be opened leaves zero bytes and matches
  // neither signature. The string is built with an explicit length, which keeps those zeros.
  char signature[6] = {};
  std::ifstream(fileName, std::ios::binary).read(signature, sizeof signature);
  return std::string(signature, sizeof signature);
}

void PrintTexture(const TKitTexture* texture) {
  if (texture) std::cout << "Texture: " << texture->Width() << " x " << texture->Height() << "\n";
  else std::cout << "Texture: none\n";
}

int KitImageInfo(const std::string& fileName) {
  TKitImage image;
  image.LoadFromFile(fileName);
  // A missing texture is taken as the sign that loading failed, and nothing goes to standard
  // output in that case.
  if (!image.Texture()) {
    std::cerr << "tarnvale: cannot read the kit image " << fileName << " (see the messages above)\n";
    return 1;
  }
  std::cout << "Format: Kit image (phximg)\nName: " << image.Name() << "\n";
  PrintTexture(image.Texture());
  std::cout << "Patterns: " << image.PatternCount() << "\n";
  for (int i = 0; i < image.PatternCount(); ++i) {
    const TKitPattern& p = image.Patterns(i);
    // Patterns are numbered from 1 for the reader, while Patterns(i) counts from 0.
    std::cout << "  " << i + 1 << ": \"" << p.Name << "\" at " << p.X << ";" << p.Y << ", " << p.Width << " x "
              << p.Height << "\n";
  }
  return 0;
}

int KitFontInfo(const std::string& fileName) {
  TKitFont font;
  font.LoadFont(fileName);
  int glyphs = 0;
  // Adds 1 for each code whose width is above 0; the other codes in the table count as having no
  // glyph.
  for (int code = 0; code < TKitFont::CharacterTableSize; ++code) glyphs += font.Characters(code).Width > 0;
  std::cout << "Format: Kit font (phfnt)\nName: " << font.Name() << "\nLine height: " << font.LineHeight()
            << "\nText height: " << font.TextHeight() << "\nCharacters with a glyph: " << glyphs << "\n";
  PrintTexture(font.Texture());
  // Unlike KitImageInfo, this prints the metrics even without a texture and reports the lack
  // through "Texture: none" and exit code 1.
  return font.Texture() ? 0 : 1;
}

int Info(const std::vector<std::string>& args) {
  CLI::App app("What a picture file holds");
  std::string file;
  app.add_option("FILE", file, "a picture, kit image or kit font")->required();
  if (const auto end = ParseCommandLine(app, args, "image info", "FILE")) return *end;
  // The content decides, not the extension. Only a regular file is probed, since reading the
  // signature from a pipe would use up bytes that the loader needs. A missing file falls through
  // to LoadAll, which reports it.
  if (std::filesystem::is_regular_file(file)) {
    const std::string signature = KitSignature(file);
    if (signature == "PHXIMG") return KitImageInfo(file);
    if (signature == "PHXFNT") return KitFontInfo(file);
  }
  TImageDataList images;
  TImageFileFormat* format = LoadAll(file, images);
  if (!format) return 1;
  std::cout << "Format: " << format->Name() << "\nImages: " << images.size() << "\n";
  for (size_t i = 0; i < images.size(); ++i) std::cout << "  " << i + 1 << ": " << images[i].Description() << "\n";
  return 0;
}

// The files a conversion writes: one, or OUT_1, OUT_2, ... when a single-image format gets several.
std::vector<std::filesystem::path> OutputNames(const std::string& out, size_t images, bool together) {
  // The name is kept exactly as given when everything goes into one file. Zero images with a
  // single-image format would give an empty list; Convert turns that case away before it calls
  // this.
  if (images == 1 || together) return {out};
  const std::filesystem::path path(out);
  std::vector<std::filesystem::path> names;
  for (size_t i = 0; i < images; ++i) {
    names.push_back(path);
    // Only the last path component changes: "a/pic.png" with two images gives "a/pic_1.png" and
    // "a/pic_2.png".
    names.back().replace_filename(path.stem().string() + "_" + std::to_string(i + 1) + path.extension().string());
  }
  return names;
}

int Convert(const std::vector<std::string>& args) {
  CLI::App app("Convert pictures");
  std::string in, out;
  app.add_option("IN", in, "any readable picture")->required();
  app.add_option("OUT", out, "the picture to write, in the format of its extension")->required();
  if (const auto end = ParseCommandLine(app, args, "image convert", "IN OUT")) return *end;
  // LoadAll registers the formats too, but the target is looked up before LoadAll runs.
  RegisterArchiveFormats();
  // Settled before the input is read, so an output name that no format can save fails without
  // loading anything.
  TImageFileFormat* target = FindImageFileFormatByFileName(out, true);
  if (!target) {
    std::cerr << "tarnvale: no image format can save " << out << "\n";
    return 1;
  }
  TImageDataList images;
  if (!LoadAll(in, images)) return 1;
  if (images.empty()) {
    std::cerr << "tarnvale: " << in << " holds no pictures\n";
    return 1;
  }
  const auto names = OutputNames(out, images.size(), target->IsMultiImageFormat());
  // A conversion that fails on one picture writes none: what it wrote before is removed.
  size_t written = 0;
  try {
    // written goes up only after a save has returned. If the third of five saves throws, it is 2
    // and the handler removes the first two names.
    for (; written < names.size(); ++written) {
      // One name means either a single picture or a format that holds several, so the whole list
      // is saved at once. Otherwise each file gets a list of just its own picture.
      if (names.size() == 1) SaveImagesToFile(names[0].string(), images);
      else SaveImagesToFile(names[written].string(), {images[written]});
    }
  } catch (...) {
    for (size_t i = 0; i < written; ++i) std::filesystem::remove(names[i]);
    // Rethrown after the removal, so the caller still learns the reason and the lines that list
    // the written files are skipped.
    throw;
  }
  if (names.size() == 1) {
    std::cout << "Wrote " << out << " (" << images.size() << (images.size() == 1 ? " image)\n" : " images)\n");
  } else {
    for (const auto& name : names) std::cout << "Wrote " << name.string() << "\n";
  }
  return 0;
}

int Formats(const std::vector<std::string>& args) {
  CLI::App app("The picture formats");
  // No options or positionals are declared, so CLI11 treats any argument other than a help request
  // as a usage error.
  if (const auto end = ParseCommandLine(app, args, "image formats", "")) return *end;
  RegisterArchiveFormats();
  for (const TImageFileFormat* format : ImageFileFormats()) {
    std::string masks;
    for (const auto& mask : format->Masks()) masks += (masks.empty() ? "" : " ") + mask;
    // Three fixed columns, with a dash for what is lacking: "r-m" is a format that reads and holds
    // several pictures but cannot write. The closing line explains the letters.
    std::cout << (format->CanLoad() ? "r" : "-") << (format->CanSave() ? "w" : "-")
              << (format->IsMultiImageFormat() ? "m" : "-") << "  " << format->Name() << "  (" << masks << ")\n";
  }
  std::cout << "r: reads, w: writes, m: holds several pictures\n";
  return 0;
}

// HandlesHelp is left at false in these three registrations, so the tool answers --help from the
// usage and summary given here.
const TCommandRegistration InfoCommand({"image info", "FILE",
                                        "The picture format that reads FILE, its number of images and each "
                                        "image's size and pixel format; kit images and fonts with their "
                                        "patterns and metrics.",
                                        Info});
const TCommandRegistration ConvertCommand({"image convert", "IN OUT",
                                           "Saves every image of IN as OUT in the format of OUT's extension "
                                           "(several images become OUT_1, OUT_2, ...; a failure writes none).",
                                           Convert});
const TCommandRegistration FormatsCommand({"image formats", "",
                                           "Every picture format the image library reads or writes, with "
                                           "its file names.",
                                           Formats});

}  // namespace
