#pragma once
// Small deterministic drawing helpers for the generated pictures: no random source, no antialiasing
// in the pixel art, so every build writes the same bytes.
#include <cstdint>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>

// Background of magnified sources: the top-left pixel keys transparency when a strip is composed.
constexpr QRgb KeyColor = 0xFFFF00FF;

// A value in 0..1 from a cell position and a seed; the same inputs always give the same value.
double Hash01(int x, int y, uint32_t seed);
// Smooth value noise that repeats every `period` pixels, so tiles join without seams.
double TiledNoise(int x, int y, int period, int cellSize, uint32_t seed);

QImage NewPicture(int width, int height, QRgb fill = 0x00000000);
// A painter set up for hard-edged pixel art.
void PreparePixelPainter(QPainter& painter);
// A new transparent picture that Draw paints with a pixel-art painter.
template <class F>
QImage PaintPicture(int width, int height, F draw) {
  QImage image = NewPicture(width, height);
  QPainter painter(&image);
  PreparePixelPainter(painter);
  draw(painter);
  painter.end();
  return image;
}
QColor Shade(const QColor& color, double factor);  // factor < 1 darkens, > 1 lightens
// Writes the picture; raises std::runtime_error when it cannot.
void SavePicture(const QImage& image, const std::string& fileName, const char* format = "PNG");
