#pragma once
// Writing files so that nothing is ever half-written or replaced by mistake. The bytes go to a fresh
// temporary file beside the target, which is then renamed over it:
// - a symbolic link is written through to its target (the link stays a link);
// - a target that exists but is not a regular file (a device, a FIFO, a folder) is refused, and so is a
//   read-only one (no write permission for this user; for the superuser, no write bit at all);
// - temporaries never outlive a failed save, nor one interrupted by SIGINT or SIGTERM, and those left by
//   processes that died otherwise are removed by the next save of the same target.
#include <string>
#include <string_view>

// Raises EFCreateError "Cannot create file "<DisplayName>". <reason>" when the file cannot be written.
void WriteFileSafely(const std::string& path, std::string_view bytes, const std::string& displayName = {});

// Removes a file or an empty folder should the program be ended by SIGINT or SIGTERM while the guard
// lives (guards made later are removed first, so files go before their folder). For temporaries that
// are not written through WriteFileSafely, such as a private working folder.
class TRemoveOnSignal {
public:
  explicit TRemoveOnSignal(const std::string& path);
  ~TRemoveOnSignal();
  TRemoveOnSignal(const TRemoveOnSignal&) = delete;
  TRemoveOnSignal& operator=(const TRemoveOnSignal&) = delete;

private:
  int FSlot;
};
