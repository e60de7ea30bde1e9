// Shared pieces of the bundle tests: a tiny PNG, a temp folder and a log capture.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace lktest {

// 2 x 2 RGBA: red, green / blue, half-transparent white.
inline std::string TinyPng() {
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
      0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the image contains zero bytes, which would end a plain
  // C string early.
  return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng);
}

// A fresh temp folder as the data dir, and every engine log line collected.
class BundleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the test name
    // separates tests within one. The folder is emptied before use in case an earlier run left it
    // behind.
    dir_ = std::filesystem::temp_directory_path() / ("lk_bundle_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Read before the change below, so that TearDown can put back the setting shared by the whole
    // process.
    oldDataDir_ = engine::Paths::DataDir();
    engine::Paths::SetDataDir((dir_ / "data").string());
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { log_ += std::string(t) + "\n"; });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed; a
    // later log line would otherwise write to a dead string.
    engine::Log::SetSink({});
    engine::Paths::SetDataDir(oldDataDir_);
    std::filesystem::remove_all(dir_);
  }
  static void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    // Creates the parent folders, so tests can place files deep inside the cache. An existing file
    // is replaced, and the temporary stream closes at the end of its statement, so the bytes can
    // be read back on return.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A small bundle: a record, a template, an image and a two-sprite atlas.
  static std::string SampleBundle(const std::string& name = "ui/ui_sample") {
    // The name goes into the header and every path, so different names give different bytes and
    // hashes. Tests rely on the order and content of these entries, down to byte offsets.
    engine::BundleWriter w(name);
    w.Add(name + "/records/itemdata.json", "ItemData", engine::AssetKind::Text, R"({"id": 7})");
    w.Add(name + "/uisample.prefab", "UISample", engine::AssetKind::Prefab, R"({"name": "UISample"})");
    w.Add(name + "/icon.png", "Icon", engine::AssetKind::Texture, TinyPng());
    w.Add(name + "/click.wav", "Click", engine::AssetKind::Audio, "RIFF....WAVE");
    w.AddAtlas(name + "/sampleatlas.atlas", "SampleAtlas",
               R"({"sprites": [{"name": "Red_Dot", "rect": [0, 0, 1, 1]},
                               {"name": "Bottom_Row", "rect": [0, 1, 2, 1], "pivot": [0, 1]}]})",
               TinyPng());
    return w.Build();
  }
  std::filesystem::path dir_;
  std::string oldDataDir_;
  // Grows by one line per message over the whole test; clear it before a step whose own message
  // matters.
  std::string log_;
};

}  // namespace lktest
