#include "EdgeScaler.h"

#include <array>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// Perceptual distance: differences in luma count most, chroma less (the usual YUV weighting).
float Distance(uint32_t a, uint32_t b) {
  const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
  const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
  const int db = int(a & 0xFF) - int(b & 0xFF);
  const float y = 0.299f * dr + 0.587f * dg + 0.114f * db;
  const float u = -0.169f * dr - 0.331f * dg + 0.500f * db;
  const float v = 0.500f * dr - 0.419f * dg - 0.081f * db;
  return 48.0f * std::fabs(y) + 7.0f * std::fabs(u) + 6.0f * std::fabs(v);
}

uint32_t Blend(uint32_t a, uint32_t b, float f) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = float(a >> shift & 0xFF), cb = float(b >> shift & 0xFF);
    result |= uint32_t(std::lround(ca + (cb - ca) * f)) << shift;
  }
  return result;
}

enum TCut { ctNone, ctDiagonal, ctShallow, ctSteep, ctBoth };

// The four corners as rotations of the bottom-right one: frame offset (dx, dy) -> image offset.
void Rotate(int corner, int dx, int dy, int& ix, int& iy) {
  switch (corner) {
    case 0: ix = dx, iy = dy; break;    // bottom-right
    case 1: ix = -dy, iy = dx; break;   // bottom-left
    case 2: ix = -dx, iy = -dy; break;  // top-left
    default: ix = dy, iy = -dx; break;  // top-right
  }
}

// Whether a point of the pixel (frame coordinates, -0.5..0.5, bottom-right corner at (0.5, 0.5))
// lies beyond the cut.
bool Beyond(TCut cut, float s, float t) {
  switch (cut) {
    case ctNone: return false;
    case ctDiagonal: return s + t > 0.5f;
    case ctShallow: return s + 2 * t > 0.5f;
    case ctSteep: return 2 * s + t > 0.5f;
    case ctBoth: return s + 2 * t > 0.5f || 2 * s + t > 0.5f;
  }
  return false;
}

// Covered fraction of every output pixel of a source pixel, per corner and cut, by supersampling.
class TCoverage {
public:
  explicit TCoverage(int scale) : FScale(scale) {
    constexpr int K = 16;
    for (int corner = 0; corner < 4; ++corner)
      for (int cut = ctDiagonal; cut <= ctBoth; ++cut) {
        auto& table = FTable[corner][cut];
        table.assign(std::size_t(scale * scale), 0.0f);
        for (int j = 0; j < scale; ++j)
          for (int i = 0; i < scale; ++i) {
            int hits = 0;
            for (int b = 0; b < K; ++b)
              for (int a = 0; a < K; ++a) {
                // Image-space position in the pixel, then back into the corner's frame.
                const float x = (i + (a + 0.5f) / K) / scale - 0.5f;
                const float y = (j + (b + 0.5f) / K) / scale - 0.5f;
                float s, t;
                switch (corner) {
                  case 0: s = x, t = y; break;
                  case 1: s = y, t = -x; break;
                  case 2: s = -x, t = -y; break;
                  default: s = -y, t = x; break;
                }
                hits += Beyond(TCut(cut), s, t);
              }
            table[std::size_t(j * scale + i)] = float(hits) / (K * K);
          }
      }
  }
  float At(int corner, TCut cut, int i, int j) const { return FTable[corner][cut][std::size_t(j * FScale + i)]; }

private:
  int FScale;
  std::array<std::array<std::vector<float>, ctBoth + 1>, 4> FTable;
};

struct TCornerEdge {
  TCut Cut = ctNone;
  uint32_t Color = 0;
};

// Decides the cut of one corner of the pixel at (x, y).
TCornerEdge FindEdge(const TRgbPicture& p, int x, int y, int corner) {
  auto at = [&](int dx, int dy) {
    int ix, iy;
    Rotate(corner, dx, dy, ix, iy);
    return p.At(std::clamp(x + ix, 0, p.Width - 1), std::clamp(y + iy, 0, p.Height - 1));
  };
  //     .  B  C  .
  //  D  E  F F4
  //  G  H  I I4
  //    H5 I5
  const uint32_t E = at(0, 0), F = at(1, 0), H = at(0, 1), I = at(1, 1);
  const uint32_t B = at(0, -1), C = at(1, -1), D = at(-1, 0), G = at(-1, 1);
  const uint32_t F4 = at(2, 0), I4 = at(2, 1), H5 = at(0, 2), I5 = at(1, 2);
  if (E == F || E == H) return {};
  // Keep the corners of solid shapes square unless the neighbourhood says the edge runs on.
  const bool open = (F != B && F != C) || (H != D && H != G) ||
                    (E == I && ((F != F4 && F != I4) || (H != H5 && H != I5))) || E == G || E == C;
  if (!open) return {};
  const float across = Distance(E, C) + Distance(E, G) + Distance(I, F4) + Distance(I, H5) + 4 * Distance(H, F);
  const float along = Distance(H, D) + Distance(H, I5) + Distance(F, I4) + Distance(F, B) + 4 * Distance(E, I);
  if (!(across < along)) return {};
  TCornerEdge edge;
  edge.Color = Distance(E, F) <= Distance(E, H) ? F : H;
  const float fg = Distance(F, G), hc = Distance(H, C);
  const bool shallow = 2 * fg <= hc && E != G && D != G;
  const bool steep = fg >= 2 * hc && E != C && B != C;
  edge.Cut = shallow && steep ? ctBoth : shallow ? ctShallow : steep ? ctSteep : ctDiagonal;
  return edge;
}
}  // namespace

TRgbPicture MagnifyPicture(const TRgbPicture& source, int scale) {
  const TCoverage coverage(scale);
  TRgbPicture out;
  out.Width = source.Width * scale;
  out.Height = source.Height * scale;
  out.Pixels.assign(std::size_t(out.Width) * std::size_t(out.Height), 0);
  for (int y = 0; y < source.Height; ++y)
    for (int x = 0; x < source.Width; ++x) {
      std::array<TCornerEdge, 4> edges;
      for (int corner = 0; corner < 4; ++corner) edges[corner] = FindEdge(source, x, y, corner);
      const uint32_t base = source.At(x, y);
      for (int j = 0; j < scale; ++j)
        for (int i = 0; i < scale; ++i) {
          uint32_t color = base;
          for (int corner = 0; corner < 4; ++corner) {
            if (edges[corner].Cut == ctNone) continue;
            const float f = coverage.At(corner, edges[corner].Cut, i, j);
            if (f > 0) color = Blend(color, edges[corner].Color, f);
          }
          out.Pixels[std::size_t(y * scale + j) * std::size_t(out.Width) + std::size_t(x * scale + i)] = color;
        }
    }
  return out;
}
