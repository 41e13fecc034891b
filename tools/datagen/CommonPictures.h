#pragma once
// The shared pictures of the Common folder.
#include <string>

struct TScreenFonts {
  std::string Sans, SansBold, Calligraphic;  // font files for the text on the screens
};

// Map marks, unit marker, start marker, unit shield, cursors, the battle buttons and the veil, under
// commonDir's "Graphics" and "Interface".
void WriteCommonGraphics(const std::string& commonDir);
// Logo, help pages, splash and menu backgrounds under commonDir's "Interface".
void WriteScreens(const std::string& commonDir, const TScreenFonts& fonts);
