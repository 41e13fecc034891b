#pragma once
// The interface fonts: the one list of kit fonts that map labels and the game's interface draw with,
// each font known by the relative file name it was asked for ("Interface\Segoe16.phfnt").
#include <string>

#include "KitFont.h"
#include "KitTypes.h"

// The list itself is the host's (GameHost().InterfaceFonts): made at start-up, the game object's
// own while it exists.

// Adds a font to the host's interface fonts, reads it from the host project's look-up of FileName, then names it
// FileName (whatever name the file stores) and gives it Color. A file that cannot be opened raises
// the file-open error and leaves the added font in the list, empty and unnamed.
TKitFont* LoadInterfaceFont(const std::string& FileName, const TKitColor& Color);
