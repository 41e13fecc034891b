#pragma once
// Piece picture sources: a 32 x 32 picture made from a small committed text file.
//
// Pixel art ("art" section): a palette of one-character names, then 16 or 32 rows of as many
// characters; a 16 x 16 drawing is doubled. "." is the key colour (transparent once composed).
//   # a comment
//   palette
//   k 1a1410
//   art
//   ....kkkk........
//
// Ground texture (seamless, fully opaque): "texture KIND" with KIND one of noise, bricks, cobbles,
// flagstones, waves, cracks, rows; "colors" from dark to light; an optional "seed N".
//   texture noise
//   colors 2f6022 3f7a2c 4d8f34 5aa33c
//
// "like OTHER.sprite" (beside this file) starts from another source; the lines after it override.
#include <string>

#include <QImage>

// Raises std::runtime_error naming the file and line for a malformed source.
QImage RenderSprite(const std::string& sourceFile);
