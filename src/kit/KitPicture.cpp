#include "KitPicture.h"

// Interim: Qt's readers until the image library's loader is wired in.
QImage DecodeKitPicture(std::span<const uint8_t> bytes) {
  QImage image;
  image.loadFromData(bytes.data(), int(std::min<std::size_t>(bytes.size(), INT32_MAX)));
  return image;
}

QImage ReadKitPicture(const std::string& fileName) { return QImage(QString::fromStdString(fileName)); }
