/*
 * Opens a path, checks what was opened and collects its bytes in a string, in chunks of up to 64
 * KiB. Every failure leaves by an exception from one of the two lambdas, so the steps after a
 * check can rely on it.
 */
#include "SafeFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Format.h"

std::string ReadRegularFile(const std::string& path, uint64_t maxBytes, const std::string& displayName) {
  const std::string& shown = displayName.empty() ? path : displayName;
  const auto fail = [&](const std::string& reason) {
    throw EFOpenError(Format("Cannot open file \"%s\". %s", shown, reason));
  };
  const auto tooLarge = [&] {
    throw EFileTooLarge(Format("Cannot open file \"%s\". It is larger than %d MiB", shown,
                               static_cast<int>(maxBytes >> 20)));
  };
  // Non-blocking, so opening a FIFO with no writer does not wait for one.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(std::strerror(errno));
  // Closes the descriptor on return and on every throw below.
  struct FdCloser {
    int Fd;
    ~FdCloser() { close(Fd); }
  } closer{fd};
  struct stat st;
  // Checking the descriptor, not the path, ensures the file tested is the one read, even if the
  // path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) fail("Not a regular file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes) tooLarge();
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::strerror(errno));
    if (n == 0) break;
    // A file may grow while it is read.
    if (data.size() + static_cast<size_t>(n) > maxBytes) tooLarge();
    data.append(chunk, static_cast<size_t>(n));
  }
  return data;
}
