#pragma once
// Catalog pieces made in memory for the browser and pieces page tests, with pictures of known colours.
#include <cstdint>
#include <string>

#include <QImage>

#include "GameBase.h"
#include "ImageData.h"

// A W x H picture in which each of the strip's three cut-outs has four quadrants of distinct colours
// (StripQuadrantColor), so a wrong rectangle or a wrong scaling shows in single pixels.
TImageData QuadrantStrip(int AWidth, int AHeight);
// The colour of quadrant Q (0 top left, 1 top right, 2 bottom left, 3 bottom right) of cut-out Z.
uint32_t StripQuadrantColor(int AZoom, int AQuadrant);
// A picture of one colour.
TImageData PlainPicture(int AWidth, int AHeight, uint32_t AColor);

// Adds a piece of class T to its catalog in the host's project and returns it.
TMapPiece* AddPiece(TMapPieceClass AClass, const std::string& AName, const std::string& ACategory = "*",
                    const std::string& AAncestor = "");
// Gives the piece a picture (name and pixels).
void SetPicture(TMapPiece& APiece, const std::string& AName, const TImageData& APixels);
