#pragma once
// Picture objects the program's pages and caches hold: a single image and a multi-image.
#include <string>

#include "ImageFileFormat.h"

// One picture; loading a file keeps its first picture.
class TSingleImage : public TImageData {
public:
  using TImageData::TImageData;
  TSingleImage() = default;
  TSingleImage(const TImageData& image) : TImageData(image) {}
  // False (and empty) when the file does not exist or no format recognises it; raises EImagingError
  // when a format recognises it but cannot decode it.
  bool LoadFromFile(const std::string& fileName);
  // The format follows the file name's extension.
  void SaveToFile(const std::string& fileName) const;
};

// A sequence of pictures, as multi-image files hold them.
class TMultiImage {
public:
  TMultiImage() = default;
  explicit TMultiImage(TImageDataList images) : FImages(std::move(images)) {}

  int ImageCount() const { return static_cast<int>(FImages.size()); }
  bool Empty() const { return FImages.empty(); }
  TImageData& Images(int index);
  const TImageData& Images(int index) const;
  TImageData& operator[](int index) { return Images(index); }
  const TImageData& operator[](int index) const { return Images(index); }
  const TImageDataList& ImageList() const { return FImages; }
  void AddImage(const TImageData& image) { FImages.push_back(image); }
  void Clear() { FImages.clear(); }
  // Every picture converted to Format (see TImageData::ConvertTo).
  void ConvertImages(TImageFormat format);

  // Replaces the pictures with the file's; same outcomes as TSingleImage::LoadFromFile.
  bool LoadFromFile(const std::string& fileName);
  // All pictures in a multi-image format, the first one in a single-image format.
  void SaveToFile(const std::string& fileName) const;

private:
  TImageDataList FImages;
};
