/*
 * Checks that a key-value save gives back what was put in, with the same kind, by three routes:
 * memory, disk and text image. Tests of the disk write one SaveFile and load a second on the same
 * path; tests of the image hand the text of RawText to ReplaceRaw. Either way the second object
 * starts empty, so a value found there must have come through the file or the text. The fixture
 * gives each test its own directory and collects log lines, which tell a quiet missing file from a
 * damaged one.
 */
#include "engine/save_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace {
namespace fs = std::filesystem;
using engine::SaveFile;
using engine::SaveFileError;

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("lk_save_file_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and process ids come round again; a leftover
    // save here would break the tests that expect no file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "test.save").string();
    // The sink holds `this`, so TearDown has to take it out before the fixture is destroyed. Each
    // line is copied into a string because the view may not outlive the call.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { lines_.emplace_back(t); });
  }
  void TearDown() override {
    engine::Log::SetSink({});
    // The hook is static: left set, it would act on saves of later tests in this process.
    SaveFile::SetBeforeWriteHook({});
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string path_;
  std::vector<std::string> lines_;
};

TEST_F(SaveFileTest, EveryKindSurvivesTheDiskAndReadsBackAsWritten) {
  SaveFile a(path_);
  a.Set<int32_t>("i", -7);
  // Too large for a double to hold exactly: INT64_MIN + 3 would round to INT64_MIN, so the check
  // below fails if the number passes through floating point.
  a.Set<int64_t>("l", INT64_MIN + 3);
  a.Set<float>("f", 0.1f);
  // NaN has no JSON number form and is not equal to itself, hence isnan on the way back instead of
  // a comparison.
  a.Set<float>("nan", std::nanf(""));
  a.Set<std::string>("s", "金币 \"quoted\"\n");
  a.Set("ia", std::vector<int32_t>{1, 2, 3});
  a.Set("ba", std::vector<bool>{true, false});
  a.Set("fa", std::vector<float>{1.5f, -0.25f});
  a.Set("sa", std::vector<std::string>{"x", ""});
  a.Set("v", engine::Vector3{1, 2, 3});
  engine::TextureData img;
  img.name = "icon";
  img.width = 1;
  img.height = 2;
  img.rgba = {1, 2, 3, 4, 250, 251, 252, 253};
  a.SetImage("img", img);
  a.SetDictionary("d", std::map<int32_t, std::string>{{1, "one"}, {2, "two"}});
  a.SetList("list", std::vector<int32_t>{4, 5});
  std::queue<std::string> q;
  q.push("first");
  q.push("second");
  a.SetQueue("q", q);
  std::stack<int32_t> st;
  st.push(1);
  st.push(2);
  a.SetStack("st", st);
  a.SetHashSet("hs", std::unordered_set<int64_t>{9, 10});
  ASSERT_TRUE(a.Write());

  SaveFile b(path_);
  ASSERT_TRUE(b.Load());
  EXPECT_EQ(b.Get<int32_t>("i", 0), -7);
  EXPECT_EQ(b.Get<int64_t>("l", 0), INT64_MIN + 3);
  // Exact equality on purpose: the stored form must carry enough digits to give the same float
  // again.
  EXPECT_EQ(b.Get<float>("f", 0), 0.1f);
  EXPECT_TRUE(std::isnan(b.Get<float>("nan", 0)));
  EXPECT_EQ(b.Get<std::string>("s", ""), "金币 \"quoted\"\n");
  EXPECT_EQ(b.Get<std::vector<int32_t>>("ia", {}), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(b.Get<std::vector<bool>>("ba", {}), (std::vector<bool>{true, false}));
  EXPECT_EQ(b.Get<std::vector<float>>("fa", {}), (std::vector<float>{1.5f, -0.25f}));
  EXPECT_EQ(b.Get<std::vector<std::string>>("sa", {}), (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(b.Get<engine::Vector3>("v", {}), (engine::Vector3{1, 2, 3}));
  auto back = b.GetImage("img");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "icon");
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, img.rgba);
  // Written from an ordered map, read into an unordered one: the key and value types have to
  // match, the container is the reader's choice. The hash set below does the same the other way
  // round.
  auto d = b.GetDictionary<std::unordered_map<int32_t, std::string>>("d");
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d[2], "two");
  EXPECT_EQ(b.GetList<int32_t>("list"), (std::vector<int32_t>{4, 5}));
  auto q2 = b.GetQueue<std::string>("q");
  ASSERT_EQ(q2.size(), 2u);
  EXPECT_EQ(q2.front(), "first");
  auto st2 = b.GetStack<int32_t>("st");
  ASSERT_EQ(st2.size(), 2u);
  // 2 was pushed last; a stack refilled in the wrong order would show 1 here.
  EXPECT_EQ(st2.top(), 2);
  EXPECT_EQ(b.GetHashSet<std::set<int64_t>>("hs"), (std::set<int64_t>{9, 10}));
}

