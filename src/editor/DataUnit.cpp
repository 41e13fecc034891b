/*
 * Keeps the thumbnails of map pieces in three parallel lists for each piece class and finds them
 * by the piece's address. SetThumbnails writes the three sizes in step, so one index serves a
 * whole class; ThumbnailIndex reads that index back, and Images picks the list to use it on.
 */
#include "DataUnit.h"

#include "Format.h"
#include "GameUnits.h"

int TThumbnailList::Add(const QPixmap& AImage) {
  FImages.push_back(AImage);
  return Count() - 1;
}

std::array<TThumbnailList*, 3> TDataMod::ClassLists(TMapPieceClass AClass) {
  if (AClass == TMapTile::ClassInfo()) return {&ImagesTiles16, &ImagesTiles32, &ImagesTiles64};
  if (AClass == TMapObject::ClassInfo()) return {&ImagesObjects16, &ImagesObjects32, &ImagesObjects64};
  if (AClass == TMinion::ClassInfo()) return {&ImagesMinions16, &ImagesMinions32, &ImagesMinions64};
  if (AClass == THero::ClassInfo()) return {&ImagesHeroes16, &ImagesHeroes32, &ImagesHeroes64};
  throw Exception(Format("Unknown map piece class: %s", AClass ? AClass->ClassName : "nil"));
}

TThumbnailList& TDataMod::Images(TMapPieceClass AClass, int ASize) {
  for (TThumbnailList* list : ClassLists(AClass))
    if (list->Size() == ASize) return *list;
  throw Exception(Format("Invalid thumbnail size: %d", ASize));
}

int TDataMod::ThumbnailIndex(const TMapPiece* APiece) const {
  auto found = FIndex.find(APiece);
  return found == FIndex.end() ? -1 : found->second;
}

int TDataMod::SetThumbnails(const TMapPiece& APiece, const QPixmap& A16, const QPixmap& A32, const QPixmap& A64) {
  const std::array<TThumbnailList*, 3> lists = ClassLists(APiece.ClassType());
  const QPixmap* images[3] = {&A16, &A32, &A64};
  int index = ThumbnailIndex(&APiece);
  if (index >= 0) {
    for (int i = 0; i < 3; ++i) lists[i]->Replace(index, *images[i]);
    return index;
  }
  // Three lists of equal length return the same position, so keeping the last result is enough:
  // with 5 pictures in each, all three calls give 5.
  for (int i = 0; i < 3; ++i) index = lists[i]->Add(*images[i]);
  FIndex[&APiece] = index;
  return index;
}

void TDataMod::ClearThumbnails() {
  for (TMapPieceClass pieceClass :
       {TMapTile::ClassInfo(), TMapObject::ClassInfo(), TMinion::ClassInfo(), THero::ClassInfo()})
    for (TThumbnailList* list : ClassLists(pieceClass)) list->Clear();
  // An index left over from the emptied lists would make the next SetThumbnails for that piece
  // call Replace past the end, which throws.
  FIndex.clear();
}
