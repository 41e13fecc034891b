// Loading and saving configuration trees: streams, files, the "CfgLoad(...)" include directive.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

#include "ConfigsDrivers.h"
#include "Errors.h"
#include "Format.h"
#include "SafeFileRead.h"
#include "SafeFileWrite.h"
#include "GameUtility.h"

namespace {

std::unique_ptr<TAbstractConfigDriver> CreateDriver(TConfigFormat AFormat, TConfigDriverMode AMode) {
  return AFormat == cfXML ? CreateXMLConfigDriver(AMode) : CreateTextConfigDriver(AMode);
}

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

// "CfgLoad(file)" as the whole value (blanks around it and the word in any case allowed). A value that
// only mentions the directive, such as a script comment, is an ordinary value.
bool IsIncludeDirective(std::string_view Value, std::string& FileName) {
  constexpr std::string_view Word = "CfgLoad";
  Value = Trimmed(Value);
  if (Value.size() < Word.size() + 2 || (Value[0] != 'C' && Value[0] != 'c') ||
      !AsciiSameText(Value.substr(0, Word.size()), Word)) {
    return false;
  }
  Value = Trimmed(Value.substr(Word.size()));
  if (Value.size() < 2 || Value.front() != '(' || Value.back() != ')') return false;
  const std::string_view name = Value.substr(1, Value.size() - 2);
  if (name.find(')') != std::string_view::npos) return false;
  FileName.assign(Trimmed(name));
  return true;
}

// The files being loaded, outermost first: an include of one of them is a cycle.
thread_local std::vector<std::string> LoadingFiles;

class TLoadingFile {
public:
  explicit TLoadingFile(const std::string& Path) {
    char resolved[PATH_MAX];
    const std::string key = realpath(Path.c_str(), resolved) ? std::string(resolved) : Path;
    if (std::find(LoadingFiles.begin(), LoadingFiles.end(), key) != LoadingFiles.end())
      throw EFormatError(Format("CfgLoad includes \"%s\" within itself", Path));
    if (static_cast<int>(LoadingFiles.size()) > MaxConfigIncludeDepth)
      throw EFormatError(Format("CfgLoad includes nested too deeply at \"%s\"", Path));
    LoadingFiles.push_back(key);
  }
  ~TLoadingFile() { LoadingFiles.pop_back(); }
  TLoadingFile(const TLoadingFile&) = delete;
  TLoadingFile& operator=(const TLoadingFile&) = delete;
};

[[noreturn]] void TooLarge() {
  throw EFormatError(Format("Configuration data larger than %d MiB", static_cast<int>(MaxConfigSize >> 20)));
}

// Only regular files: a device or a pipe named in a CfgLoad must not block or feed the reader forever.
std::string ReadWholeFile(const std::string& AFileName, const std::string& Path) {
  try {
    return ReadRegularFile(Path, MaxConfigSize, AFileName);
  } catch (const EFileTooLarge&) {
    TooLarge();
  }
}

std::string ReadWholeStream(std::istream& AStream) {
  std::string data;
  // A seekable stream tells its remaining size: one allocation instead of repeated growth.
  const std::istream::pos_type start = AStream.tellg();
  if (start != std::istream::pos_type(-1) && AStream.seekg(0, std::ios::end)) {
    const std::istream::pos_type end = AStream.tellg();
    AStream.seekg(start);
    if (end != std::istream::pos_type(-1) && end > start) {
      if (static_cast<uint64_t>(end - start) > MaxConfigSize) TooLarge();
      data.resize(static_cast<size_t>(end - start));
      AStream.read(data.data(), static_cast<std::streamsize>(data.size()));
      data.resize(static_cast<size_t>(AStream.gcount()));
    }
  }
  AStream.clear();
  char chunk[65536];
  while (AStream.read(chunk, sizeof chunk) || AStream.gcount() > 0) {
    if (data.size() + static_cast<size_t>(AStream.gcount()) > MaxConfigSize) TooLarge();
    data.append(chunk, static_cast<size_t>(AStream.gcount()));
  }
  return data;
}

[[noreturn]] void ThrowPositioned(std::string_view Original, const TXMLPositionError& Error) {
  const size_t end = Error.Offset < 0 ? 0 : std::min(static_cast<size_t>(Error.Offset), Original.size());
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i)
    if (Original[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  throw EFormatError(Format("XML error at line %d, column %d: %s", line, static_cast<int>(end - lineStart) + 1,
                            Error.Reason));
}

// A relative include names a file beside the including file; files made when includes were found from
// the current folder only still load, as the second choice.
std::string IncludedFile(const std::string& FileName) {
  const std::string native = NativePath(FileName);
  if (native.empty() || native.front() == '/' || LoadingFiles.empty()) return FileName;
  const std::string& including = LoadingFiles.back();
  const std::string beside = including.substr(0, including.rfind('/') + 1) + native;
  struct stat st;
  return stat(NativePath(beside).c_str(), &st) == 0 ? beside : FileName;
}

}  // namespace

void TConfig::LoadFromFile(const std::string& AFileName) {
  const TConfigFormat remembered = FFormat;
  TConfigFormat format = remembered;
  const size_t slash = AFileName.find_last_of("/\\");
  const size_t dot = AFileName.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string_view extension = std::string_view(AFileName).substr(dot + 1);
    if (AsciiSameText(extension, "cfg")) format = cfText;
    if (AsciiSameText(extension, "xml")) format = cfXML;
  }
  const std::string path = NativePath(AFileName);
  TLoadingFile loading(path);
  std::string data = ReadWholeFile(AFileName, path);
  if (format != remembered) SetFormat(format);
  try {
    try {
      LoadFromBuffer(std::move(data));
    } catch (const TXMLPositionError& error) {
      std::string original;
      try {
        original = ReadWholeFile(AFileName, path);
      } catch (const Exception&) {
        // Gone since: the position is then only approximate.
      }
      ThrowPositioned(original, error);
    }
  } catch (const EFormatError& error) {
    if (format != remembered) SetFormat(remembered);
    // Which file it was: an include's error reads "main.cfg: gfx.cfg: ...".
    throw EFormatError(::Format("%s: %s", AFileName, error.what()));
  } catch (...) {
    if (format != remembered) SetFormat(remembered);
    throw;
  }
  if (format != remembered) SetFormat(remembered);
}

