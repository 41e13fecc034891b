#pragma once
// The piece picture sheet: a small source picture, magnified 2x and 4x by the external magnifiers
// hq2x and hq4x, composed side by side into one sheet (7W x 4H; for 32 x 32 the 224 x 128 strip).
// The editor's tools page and the command-line tool share this.
#include <string>

#include "ImageData.h"

struct TSheetOptions {
  // Pixels of the source's top-left colour become transparent in all three sizes.
  bool Transparent = true;
  // Folder of hq2x and hq4x; empty means the program's own folder.
  std::string MagnifierDir;
  // Longest wait for a magnifier before it is stopped and reported (a guard, not a pause).
  int TimeoutMs = 60000;
};

// The largest source side the magnifiers take.
constexpr int MaxSheetSourceSide = 1024;

// Returns the sheet, 32-bit with alpha: the source at (0, 0), the 2x picture at (W, 0), the 4x one at
// (3W, 0), the rest transparent in the source's key colour. The magnifiers work on files in a private
// temporary folder that is removed afterwards. Raises Exception when the source is empty or too
// large, or a magnifier is missing, fails, hangs or writes no usable picture.
TImageData ComposeSheet(const TImageData& Source, const TSheetOptions& Options = {});

// Saves the sheet in the format of the file name's extension, after replacing that extension by
// "." + Ext when Ext is given (the save dialog's selected format). Returns the name saved.
std::string SaveSheet(const TImageData& Sheet, const std::string& FileName, const std::string& Ext = {});

// The folder of the running program.
std::string ProgramDir();
