/*
 * Loads PNG through the inherited Qt path but splits saving by pixel format: Index8 goes to Qt's
 * writer, other formats to EncodePng with its default options.
 */
#include "PngFormat.h"

#include "PngEncoder.h"
#include "QtFileFormats.h"

namespace {

class TPngFileFormat : public TQtFileFormat {
public:
  TPngFileFormat(std::string name, std::vector<std::string> masks, bool canSave)
      : TQtFileFormat(std::move(name), std::move(masks), "png", canSave, false) {}

  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) override {
    const TImageData& image = images[first];
    if (image.Format() == ifIndex8) return TQtFileFormat::SaveData(stream, images, first, last);
    // EncodePng returns the finished file, so an encoding error is raised before any byte reaches
    // the stream.
    const std::vector<uint8_t> file = EncodePng(image);
    stream.Write(file.data(), file.size());
  }
};

}  // namespace

std::unique_ptr<TImageFileFormat> CreatePngFileFormat(std::string name, std::vector<std::string> masks,
                                                      bool canSave) {
  return std::make_unique<TPngFileFormat>(std::move(name), std::move(masks), canSave);
}

bool IsPngFileName(const std::string& fileName) {
  // dynamic_cast gives null for a null pointer as well as for another format's class.
  return dynamic_cast<TPngFileFormat*>(FindImageFileFormatByFileName(fileName, true)) != nullptr;
}
