// The XML layout. Written by our own writer, because the file text is fixed byte for byte; read with pugixml.
#include <algorithm>
#include <pugixml.hpp>

#include <vector>

#include "ConfigsDrivers.h"
#include "Errors.h"
#include "Format.h"

namespace {

constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

inline bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
inline bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A name that is no XML name would make a file nobody can read back.
void CheckName(std::string_view Name) {
  bool valid = !Name.empty() && IsNameStart(static_cast<unsigned char>(Name[0]));
  for (size_t i = 1; valid && i < Name.size(); ++i) valid = IsNameChar(static_cast<unsigned char>(Name[i]));
  if (!valid) throw EFormatError(Format("\"%s\" cannot be written as an XML element name", Name));
}

class TXMLConfigWriter : public TAbstractConfigDriver {
public:
  explicit TXMLConfigWriter() : TAbstractConfigDriver(dmWrite) {
    FText += Declaration;
    Open("Config");
  }

  void EnterNode(std::string_view Name) override {
    // A node without a name gets no element: its content goes into the enclosing element.
    if (Name.empty()) {
      FStack.push_back({});
      return;
    }
    CheckName(Name);
    Open(Name);
  }

  void LeaveNode() override {
    if (FStack.size() > 1) Close();
  }

  void WriteValue(std::string_view Name, std::string_view Value) override {
    CheckName(Name);
    StartChild();
    Indent(FDepth + 1);
    FText += '<';
    FText += Name;
    if (Value.empty()) {
      FText += "/>\n";
      return;
    }
    FText += '>';
    AppendEscaped(Name, Value);
    FText += "</";
    FText += Name;
    FText += ">\n";
  }

  bool ReadValue(TConfigPair&) override { return false; }

  void Transfer(std::string& Buffer) override {
    while (!FStack.empty()) Close();
    Buffer = std::move(FText);
    FText.clear();
  }

private:
  struct TOpenElement {
    std::string Name;  // empty: a node without an element of its own
    bool HasChildren = false;
  };

  void Indent(int Depth) { FText.append(2 * static_cast<size_t>(Depth), ' '); }

  // The innermost real element gets its ">" line end once it is known to have children.
  void StartChild() {
    for (auto it = FStack.rbegin(); it != FStack.rend(); ++it) {
      if (it->Name.empty()) continue;
      if (!it->HasChildren) {
        FText += ">\n";
        it->HasChildren = true;
      }
      return;
    }
  }

  void Open(std::string_view Name) {
    StartChild();
    if (!FStack.empty()) ++FDepth;
    Indent(FDepth);
    FText += '<';
    FText += Name;
    FStack.push_back({std::string(Name), false});
  }

  void Close() {
    const TOpenElement element = std::move(FStack.back());
    FStack.pop_back();
    if (element.Name.empty()) return;
    if (!element.HasChildren) {
      FText += "/>\n";
    } else {
      Indent(FDepth);
      FText += "</";
      FText += element.Name;
      FText += ">\n";
    }
    if (FDepth > 0) --FDepth;
  }

  void AppendEscaped(std::string_view Name, std::string_view Value) {
    for (char c : Value) {
      switch (c) {
        case '&': FText += "&amp;"; break;
        case '<': FText += "&lt;"; break;
        case '>': FText += "&gt;"; break;
        case '\0': throw EFormatError(Format("The value \"%s\" holds a NUL byte and cannot be written as XML", Name));
        default: FText += c;
      }
    }
  }

  std::string FText;
  std::vector<TOpenElement> FStack;
  int FDepth = 0;
};

class TXMLConfigReader : public TAbstractConfigDriver {
public:
  TXMLConfigReader() : TAbstractConfigDriver(dmRead) {}

