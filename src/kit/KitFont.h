#pragma once
// Kit bitmap fonts, read from ".phfnt" files.
//
// phfnt layout (little-endian; a kit string is a uint16 length N and N bytes, no terminator):
//   "PHXFNT"              6 bytes (anything else is logged and reading goes on)
//   Version               int32, 2 (anything else is logged and reading goes on)
//   Name                  kit string
//   TextureName           kit string
//   ExternalTexture       1 byte: 0 = picture embedded at the end, else the picture is the file
//                         TextureName (as stored; when it does not exist, beside the font file)
//   LineHeight            int32: height of a text line, reported for any non-empty text
//   TextHeight            int32: glyph height, for centring a line in a box
//   TextureWidth          int32: texture picture width (used for texture coordinates)
//   TextureHeight         int32
//   CharacterCount        int32, at most 255 (256 or more raises an error)
//   CharacterCount times: ID, X, Y, Width, Height, XOffset, YOffset, Advance (int32 each, 32 bytes);
//                         ID 0..254 sets that entry, the later record wins, other IDs are dropped
//   Texture               rest of the file when embedded: a whole picture file found by content
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KitContext.h"
#include "KitNamedList.h"
#include "KitStream.h"
#include "KitTypes.h"

struct TKitCharacter {
  int32_t ID = 0, X = 0, Y = 0, Width = 0, Height = 0, XOffset = 0, YOffset = 0, Advance = 0;
  friend bool operator==(const TKitCharacter&, const TKitCharacter&) = default;
};

class TKitFont {
public:
  // Codes 0..254 have entries; the byte 255 draws and measures nothing.
  static constexpr int CharacterTableSize = 255;

  TKitFont() = default;
  TKitFont(const TKitFont&) = delete;
  TKitFont& operator=(const TKitFont&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  // Opaque white until set.
  const TKitColor& Color() const { return FColor; }
  void SetColor(const TKitColor& color) { FColor = color; }

  int32_t LineHeight() const { return FLineHeight; }
  // The glyph height metric of the file.
  int32_t TextHeight() const { return FTextHeight; }
  int32_t TextureWidth() const { return FTextureWidth; }
  int32_t TextureHeight() const { return FTextureHeight; }
  // All zero for 255 and anything outside 0..254.
  const TKitCharacter& Characters(int code) const;
  // nullptr until a picture is loaded.
  TKitTexture* Texture() const { return FTexture.get(); }

  // Opens the file (EFOpenError when it cannot) and reads it with LoadFromStream.
  void LoadFont(const std::string& fileName);
  // An external texture name that does not exist as stored is looked for in fallbackFolder.
  void LoadFromStream(TKitStream& stream, const std::string& fallbackFolder = {});

  // Texts are UTF-8; each character is looked up by its code in the font's character set
  // (KitCharset.h), characters outside it by AbsentCharacter, which has no glyph.
  // Sum of the Advance values up to the first NUL character.
  int TextWidth(std::string_view text) const;
  // LineHeight for a non-empty text, else 0.
  int TextHeight(std::string_view text) const;
  // Draws the text from the pen position (x, y) in the font's colour (or the colour given), in one
  // draw call.
  void TextOut(float x, float y, std::string_view text) const { TextOut(x, y, text, FColor); }
  void TextOut(float x, float y, std::string_view text, const TKitColor& color) const;
  // Appends the sprites TextOut draws; each glyph's Pattern is its character code.
  void GlyphSprites(float x, float y, std::string_view text, const TKitColor& color,
                    std::vector<TKitSprite>& glyphs) const;
  // Quad of a character code relative to the pen position, after the last load.
  const TKitQuad& Quads(int code) const;

private:
  void Build();

  std::string FName;
  TKitColor FColor;
  int32_t FLineHeight = 0, FTextHeight = 0, FTextureWidth = 0, FTextureHeight = 0;
  std::array<TKitCharacter, CharacterTableSize> FCharacters{};
  std::array<TKitQuad, CharacterTableSize> FQuads{};
  std::unique_ptr<TKitTexture> FTexture;
};

// An ordered, owning list of fonts, known by the names their users gave them.
class TKitFontList : public TKitNamedList<TKitFont> {
public:
  // A new empty font (opaque white, no glyphs, no texture) at the end of the list.
  TKitFont* Add() { return Append(std::make_unique<TKitFont>()); }
  TKitFont* Fonts(int index) const { return At(index); }
  // Raises Exception "Font <name> not found " (with the trailing blank) when absent.
  TKitFont* Find(const std::string& name) const;
};
