#pragma once
// Writes a picture as a JNG file: the JPEG-compressed member of the PNG family (signature, JHDR,
// JDAT chunks holding a baseline JPEG stream, IEND). Opaque colour only.
#include <string>

#include <QImage>

// Raises std::runtime_error when the picture cannot be encoded or written.
void SaveJng(const QImage& image, const std::string& fileName, int quality = 90);