  void Transfer(std::string& Buffer) override {
    // Parsed in place, without line-end normalisation (CR bytes in values survive) and without
    // white-space-only text nodes. Names and values then lie in Buffer itself, unless the text had to be
    // converted from another encoding first.
    // Text that is an element's first child is kept in the element itself: one node less per value.
    const unsigned options = pugi::parse_escapes | pugi::parse_cdata | pugi::parse_embed_pcdata;
    RefuseTooManyElements(Buffer);
    const pugi::xml_parse_result result =
        FDocument.load_buffer_inplace(Buffer.data(), Buffer.size(), options, pugi::encoding_auto);
    if (!result) throw TXMLPositionError{result.offset, result.description()};
    FRoot = FDocument.document_element();
    if (!FRoot) throw TXMLPositionError{0, "no root element"};
    FCurrent = FRoot.first_child() ? FRoot.first_child() : FRoot;
    FAtEnd = FCurrent == FRoot;
  }

  bool ReadValue(TConfigPair& Pair) override {
    if (FAdvancePending) {
      FAdvancePending = false;
      Advance();
    }
    pugi::xml_node first;
    const char* value = nullptr;
    for (;;) {
      if (FAtEnd) return false;
      // Text as the first child is embedded in the element.
      if (*FCurrent.value()) {
        value = FCurrent.value();
        break;
      }
      first = FCurrent.first_child();
      const pugi::xml_node_type type = first.type();
      if (type == pugi::node_pcdata || type == pugi::node_cdata) {
        value = first.value();
        break;
      }
      if (type != pugi::node_null) {
        // Only the first child decides: this element is a node, descend into it.
        if (FPathLengths.size() >= MaxConfigDepth)
          throw TXMLPositionError{FCurrent.offset_debug(), "elements nested too deeply"};
        FPathLengths.push_back(FPath.size());
        if (!FPath.empty()) FPath += '.';
        FPath += FCurrent.name();
        FPathMoved = true;
        FCurrent = first;
      } else {
        Advance();
      }
    }
    Pair.Path = FPath;
    Pair.Name = FCurrent.name();
    Pair.Value = value;
    Pair.SamePath = !FPathMoved;
    FPathMoved = false;
    FAdvancePending = true;  // Path views FPath: move on only when the caller is done with it
    return true;
  }

  void EnterNode(std::string_view) override {}
  void LeaveNode() override {}
  void WriteValue(std::string_view, std::string_view) override {}

private:
  // The parsed tree costs about this much per element (the parser's node and our value); a file of
  // nothing but tiny elements would need many times its size.
  static constexpr uint64_t BytesPerElement = 100;
  static constexpr uint64_t ElementMemorySlack = uint64_t{64} << 20;
  static constexpr uint64_t MemoryPerFileByte = 8;

  // Keeps a data file's memory within a small multiple of its size.
  static void RefuseTooManyElements(const std::string& Buffer) {
    const uint64_t elements = static_cast<uint64_t>(std::count(Buffer.begin(), Buffer.end(), '<'));
    if (elements * BytesPerElement > MemoryPerFileByte * Buffer.size() + ElementMemorySlack)
      throw TXMLPositionError{0, "too many elements for a file of its size (" + std::to_string(elements) + " in " +
                                     std::to_string(Buffer.size()) + " bytes)"};
  }

  // To the next sibling, climbing (and shortening the path) as far as needed; the root ends the walk.
  // Only called away from the root.
  void Advance() {
    pugi::xml_node node = FCurrent;
    for (;;) {
      const pugi::xml_node next = node.next_sibling();
      if (next.type() != pugi::node_null) {
        FCurrent = next;
        return;
      }
      node = node.parent();
      if (!FPathLengths.empty()) {
        FPath.resize(FPathLengths.back());
        FPathLengths.pop_back();
        FPathMoved = true;
      }
      if (node == FRoot) break;
    }
    FCurrent = FRoot;
    FAtEnd = true;
  }

  pugi::xml_document FDocument;
  pugi::xml_node FRoot;
  pugi::xml_node FCurrent;
  bool FAtEnd = true;  // FCurrent is the root: nothing more to read
  bool FAdvancePending = false;
  bool FPathMoved = true;  // FPath changed since the last pair
  std::string FPath;
  std::vector<size_t> FPathLengths;
};

}  // namespace

std::unique_ptr<TAbstractConfigDriver> CreateXMLConfigDriver(TConfigDriverMode AMode) {
  if (AMode == dmWrite) return std::make_unique<TXMLConfigWriter>();
  return std::make_unique<TXMLConfigReader>();
}
