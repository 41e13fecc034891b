#pragma once
// A sound system on the recording audio layer, initialised, with a scratch folder for music files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BassHybridSystem.h"
#include "KitLog.h"
#include "RecordingMixer.h"

class SoundSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    KitLog().Clear();
    FDir = std::filesystem::temp_directory_path() /
           ("tarn-sound-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
    auto mixer = std::make_unique<TRecordingMixer>(FLog);
    Mixer = mixer.get();
    System = std::make_unique<TBassSoundSystem>(std::move(mixer));
    System->Initialize();
  }
  void TearDown() override {
    System.reset();
    std::filesystem::remove_all(FDir);
  }

  // An (empty) file in the scratch folder: the recording layer decodes anything but "broken" names.
  std::string File(const std::string& name) {
    const std::string path = (FDir / name).string();
    std::ofstream(path) << "x";
    return path;
  }
  std::string Path(const std::string& name) const { return (FDir / name).string(); }

  TRecordingMixer::TLog FLog;
  TRecordingMixer* Mixer = nullptr;
  std::unique_ptr<TBassSoundSystem> System;
  std::filesystem::path FDir;
};
