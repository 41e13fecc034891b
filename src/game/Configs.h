#pragma once
// The configuration tree every data file is read into and written from: a node holds ordered string
// values and named child nodes, addressed by dotted paths ("Info.Width", "Tiles.Loc_3_7").
// Two file layouts: XML (TXMLConfig's default) and one "path=value" line per value (text).
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SafeFileRead.h"

enum TConfigFormat { cfText = 0, cfXML = 1 };
class TAbstractConfigDriver;
enum TConfigDriverMode { dmRead = 0, dmWrite = 1 };

// Limits for data read from outside: value paths deeper than this and include chains longer than this
// are rejected, so no input can exhaust the stack.
inline constexpr int MaxConfigDepth = 64;
inline constexpr int MaxConfigIncludeDepth = 16;
// Larger files or streams are refused before they are read whole (a map file is a few MiB).
inline constexpr uint64_t MaxConfigSize = MaxInputFileSize;

// The fixed, locale-independent collation of child node names: ASCII letters compare without case;
// punctuation sorts before digits, digits before letters, letters before other bytes; a prefix first.
int ConfigCollate(std::string_view A, std::string_view B);

// A value as the walk hands it out: views valid until the node changes.
struct TConfigValue {
  std::string_view Name;
  std::string_view Value;  // never empty
};

// Text that never moves once written: the values a node writes itself live here.
class TConfigTextBlocks {
public:
  // A copy of A followed by B; the copy of B starts A.size() bytes after the result.
  char* Add(std::string_view A, std::string_view B);
  void Clear();

private:
  std::vector<std::unique_ptr<char[]>> FBlocks;
  char* FNext = nullptr;
  size_t FLeft = 0;
  size_t FNextBlockSize = 256;
};

// The values of one node in first-written order, found by ASCII-folded name through a hash index (a map
// node holds 65,025 of them). A loaded node does not copy its names and values: they stay where the
// reader left them in the file text, which the node keeps alive; only what is written later is copied.
class TConfigValueStore {
public:
  bool Find(std::string_view Name, std::string_view& Value) const;
  // An empty Value removes the name; an existing name keeps its place and takes the new spelling.
  void Set(std::string_view Name, std::string_view Value);
  // Loading: Append records pairs with Set's meaning but leaves them out of the index until Settle,
  // which must run before anything else reads the store. Pairs lying inside Text are kept where they
  // are (Text stays alive as long as the store needs it); others are copied.
  void Append(std::string_view Name, std::string_view Value, const std::shared_ptr<std::string>& Text);
  void Settle();
  size_t Count() const { return FLive; }
  void Clear();
  template <class F>
  void ForEach(F&& Visit) const {
    for (const TEntry& e : FEntries)
      if (e.ValueLength != 0)
        Visit(TConfigValue{std::string_view(e.Name, e.NameLength), std::string_view(e.Value, e.ValueLength)});
  }

private:
  struct TEntry {
    char* Name;
    char* Value;
    uint32_t NameLength;
    uint32_t ValueLength;  // 0: removed
  };
  // The slot keeps the hash, so probing touches an entry only when the hashes agree.
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Index = 0;  // entry index + 1; 0 = free
  };
  static std::string_view NameOf(const TEntry& E) { return std::string_view(E.Name, E.NameLength); }
  size_t Probe(std::string_view Name, uint32_t Hash) const;
  void GrowIndex(size_t Entries);
  void Compact();
  void AddEntry(std::string_view Name, std::string_view Value);
  void Forget(const TEntry& E);

  std::shared_ptr<std::string> FBorrowed;  // the loaded file text the entries may point into
  TConfigTextBlocks FOwn;
  std::vector<TEntry> FEntries;
  std::vector<TSlot> FSlots;
  size_t FLive = 0;
  size_t FUsedSlots = 0;
  size_t FBytes = 0;    // text of every entry, live or not
  size_t FGarbage = 0;  // text of removed or replaced entries
  size_t FIndexed = 0;  // entries before this one are in the index
};

class TConfig {
public:
  TConfig();
  explicit TConfig(TConfigFormat AFormat);
  // Creates with the format, then LoadFromFile.
  TConfig(const std::string& AFileName, TConfigFormat AFormat);
  virtual ~TConfig();
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  // Frees every child and value; name and format stay.
  void Clear();

  const std::string& Name() const { return FName; }
  TConfigFormat Format() const { return FFormat; }
  // This node and, recursively, all its descendants.
  void SetFormat(TConfigFormat AFormat);

  // Values. Every path component before the last names a child node; paths compare without ASCII case.
  std::string ReadString(std::string_view Name, std::string_view Default = {}) const;
  // Empty Name: nothing. Empty Value: removes the value. An existing name keeps its place and takes the
  // new spelling; a new one is appended. Missing nodes on the path are created.
  void WriteString(std::string_view Name, std::string_view Value);
  // Decimal with optional sign, "$" or "0x" hexadecimal; Default for anything else.
  int64_t ReadInteger(std::string_view Name, int64_t Default) const;
  void WriteInteger(std::string_view Name, int64_t Value);

  // Nodes. FindNode("") is this node; nil when a component is missing. AddNode creates what is missing
  // (plain text-format nodes).
  TConfig* FindNode(std::string_view Path) const;
  TConfig* AddNode(std::string_view Path);

  // Files and streams. LoadFromFile picks the format by the extension "cfg" or "xml" (any case) for that
  // load only; other extensions load in the node's own format. SaveToFile always uses the node's format
  // and replaces the file atomically (temporary file in the same folder, then rename).
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& AStream);
  void SaveToFile(const std::string& AFileName) const;
  void SaveToStream(std::ostream& AStream) const;
  // The whole file text SaveToStream would write.
  std::string SaveToString() const;

  // Loads the file into a temporary node of that format and merges it in.
  void MergeFile(const std::string& AFileName, TConfigFormat AFormat);
  // Source's values replace ours of the same name; a deep copy of each of Source's children is added
  // with AddChild.
  void Merge(const TConfig& Source);
  // Takes ANode (nil does nothing): it is renamed AName and takes this node's format; an existing child
  // of that name is merged into ANode (its values win) and freed, then ANode takes its place.
  void AddChild(const std::string& AName, std::unique_ptr<TConfig> ANode);

  // Walking the tree: values in first-written order, children in collation order.
  int ValueCount() const { return static_cast<int>(FValues.Count()); }
  // Visit must not change this node.
  template <class F>
  void ForEachValue(F&& Visit) const {
    FValues.ForEach(Visit);
  }
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  std::vector<TConfig*> Children() const;

private:
  struct TCollationLess {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return ConfigCollate(A, B) < 0; }
  };

  TConfig* FindChild(std::string_view Name) const;
  TConfig* GetOrAddChild(std::string_view Name);
  std::unique_ptr<TConfig> Copy() const;
  void LoadFromBuffer(std::string Buffer);
  void ReadPairs(TAbstractConfigDriver& Driver, const std::shared_ptr<std::string>& Text);
  void SettleValues();

  std::string FName;
  TConfigFormat FFormat = cfText;
  std::map<std::string, std::unique_ptr<TConfig>, TCollationLess> FChildren;
  TConfigValueStore FValues;
};

class TXMLConfig : public TConfig {
public:
  TXMLConfig() : TConfig(cfXML) {}
  explicit TXMLConfig(TConfigFormat AFormat) : TConfig(AFormat) {}
  TXMLConfig(const std::string& AFileName, TConfigFormat AFormat) : TConfig(AFileName, AFormat) {}
};
