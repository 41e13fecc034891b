// The interface font list and its loader: fonts are found by the relative name they were asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../kit/KitFiles.h"
#include "GameBaseTestSupport.h"
#include "GameHost.h"
#include "InterfaceFonts.h"

namespace {
// The font list belongs to the global host and outlives a test, so it is emptied both before and
// after each one.
class InterfaceFontsTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameHost().InterfaceFonts->Clear();
    TTestFont font;
    // Differs from the file name on purpose, so a font listed under its stored name would fail the
    // lookups.
    font.Name = "Name stored in the file";
    const auto path = Data.Path() / "Common/Interface/Segoe16.phfnt";
    std::filesystem::create_directories(path.parent_path());
    const auto bytes = font.Bytes().Data;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void TearDown() override { GameHost().InterfaceFonts->Clear(); }
  // Returns the message of the exception, or "no error" when the font is found.
  static std::string FindError(const std::string& name) {
    try {
      GameHost().InterfaceFonts->Find(name);
    } catch (const Exception& e) {
      return e.what();
    }
    return "no error";
  }
  TTempDataDir Data;
};
const char* const FontName = "Interface\\Segoe16.phfnt";
}  // namespace

TEST_F(InterfaceFontsTest, FoundByTheNameAskedForWithTheColourGiven) {
  TKitFont* font = LoadInterfaceFont(FontName, {0, 0, 0, 1});
  EXPECT_EQ(GameHost().InterfaceFonts->Find(FontName), font);  // from the Common folder, under the relative name
  EXPECT_EQ(font->Name(), FontName);
  EXPECT_EQ(font->Color(), (TKitColor{0, 0, 0, 1}));
  EXPECT_EQ(font->LineHeight(), 18);
  // Unlike the object lists, this lookup distinguishes upper and lower case.
  EXPECT_EQ(FindError("interface\\segoe16.phfnt"), "Font interface\\segoe16.phfnt not found ");

  // Loading the same name again adds a second font instead of reusing the first, and Find keeps
  // returning the earlier one.
  TKitFont* second = LoadInterfaceFont(FontName, {1, 0, 0, 1});
  EXPECT_EQ(GameHost().InterfaceFonts->Count(), 2);
  EXPECT_NE(second, font);
  EXPECT_EQ(GameHost().InterfaceFonts->Find(FontName), font);

  GameHost().InterfaceFonts->Clear();
  EXPECT_EQ(FindError(FontName), "Font Interface\\Segoe16.phfnt not found ");
}

TEST_F(InterfaceFontsTest, MissingFileRaisesAndLeavesTheEmptyFontListed) {
  // The font enters the list before its file is read. A failed load therefore leaves an entry with
  // no name and the colour white, which cannot be found under the requested name.
  EXPECT_THROW(LoadInterfaceFont("Interface\\Missing.phfnt", {0, 0, 0, 1}), EFOpenError);
  ASSERT_EQ(GameHost().InterfaceFonts->Count(), 1);
  EXPECT_EQ(GameHost().InterfaceFonts->Fonts(0)->Name(), "");
  EXPECT_EQ(GameHost().InterfaceFonts->Fonts(0)->Color(), (TKitColor{1, 1, 1, 1}));
  EXPECT_EQ(GameHost().InterfaceFonts->IndexOf("Interface\\Missing.phfnt"), -1);
}
