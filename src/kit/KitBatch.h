#pragma once
// Collects the sprites of a frame and sends those of one texture together, so a frame costs one draw
// call per texture and layer instead of one per sprite.
//
// Drawing by layer changes the order in which sprites reach the screen; the picture stays the same
// exactly when sprites of different layers overlap only in the order of their layers, which the
// caller vouches for (the map: every sprite inside its own cell, one layer per thing drawn on a cell).
#include <unordered_map>
#include <vector>

#include "KitContext.h"

class TKitSpriteBatch {
public:
  // Forgets the sprites, keeping the memory for the next frame.
  void Clear();
  bool Empty() const { return FItems.empty(); }
  int Count() const { return int(FItems.size()); }
  // Layer 0 is drawn first; layers are small numbers (0 .. MaxLayers - 1).
  void Add(int layer, const TKitTexture* texture, const TKitSprite& sprite);
  static constexpr int MaxLayers = 8;

  // Layer by layer; within a layer one draw call per texture, textures in the order they first came.
  void DrawByLayer() const;
  // In the order added; a run of sprites of one texture is one draw call.
  void DrawInOrder() const;

private:
  struct TBucket {
    int Layer;
    const TKitTexture* Texture;
    int Count;
  };
  struct TItem {
    int Bucket;
    TKitSprite Sprite;
  };

  std::vector<TItem> FItems;
  std::vector<TBucket> FBuckets;
  std::unordered_map<const TKitTexture*, int> FBucketOf[MaxLayers];
  mutable std::vector<TKitSprite> FSorted;
  mutable std::vector<int> FStart;
};
