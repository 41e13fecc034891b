#pragma once
// Picture files for tests that load pieces and map pictures from a throw-away data folder.
#include <filesystem>
#include <string>

#include <QImage>

#include "GameBaseTestSupport.h"

// A picture of one colour as a PNG file in the data folder.
inline void WritePng(const TTempDataDir& AData, const std::string& ARelative, int AWidth, int AHeight,
                     QRgb AColor = qRgb(0, 0, 0)) {
  const std::filesystem::path file = AData.Path() / ARelative;
  std::filesystem::create_directories(file.parent_path());
  QImage image(AWidth, AHeight, QImage::Format_ARGB32);
  image.fill(AColor);
  image.save(QString::fromStdString(file.string()), "PNG");
}
