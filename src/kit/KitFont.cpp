/*
 * Loads bitmap fonts and turns UTF-8 text into glyph sprites or a pixel width. Loading reads
 * everything into locals, then stores it and rebuilds one quad per character, placed relative to
 * the pen. Measuring and drawing both convert the text to code page bytes, stop at a NUL byte and
 * advance by the same table. Without a texture, measuring still works and drawing does nothing.
 */
#include "KitFont.h"

#include <algorithm>
#include <filesystem>

#include "Errors.h"
#include "KitCharset.h"
#include "KitLog.h"
#include "KitPicture.h"

namespace {
const char* const ReaderSource = "TKitFont.LoadFont";
static_assert(AbsentCharacter >= TKitFont::CharacterTableSize, "the absent character must have no glyph");

// Stored names may use "\" as separator (fonts made on Windows).
std::filesystem::path NativePath(const std::string& name) {
  std::string native = name;
  std::replace(native.begin(), native.end(), '\\', '/');
  return std::filesystem::path(native);
}
}  // namespace

const TKitCharacter& TKitFont::Characters(int code) const {
  static const TKitCharacter none{};
  return code >= 0 && code < CharacterTableSize ? FCharacters[std::size_t(code)] : none;
}

const TKitQuad& TKitFont::Quads(int code) const {
  static const TKitQuad none{};
  return code >= 0 && code < CharacterTableSize ? FQuads[std::size_t(code)] : none;
}

void TKitFont::LoadFont(const std::string& fileName) {
  TKitStream stream = TKitStream::FromFile(fileName);
  LoadFromStream(stream, NativePath(fileName).parent_path().string());
}

void TKitFont::LoadFromStream(TKitStream& stream, const std::string& fallbackFolder) {
  const auto signature = stream.ReadBytes(6);
  if (std::string(signature.begin(), signature.end()) != "PHXFNT")
    KitLog().Log(llCritical, ReaderSource, "Not a valid kit font.");
  if (stream.ReadI32() != 2) KitLog().Log(llCritical, ReaderSource, "Font version missmatch.");

  std::string name = stream.ReadKitString();
  const std::string textureName = stream.ReadKitString();
  const bool external = stream.ReadU8() != 0;
  const int32_t lineHeight = stream.ReadI32();
  const int32_t textHeight = stream.ReadI32();
  const int32_t textureWidth = stream.ReadI32();
  const int32_t textureHeight = stream.ReadI32();
  const int32_t count = stream.ReadI32();
  // Raised before any member changes, so the font keeps its old contents.
  if (count > CharacterTableSize) throw EFormatError("Maximum number of characters in a characterset is 256.");

  std::array<TKitCharacter, CharacterTableSize> characters{};
  for (int32_t i = 0; i < count; ++i) {
    TKitCharacter c;
    for (int32_t* field : {&c.ID, &c.X, &c.Y, &c.Width, &c.Height, &c.XOffset, &c.YOffset, &c.Advance})
      *field = stream.ReadI32();
    if (c.ID >= 0 && c.ID < CharacterTableSize) characters[std::size_t(c.ID)] = c;
  }

  QImage picture;
  if (external) {
    std::filesystem::path path = NativePath(textureName);
    std::error_code ec;
    // With an error code given, a failed check counts as absent instead of throwing.
    if (!std::filesystem::exists(path, ec) && path.is_relative() && !fallbackFolder.empty())
      path = std::filesystem::path(fallbackFolder) / path;
    picture = ReadKitPicture(path.string());
  } else {
    picture = DecodeKitPicture(stream.ReadRest());
  }
  // Made before anything changes, so a refused texture leaves the font as it was.
  std::unique_ptr<TKitTexture> texture = picture.isNull() ? nullptr : std::make_unique<TKitTexture>(picture);

  FName = std::move(name);
  FLineHeight = lineHeight;
  FTextHeight = textHeight;
  FTextureWidth = textureWidth;
  FTextureHeight = textureHeight;
  FCharacters = characters;
  FTexture = std::move(texture);
  // Last, because the quads are computed from the characters and texture size just stored.
  Build();
}

void TKitFont::Build() {
  for (std::size_t i = 0; i < FCharacters.size(); ++i) {
    const TKitCharacter& c = FCharacters[i];
    // Texture coordinates come from the size stated in the font file, not from that of the
    // picture.
    FQuads[i] = TexturedQuad(float(c.XOffset), float(c.YOffset), {c.X, c.Y, c.Width, c.Height}, FTextureWidth,
                             FTextureHeight);
  }
}

int TKitFont::TextWidth(std::string_view text) const {
  // Summed in 64 bits and clamped at the end: two advances of 2,000,000,000 give 2,147,483,647
  // instead of overflowing.
  int64_t width = 0;
  for (unsigned char ch : Utf8ToCharset(text)) {
    if (ch == 0) break;
    width += Characters(ch).Advance;
  }
  return int(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

int TKitFont::TextHeight(std::string_view text) const { return text.empty() ? 0 : FLineHeight; }

void TKitFont::TextOut(float x, float y, std::string_view text, const TKitColor& color) const {
  if (!FTexture) return;
  // Kept per thread to reuse its memory; the span passed on is valid only until the next call on
  // this thread.
  thread_local std::vector<TKitSprite> glyphs;
  glyphs.clear();
  GlyphSprites(x, y, text, color, glyphs);
  FTexture->DrawText(text, x, y, color, glyphs);
}

void TKitFont::GlyphSprites(float x, float y, std::string_view text, const TKitColor& color,
                            std::vector<TKitSprite>& glyphs) const {
  for (unsigned char ch : Utf8ToCharset(text)) {
    if (ch == 0) break;
    // The absent character has no slot in the tables, so it is skipped and the pen stays put.
    if (ch >= CharacterTableSize) continue;
    // A copy, since the stored quad must stay relative to the pen. With the pen at 10 and an
    // advance of 7, the next glyph is placed from 17.
    TKitQuad q = FQuads[ch];
    q.X0 += x, q.X1 += x, q.Y0 += y, q.Y1 += y;
    glyphs.push_back({q, color, ch});
    x += float(FCharacters[ch].Advance);
  }
}

TKitFont* TKitFontList::Find(const std::string& name) const {
  const int index = IndexOf(name);
  // An unknown name throws here, before At sees a negative index.
  if (index < 0) throw Exception("Font " + name + " not found ");
  return At(index);
}
