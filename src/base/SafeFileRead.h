#pragma once
// Reading a whole input file without being fooled by what it is: only regular files are read (a
// device, a FIFO or a folder is refused before a byte is read, so nothing blocks or runs forever), and
// never more than a size limit (256 MiB unless told otherwise: the engine's readers' bound).
#include <cstdint>
#include <string>

#include "Errors.h"

inline constexpr uint64_t MaxInputFileSize = uint64_t{256} << 20;

// Raised when the file is larger than the limit.
class EFileTooLarge : public EFOpenError {
  using EFOpenError::EFOpenError;
};

// The file's bytes. Raises EFOpenError "Cannot open file "<DisplayName>". <reason>" (the reason "Not a
// regular file" for anything but a regular file), or EFileTooLarge.
std::string ReadRegularFile(const std::string& path, uint64_t maxBytes = MaxInputFileSize,
                            const std::string& displayName = {});
