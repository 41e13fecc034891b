#pragma once
// Pixel-art magnification after the xBR idea: at each corner of each source pixel, weigh the colour
// differences along the two diagonals of its 5 x 5 neighbourhood; where one diagonal is clearly an
// edge, the corner is cut along a line (45 degrees, or about 27/63 degrees where the edge continues
// as a shallow or steep run) and the output pixels beyond the line take the neighbour's colour in
// proportion to the area they cover. Flat areas and pixels away from edges keep their exact colour.
#include "Tga.h"

// Scale is 2 or more; the result is exactly Scale times the source on both sides.
TRgbPicture MagnifyPicture(const TRgbPicture& source, int scale);