TEST_F(SaveFileTest, ValuesReadOnlyAsTheKindTheyWereWrittenWith) {
  SaveFile f(path_);
  f.Set<int32_t>("n", 5);
  f.SetList("list", std::vector<int32_t>{1});
  f.Set("arr", std::vector<int32_t>{1});
  // No widening: 5 would fit an int64_t, yet the read throws.
  EXPECT_THROW(f.Get<int64_t>("n", 0), SaveFileError);
  EXPECT_THROW(f.Get<float>("n", 0), SaveFileError);
  EXPECT_THROW(f.Get<std::string>("n", ""), SaveFileError);
  EXPECT_THROW(f.Get<std::vector<int32_t>>("list", {}), SaveFileError);  // a list is not an array
  EXPECT_THROW(f.GetList<int32_t>("arr"), SaveFileError);
  EXPECT_THROW(f.GetQueue<int32_t>("list"), SaveFileError);
  // The default answers for an absent key, not for a kind that does not match.
  EXPECT_EQ(f.Get<int32_t>("missing", 11), 11);
  EXPECT_TRUE(f.GetList<std::string>("missing").empty());
  EXPECT_EQ(f.KindOf("list"), "list<i32>");
  // Writing another kind over a key replaces it.
  f.Set<std::string>("n", "text");
  EXPECT_EQ(f.Get<std::string>("n", ""), "text");
}

TEST_F(SaveFileTest, RawImageRoundTripsAsUtf8TextAndReplacesTheWholeSave) {
  SaveFile a(path_);
  a.Set<std::string>("name", "Ünïcødé 🎈");
  a.Set<int32_t>("MergeLevel", 12);
  const std::string image = a.RawText();
  // Through a UTF-8 text store and back as bytes: unchanged.
  std::vector<uint8_t> bytes(image.begin(), image.end());
  std::string again(bytes.begin(), bytes.end());
  SaveFile b(path_);
  b.Set<int32_t>("stale", 1);
  ASSERT_TRUE(b.ReplaceRaw(again));
  EXPECT_FALSE(b.HasKey("stale"));
  EXPECT_EQ(b.Get<std::string>("name", ""), "Ünïcødé 🎈");
  // Saving the replaced copy gives the same text, character for character, so an image does not
  // drift as it is passed on.
  EXPECT_EQ(b.RawText(), image);

  EXPECT_EQ(SaveFile::ReadFromImage<int32_t>(image, "MergeLevel", 0), 12);
  // A readable image without the key yields the default; text that is no save throws.
  EXPECT_EQ(SaveFile::ReadFromImage<int32_t>(image, "MergeExp", -1), -1);
  EXPECT_THROW(SaveFile::ReadFromImage<int32_t>("not a save", "MergeLevel", 0), SaveFileError);
}

