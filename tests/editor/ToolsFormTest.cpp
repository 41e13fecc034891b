/*
 * Drives the tools form from loading a picture through conversion to saving the sheet, with
 * scripted dialogs in place of a user. A test queues its answers, triggers the form's actions,
 * then checks the log, the labels, the enabled actions and the files on disk. Conversion goes on
 * after its action returns, and the save dialog follows it, so the answer for that dialog must be
 * queued before Convert is called. The files the tests write go to a temporary folder that lasts
 * for one test.
 */
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "EditorTestSupport.h"
#include "ImageFileFormat.h"
#include "Images.h"
#include "MainFormUnit.h"
#include "ToolsFormUnit.h"

namespace fs = std::filesystem;

namespace {
// Alpha is the top byte, so both colours are opaque. In the saved sheet magenta must have alpha 0
// and green must be unchanged.
constexpr TColor32 Magenta = 0xFFFF00FFu, Green = 0xFF208020u;

class ToolsFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    auto dialogs = std::make_unique<TScriptedDialogs>();
    // The form takes ownership two steps on, so this plain pointer is good only while the form
    // keeps the dialogs.
    FDialogs = dialogs.get();
    FLog = dialogs->Log;
    FForm = std::make_unique<TToolsForm>(FMain, std::move(dialogs));
    FForm->SetMagnifierDir(TARN_BIN_DIR);
  }
  std::string Path(const std::string& Name) const { return (fs::path(FTemp.path().toStdString()) / Name).string(); }
  // A 32 x 32 piece: magenta around a green square.
  std::string WriteSource(const std::string& Name) {
    // Three bytes a pixel: 32 x 32 x 3 = 3072, the size LabInfo has to show.
    TSingleImage image(TImageData(32, 32, ifR8G8B8));
    // Green covers 9 to 23 both ways, so (16, 16) lies inside the square and (0, 0) in the magenta
    // border.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) image.SetPixelARGB(x, y, x > 8 && x < 24 && y > 8 && y < 24 ? Green : Magenta);
    image.SaveToFile(Path(Name));
    return Path(Name);
  }
  std::string Label(const char* Name) const { return FForm->findChild<QLabel*>(Name)->text().toStdString(); }
  // Load and convert; the save dialog that follows gets the queued answer.
  void Convert() {
    // Connected before the trigger, so that a quick conversion cannot finish unnoticed.
    QSignalSpy finished(FForm.get(), &TToolsForm::ConvertFinished);
    FForm->ActionConvert()->trigger();
    EXPECT_TRUE(FForm->Composing());
    EXPECT_FALSE(FForm->ActionConvert()->isEnabled());
    EXPECT_FALSE(FForm->ActionLoad()->isEnabled());
    // The wait runs the event loop, through which the conversion reports its end, for at most a
    // minute.
    ASSERT_TRUE(finished.wait(60000));
  }
  struct TStates {
    bool Load, Convert, Save;
    bool operator==(const TStates&) const = default;
  };
  TStates States() const {
    return {FForm->ActionLoad()->isEnabled(), FForm->ActionConvert()->isEnabled(), FForm->ActionSave()->isEnabled()};
  }

  // Destroyed last, after the form and then the main form that the tools form was built on.
  QTemporaryDir FTemp;
  TMainForm FMain;
  TScriptedDialogs* FDialogs = nullptr;
  std::shared_ptr<TScriptedDialogs::TLog> FLog;
  std::unique_ptr<TToolsForm> FForm;
};
}  // namespace

