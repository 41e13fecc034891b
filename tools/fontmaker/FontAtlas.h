#pragma once
// Packs rendered glyphs into one texture and writes the kit font file.
#include <string>
#include <vector>

#include <QImage>

#include "FontRasterizer.h"

struct TAtlasEntry {
  int Code, X, Y, Width, Height, XOffset, YOffset, Advance;
};

struct TFontAtlas {
  QImage Texture;  // white, coverage in alpha
  std::vector<TAtlasEntry> Entries;
};

// Rows of glyphs with a one-pixel gap so filtering never bleeds a neighbour in; the texture is a
// power of two in both directions, as old drivers want.
TFontAtlas PackAtlas(const TRasterFont& font);

// The kit font file: signature, version 2, names, metrics, the character records, then the texture
// as an embedded PNG. Raises std::runtime_error when the file cannot be written.
void WriteKitFont(const std::string& fileName, const TRasterFont& font, const TFontAtlas& atlas,
                  const std::string& textureName);
