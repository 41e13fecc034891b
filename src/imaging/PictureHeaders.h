#pragma once
// Checks on the headers of pictures that Qt's decoders read. Those decoders allocate what a header or a
// chunk length claims before they notice that the file is far too short for it, so a few bytes could
// cost gigabytes; these checks refuse such files first.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Raises EImagingError "Cannot read <Name>: <reason>." when a picture in Qt's format QtFormat ("png",
// "jpeg", "gif", "bmp", "mng") declares more pixels than Budget, or when a PNG or MNG chunk (or a JPEG
// header segment) is longer than the rest of the bytes. Other formats and short files pass: the
// decoder itself rejects what it cannot read.
void CheckPictureHeader(std::span<const uint8_t> bytes, std::string_view qtFormat, int64_t budget,
                        const std::string& name);