void TConfig::LoadFromStream(std::istream& AStream) {
  const std::istream::pos_type start = AStream.tellg();
  std::string data = ReadWholeStream(AStream);
  // The XML reader parses in place; a stream that cannot be read again needs a copy for error positions.
  const bool seekable = start != std::istream::pos_type(-1);
  const std::string copy = !seekable && FFormat == cfXML ? data : std::string();
  try {
    LoadFromBuffer(std::move(data));
  } catch (const TXMLPositionError& error) {
    if (!seekable) ThrowPositioned(copy, error);
    AStream.clear();
    AStream.seekg(start);
    ThrowPositioned(ReadWholeStream(AStream), error);
  }
}

namespace {

// Descends through every dot-separated component of Path (an empty one too), creating what is missing,
// exactly as WriteString walks a path.
template <class AddChild>
TConfig* Descend(TConfig* Node, std::string_view Path, AddChild&& Add) {
  for (size_t end; (end = Path.find('.')) != std::string_view::npos; Path.remove_prefix(end + 1))
    Node = Add(Node, Path.substr(0, end));
  return Add(Node, Path);
}

}  // namespace

void TConfig::LoadFromBuffer(std::string Buffer) {
  Clear();
  // The nodes keep the values where the reader finds them, in this text.
  const auto text = std::make_shared<std::string>(std::move(Buffer));
  const auto driver = CreateDriver(FFormat, dmRead);
  driver->Transfer(*text);
  // What was read before a failure stays, indexed like the rest.
  try {
    ReadPairs(*driver, text);
  } catch (...) {
    SettleValues();
    throw;
  }
  SettleValues();
}

void TConfig::SettleValues() {
  FValues.Settle();
  for (auto& [name, child] : FChildren) child->SettleValues();
}

void TConfig::ReadPairs(TAbstractConfigDriver& Driver, const std::shared_ptr<std::string>& Text) {
  const auto add = [](TConfig* Node, std::string_view Name) { return Node->GetOrAddChild(Name); };
  TConfigPair pair;
  std::string fileName;
  // Consecutive values mostly share their node ("Tiles.Loc_0_0", "Tiles.Loc_1_0", ...): remember it.
  std::string cachedPrefix;
  TConfig* cachedNode = nullptr;
  while (Driver.ReadValue(pair)) {
    const std::string_view path = pair.Path, name = pair.Name, value = pair.Value;
    const size_t dot = name.rfind('.');
    const std::string_view prefix = dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
    if (!cachedNode || !pair.SamePath || prefix != cachedPrefix) {
      const auto dots = std::count(path.begin(), path.end(), '.') + std::count(prefix.begin(), prefix.end(), '.') +
                        (path.empty() ? 0 : 1) + (dot == std::string_view::npos ? 0 : 1);
      if (dots > MaxConfigDepth)
        throw EFormatError(::Format("Value path nested too deeply: \"%s\"", std::string(name.substr(0, 80))));
      cachedNode = this;
      if (!path.empty()) cachedNode = Descend(cachedNode, path, add);
      if (dot != std::string_view::npos) cachedNode = Descend(cachedNode, prefix, add);
      cachedPrefix.assign(prefix);
    }
    if (IsIncludeDirective(value, fileName)) {
      SettleValues();  // the merge reads and writes values the ordinary way
      const std::string node = path.empty() ? std::string(name) : std::string(path) + "." + std::string(name);
      AddNode(node)->MergeFile(IncludedFile(fileName), cfText);
      cachedNode = nullptr;  // the merge may have replaced nodes
      continue;
    }
    cachedNode->FValues.Append(dot == std::string_view::npos ? name : name.substr(dot + 1), value, Text);
  }
}

void TConfig::MergeFile(const std::string& AFileName, TConfigFormat AFormat) {
  TConfig source(AFileName, AFormat);
  Merge(source);
}

namespace {

void Walk(const TConfig& Node, TAbstractConfigDriver& Driver) {
  Driver.EnterNode(Node.Name());
  Node.ForEachValue([&](const TConfigValue& v) { Driver.WriteValue(v.Name, v.Value); });
  for (const TConfig* child : Node.Children()) Walk(*child, Driver);
  Driver.LeaveNode();
}

}  // namespace

std::string TConfig::SaveToString() const {
  const auto driver = CreateDriver(FFormat, dmWrite);
  Walk(*this, *driver);
  std::string text;
  driver->Transfer(text);
  return text;
}

void TConfig::SaveToStream(std::ostream& AStream) const {
  const std::string text = SaveToString();
  if (!AStream.write(text.data(), static_cast<std::streamsize>(text.size())))
    throw EStreamError("Stream write error");
}

void TConfig::SaveToFile(const std::string& AFileName) const {
  // The text is complete before the file is touched: a tree that cannot be written leaves no file behind.
  const std::string text = SaveToString();
  WriteFileSafely(NativePath(AFileName), text, AFileName);
}
