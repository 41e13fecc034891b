/*
 * Queues the sprites of a frame and turns them into as few texture draw calls as the wanted order
 * allows. Adding files each sprite under a bucket, one per layer and texture; drawing reads the
 * queue without emptying it, so the caller clears between frames. Both drawing paths build their
 * output in the same scratch vector.
 */
#include "KitBatch.h"

#include <algorithm>
#include <numeric>

void TKitSpriteBatch::Clear() {
  FItems.clear();
  FBuckets.clear();
  for (auto& map : FBucketOf) map.clear();
}

void TKitSpriteBatch::Add(int layer, const TKitTexture* texture, const TKitSprite& sprite) {
  if (!texture) return;
  layer = std::clamp(layer, 0, MaxLayers - 1);
  auto [it, added] = FBucketOf[layer].try_emplace(texture, int(FBuckets.size()));
  if (added) FBuckets.push_back({layer, texture, 0});
  ++FBuckets[std::size_t(it->second)].Count;
  FItems.push_back({it->second, sprite});
}

void TKitSpriteBatch::DrawByLayer() const {
  if (FItems.empty()) return;
  // Buckets in drawing order: by layer, then by first appearance (a counting sort of the items).
  std::vector<int> order(FBuckets.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return FBuckets[std::size_t(a)].Layer < FBuckets[std::size_t(b)].Layer; });
  // A bucket's entry is its next free slot: counts 2 and 3 give starts 0 and 2.
  FStart.assign(FBuckets.size(), 0);
  int offset = 0;
  for (int b : order) {
    FStart[std::size_t(b)] = offset;
    offset += FBuckets[std::size_t(b)].Count;
  }
  FSorted.resize(FItems.size());
  for (const TItem& item : FItems) FSorted[std::size_t(FStart[std::size_t(item.Bucket)]++)] = item.Sprite;
  // The scatter above moved each start to its bucket's end, so the ranges are counted again from
  // 0.
  offset = 0;
  for (int b : order) {
    const TBucket& bucket = FBuckets[std::size_t(b)];
    bucket.Texture->DrawSprites(std::span(FSorted).subspan(std::size_t(offset), std::size_t(bucket.Count)));
    offset += bucket.Count;
  }
}

void TKitSpriteBatch::DrawInOrder() const {
  FSorted.clear();
  const TKitTexture* texture = nullptr;
  for (const TItem& item : FItems) {
    const TKitTexture* next = FBuckets[std::size_t(item.Bucket)].Texture;
    // The first sprite finds nothing gathered, so the null texture is never dereferenced.
    if (next != texture && !FSorted.empty()) {
      texture->DrawSprites(FSorted);
      FSorted.clear();
    }
    texture = next;
    FSorted.push_back(item.Sprite);
  }
  if (!FSorted.empty()) texture->DrawSprites(FSorted);
}
