#include "SheetComposer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include <QProcess>
#include <QTemporaryDir>

#include "Format.h"
#include "Images.h"
#include "SafeFileWrite.h"

namespace fs = std::filesystem;

namespace {
// One magnifier run, started at once so the two work side by side.
class TMagnifierRun {
public:
  TMagnifierRun(const std::string& program, const std::string& input, const std::string& output)
      : FProgram(program), FOutput(output) {
    FProcess.setProgram(QString::fromStdString(program));
    FProcess.setArguments({QString::fromStdString(input), QString::fromStdString(output)});
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.start();
  }
  ~TMagnifierRun() {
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
    if (!fs::is_regular_file(FOutput, ec) || !picture.LoadFromFile(FOutput))
      throw Exception(Format("The magnifier %s wrote no picture.", name));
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
  picture.ConvertTo(ifR8G8B8);
  picture.ConvertTo(ifA8R8G8B8);
  if (!transparent) return picture;
  const TColor32 key = picture.PixelARGB(0, 0);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.PixelARGB(x, y) == key) picture.SetPixelARGB(x, y, clear);
  return picture;
}

// White where the picture shows its key colour, black elsewhere: magnified by the same programs, its
// grey levels tell how much of the key each magnified pixel was blended from.
TImageData KeyMask(const TImageData& picture, TColor32 key) {
  TImageData mask(picture.Width(), picture.Height(), ifR8G8B8);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      mask.SetPixelARGB(x, y, picture.PixelARGB(x, y) == key ? 0xFFFFFFFFu : 0xFF000000u);
  return mask;
}

// A magnified picture with the key taken out of its edges: the key's share of a pixel (from the
// magnified mask) becomes transparency and its colour is removed from the pixel, so no fringe of the
// key stays opaque. Pixels of no share keep their colour; the key colour itself becomes Clear.
TImageData Unkeyed(TImageData picture, const TImageData& keyShare, TColor32 key, TColor32 clear) {
  picture = Keyed(std::move(picture), true, clear);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const int share = static_cast<int>((keyShare.PixelARGB(x, y) >> 8) & 0xFF);
      const TColor32 p = picture.PixelARGB(x, y);
      if (share == 0 || (p >> 24) == 0) continue;
      if (share == 255) {
        picture.SetPixelARGB(x, y, clear);
        continue;
      }
      const int alpha = 255 - share;
      TColor32 unblended = TColor32(alpha) << 24;
      for (int shift : {16, 8, 0}) {
        const int c = static_cast<int>((p >> shift) & 0xFF), k = static_cast<int>((key >> shift) & 0xFF);
        const int value = std::clamp((c * 255 - k * share + alpha / 2) / alpha, 0, 255);
        unblended |= TColor32(value) << shift;
      }
      picture.SetPixelARGB(x, y, unblended);
    }
  return picture;
}
}  // namespace

std::string ProgramDir() {
  std::error_code ec;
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
  const std::string maskFile = folder + "/mask.tga", mask2File = folder + "/mask2.tga",
                    mask4File = folder + "/mask4.tga";
  // Ended by a signal, the program still leaves no working files behind (the folder goes last).
  std::vector<std::unique_ptr<TRemoveOnSignal>> removeOnSignal;
  for (const std::string& path : {folder, origFile, x2File, x4File, maskFile, mask2File, mask4File}) {
    removeOnSignal.push_back(std::make_unique<TRemoveOnSignal>(path));
  }

  TSingleImage source(Source);
  source.ConvertTo(ifR8G8B8);
  source.SaveToFile(origFile);

  TImageData opaque = source;
  opaque.ConvertTo(ifA8R8G8B8);
  const TColor32 key = opaque.PixelARGB(0, 0), clear = key & 0x00FFFFFFu;
  if (Options.Transparent) TSingleImage(KeyMask(opaque, key)).SaveToFile(maskFile);

  // All runs start before the first is waited for, so they work side by side.
  const std::string dir = Options.MagnifierDir.empty() ? ProgramDir() : Options.MagnifierDir;
  TMagnifierRun run2(dir + "/hq2x", origFile, x2File);
  TMagnifierRun run4(dir + "/hq4x", origFile, x4File);
  std::optional<TMagnifierRun> mask2, mask4;
  if (Options.Transparent) {
    mask2.emplace(dir + "/hq2x", maskFile, mask2File);
    mask4.emplace(dir + "/hq4x", maskFile, mask4File);
  }
  const TImageData x2 = run2.Result(Options.TimeoutMs, 2 * w, 2 * h);
  const TImageData x4 = run4.Result(Options.TimeoutMs, 4 * w, 4 * h);

  TImageData sheet(7 * w, 4 * h, ifA8R8G8B8);
  sheet.Fill(clear);
  sheet.ReplaceRect(0, 0, Keyed(source, Options.Transparent, clear));
  if (Options.Transparent) {
    sheet.ReplaceRect(w, 0, Unkeyed(x2, mask2->Result(Options.TimeoutMs, 2 * w, 2 * h), key, clear));
    sheet.ReplaceRect(3 * w, 0, Unkeyed(x4, mask4->Result(Options.TimeoutMs, 4 * w, 4 * h), key, clear));
  } else {
    sheet.ReplaceRect(w, 0, Keyed(x2, false, clear));
    sheet.ReplaceRect(3 * w, 0, Keyed(x4, false, clear));
  }
  return sheet;
}

std::string SaveSheet(const TImageData& Sheet, const std::string& FileName, const std::string& Ext) {
  std::string name = FileName;
  if (!Ext.empty()) name = fs::path(FileName).replace_extension("." + Ext).string();
  SaveImagesToFile(name, {Sheet});
  return name;
}
