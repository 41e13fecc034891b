/*
 * Makes test pictures and catalog pieces in memory, so tests need no image files. QuadrantStrip
 * paints with the colours StripQuadrantColor returns, so a test can ask that function what a pixel
 * should be. AddPiece puts a piece into the host's shared project, and SetPicture then gives it
 * pixels.
 */
#include "PiecesTestSupport.h"

#include "GameGraphics.h"
#include "GameHost.h"
#include "GameProjects.h"

uint32_t StripQuadrantColor(int AZoom, int AQuadrant) {
  static const uint32_t colors[3][4] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00},
                                        {0xFFFF00FF, 0xFF00FFFF, 0xFF800000, 0xFF008000},
                                        {0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080}};
  // No bounds check: AZoom must be 0 to 2 and AQuadrant 0 to 3.
  return colors[AZoom][AQuadrant];
}

TImageData QuadrantStrip(int AWidth, int AHeight) {
  TImageData image(AWidth, AHeight, ifA8R8G8B8);
  image.Fill(0xFF404040);  // below the cut-outs
  // The cut-outs are 1, 2 and 4 units wide, hence sevenths. 448 x 256 gives u = v = 64: squares of
  // 64, 128 and 256 at x = 0, 64 and 192.
  const int u = AWidth / 7, v = AHeight / 4;
  const int left[3] = {0, u, 3 * u}, scale[3] = {1, 2, 4};
  for (int zoom = 0; zoom < 3; ++zoom) {
    const int w = u * scale[zoom], h = v * scale[zoom];
    for (int q = 0; q < 4; ++q)
      image.FillRect(left[zoom] + (q % 2) * w / 2, (q / 2) * h / 2, w / 2, h / 2, StripQuadrantColor(zoom, q));
  }
  return image;
}

TImageData PlainPicture(int AWidth, int AHeight, uint32_t AColor) {
  TImageData image(AWidth, AHeight, ifA8R8G8B8);
  image.Fill(AColor);
  return image;
}

TMapPiece* AddPiece(TMapPieceClass AClass, const std::string& AName, const std::string& ACategory,
                    const std::string& AAncestor) {
  std::unique_ptr<TMapPiece> piece = AClass->Create(AName);
  piece->SetCategory(ACategory);
  piece->SetAncestor(AAncestor);
  // Taken before release() empties the unique_ptr; the caller must not delete it.
  TMapPiece* result = piece.get();
  GameHost().Project->GetPieceList(AClass)->AddObject(piece.release());
  return result;
}

void SetPicture(TMapPiece& APiece, const std::string& AName, const TImageData& APixels) {
  APiece.Image()->SetName(AName);
  APiece.Image()->AssignImage(APixels);
}