TEST_F(ToolsFormTest, ActionStatesThroughLoadConvertAndCancelledSave) {
  EXPECT_EQ(States(), (TStates{true, false, false}));
  FDialogs->OpenAnswers.push_back(WriteSource("Orc.bmp"));
  FForm->ActionLoad()->trigger();
  EXPECT_EQ(Label("LabFileName"), "Orc.bmp");
  EXPECT_EQ(Label("LabInfo"), "32 x 32, 24-bit RGB, 3072 bytes");
  // A picture waiting for conversion turns Load off; it comes back on once the conversion has
  // produced a sheet.
  EXPECT_EQ(States(), (TStates{false, true, false}));

  FDialogs->SaveAnswers.push_back(std::nullopt);  // cancelled
  Convert();
  ASSERT_EQ(FLog->SaveOffers.size(), 1u);
  EXPECT_EQ(FLog->SaveOffers[0].FileName, "Orc.png");
  EXPECT_EQ(FilterExtensions(FLog->SaveOffers[0].Filter).front(), "png");
  // The cancelled save keeps the sheet, and saving it stays possible.
  ASSERT_TRUE(FForm->HasSheet());
  // Seven times the 32 pixels of the source; the height checked further down, 128, is four times.
  EXPECT_EQ(FForm->Sheet().Width(), 224);
  EXPECT_EQ(States(), (TStates{true, false, true}));

  // Saving again with the TGA entry and a .png name writes Orc.tga.
  const std::string filter = GetImageFileFormatsFilter(false);
  // The name "x.tga" only serves to look up the TGA entry. The chosen entry wins over the typed
  // extension.
  FDialogs->SaveAnswers.push_back(TSaveChoice{Path("Orc.png"), FilterEntryFor(filter, "x.tga")});
  FForm->ActionSave()->trigger();
  EXPECT_FALSE(fs::exists(Path("Orc.png")));
  TSingleImage saved;
  ASSERT_TRUE(saved.LoadFromFile(Path("Orc.tga")));
  EXPECT_EQ(saved.Width(), 224);
  EXPECT_EQ(saved.Height(), 128);
  EXPECT_EQ(saved.PixelARGB(16, 16), Green);
  // The shift leaves the alpha byte alone, so the colour under the transparent pixel does not
  // matter.
  EXPECT_EQ(saved.PixelARGB(0, 0) >> 24, 0u);
  EXPECT_TRUE(FLog->Errors.empty());
  EXPECT_TRUE(FLog->Confirms.empty());

  // A new load drops the sheet.
  FDialogs->OpenAnswers.push_back(WriteSource("Elf.png"));
  // Triggering a disabled action does nothing, so this also needs Load to be on again after the
  // conversion.
  FForm->ActionLoad()->trigger();
  EXPECT_EQ(States(), (TStates{false, true, false}));
}

TEST_F(ToolsFormTest, UnreadablePictureLeavesNothingToConvert) {
  // No bytes, plain text, and a PNG signature with garbage behind it, which a look at the first
  // bytes alone would accept.
  for (const char* contents : {"", "not a picture at all", "\x89PNG\r\n\x1a\n garbage"}) {
    const std::string file = Path("Broken.png");
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // LoadSource reads them.
    std::ofstream(file, std::ios::binary) << contents;
    FForm->LoadSource(file);
    EXPECT_FALSE(FForm->HasSource()) << contents;
    EXPECT_EQ(Label("LabInfo"), "empty image");
    EXPECT_EQ(States(), (TStates{true, false, false}));
  }
  FForm->LoadSource(Path("missing.png"));
  EXPECT_EQ(States(), (TStates{true, false, false}));
}

TEST_F(ToolsFormTest, MissingMagnifierShowsMessageAndSavesNothing) {
  const std::string empty = Path("nomagnifiers");
  fs::create_directory(empty);
  FForm->SetMagnifierDir(empty);
  FForm->LoadSource(WriteSource("Orc.png"));
  // No save answer is queued, because a failed conversion must not get as far as the save dialog.
  Convert();
  ASSERT_EQ(FLog->Errors.size(), 1u);
  EXPECT_NE(FLog->Errors[0].find("hq2x"), std::string::npos) << FLog->Errors[0];
  EXPECT_TRUE(FLog->SaveOffers.empty());
  EXPECT_FALSE(FForm->HasSheet());
  // The source stays, so the conversion can be retried.
  EXPECT_EQ(States(), (TStates{false, true, false}));
}

TEST_F(ToolsFormTest, FormatsWithoutAlphaWarnBeforeSaving) {
  const std::string filter = GetImageFileFormatsFilter(false);
  FForm->LoadSource(WriteSource("Orc.png"));
  // Cancels the offer that the conversion itself makes; the sheet is kept for the cases below.
  FDialogs->SaveAnswers.push_back(std::nullopt);
  Convert();
  struct TCase {
    const char* Ext;
    bool Warns;
  };
  for (const TCase& c : {TCase{"jpg", true}, TCase{"png", false}, TCase{"tga", false}}) {
    // The log grows over all cases, so each one is measured against the count before it.
    const size_t before = FLog->Confirms.size();
    const std::string name = Path(std::string("Sheet.") + c.Ext);
    FDialogs->SaveAnswers.push_back(TSaveChoice{name, FilterEntryFor(filter, name)});
    if (c.Warns) FDialogs->ConfirmAnswers.push_back(false);  // do not save
    FForm->SaveSheetAs();
    EXPECT_EQ(FLog->Confirms.size(), before + (c.Warns ? 1 : 0)) << c.Ext;
    EXPECT_EQ(fs::exists(name), !c.Warns) << c.Ext;
  }
  // Agreeing to the loss saves.
  const std::string jpg = Path("Sheet.jpg");
  // The refused case above wrote no Sheet.jpg, so finding the file now proves that this save made
  // it.
  FDialogs->SaveAnswers.push_back(TSaveChoice{jpg, FilterEntryFor(filter, jpg)});
  FDialogs->ConfirmAnswers.push_back(true);
  FForm->SaveSheetAs();
  EXPECT_TRUE(fs::exists(jpg));
}