// Records keep their text between images: every change since the last image must be in the next
// one (a new value, a new kind under the key, a removal, a whole new save), and the image reads
// back into the same save.
TEST_F(SaveFileTest, EachImageCarriesEveryChangeSinceTheLastOne) {
  SaveFile a(path_);
  a.Set<std::string>("board", "{\"cells\":[1,2]}");
  a.Set<int32_t>("coins", 5);
  a.Set<int32_t>("gone", 1);
  const std::string first = a.RawText();
  // Quotes, a newline, a tab and a control character all need escaping inside JSON text.
  a.Set<std::string>("board", "{\"cells\":[2,1]}\n\t\x01");
  a.Set<int64_t>("coins", 6);
  a.DeleteKey("gone");
  a.Set<std::vector<int32_t>>("new", {1, 2});
  const std::string second = a.RawText();
  EXPECT_NE(second, first);
  SaveFile b(path_);
  ASSERT_TRUE(b.ReplaceRaw(second));
  EXPECT_EQ(b.Get<std::string>("board", ""), "{\"cells\":[2,1]}\n\t\x01");
  EXPECT_EQ(b.Get<int64_t>("coins", 0), 6);
  EXPECT_FALSE(b.HasKey("gone"));
  EXPECT_EQ(b.Get<std::vector<int32_t>>("new", {}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(b.RawText(), second);
  // Going back must also drop the text kept for the newer records: "coins" is an int32_t again,
  // and reading it as one would throw if the int64_t record had stayed.
  ASSERT_TRUE(a.ReplaceRaw(first));
  EXPECT_EQ(a.RawText(), first);
  EXPECT_EQ(a.Get<int32_t>("coins", 0), 5);
}

TEST_F(SaveFileTest, UnreadableImagesAreRefusedAndLeaveTheSaveUntouched) {
  SaveFile f(path_);
  f.Set<int32_t>("keep", 1);
  // In turn: empty, blank, cut short, not an object, no format, and a value that is not a record.
  for (std::string_view bad :
       {"", "   ", "{", "[]", "{\"values\":{}}", "{\"format\":\"larkespire-save/1\",\"values\":{\"k\":5}}"}) {
    std::string why;
    EXPECT_FALSE(f.ReplaceRaw(bad, &why)) << bad;
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(f.Get<int32_t>("keep", 0), 1);
  }
}

TEST_F(SaveFileTest, MissingFileIsAnEmptySaveAndADamagedOneFallsBackToTheLastGoodCopy) {
  SaveFile f(path_);
  EXPECT_FALSE(f.Load());
  EXPECT_EQ(f.Count(), 0u);
  EXPECT_TRUE(lines_.empty());

  f.Set<int32_t>("v", 1);
  ASSERT_TRUE(f.Write());
  f.Set<int32_t>("v", 2);
  ASSERT_TRUE(f.Write());  // the first file is now the backup copy
  { std::ofstream(path_, std::ios::trunc) << "{ damaged"; }
  SaveFile g(path_);
  EXPECT_TRUE(g.Load());
  // 1 and not 2: the value comes from the backup, which is one write behind.
  EXPECT_EQ(g.Get<int32_t>("v", 0), 1);

  std::ofstream(path_ + ".bak", std::ios::trunc) << "also damaged";
  SaveFile h(path_);
  EXPECT_FALSE(h.Load());
  EXPECT_EQ(h.Count(), 0u);
  ASSERT_FALSE(lines_.empty());
  EXPECT_NE(lines_.back().find("unreadable"), std::string::npos);
}

TEST_F(SaveFileTest, DeleteFileRemovesItFromDiskOnly) {
  SaveFile f(path_);
  f.Set<int32_t>("v", 1);
  ASSERT_TRUE(f.Write());
  f.DeleteFile();
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_TRUE(f.HasKey("v"));
  SaveFile g(path_);
  EXPECT_FALSE(g.Load());
}

TEST_F(SaveFileTest, MalformedStoredValuesFailTheirReadOnly) {
  // "a" holds text under a number kind, "c" exceeds the int32_t maximum of 2147483647, and "d"
  // claims 2 x 2 pixels, 16 bytes, with far too little data. Each is still a well-formed record,
  // so ReplaceRaw accepts the image and the fault shows when that key is read.
  const std::string image = R"({"format":"larkespire-save/1","values":{"a":{"t":"i32","v":"x"},"b":{"t":"i32","v":4},)"
                            R"("c":{"t":"i32","v":5000000000},"d":{"t":"img","v":{"w":2,"h":2,"rgba":"AAAA"}}}})";
  SaveFile f(path_);
  ASSERT_TRUE(f.ReplaceRaw(image));
  EXPECT_THROW(f.Get<int32_t>("a", 0), SaveFileError);
  EXPECT_THROW(f.Get<int32_t>("c", 0), SaveFileError);
  EXPECT_THROW(f.GetImage("d"), SaveFileError);
  EXPECT_EQ(f.Get<int32_t>("b", 0), 4);
}

}  // namespace
