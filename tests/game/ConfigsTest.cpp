/*
 * Tests a tree of named text values that is loaded from and saved to two layouts, "path=value"
 * lines and XML. Most cases fill a TConfig from a string or by dotted paths, flatten it with
 * Lines() and compare the result with literal text, so order and spelling are checked along with
 * values. The tree itself comes first (paths, order, storage, merging), then each layout, then
 * files with their extensions, atomic saving and includes. Tests that need files use the
 * ConfigFiles fixture, which gives each of them an empty folder of its own; the others work in
 * memory.
 */
#include "Configs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Errors.h"

namespace fs = std::filesystem;

namespace {

// Saved XML begins with exactly this text, line feed included, so expected outputs are built by
// putting it in front. Alone it also serves as malformed input: a declaration without a root
// element.
constexpr char Decl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Loads through a stream, so the node knows no file name: error messages then carry no path, and
// relative includes are looked up from the current folder.
void LoadString(TConfig& Config, const std::string& Text) {
  std::istringstream in(Text);
  Config.LoadFromStream(in);
}

// The tree as "path=value" lines with LF ends: values first, then children, as the files list them.
void AppendLines(const TConfig& Node, const std::string& Prefix, std::string& Out) {
  Node.ForEachValue([&](const TConfigValue& v) {
    Out.append(Prefix).append(v.Name).append("=").append(v.Value).append("\n");
  });
  // Children come in the order the node keeps them, which is by collated name and not by creation.
  // The prefix grows by one name per level, so a value V in B under A prints as "A.B.V=...".
  for (const TConfig* child : Node.Children()) AppendLines(*child, Prefix + child->Name() + ".", Out);
}

// The name of the node passed in is left out, so paths are relative to it; an empty tree gives an
// empty string.
std::string Lines(const TConfig& Config) {
  std::string out;
  AppendLines(Config, "", out);
  return out;
}

// Binary mode keeps CR LF pairs as they are on disk, which the checks of saved text rely on. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line of a test loads it.
void WriteFile(const fs::path& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

class ConfigFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    Dir = fs::temp_directory_path() /
          ("tarn-configs-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a folder of the same name. One test counts the
    // entries in Dir, so it has to start empty; removing a folder that does not exist is no error.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
  fs::path Dir;
};

// ---------------------------------------------------------------------------------------------------------
TEST(TConfig, DottedPathsReadWithDefaultsAndCreateOnWrite) {
  TConfig config;
  // Reading a missing path returns the default and must not create the nodes on the way, which the
  // next line checks; only writing creates them.
  EXPECT_EQ(config.ReadString("Info.Width", "8"), "8");
  EXPECT_EQ(config.FindNode("Info"), nullptr);
  config.WriteString("Info.Width", "12");
  ASSERT_NE(config.FindNode("Info"), nullptr);
  // Lookup ignores case, while the node keeps the spelling it was created with: "INFO" finds it
  // and Name() still says "Info".
  EXPECT_EQ(config.ReadString("info.width", "8"), "12");
  EXPECT_EQ(config.FindNode("INFO")->Name(), "Info");
  EXPECT_EQ(config.FindNode(""), &config);
  EXPECT_EQ(config.FindNode("Info.Missing"), nullptr);

  // AddNode creates each missing level and returns the last one. For a path that exists, in
  // whatever case, it returns the node already there instead of a second one.
  TConfig* deep = config.AddNode("A.B.C");
  EXPECT_EQ(config.FindNode("a.b.c"), deep);
  EXPECT_EQ(config.AddNode("A.b"), config.FindNode("A.B"));
  EXPECT_EQ(deep->Format(), cfText);

  config.WriteString("X", "value");  // values and children are separate name spaces
  config.WriteString("X.Y", "child");
  EXPECT_EQ(config.ReadString("X"), "value");
  EXPECT_EQ(config.ReadString("X.Y"), "child");
}

TEST(TConfig, ValuesKeepFirstWrittenOrderAndTakeTheNewSpelling) {
  TConfig config;
  config.WriteString("A", "1");
  config.WriteString("B", "2");
  config.WriteString("a", "3");
  config.WriteString("", "ignored");
  EXPECT_EQ(Lines(config), "a=3\nB=2\n");

  // Writing an empty value removes the name, so the read that follows falls back to its default
  // "x".
  config.WriteString("a", "");
  EXPECT_EQ(config.ReadString("A", "x"), "x");
  config.WriteString("A", "4");  // written again after removal: a new name, at the end
  EXPECT_EQ(Lines(config), "B=2\nA=4\n");
  EXPECT_EQ(config.ValueCount(), 2);
}

TEST(TConfig, ManyValuesSurviveRemovalsAndRewrites) {
  TConfig config;
  // Values that grow leave unused text behind; the growth of the index then compacts it.
  config.WriteString("Tiles.First", "a");
  config.WriteString("Tiles.First", "a longer value");
  config.WriteString("Tiles.Second", "b");
  config.WriteString("Tiles.Second", "");
  config.WriteString("Tiles.Second", "back again");
  for (int i = 0; i < 3000; ++i) config.WriteInteger("Tiles.Loc_" + std::to_string(i), i);
  for (int i = 0; i < 3000; i += 3) config.WriteString("Tiles.LOC_" + std::to_string(i), "");
  for (int i = 0; i < 30; i += 3) config.WriteString("Tiles.loc_" + std::to_string(i), "back");
  const TConfig* tiles = config.FindNode("Tiles");
  // The two named tiles stay, 1000 of the 3000 Loc values (every third) are removed, and the ten
  // from 0 to 27 are written again. The rewritten ones count as new and stand at the end: order[2]
  // is Loc_1, order[2001] is Loc_2999, the last of the 2000 survivors, and order[2002] is loc_0.
  // Loc_33 lies beyond the rewritten range and stays gone.
  EXPECT_EQ(tiles->ValueCount(), 2 + 2000 + 10);
  std::vector<std::string> order;
  tiles->ForEachValue([&](const TConfigValue& v) { order.emplace_back(v.Name); });
  EXPECT_EQ(order[0], "First");
  EXPECT_EQ(order[1], "Second");
  EXPECT_EQ(order[2], "Loc_1");
  EXPECT_EQ(order[2001], "Loc_2999");
  EXPECT_EQ(order[2002], "loc_0");
  EXPECT_EQ(config.ReadString("Tiles.First"), "a longer value");
  EXPECT_EQ(config.ReadString("Tiles.Second"), "back again");
  EXPECT_EQ(config.ReadString("Tiles.Loc_33", "gone"), "gone");
  EXPECT_EQ(config.ReadString("Tiles.Loc_27"), "back");
  EXPECT_EQ(config.ReadInteger("Tiles.Loc_2998", -1), 2998);
}

// A loaded node keeps its values inside the file text; rewriting them in place, moving them out and
// compacting must leave every value intact, in both layouts.
TEST(TConfig, LoadedValuesSurviveRewritesInEitherLayout) {
  // The loaded texts are "Grass0" to "Grass2999", 6 to 9 characters. Even numbers become "G",
  // which is shorter; 1, 5, 9 and so on become 40 characters, which is longer; 3, 7, 11 and so on
  // become empty and so are removed. That leaves 1500 + 750 = 2250 values.
  const auto expected = [](int i) { return i % 2 == 0 ? std::string("G") : i % 4 == 1 ? std::string(40, 'w') : ""; };
  for (const TConfigFormat format : {cfXML, cfText}) {
    TConfig written(format);
    for (int i = 0; i < 3000; ++i) written.WriteString("Tiles.Loc_" + std::to_string(i), "Grass" + std::to_string(i));
    TConfig parent(format);
    auto loaded = std::make_unique<TConfig>(format);
    LoadString(*loaded, written.SaveToString());
    parent.AddChild("Map", std::move(loaded));  // the node takes its text along
    TConfig* tiles = parent.FindNode("Map.Tiles");
    ASSERT_NE(tiles, nullptr);
    // Even names shrink in place and take a new spelling, every fourth grows, the rest are removed.
    for (int i = 0; i < 3000; ++i) tiles->WriteString((i % 2 == 0 ? "LOC_" : "Loc_") + std::to_string(i), expected(i));
    const auto check = [&](const char* Stage) {
      EXPECT_EQ(tiles->ValueCount(), 2250) << format << Stage;
      for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(tiles->ReadString("loc_" + std::to_string(i)), expected(i)) << format << Stage << i;
      std::vector<std::string> names;
      // Two names are enough to see both rules: the first was rewritten as LOC_0 and takes that
      // spelling, the second kept its own, and neither lost its place.
      tiles->ForEachValue([&](const TConfigValue& v) { if (names.size() < 2) names.emplace_back(v.Name); });
      EXPECT_EQ(names, (std::vector<std::string>{"LOC_0", "Loc_1"})) << format << Stage;
    };
    check(" rewritten");
    // New names grow the index, which compacts the node first.
    for (int i = 0; i < 1200; ++i) tiles->WriteString("New_" + std::to_string(i), "n");
    // Removing the added names brings the node back to its 2250 values, so the same check can run
    // again after the compaction.
    for (int i = 0; i < 1200; ++i) tiles->WriteString("New_" + std::to_string(i), "");
    check(" compacted");
  }
}

// Text in another encoding is converted before it is parsed: its values do not lie in the file text.
TEST(XMLLayout, ReadsUtf16Text) {
  const std::string xml = "<C><Name>K\xC3\xB6nig</Name><Tiles><Loc_0_0>Grass</Loc_0_0></Tiles></C>";
  // The byte order mark FF FE announces little-endian UTF-16, so each code unit below goes out low
  // byte first.
  std::string utf16 = "\xFF\xFE";
  for (size_t i = 0; i < xml.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(xml[i]);
    unsigned code = c;
    // Folds a two-byte UTF-8 sequence into one code: C3 B6 gives C0 | (B6 & 3F) = F6, written as
    // F6 00. The ++i consumes the second byte. Only the lead byte C3 is handled, which is enough
    // for the text above.
    if (c == 0xC3) code = 0xC0 | (static_cast<unsigned char>(xml[++i]) & 0x3F);
    utf16 += static_cast<char>(code & 0xFF);
    utf16 += static_cast<char>(code >> 8);
  }
  TXMLConfig config;
  LoadString(config, utf16);
  EXPECT_EQ(Lines(config), "Name=K\xC3\xB6nig\nTiles.Loc_0_0=Grass\n");
  config.WriteString("Tiles.Loc_0_0", "Sand");
  EXPECT_EQ(config.ReadString("Tiles.Loc_0_0"), "Sand");
}

TEST(TConfig, ReadIntegerAcceptsDecimalAndBothHexForms) {
  struct Case {
    const char* Text;
    int64_t Expected;
  };
  // The whole text must be a number, or the default -99 comes back. A sign goes with decimal
  // digits only, so "-0x10" is refused, and blanks are not trimmed. Hex may fill all 64 bits and
  // is then read as signed, so sixteen F digits give -1, while a 1 with sixteen zeros needs a 65th
  // bit and is refused. Decimal stops at the limits of int64_t.
  const Case cases[] = {
      {"0x1F", 31},  {"0X1f", 31},      {"$1F", 31},        {"-7", -7},     {"+5", 5},
      {"1F", -99},   {"12abc", -99},    {"0x", -99},        {"$", -99},     {"x1F", -99},
      {" 12", -99},  {"12 ", -99},      {"-", -99},         {"-0x10", -99},
      {"9223372036854775807", INT64_MAX},  {"9223372036854775808", -99},
      {"-9223372036854775808", INT64_MIN}, {"$FFFFFFFFFFFFFFFF", -1}, {"$10000000000000000", -99},
  };
  for (const Case& c : cases) {
    TConfig config;
    config.WriteString("N", c.Text);
    EXPECT_EQ(config.ReadInteger("N", -99), c.Expected) << c.Text;
  }
  TConfig config;
  EXPECT_EQ(config.ReadInteger("Missing", 42), 42);
  // The smallest int64_t has no positive counterpart, so code that negates the number before
  // printing it would break here.
  config.WriteInteger("Info.Big", INT64_MIN);
  EXPECT_EQ(config.ReadString("Info.Big"), "-9223372036854775808");
}

TEST(TConfig, CollationPutsPunctuationBeforeDigitsBeforeLetters) {
  EXPECT_LT(ConfigCollate("_x", "0"), 0);
  EXPECT_LT(ConfigCollate("9", "a"), 0);
  EXPECT_LT(ConfigCollate("Z", "\xC3\xA9"), 0);
  EXPECT_EQ(ConfigCollate("Tiles", "TILES"), 0);
  EXPECT_LT(ConfigCollate("Item", "item0"), 0);
  // Digits are compared one at a time and not as numbers: "Item10" comes before "Item2" because 1
  // comes before 2. Lists that should sort by number need zero padding, as in Item000.
  EXPECT_LT(ConfigCollate("Item10", "Item2"), 0);

  TConfig config;
  // The children are created out of order on purpose; unlike values, they are listed by collation,
  // whatever the order of writing.
  for (const char* name : {"tiles", "Objects", "Info", "_Extra", "2nd"}) config.WriteString(std::string(name) + ".V", "1");
  EXPECT_EQ(Lines(config), "_Extra.V=1\n2nd.V=1\nInfo.V=1\nObjects.V=1\ntiles.V=1\n");
}

TEST(TConfig, MergeAndAddChildPrecedence) {
  TConfig target;
  LoadString(target, "Name=Old\r\nKeep=1\r\nShared.A=mine\r\nShared.Only=target\r\n");
  target.SetFormat(cfXML);
  TConfig source;
  LoadString(source, "Name=New\r\nShared.A=theirs\r\nShared.Extra=source\r\nFresh.B=2\r\n");
  // Name exists on both sides as a direct value, so the source's "New" wins. Shared is a child on
  // both sides, so its A stays "mine" and only Extra is added. In the merged child the source's
  // names come first, which puts Extra before Only.
  target.Merge(source);
  // Values of the source win; for a child on both sides the values already present win.
  EXPECT_EQ(Lines(target),
            "Name=New\nKeep=1\nFresh.B=2\nShared.A=mine\nShared.Extra=source\nShared.Only=target\n");
  EXPECT_EQ(target.FindNode("Fresh")->Format(), cfXML);  // added children take the target's format
  EXPECT_EQ(source.ReadString("Shared.A"), "theirs");     // the source is copied, not taken

  // A null child changes nothing: Fresh.B still reads "2" further down.
  target.AddChild("fresh", nullptr);
  auto node = std::make_unique<TConfig>(cfXML);
  node->WriteString("B", "replaced");
  node->WriteString("C", "3");
  // The name matches the existing "Fresh" without regard to case. The node takes the new spelling,
  // keeps its own B against "replaced" and gains C.
  target.AddChild("FRESH", std::move(node));
  EXPECT_EQ(target.FindNode("fresh")->Name(), "FRESH");
  EXPECT_EQ(target.ReadString("Fresh.B"), "2");
  EXPECT_EQ(target.ReadString("Fresh.C"), "3");

  target.Merge(*target.FindNode("Shared"));  // a source inside the target is copied before anything moves
  EXPECT_EQ(target.ReadString("A"), "mine");
  target.Merge(target);
  EXPECT_EQ(target.ReadString("Shared.Only"), "target");
}

// ---------------------------------------------------------------------------------------------------------
TEST(TextLayout, ReadsLinesWithCommentsAndTrimming) {
  struct Case {
    const char* Label;
    std::string Text;
    std::string Expected;  // Lines() of the result
  };
  // A comment mark counts only as the very first character of a line; it is looked for before
  // trimming, so "  ;note=1" is a value named ";note". Texts with NUL bytes pass their length,
  // since a plain literal would end at the first one. In the last case a is removed and A comes
  // back after c, B changes in place, then C removes c, which leaves B=55 and A=4.
  const Case cases[] = {
      {"plain", "Count=2\r\nItem000.Name=Orc\r\n", "Count=2\nItem000.Name=Orc\n"},
      {"comments", "/a=1\r\n;b=2\r\n{c=3\r\nd=4", "d=4\n"},
      {"blank before the comment mark", "  ;note=1\r\n", ";note=1\n"},
      {"trimmed around =", "Key = value with spaces  \r\n", "Key=value with spaces\n"},
      {"tabs and controls trim", "\tKey\x01=\x02v\t\r\n", "Key=v\n"},
      {"no = gives nothing", "just words\r\nk=v\r\n", "k=v\n"},
      {"first = splits", "a=b=c\r\n", "a=b=c\n"},
      {"any line ends", "a=1\rb=2\nc=3\n\r\n\rd=4", "a=1\nb=2\nc=3\nd=4\n"},
      {"NUL ends a line", std::string("a=1\0b=2\0\0\0c=3", 13), "a=1\nb=2\nc=3\n"},
      {"NUL first", std::string("\0\0", 2), ""},
      {"empty name", "=v\r\n.=w\r\n", ""},
      {"later line wins", "a=1\r\nA=2\r\n", "A=2\n"},
      {"empty value removes", "a=1\r\nb=2\r\na=\r\n", "b=2\n"},
      {"removed, then new at the end; respelled in place", "a=1\r\nb=2\r\na=\r\nc=3\r\nA=4\r\nB=55\r\nC=\r\n",
       "B=55\nA=4\n"},
  };
  for (const Case& c : cases) {
    TConfig config;
    LoadString(config, c.Text);
    EXPECT_EQ(Lines(config), c.Expected) << c.Label;
  }
}

TEST(TextLayout, WritesOneCrLfLinePerValueAndRefusesWhatItCannotHold) {
  TConfig config;
  config.WriteString("Count", "2");
  config.WriteString("Item000.Name", "Orc");
  config.WriteString("Item000.Sub.Deep", "x y");
  EXPECT_EQ(config.SaveToString(), "Count=2\r\nItem000.Name=Orc\r\nItem000.Sub.Deep=x y\r\n");
  // A node saved on its own still writes its own name in front, so the lines load back under the
  // same paths.
  EXPECT_EQ(config.FindNode("Item000")->SaveToString(), "Item000.Name=Orc\r\nItem000.Sub.Deep=x y\r\n");

  // None of these would read back unchanged: a line break would split the value in two, and the
  // reader trims outer blanks. Saving throws instead of losing text.
  for (const char* value : {"line\r\nbreak", " padded", "tail "}) {
    TConfig bad;
    bad.WriteString("Script", value);
    EXPECT_THROW(bad.SaveToString(), EFormatError) << value;
  }
  // A name that begins with a comment mark would be skipped as a comment on loading, so it is
  // refused as well.
  TConfig comment;
  comment.WriteString(";key", "1");
  EXPECT_THROW(comment.SaveToString(), EFormatError);
}

// ---------------------------------------------------------------------------------------------------------
TEST(XMLLayout, WritesTheFixedText) {
  TXMLConfig project;
  project.WriteString("name", "MyGame");
  project.WriteString("directory", "MyGame");
  EXPECT_EQ(project.SaveToString(),
            std::string(Decl) + "<Config>\n  <name>MyGame</name>\n  <directory>MyGame</directory>\n</Config>\n");

  TXMLConfig catalog;
  catalog.WriteString("Count", "1");
  catalog.WriteString("Item000.Name", "Orc");
  catalog.WriteString("Item000.Class", "TMinion");
  catalog.WriteString("Item000.Pic.Deep", "A<B & C>\"'");
  catalog.AddNode("Objects");
  // Values are written before child nodes, two blanks deeper per level, and an empty node becomes
  // a single closed tag. Only <, > and & are escaped; quotes stay as they are. The format of the
  // node being saved decides the layout, not that of the nodes below it.
  EXPECT_EQ(catalog.SaveToString(), std::string(Decl) +
                                        "<Config>\n"
                                        "  <Count>1</Count>\n"
                                        "  <Item000>\n"
                                        "    <Name>Orc</Name>\n"
                                        "    <Class>TMinion</Class>\n"
                                        "    <Pic>\n"
                                        "      <Deep>A&lt;B &amp; C&gt;\"'</Deep>\n"
                                        "    </Pic>\n"
                                        "  </Item000>\n"
                                        "  <Objects/>\n"
                                        "</Config>\n");
  EXPECT_EQ(TXMLConfig().SaveToString(), std::string(Decl) + "<Config/>\n");
  catalog.FindNode("Item000.Pic")->SetFormat(cfXML);  // nodes made by paths start as text nodes
  EXPECT_EQ(catalog.FindNode("Item000.Pic")->SaveToString(),
            std::string(Decl) + "<Config>\n  <Pic>\n    <Deep>A&lt;B &amp; C&gt;\"'</Deep>\n  </Pic>\n</Config>\n");

  // None of these is a valid XML element name: one has a blank, one starts with a digit, one
  // contains markup.
  for (const char* name : {"has space", "1st", "a<b"}) {
    TXMLConfig bad;
    bad.WriteString(name, "v");
    EXPECT_THROW(bad.SaveToString(), EFormatError) << name;
  }
}

TEST(XMLLayout, RoundTripKeepsValuesByteForByte) {
  TXMLConfig config;
  const std::string script = "procedure OnSetUp;\r\nbegin\r\n  if a < b then x := 'q&\"';\r\nend;\r\n";
  config.WriteString("Item000.Script", script);
  config.WriteString("Item000.Name", " Orc ");
  config.WriteString("Utf", "K\xC3\xB6nig \xE2\x9C\x93");
  config.AddNode("Objects");
  TXMLConfig back;
  LoadString(back, config.SaveToString());
  EXPECT_EQ(back.ReadString("Item000.Script"), script);
  EXPECT_EQ(back.ReadString("Item000.Name"), " Orc ");
  EXPECT_EQ(back.ReadString("Utf"), "K\xC3\xB6nig \xE2\x9C\x93");
  EXPECT_EQ(back.FindNode("Objects"), nullptr);  // an empty node does not survive
  std::string expected = config.SaveToString();
  // The text erased is 13 characters long: two blanks, the ten of <Objects/> and the line feed.
  // Empty nodes are written but read as nothing, so this line is the only difference between the
  // two saves.
  expected.erase(expected.find("  <Objects/>\n"), 13);
  EXPECT_EQ(back.SaveToString(), expected);
}

TEST(XMLLayout, ReadsAnyRootAndOnlyTheFirstChildDecides) {
  struct Case {
    const char* Label;
    std::string Xml;
    std::string Expected;
  };
  // The first child of an element settles what it is: text makes it a value and its elements are
  // skipped, an element makes it a node and later text is skipped. White space between elements
  // does not count as text, but blanks around real text are kept. In "deep climb" d is printed
  // before a.b.c because Lines() lists values ahead of children.
  const Case cases[] = {
      {"no declaration, other root", "<Root><a>1</a></Root>", "a=1\n"},
      {"white space between elements dropped", "<C>\n  <n>\n    <v>x</v>\n  </n>\r\n</C>\n", "n.v=x\n"},
      {"entities decoded", "<C><v>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</v></C>", "v=<&>\"'AB\n"},
      {"blanks kept", "<C><Name> Orc </Name></C>", "Name= Orc \n"},
      {"text first: a value, its elements skipped", "<C><a>t<b>1</b></a><c>2</c></C>", "a=t\nc=2\n"},
      {"element first: a node, later text skipped", "<C><a><b>1</b>t</a></C>", "a.b=1\n"},
      {"empty elements read as nothing", "<C><e/><f></f><g>3</g></C>", "g=3\n"},
      {"comments skipped", "<C><!-- c --><a><!-- d -->1</a></C>", "a=1\n"},
      {"cdata is text", "<C><a><![CDATA[<raw>]]></a></C>", "a=<raw>\n"},
      {"deep climb", "<C><a><b><c>1</c></b></a><d>2</d></C>", "d=2\na.b.c=1\n"},
      {"root with only text", "<C>hello</C>", ""},
      {"dotted element name", "<C><a.b>1</a.b></C>", "a.b=1\n"},
  };
  for (const Case& c : cases) {
    TXMLConfig config;
    LoadString(config, c.Xml);
    EXPECT_EQ(Lines(config), c.Expected) << c.Label;
  }
}

TEST(XMLLayout, CarriageReturnsInTextSurvive) {
  TXMLConfig config;
  // The usual XML rule turns CR LF and a lone CR into LF. Scripts stored as values must keep their
  // line ends, so the loader has to hand the text over unchanged.
  LoadString(config, "<C><s>a\r\nb\rc</s></C>");
  EXPECT_EQ(config.ReadString("s"), "a\r\nb\rc");
}

TEST(XMLLayout, MalformedInputFailsWithItsPositionAndLeavesTheNodeEmpty) {
  struct Case {
    std::string Xml;
    std::string Position;  // "" when the message names no particular place
  };
  const Case cases[] = {
      {"<Config>\n  <a>1</a>\n  <b>2</c>\n</Config>\n", "line 3, column"},
      {"", ""},
      {Decl, ""},
      {"<C><a>1</a>", "line 1, column"},
  };
  for (const Case& c : cases) {
    TXMLConfig config;
    config.WriteString("Old", "1");
    try {
      LoadString(config, c.Xml);
      FAIL() << "accepted: " << c.Xml;
    } catch (const EFormatError& e) {
      // An empty Position is found in any message, so for those cases only the next check counts:
      // every message must name some line.
      EXPECT_NE(std::string(e.what()).find(c.Position), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
    }
    // Neither the value from before the load nor the elements read ahead of the fault, such as
    // <a>1</a> in the first case, may remain.
    EXPECT_EQ(config.ValueCount() + config.ChildCount(), 0) << c.Xml;
  }
}

// A stream that can be read once only, like a pipe.
class TOneWayBuffer : public std::streambuf {
public:
  // The get area points into the object's own copy of the text, so that copy must not change
  // afterwards. Seeking is not overridden, and the base class reports failure for it, so a loader
  // cannot go back to the start.
  explicit TOneWayBuffer(std::string Text) : FText(std::move(Text)) { setg(FText.data(), FText.data(), FText.data() + FText.size()); }

private:
  std::string FText;
};

TEST_F(ConfigFiles, ErrorPositionsCountTheOriginalLines) {
  // Entities and line breaks inside text, and a break inside a tag, come before the fault on line 7.
  const std::string xml =
      "<Config>\n  <S>a &lt; b\r\nc &amp; d\r\ne</S>\n  <T\n>1</T>\n  <b>2</c>\n</Config>\n";
  WriteFile(Dir / "bad.xml", xml);
  std::vector<std::string> messages;
  // Collects the error text of each way of loading. A load that wrongly succeeds records "loaded",
  // which then fails the search for the position.
  const auto attempt = [&](auto&& Load) {
    TXMLConfig config;
    try {
      Load(config);
      messages.push_back("loaded");
    } catch (const EFormatError& e) {
      messages.push_back(e.what());
    }
  };
  attempt([&](TConfig& c) { c.LoadFromFile(PathOf("bad.xml")); });
  attempt([&](TConfig& c) { LoadString(c, xml); });
  attempt([&](TConfig& c) {
    TOneWayBuffer buffer(xml);
    std::istream in(&buffer);
    c.LoadFromStream(in);
  });
  for (const std::string& message : messages) EXPECT_NE(message.find("line 7, column"), std::string::npos) << message;
  // Loaded from a file, the message names it.
  EXPECT_EQ(messages[0], PathOf("bad.xml") + ": " + messages[1]);
  EXPECT_EQ(messages[1], messages[2]);
}

TEST(XMLLayout, NestingBeyondTheLimitIsRefused) {
  std::string xml = "<C>";
  for (int i = 0; i < MaxConfigDepth + 1; ++i) xml += "<n>";
  xml += "<v>1</v>";
  for (int i = 0; i < MaxConfigDepth + 1; ++i) xml += "</n>";
  xml += "</C>";
  TXMLConfig config;
  EXPECT_THROW(LoadString(config, xml), EFormatError);

  // The same limit holds for dotted names in the text layout, where each "n." is one level.
  std::string line;
  for (int i = 0; i < MaxConfigDepth + 1; ++i) line += "n.";
  TConfig text;
  EXPECT_THROW(LoadString(text, line + "v=1\r\n"), EFormatError);
}

TEST(XMLLayout, FilesOfTinyElementsThatWouldNeedManyTimesTheirSizeAreRefused) {
  // 24 MB of "<A>1</A>": read, the tree would take well over ten times the file.
  std::string tiny = "<C>";
  // 3 << 20 is 3,145,728 elements of 8 characters each, 25,165,824 bytes in all.
  for (int i = 0; i < 3 << 20; ++i) tiny += "<A>1</A>";
  tiny += "</C>";
  TXMLConfig config;
  try {
    LoadString(config, tiny);
    // ADD_FAILURE does not leave the test, so the second half still runs if the file is accepted.
    ADD_FAILURE() << "read";
  } catch (const EFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("too many elements for a file of its size"), std::string::npos) << e.what();
  }
  // Text as an element's first child is its value; a child element after it is not read as a node.
  TXMLConfig mixed;
  LoadString(mixed, "<C><A>text<B>1</B></A><D><E>2</E></D><F><![CDATA[x<y]]></F></C>");
  EXPECT_EQ(Lines(mixed), "A=text\nF=x<y\nD.E=2\n");
}

// ---------------------------------------------------------------------------------------------------------
TEST_F(ConfigFiles, ExtensionPicksTheFormatForOneLoadOnly) {
  WriteFile(Dir / "x.cfg", "Count=2\r\n");
  WriteFile(Dir / "y.XML", "<C><Count>3</Count></C>");
  WriteFile(Dir / "z.gamemap", "<C><Count>4</Count></C>");
  TXMLConfig config;
  config.WriteString("Child.V", "1");
  config.SetFormat(cfXML);
  config.LoadFromFile(PathOf("x.cfg"));
  EXPECT_EQ(config.ReadString("Count"), "2");
  EXPECT_EQ(config.Format(), cfXML);
  // The extension .gamemap picks no layout, so the node's own format decides: the XML node reads
  // Count from this file, the text node below finds nothing in it.
  config.LoadFromFile(PathOf("z.gamemap"));
  EXPECT_EQ(config.ReadInteger("Count", 0), 4);

  TConfig text;
  text.LoadFromFile(PathOf("y.XML"));
  EXPECT_EQ(text.ReadString("Count"), "3");
  EXPECT_EQ(text.Format(), cfText);
  text.LoadFromFile(PathOf("z.gamemap"));  // read as text: no line holds a "="
  EXPECT_EQ(text.ValueCount() + text.ChildCount(), 0);
}

TEST_F(ConfigFiles, SaveUsesTheNodeFormatAndReplacesAtomically) {
  TXMLConfig config;
  config.WriteString("Count", "1");
  // Saving does not look at the extension, unlike loading: an XML node writes XML even into a .cfg
  // file.
  config.SaveToFile(PathOf("x.cfg"));
  EXPECT_EQ(ReadFile(Dir / "x.cfg"), std::string(Decl) + "<Config>\n  <Count>1</Count>\n</Config>\n");

  // A tree the format cannot hold fails before the file is touched.
  TConfig text;
  text.WriteString("Script", "a\r\nb");
  EXPECT_THROW(text.SaveToFile(PathOf("x.cfg")), EFormatError);
  EXPECT_EQ(ReadFile(Dir / "x.cfg"), std::string(Decl) + "<Config>\n  <Count>1</Count>\n</Config>\n");

  text.WriteString("Script", "ok");
  text.SaveToFile(PathOf("x.cfg"));
  EXPECT_EQ(ReadFile(Dir / "x.cfg"), "Script=ok\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);  // no temporary left

  const std::string missing = PathOf("no/such/folder/a.xml");
  try {
    config.SaveToFile(missing);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + missing + "\". No such file or directory");
  }
  EXPECT_THROW(config.LoadFromFile(PathOf("absent.xml")), EFOpenError);
}

TEST_F(ConfigFiles, IncludesMergeIntoTheirNode) {
  WriteFile(Dir / "gfx.cfg", "Width=640\r\nShared.A=included\r\nShared.B=included\r\n");
  WriteFile(Dir / "more.xml", "<C><Deep>1</Deep></C>");
  // Width and Shared.A are set before the include is reached, so the file merges into a node that
  // already has content. The rules are those of Merge: the included Width=640 wins, but inside the
  // child Shared the present A stays. The directive is recognised in any case and with blanks
  // around it and inside the brackets.
  WriteFile(Dir / "main.cfg",
            "Graphics.Width=320\r\nGraphics.Shared.A=present\r\nGraphics=  CfgLoad( " + PathOf("gfx.cfg") +
                " )\r\nOther=cfgload(" + PathOf("more.xml") + ")\r\nPlain=CfgLoad without brackets\r\nOdd=)CfgLoad(\r\n"
                "Comment={ see CfgLoad(settings.cfg) }\r\nTrailing=CfgLoad(gfx.cfg) or not\r\n");
  TXMLConfig config;
  config.LoadFromFile(PathOf("main.cfg"));
  EXPECT_EQ(config.ReadString("Graphics.Width"), "640");
  EXPECT_EQ(config.ReadString("Graphics.Shared.A"), "present");
  EXPECT_EQ(config.ReadString("Graphics.Shared.B"), "included");
  EXPECT_EQ(config.ReadString("Other.Deep"), "1");
  EXPECT_EQ(config.ReadString("Plain"), "CfgLoad without brackets");
  EXPECT_EQ(config.ReadString("Odd"), ")CfgLoad(");
  // Only a value that is the directive as a whole includes.
  EXPECT_EQ(config.ReadString("Comment"), "{ see CfgLoad(settings.cfg) }");
  EXPECT_EQ(config.ReadString("Trailing"), "CfgLoad(gfx.cfg) or not");
  // The node takes the format of the tree it belongs to, although both files are in the text
  // layout.
  EXPECT_EQ(config.FindNode("Graphics")->Format(), cfXML);

  // A relative include is found beside the including file first, then from the current folder.
  fs::create_directories(Dir / "sub");
  WriteFile(Dir / "sub" / "gfx.cfg", "Width=800\r\n");
  WriteFile(Dir / "sub" / "outer.cfg", "Beside=CfgLoad(gfx.cfg)\r\nCurrent=CfgLoad(more.xml)\r\n");
  // The current folder belongs to the whole process, so it is put back as soon as both loads are
  // done.
  const fs::path saved = fs::current_path();
  fs::current_path(Dir);
  TConfig relative;
  LoadString(relative, "G=CfgLoad(gfx.cfg)\r\n");
  TXMLConfig outer;
  // gfx.cfg exists in both folders and the one beside outer.cfg wins, giving 800 instead of 640.
  // There is no more.xml in sub, so that one is taken from the current folder.
  outer.LoadFromFile("sub/outer.cfg");
  fs::current_path(saved);
  EXPECT_EQ(relative.ReadString("G.Width"), "640");
  EXPECT_EQ(outer.ReadString("Beside.Width"), "800");
  EXPECT_EQ(outer.ReadString("Current.Deep"), "1");
}

TEST_F(ConfigFiles, IncludeCyclesAndMissingFilesFail) {
  WriteFile(Dir / "a.cfg", "B=CfgLoad(" + PathOf("b.cfg") + ")\r\n");
  WriteFile(Dir / "b.cfg", "A=CfgLoad(" + PathOf("a.cfg") + ")\r\n");
  WriteFile(Dir / "self.cfg", "X=1\r\nMe=CfgLoad(" + PathOf("self.cfg") + ")\r\n");
  WriteFile(Dir / "lost.cfg", "X=1\r\nL=CfgLoad(" + PathOf("nowhere.cfg") + ")\r\n");
  // a.cfg comes back to itself through b.cfg, self.cfg directly; both must end in an error and not
  // in endless loading.
  for (const char* name : {"a.cfg", "self.cfg"}) {
    TConfig config;
    EXPECT_THROW(config.LoadFromFile(PathOf(name)), EFormatError) << name;
  }
  TConfig config;
  EXPECT_THROW(config.LoadFromFile(PathOf("lost.cfg")), EFOpenError);
  EXPECT_EQ(config.ReadString("X"), "1");  // what was read before the failure stays
  // Devices, pipes and folders are no configuration files: refused before reading.
  for (const std::string& name : {std::string("/dev/zero"), Dir.string()}) {
    TConfig device;
    try {
      LoadString(device, "D=CfgLoad(" + name + ")\r\n");
      FAIL() << name;
    } catch (const EFOpenError& e) {
      EXPECT_NE(std::string(e.what()).find("Not a regular file"), std::string::npos) << e.what();
    }
  }
  // The same file twice, side by side, is no cycle.
  WriteFile(Dir / "twice.cfg", "P=CfgLoad(" + PathOf("b2.cfg") + ")\r\nQ=CfgLoad(" + PathOf("b2.cfg") + ")\r\n");
  WriteFile(Dir / "b2.cfg", "V=1\r\n");
  TConfig twice;
  twice.LoadFromFile(PathOf("twice.cfg"));
  EXPECT_EQ(Lines(twice), "P.V=1\nQ.V=1\n");
}

TEST(TConfigStreams, LoadReadsFromTheCurrentPositionAndSaveAppends) {
  std::istringstream in("garbage line\r\nA=1\r\n");
  // The first line is 12 characters plus CR LF, so position 14 is the A of "A=1". The value Gone
  // is missing from the result because a load replaces what the node held.
  in.seekg(14);
  TConfig config;
  config.WriteString("Gone", "1");
  config.LoadFromStream(in);
  EXPECT_EQ(Lines(config), "A=1\n");
  std::ostringstream out;
  out << "head:";
  config.SaveToStream(out);
  EXPECT_EQ(out.str(), "head:A=1\r\n");
}

}  // namespace
