// A save key holding a value of another kind is damage: kept aside, logged, and restored from the
// save backup in the preference store.
#include <nlohmann/json.hpp>

#include "db_test_support.h"
#include "framework/stored_value.h"

namespace {

using lk::DB;
using lk::StoredValue;

class StoredValueTest : public lk_test::StoreTest {
 protected:
  // Rewrites the save file with `key`'s type tag and value replaced, and starts a new process.
  void DamageKindOnDisk(const std::string& key, const std::string& kind, nlohmann::json value) {
    nlohmann::json image = nlohmann::json::parse(DB::LoadStringData());
    image["values"][key] = {{"t", kind}, {"v", std::move(value)}};
    engine::SaveFile f(engine::SaveFile::DefaultPath());
    ASSERT_TRUE(f.ReplaceRaw(image.dump()));
    ASSERT_TRUE(f.Write());
    Restart();
  }
};

TEST_F(StoredValueTest, AValueOfAnotherKindIsKeptAsideAndRestoredFromTheBackup) {
  DB::SetInt("OpenAppCount", 7);
  DB::SetString("UserMergeData", "{\"board\":1}");
  DB::Save();
  DB::Save();  // the backup now holds both values

  struct Case {
    const char* key;
    const char* kind;
    nlohmann::json value;
  };
  const Case cases[] = {{"OpenAppCount", "str", "7"}, {"UserMergeData", "i32", 3}};
  for (const Case& c : cases) DamageKindOnDisk(c.key, c.kind, c.value);
  errors_.clear();

  EXPECT_EQ(StoredValue::Get<int32_t>("OpenAppCount", 0), 7);
  EXPECT_EQ(StoredValue::Get<std::string>("UserMergeData", ""), "{\"board\":1}");
  EXPECT_EQ(DB::GetString("OpenAppCount_Corrupt"), "str:\"7\"");
  EXPECT_EQ(DB::GetString("UserMergeData_Corrupt"), "i32:3");
  // Written back with the right kind: the next save repairs the file.
  EXPECT_EQ(DB::File().KindOf("OpenAppCount"), "i32");
  EXPECT_EQ(DB::GetInt("OpenAppCount"), 7);
  EXPECT_TRUE(AnyErrorContains("\"OpenAppCount\" holds a str where a i32 belongs"));
  EXPECT_TRUE(AnyErrorContains("\"UserMergeData\" is restored from the save backup"));
}

// The copy in the preference store is damaged too: the values come from the save file the last
// write replaced.
TEST_F(StoredValueTest, WithTheCopyInThePreferencesDamagedTheSaveFilesBackupIsRead) {
  DB::SetInt("OpenAppCount", 7);
  DB::SetInt("HeartCount", 40);
  DB::Save();
  DB::Flush();
  nlohmann::json image = nlohmann::json::parse(DB::LoadStringData());
  image["values"]["OpenAppCount"] = {{"t", "str"}, {"v", "7"}};
  image["values"]["HeartCount"] = {{"t", "f32"}, {"v", 40}};
  engine::SaveFile f(engine::SaveFile::DefaultPath());
  ASSERT_TRUE(f.ReplaceRaw(image.dump()));
  ASSERT_TRUE(f.Write());  // the good file becomes the backup
  engine::Prefs::Get().SetString(std::string(DB::kBackUpData), "{\"values\":");
  ASSERT_TRUE(engine::Prefs::Get().Save());
  Restart();
  errors_.clear();

  EXPECT_EQ(DB::GetInt("OpenAppCount", 0), 7);
  EXPECT_EQ(DB::GetInt("HeartCount", 100), 40);
  EXPECT_EQ(DB::GetString("OpenAppCount_Corrupt"), "str:\"7\"");
  EXPECT_TRUE(AnyErrorContains("\"HeartCount\" is restored from the save backup"));
}

TEST_F(StoredValueTest, EveryNumberAndTextReadOfTheStoreTreatsAnotherKindAsDamage) {
  DB::SetInt("AnyCount", 5);
  DB::SetLong("AnyTicks", 1234567890123LL);
  DB::SetFloat("AnyVolume", 0.25f);
  DB::SetString("AnyName", "kept");
  DB::Save();
  DB::Save();
  for (const char* key : {"AnyCount", "AnyTicks", "AnyVolume"}) DamageKindOnDisk(key, "str", "x");
  DamageKindOnDisk("AnyName", "i32", 9);
  errors_.clear();

  EXPECT_EQ(DB::GetInt("AnyCount", 0), 5);
  EXPECT_EQ(DB::GetLong("AnyTicks", 0), 1234567890123LL);
  EXPECT_FLOAT_EQ(DB::GetFloat("AnyVolume", 1), 0.25f);
  EXPECT_EQ(DB::GetString("AnyName", ""), "kept");
  for (const char* key : {"AnyCount", "AnyTicks", "AnyVolume"})
    EXPECT_EQ(DB::GetString(std::string(key) + "_Corrupt"), "str:\"x\"") << key;
  EXPECT_EQ(DB::GetString("AnyName_Corrupt"), "i32:9");
  EXPECT_TRUE(AnyErrorContains("\"AnyTicks\" holds a str where a i64 belongs"));
}

TEST_F(StoredValueTest, WithoutABackupTheDefaultAppliesAndTheDamageIsStillKept) {
  DB::SetString("HeartCount", "lots");
  EXPECT_EQ(StoredValue::Get<int32_t>("HeartCount", 100), 100);
  EXPECT_EQ(DB::GetString("HeartCount_Corrupt"), "str:\"lots\"");
  EXPECT_TRUE(AnyErrorContains("the save backup holds no \"HeartCount\""));
}

TEST_F(StoredValueTest, AMissingOrRightKindValueReadsAsUsualAndLogsNothing) {
  EXPECT_EQ(StoredValue::Get<int32_t>("Missing", 4), 4);
  DB::SetInt("HeartCount", 12);
  EXPECT_EQ(StoredValue::Get<int32_t>("HeartCount", 100), 12);
  EXPECT_FALSE(DB::HasKey("HeartCount_Corrupt"));
  EXPECT_FALSE(DB::HasKey("Missing_Corrupt"));
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
