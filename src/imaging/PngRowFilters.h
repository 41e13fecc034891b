#pragma once
// PNG's five row filters and the usual adaptive choice among them.
#include <cstddef>
#include <cstdint>

// Writes the filter byte and then the row filtered by the filter whose output, read as signed
// differences, has the least sum of magnitudes (the first of equals): RowBytes + 1 bytes at Out.
// Prev is the row above (zeros above the first row); Bpp is the bytes a pixel.
void FilterPngRow(const uint8_t* row, const uint8_t* prev, size_t rowBytes, size_t bpp, uint8_t* out);
