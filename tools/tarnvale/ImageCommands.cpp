// tarnvale image info|convert: what the image library makes of a picture file, and conversions.
#include <filesystem>
#include <iostream>

#include "ArchiveImagery.h"
#include "Commands.h"
#include "ImageFileFormat.h"

namespace {

// Reads every picture of a file; reports and returns nullptr when no format recognises it.
TImageFileFormat* LoadAll(const std::string& fileName, TImageDataList& images) {
  RegisterArchiveFormats();
  if (!std::filesystem::exists(fileName)) {
    std::cerr << "tarnvale: file not found: " << fileName << "\n";
    return nullptr;
  }
  TImageFileFormat* format = LoadImagesFromFile(fileName, images);
  if (!format) std::cerr << "tarnvale: no image format recognises " << fileName << "\n";
  return format;
}

int Info(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "Usage: tarnvale image info FILE\n";
    return 2;
  }
  TImageDataList images;
  TImageFileFormat* format = LoadAll(args[0], images);
  if (!format) return 1;
  std::cout << "Format: " << format->Name() << "\nImages: " << images.size() << "\n";
  for (size_t i = 0; i < images.size(); ++i) std::cout << "  " << i + 1 << ": " << images[i].Description() << "\n";
  return 0;
}

int Convert(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "Usage: tarnvale image convert IN OUT\n";
    return 2;
  }
  RegisterArchiveFormats();
  const std::string& out = args[1];
  TImageFileFormat* target = FindImageFileFormatByFileName(out, true);
  if (!target) {
    std::cerr << "tarnvale: no image format can save " << out << "\n";
    return 1;
  }
  TImageDataList images;
  if (!LoadAll(args[0], images)) return 1;
  if (images.empty()) {
    std::cerr << "tarnvale: " << args[0] << " holds no pictures\n";
    return 1;
  }
  // A multi-image format keeps the pictures together; otherwise each goes to OUT_1, OUT_2, ...
  if (images.size() == 1 || target->IsMultiImageFormat()) {
    SaveImagesToFile(out, images);
    std::cout << "Wrote " << out << " (" << images.size() << (images.size() == 1 ? " image)\n" : " images)\n");
    return 0;
  }
  const std::filesystem::path path(out);
  for (size_t i = 0; i < images.size(); ++i) {
    std::filesystem::path name = path;
    name.replace_filename(path.stem().string() + "_" + std::to_string(i + 1) + path.extension().string());
    SaveImagesToFile(name.string(), {images[i]});
    std::cout << "Wrote " << name.string() << "\n";
  }
  return 0;
}

const TCommandRegistration InfoCommand({"image info", "FILE",
                                        "The picture format that reads FILE, its number of images and each "
                                        "image's size and pixel format.",
                                        Info});
const TCommandRegistration ConvertCommand({"image convert", "IN OUT",
                                           "Saves every image of IN as OUT in the format of OUT's extension "
                                           "(several images become OUT_1, OUT_2, ...).",
                                           Convert});

}  // namespace
