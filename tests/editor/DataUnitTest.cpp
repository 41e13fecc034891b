// The data module's thumbnail lists and its piece-to-thumbnail index.
#include <gtest/gtest.h>

#include <QPixmap>

#include "DataUnit.h"
#include "EditorTestSupport.h"
#include "GameUnits.h"

namespace {

// One solid colour lets a single pixel tell later which picture a list holds.
QPixmap Filled(int ASize, Qt::GlobalColor AColor) {
  QPixmap pixmap(ASize, ASize);
  pixmap.fill(AColor);
  return pixmap;
}

TEST(DataUnitTest, EachClassHasItsThreeListsAndUnknownOnesAreRefused) {
  TDataMod data;
  TMapTile tile("Grass");
  TMapObject object("Tree");
  TMinion minion("Orc");
  THero hero("Knight");
  struct TCase {
    TMapPiece* Piece;
    TThumbnailList *Small, *Medium, *Large;
  } cases[] = {{&tile, &data.ImagesTiles16, &data.ImagesTiles32, &data.ImagesTiles64},
               {&object, &data.ImagesObjects16, &data.ImagesObjects32, &data.ImagesObjects64},
               {&minion, &data.ImagesMinions16, &data.ImagesMinions32, &data.ImagesMinions64},
               {&hero, &data.ImagesHeroes16, &data.ImagesHeroes32, &data.ImagesHeroes64}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Piece->Name());
    EXPECT_EQ(&data.Images(c.Piece->ClassType(), 16), c.Small);
    EXPECT_EQ(&data.Images(c.Piece->ClassType(), 32), c.Medium);
    EXPECT_EQ(&data.Images(c.Piece->ClassType(), 64), c.Large);
    EXPECT_EQ(c.Small->Size(), 16);
    EXPECT_EQ(c.Large->Size(), 64);
    // The result is the index within the class's own lists, so each of the four pieces gets 0,
    // being the first of its class.
    EXPECT_EQ(data.SetThumbnails(*c.Piece, Filled(16, Qt::red), Filled(32, Qt::red), Filled(64, Qt::red)), 0);
    EXPECT_EQ(c.Medium->Count(), 1);
  }
  EXPECT_THROW(data.Images(TMapPiece::ClassInfo(), 16), Exception);
  EXPECT_THROW(data.Images(TUnit::ClassInfo(), 16), Exception);
  // A known class is still refused when the size is not one of 16, 32 and 64.
  EXPECT_THROW(data.Images(TMapTile::ClassInfo(), 24), Exception);
}

TEST(DataUnitTest, TheIndexBelongsToThePieceNotToItsTag) {
  TDataMod data;
  TMapTile grass("Grass"), water("Water");
  // A piece without thumbnails has the index -1, the same answer as after it is forgotten or the
  // lists are cleared.
  EXPECT_EQ(data.ThumbnailIndex(&grass), -1);
  EXPECT_EQ(data.SetThumbnails(grass, Filled(16, Qt::green), Filled(32, Qt::green), Filled(64, Qt::green)), 0);
  EXPECT_EQ(data.SetThumbnails(water, Filled(16, Qt::blue), Filled(32, Qt::blue), Filled(64, Qt::blue)), 1);
  // What a script may do to a piece: its Tag says nothing about its pictures.
  grass.SetTag(7);
  // The tags now contradict the indexes: a lookup by tag would give 7 for grass, past the end of
  // two entries, and 0 for water, which is grass's picture.
  water.SetTag(0);
  EXPECT_EQ(data.ThumbnailIndex(&grass), 0);
  EXPECT_EQ(data.ThumbnailIndex(&water), 1);

  // New pictures replace the piece's own, in place.
  EXPECT_EQ(data.SetThumbnails(grass, Filled(16, Qt::yellow), Filled(32, Qt::yellow), Filled(64, Qt::yellow)), 0);
  // The count stays 2 because grass kept index 0 and was overwritten there. Water's blue picture
  // at index 1 shows that its neighbour was not touched.
  EXPECT_EQ(data.ImagesTiles32.Count(), 2);
  EXPECT_EQ(data.ImagesTiles32[0].toImage().pixelColor(3, 3), QColor(Qt::yellow));
  EXPECT_EQ(data.ImagesTiles64[1].toImage().pixelColor(3, 3), QColor(Qt::blue));

  // Forgetting grass drops only its own index; water is looked up after ClearThumbnails, which
  // empties the lists and the remaining indexes together.
  data.ForgetPiece(&grass);
  EXPECT_EQ(data.ThumbnailIndex(&grass), -1);
  data.ClearThumbnails();
  EXPECT_EQ(data.ThumbnailIndex(&water), -1);
  EXPECT_EQ(data.ImagesTiles16.Count(), 0);
  EXPECT_EQ(data.ImagesTiles64.Count(), 0);
}

}  // namespace
