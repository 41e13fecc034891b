/*
 * Supplies the numeric noise, colour arithmetic and image plumbing that the picture generators
 * build on. The noise has no state: the smooth variant blends hashed values at grid corners, so a
 * pixel depends on nothing but its arguments.
 */
#include "PixelArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

double Hash01(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // Keeping 24 bits and dividing by 2^24 makes 1.0 unreachable.
  return (h & 0xFFFFFF) / double(0x1000000);
}

double TiledNoise(int x, int y, int period, int cellSize, uint32_t seed) {
  // The period should be a multiple of cellSize to repeat exactly: with 32 and 8 there are 4
  // cells, so corner 4 wraps to corner 0.
  const int cells = std::max(1, period / cellSize);
  const double fx = double(x) / cellSize, fy = double(y) / cellSize;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const double tx = fx - x0, ty = fy - y0;
  // The second modulo brings negative coordinates into range: -1 becomes 3 with 4 cells.
  auto corner = [&](int cx, int cy) { return Hash01(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed); };
  auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * smooth(tx);
  const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * smooth(tx);
  return top + (bottom - top) * smooth(ty);
}

QImage NewPicture(int width, int height, QRgb fill) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(fill);
  return image;
}

void PreparePixelPainter(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Source mode replaces pixels, alpha included, instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
}

QColor Shade(const QColor& color, double factor) {
  auto channel = [factor](int value) {
    // A channel of 100 becomes 80 at factor 0.8 and 131 at factor 1.2, a fifth of the way to 255.
    const double result = factor < 1 ? value * factor : value + (255 - value) * (factor - 1);
    return std::clamp(static_cast<int>(std::lround(result)), 0, 255);
  };
  return QColor(channel(color.red()), channel(color.green()), channel(color.blue()), color.alpha());
}

void SavePicture(const QImage& image, const std::string& fileName, const char* format) {
  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  if (!image.save(QString::fromStdString(fileName), format))
    throw std::runtime_error("cannot write " + fileName);
}
