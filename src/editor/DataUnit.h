#pragma once
// The data module: the twelve thumbnail lists both piece browsers share (three sizes for each of the
// four piece classes) and which thumbnail belongs to which piece. The index is kept here, keyed by the
// piece itself, because a piece's Tag is open to its scripts.
#include <QPixmap>

#include <array>
#include <unordered_map>
#include <vector>

#include "GameBase.h"

// Pictures of one size, addressed by index.
class TThumbnailList {
public:
  explicit TThumbnailList(int ASize) : FSize(ASize) {}
  int Size() const { return FSize; }
  int Count() const { return static_cast<int>(FImages.size()); }
  const QPixmap& operator[](int AIndex) const { return FImages.at(static_cast<size_t>(AIndex)); }
  int Add(const QPixmap& AImage);
  void Replace(int AIndex, const QPixmap& AImage) { FImages.at(static_cast<size_t>(AIndex)) = AImage; }
  void Clear() { FImages.clear(); }

private:
  int FSize;
  std::vector<QPixmap> FImages;
};

class TDataMod {
public:
  TDataMod() = default;
  TDataMod(const TDataMod&) = delete;
  TDataMod& operator=(const TDataMod&) = delete;

  TThumbnailList ImagesTiles16{16}, ImagesTiles32{32}, ImagesTiles64{64};
  TThumbnailList ImagesObjects16{16}, ImagesObjects32{32}, ImagesObjects64{64};
  TThumbnailList ImagesMinions16{16}, ImagesMinions32{32}, ImagesMinions64{64};
  TThumbnailList ImagesHeroes16{16}, ImagesHeroes32{32}, ImagesHeroes64{64};

  // The list of a catalog class (tiles, objects, minions, heroes exactly) in one of the sizes 16, 32
  // and 64; anything else raises "Unknown map piece class: %s" or "Invalid thumbnail size: %d".
  TThumbnailList& Images(TMapPieceClass AClass, int ASize);

  // The index of the piece's thumbnails in its class's three lists, or -1 while it has none.
  int ThumbnailIndex(const TMapPiece* APiece) const;
  // Gives the piece its thumbnails in the three sizes (replacing those it had); returns their index.
  int SetThumbnails(const TMapPiece& APiece, const QPixmap& A16, const QPixmap& A32, const QPixmap& A64);
  // The piece is about to be freed: a later piece at the same address must not inherit its pictures.
  void ForgetPiece(const TMapPiece* APiece) { FIndex.erase(APiece); }
  // Empties the twelve lists and the index (the catalogs are being replaced).
  void ClearThumbnails();

private:
  // 16, 32 and 64 of a catalog class.
  std::array<TThumbnailList*, 3> ClassLists(TMapPieceClass AClass);

  std::unordered_map<const TMapPiece*, int> FIndex;
};
