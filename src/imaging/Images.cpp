/*
 * Holds pictures as values and passes file work to the format registry's load and save functions.
 * Each load fills a local list first, so an exception leaves the object's old pictures in place,
 * while an unrecognised file empties it.
 */
#include "Images.h"

#include "Format.h"

bool TSingleImage::LoadFromFile(const std::string& fileName) {
  TImageDataList images;
  const bool loaded = LoadImagesFromFile(fileName, images, true) != nullptr && !images.empty();
  static_cast<TImageData&>(*this) = loaded ? images.front() : TImageData();
  return loaded;
}

void TSingleImage::SaveToFile(const std::string& fileName) const { SaveImagesToFile(fileName, {*this}); }

TImageData& TMultiImage::Images(int index) {
  if (index < 0 || index >= ImageCount()) throw EImagingError(Format("Image index out of bounds (%d).", index));
  return FImages[index];
}

// Shares the bounds check of the non-const overload, which itself changes nothing.
const TImageData& TMultiImage::Images(int index) const { return const_cast<TMultiImage*>(this)->Images(index); }

void TMultiImage::ConvertImages(TImageFormat format) {
  for (auto& image : FImages) image.ConvertTo(format);
}

bool TMultiImage::LoadFromFile(const std::string& fileName) {
  TImageDataList images;
  const bool loaded = LoadImagesFromFile(fileName, images) != nullptr;
  FImages = loaded ? std::move(images) : TImageDataList();
  return loaded;
}

void TMultiImage::SaveToFile(const std::string& fileName) const { SaveImagesToFile(fileName, FImages); }
