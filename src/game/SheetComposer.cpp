/*
 * Builds one wide sheet holding a picture at its own size, at twice and at four times that size,
 * side by side. ComposeSheet writes the source to a temporary folder as a TGA file, starts two
 * external magnifier programs on it, then collects their output files and pastes the three
 * pictures into the sheet. Each run is an object that starts its process when built and stops it
 * when destroyed, so an error in one run also ends the other. SaveSheet is a separate step that
 * stores a finished sheet.
 */
#include "SheetComposer.h"

#include <filesystem>

#include <QProcess>
#include <QTemporaryDir>

#include "Format.h"
#include "Images.h"

namespace fs = std::filesystem;

namespace {
// One magnifier run, started at once so the two work side by side.
class TMagnifierRun {
public:
  TMagnifierRun(const std::string& program, const std::string& input, const std::string& output)
      : FProgram(program), FOutput(output) {
    FProcess.setProgram(QString::fromStdString(program));
    FProcess.setArguments({QString::fromStdString(input), QString::fromStdString(output)});
    // Error output joins normal output, so the single read in Result picks up both for its
    // message.
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    // This returns without waiting; a program that cannot be started is only noticed in Result.
    FProcess.start();
  }
  ~TMagnifierRun() {
    // Reached with a live process when the other run's Result throws. The process is ended here,
    // before the temporary folder it works in is removed.
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }

  // Waits for the end of the run and reads its picture, upright, W x H times Scale.
  TImageData Result(int timeoutMs, int width, int height) {
    const std::string name = fs::path(FProgram).filename().string();
    if (!FProcess.waitForStarted(timeoutMs))
      throw Exception(Format("The magnifier %s could not be started (%s).", FProgram,
                             FProcess.errorString().toStdString()));
    // The time limit applies to starting and to finishing separately, not to their sum.
    if (!FProcess.waitForFinished(timeoutMs)) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
      throw Exception(Format("The magnifier %s did not finish within %d seconds.", name, timeoutMs / 1000));
    }
    const std::string said = FProcess.readAll().trimmed().toStdString();
    if (FProcess.exitStatus() != QProcess::NormalExit || FProcess.exitCode() != 0)
      throw Exception(Format("The magnifier %s failed (exit code %d): %s", name, FProcess.exitCode(), said));
    TSingleImage picture;
    std::error_code ec;
    // With an error code, a missing file gives false instead of a filesystem exception, so it ends
    // in the message below.
    if (!fs::is_regular_file(FOutput, ec) || !picture.LoadFromFile(FOutput))
      throw Exception(Format("The magnifier %s wrote no picture.", name));
    // ComposeSheet pastes at fixed offsets, so a picture of another size would leave gaps or cover
    // its neighbour.
    if (picture.Width() != width || picture.Height() != height)
      throw Exception(Format("The magnifier %s wrote a %d x %d picture instead of %d x %d.", name, picture.Width(),
                             picture.Height(), width, height));
    // The magnifiers store their rows the other way round.
    picture.FlipVertical();
    return picture;
  }

private:
  std::string FProgram;
  std::string FOutput;
  QProcess FProcess;
};

// To 32-bit, fully opaque; with Transparent, the picture's own top-left colour becomes Clear.
TImageData Keyed(TImageData picture, bool transparent, TColor32 clear) {
  // The detour through 24 bits drops any alpha, so every pixel comes back with alpha 255 and the
  // key comparison below depends on colour alone.
  picture.ConvertTo(ifR8G8B8);
  picture.ConvertTo(ifA8R8G8B8);
  if (!transparent) return picture;
  // Read before the loop, because the loop overwrites this very pixel first.
  const TColor32 key = picture.PixelARGB(0, 0);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.PixelARGB(x, y) == key) picture.SetPixelARGB(x, y, clear);
  return picture;
}
}  // namespace

std::string ProgramDir() {
  std::error_code ec;
  // The link names the running program's file; if it cannot be read, the current directory is
  // used.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

TImageData ComposeSheet(const TImageData& Source, const TSheetOptions& Options) {
  if (Source.Empty()) throw Exception("There is no picture to convert.");
  const int w = Source.Width(), h = Source.Height();
  if (w > MaxSheetSourceSide || h > MaxSheetSourceSide)
    throw Exception(Format("The picture is too large to convert (at most %d x %d pixels).", MaxSheetSourceSide,
                           MaxSheetSourceSide));

  // A private folder: two conversions at once, or a program folder that is not writable, cannot clash.
  QTemporaryDir temp(QDir::tempPath() + "/tarn-sheet-XXXXXX");
  if (!temp.isValid()) throw Exception("Could not create a temporary folder for the magnifiers.");
  const std::string folder = temp.path().toStdString();
  const std::string origFile = folder + "/orig.tga", x2File = folder + "/x2.tga", x4File = folder + "/x4.tga";

  TSingleImage source(Source);
  // This works on a copy, so the caller's picture keeps its format and alpha.
  source.ConvertTo(ifR8G8B8);
  source.SaveToFile(origFile);

  const std::string dir = Options.MagnifierDir.empty() ? ProgramDir() : Options.MagnifierDir;
  // Both processes are running before the first wait, so the second works on while the first is
  // awaited.
  TMagnifierRun run2(dir + "/hq2x", origFile, x2File);
  TMagnifierRun run4(dir + "/hq4x", origFile, x4File);
  const TImageData x2 = run2.Result(Options.TimeoutMs, 2 * w, 2 * h);
  const TImageData x4 = run4.Result(Options.TimeoutMs, 4 * w, 4 * h);

  TImageData opaque = source;
  opaque.ConvertTo(ifA8R8G8B8);
  // The top-left colour with alpha 0: 0xFFFF00FF becomes 0x00FF00FF.
  const TColor32 clear = opaque.PixelARGB(0, 0) & 0x00FFFFFFu;

  // The widths add up to w + 2w + 4w = 7w, and the largest picture sets the height. A 32 x 32
  // source gives a 224 x 128 sheet with pictures at x = 0, 32 and 96.
  TImageData sheet(7 * w, 4 * h, ifA8R8G8B8);
  // The areas below the two smaller pictures keep this fill, so they are transparent even when
  // Options.Transparent is off.
  sheet.Fill(clear);
  sheet.ReplaceRect(0, 0, Keyed(source, Options.Transparent, clear));
  sheet.ReplaceRect(w, 0, Keyed(x2, Options.Transparent, clear));
  sheet.ReplaceRect(3 * w, 0, Keyed(x4, Options.Transparent, clear));
  return sheet;
}

// Ext comes without its dot and replaces an existing extension: "tiles.png" with "tga" is saved as
// "tiles.tga". The name really used is returned.
std::string SaveSheet(const TImageData& Sheet, const std::string& FileName, const std::string& Ext) {
  std::string name = FileName;
  if (!Ext.empty()) name = fs::path(FileName).replace_extension("." + Ext).string();
  SaveImagesToFile(name, {Sheet});
  return name;
}
