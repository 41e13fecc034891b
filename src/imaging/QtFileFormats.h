#pragma once
// The common picture formats that Qt's image readers and writers handle well: PNG, BMP, JPEG, GIF, MNG,
// icons and X pixmaps.
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ImageFileFormat.h"

// A format read and written by one of Qt's image plug-ins.
class TQtFileFormat : public TImageFileFormat {
public:
  TQtFileFormat(std::string name, std::vector<std::string> masks, const char* qtFormat, bool canSave,
                bool isMultiImage);

  bool TestFormat(TImageStream& stream) const override;
  bool LoadData(TImageStream& stream, TImageDataList& images, bool onlyFirst) override;
  void SaveData(TImageStream& stream, const TImageDataList& images, int first, int last) override;
  bool IsSupported(const TImageData& image) const override { return !image.Empty(); }
  void ConvertToSupported(TImageData& image) const override { image.ConvertTo(ifA8R8G8B8); }

protected:
  // What the plug-in decoded, before it becomes a picture of ours (BMP mends channel scaling here).
  virtual QImage Decoded(const QImage& image, std::span<const uint8_t> /*file*/) const { return image; }
  // The unread bytes as a view, not a copy: the buffers over it are only read.
  static QByteArray Remainder(const TImageStream& stream);

  QByteArray FQtFormat;
};

// Every common format whose Qt plug-in is present, in the order they are offered.
std::vector<std::unique_ptr<TImageFileFormat>> CreateQtFileFormats();
