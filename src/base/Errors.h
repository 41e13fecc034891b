#pragma once
// The program's error hierarchy. Messages carry the exact texts the users and data files rely on.
#include <stdexcept>
#include <string>

// Base of every error the model raises (Delphi's Exception).
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Index out of range, duplicates in a unique list and other list misuse.
class EListError : public Exception { using Exception::Exception; };
// A text that does not convert to the number asked for.
class EConvertError : public Exception { using Exception::Exception; };
// A checked downcast that failed: "Invalid class typecast".
class EInvalidCast : public Exception { using Exception::Exception; };
// Reading or writing a stream or file failed.
class EStreamError : public Exception { using Exception::Exception; };
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
// Malformed contents of a data file (configuration, map, picture).
class EFormatError : public Exception { using Exception::Exception; };
