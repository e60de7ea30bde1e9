/*
 * Exercises the save store through its static interface: setters change the image in memory, Save
 * hands that image to a background writer, and Flush waits for the writer and reports whether the
 * write succeeded. Two copies compete at the next start, the save file and a backup in the
 * preference store, and the tests check which one Init takes after a normal stop, a kill, a clock
 * change or damage. A kill is an exception thrown from a hook in the writer, after which Restart
 * plays the new process. Clock, hooks and stores are shared state, so Flush has to come before a
 * hook's captured locals go away.
 */
#include "framework/db.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "db_test_support.h"
#include "engine/durable_file.h"
#include "engine/host.h"

namespace {
using lk::DB;
using lk_test::StoreTest;

// Decimal text, the form in which the store keeps "SaveBackUpTicks", so the two can be compared as
// strings. It matches the ticks of a save just made as long as the test has not moved the clock
// since.
std::string TicksNow() { return std::to_string(engine::Clock::Get().UtcNow().Ticks()); }

// Adds nothing to the fixture; it gives the tests of saving and crash recovery a suite name of
// their own.
class DBSave : public StoreTest {};

TEST_F(DBSave, BackupIsTakenBeforeTheSavesOwnTicksAndFlushedBeforeTheFile) {
  DB::SetInt("Coins", 1);
  DB::Save();
  // The first image must be on disk before the hook below watches the second one's writes.
  DB::Flush();
  const std::string first = TicksNow();
  EXPECT_EQ(DB::GetString("SaveBackUpTicks"), first);
  EXPECT_EQ(engine::Prefs::Get().GetString("SaveBackUpTicks", ""), first);

  // Without this step both saves would carry the same ticks, and the checks below could not tell
  // the old stamp from the new one.
  engine::Clock::Get().Advance(5);
  DB::SetInt("Coins", 2);
  // Taken after Coins became 2 but before Save stamps the image, so it holds the new coins
  // together with the first save's ticks. The backup has to equal exactly this text.
  const std::string before = DB::LoadStringData();
  // Proves that the hook ran; its expectations would otherwise be skipped silently if the writer
  // never called it.
  bool checked = false;
  engine::SaveFile::SetBeforeWriteHook([&] {
    // The preference store's file already holds the new backup when the save file is written.
    engine::Prefs onDisk(PrefsPath());
    EXPECT_EQ(onDisk.GetString("SaveBackUpTicks", ""), TicksNow());
    EXPECT_EQ(onDisk.GetString("SaveBackUpData", ""), before);
    checked = true;
  });
  EXPECT_TRUE(DB::Save());
  // Waits for the writer, which runs the hook and sets the captured flag; reading the flag earlier
  // would be a race.
  EXPECT_TRUE(DB::Flush());
  EXPECT_TRUE(checked);
  EXPECT_EQ(engine::Prefs::Get().GetString("SaveBackUpData", ""), before);
  // The backup image still carries the first save's ticks inside, while the separate preference
  // key and the live store already have the second's.
  EXPECT_EQ(DB::ReadFromRaw<std::string>(before, "SaveBackUpTicks", ""), first);
  EXPECT_EQ(DB::GetString("SaveBackUpTicks"), TicksNow());

  // Next start: equal ticks, the file stands and nothing is logged.
  Restart();
  EXPECT_EQ(DB::GetInt("Coins"), 2);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DBSave, CrashBetweenPreferenceFlushAndFileWriteRestoresTheBackupAtNextStart) {
  DB::SetInt("Coins", 1);
  DB::Save();
  DB::Flush();
  engine::Clock::Get().Advance(5);
  DB::SetInt("Coins", 2);
  // Quotes, braces and brackets inside a value check that the text survives being nested in an
  // image that is itself stored as a preference string.
  DB::SetString("Board", "{\"cells\":[1,2,3]}");
  engine::SaveFile::SetBeforeWriteHook([] { throw std::runtime_error("killed"); });
  DB::Save();
  DB::Flush();  // the writer was "killed" just before it wrote the file
  // The hook must be gone before the store saves again below, or that save would be "killed" too.
  engine::SaveFile::SetBeforeWriteHook({});

  Restart();  // the disk still has the older save file
  EXPECT_EQ(DB::GetInt("Coins"), 2);
  EXPECT_EQ(DB::GetString("Board"), "{\"cells\":[1,2,3]}");
  // One line for the restore itself: falling back to the backup is reported as an error even
  // though no data was lost.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("<DB>"), std::string::npos);

  // Once saved again, the rule does not fire a second time.
  errors_.clear();
  engine::Clock::Get().Advance(5);
  DB::Save();
  Restart();
  EXPECT_EQ(DB::GetInt("Coins"), 2);
  EXPECT_TRUE(errors_.empty());
}

// A run dated later, then the clock set back: the first save of the earlier-dated run is killed
// between the preference store and the file. Its backup is the newer save though its ticks are
// older.
TEST_F(DBSave, AClockSetBackNeverMakesTheOlderFileWin) {
  // The clock later goes from 20 January back to 10 January, so the second save's ticks are ten
  // days smaller. Going by ticks alone, the file with Coins 1 would win.
  engine::Clock::Get().SetUtcNow(engine::DateTime(2027, 1, 20, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  DB::SetInt("Coins", 1);
  ASSERT_TRUE(DB::Save());
  ASSERT_TRUE(DB::Flush());

  Restart();
  engine::Clock::Get().SetUtcNow(engine::DateTime(2027, 1, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  DB::SetInt("Coins", 2);
  engine::SaveFile::SetBeforeWriteHook([] { throw std::runtime_error("killed"); });
  DB::Save();
  DB::Flush();
  engine::SaveFile::SetBeforeWriteHook({});

  // Drops what the killed write may have logged, so the search below sees the lines of the restart
  // alone.
  errors_.clear();
  Restart();
  EXPECT_EQ(DB::GetInt("Coins"), 2);
  EXPECT_TRUE(AnyErrorContains("restored the backup"));

  // A whole save under the earlier clock keeps its file at the next start.
  errors_.clear();
  DB::SetInt("Coins", 3);
  ASSERT_TRUE(DB::Save());
  ASSERT_TRUE(DB::Flush());
  Restart();
  EXPECT_EQ(DB::GetInt("Coins"), 3);
  // The streamed text is evaluated on failure only, so front() is not called on an empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The save's number decides once the backup carries one; ticks decide only between copies that
// were both written before saves were numbered.
struct CountCase {
  // Becomes the suffix of the test's name, where googletest accepts letters and digits but no
  // spaces or punctuation.
  const char* name;
  const char* fileCount;  // nullptr: the file has no "SaveBackUpCount"
  // Must not be null here or in prefTicks: the test passes both on unchecked, whereas the two
  // counts may be null.
  const char* fileTicks;
  const char* prefCount;  // nullptr: the backup has none
  const char* prefTicks;
  bool restored;
};

class DBCountRule : public StoreTest, public ::testing::WithParamInterface<CountCase> {};

// SetUp has already run Init on an empty folder. The test therefore plants both copies first and
// calls Init again, which is where the choice is made; "Who" then tells which copy was taken.
TEST_P(DBCountRule, DecidesBetweenFileAndBackup) {
  const CountCase& c = GetParam();
  engine::SaveFile file, backup;
  file.Set<std::string>("Who", "file");
  file.Set<std::string>("SaveBackUpTicks", c.fileTicks);
  if (c.fileCount) file.Set<std::string>("SaveBackUpCount", c.fileCount);
  WriteFile(file);
  backup.Set<std::string>("Who", "backup");
  engine::Prefs::Get().SetString("SaveBackUpTicks", c.prefTicks);
  if (c.prefCount) engine::Prefs::Get().SetString("SaveBackUpCount", c.prefCount);
  engine::Prefs::Get().SetString("SaveBackUpData", backup.RawText());
  DB::Init();
  EXPECT_EQ(DB::GetString("Who"), c.restored ? "backup" : "file");
}

// In the first case the file has number 4 and ticks 900, the backup number 5 and ticks 100: 5
// beats 4, so the backup is restored although 100 is less than 900. With 5 against 5 the file
// stays, since the backup has to be strictly later.
INSTANTIATE_TEST_SUITE_P(
    Cases, DBCountRule,
    ::testing::Values(CountCase{"LaterBackupWinsThoughItsTicksAreOlder", "4", "900", "5", "100", true},
                      CountCase{"EqualNumbersKeepTheFileThoughTheBackupTicksAreLater", "5", "100", "5", "900", false},
                      CountCase{"OlderBackupKeepsTheFile", "6", "100", "5", "900", false},
                      CountCase{"AFileWithoutANumberLosesToANumberedBackup", nullptr, "900", "1", "100", true},
                      CountCase{"ANumberedFileBeatsABackupWithoutOne", "3", "100", nullptr, "900", false},
                      CountCase{"WithoutNumbersTheLaterTicksWin", nullptr, "100", nullptr, "900", true}),
    [](const auto& info) { return std::string(info.param.name); });

// These cases carry no save number on either side, so the ticks, or the lack of them, decide.
struct InitCase {
  const char* name;
  bool fileExists;
  const char* fileTicks;  // nullptr: the file has no "SaveBackUpTicks"
  const char* prefTicks;  // nullptr: no backup
  const char* prefData;   // "FILE2" stands for a readable backup image holding Who = "backup"
  bool restored;
  // Exact number of error lines Init may log; a restore counts as one, and so does ticks text that
  // can't be parsed.
  int errorLines;
};

class DBInitRule : public StoreTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(DBInitRule, DecidesBetweenFileAndBackup) {
  const InitCase& c = GetParam();
  engine::SaveFile backup;
  backup.Set<std::string>("Who", "backup");
  if (c.fileExists) {
    engine::SaveFile file;
    file.Set<std::string>("Who", "file");
    if (c.fileTicks) file.Set<std::string>("SaveBackUpTicks", c.fileTicks);
    WriteFile(file);
  }
  // A null field leaves the key unset, which is a different case from a blank string: both appear
  // in the table.
  if (c.prefTicks) engine::Prefs::Get().SetString("SaveBackUpTicks", c.prefTicks);
  if (c.prefData)
    engine::Prefs::Get().SetString("SaveBackUpData",
                                   std::string(c.prefData) == "FILE2" ? backup.RawText() : c.prefData);
  errors_.clear();
  DB::Init();
  // With neither a file nor a restored backup the key is absent and reads as the empty default.
  const std::string expect = c.restored ? "backup" : (c.fileExists ? "file" : "");
  EXPECT_EQ(DB::GetString("Who"), expect);
  EXPECT_EQ(static_cast<int>(errors_.size()), c.errorLines);
  for (const auto& e : errors_) EXPECT_NE(e.find("<DB>"), std::string::npos) << e;
  // A first start on an empty device is an ordinary event, so not even an information line is
  // expected.
  if (!c.fileExists && !c.prefTicks) {
    EXPECT_TRUE(infos_.empty());
  }
}

// Ticks are compared as numbers: "0123" and "123" are both 123, so the file stays without an
// error. Text that is no number counts as 0: a file with "x1" loses to a backup with "7" and logs
// two lines, one for the bad text and one for the restore, while a backup with "abc" loses to "5"
// and logs one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DBInitRule,
    ::testing::Values(InitCase{"NoFileNoBackup", false, nullptr, nullptr, nullptr, false, 0},
                      InitCase{"NewFileWithoutTicksLosesToBackup", true, nullptr, "500", "FILE2", true, 1},
                      InitCase{"NoFileBackupWins", false, nullptr, "500", "FILE2", true, 1},
                      InitCase{"SameNumberDifferentTextKeepsFile", true, "0123", "123", "FILE2", false, 0},
                      InitCase{"EqualTextKeepsFileEvenWithOtherData", true, "123", "123", "FILE2", false, 0},
                      InitCase{"LaterBackupBlankDataKeepsFile", true, "100", "200", "  ", false, 0},
                      InitCase{"LaterBackupNoDataKeepsFile", true, "100", "200", nullptr, false, 0},
                      InitCase{"BlankBackupTicksKeepsFile", true, "100", " ", "FILE2", false, 0},
                      InitCase{"OlderBackupKeepsFile", true, "300", "200", "FILE2", false, 0},
                      InitCase{"UnparsableBackupTicksCountsZero", true, "5", "abc", "FILE2", false, 1},
                      InitCase{"UnparsableFileTicksCountsZero", true, "x1", "7", "FILE2", true, 2},
                      InitCase{"UnreadableBackupKeepsFile", true, "100", "200", "not a save", false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, WhileLockedWritesAndSavesAreDroppedButDeletionsAndRawReplaceAct) {
  DB::InitCoreResourcesSyncField({"UserCoin"});
  DB::SetInt("UserCoin", 10);
  DB::SetString("Keep", "yes");
  DB::Save();
  const std::string prefTicks = engine::Prefs::Get().GetString("SaveBackUpTicks", "");
  const auto fileBefore = engine::DurableFile::Read(engine::SaveFile::DefaultPath());
  const auto prefsBefore = engine::DurableFile::Read(PrefsPath());
  ASSERT_TRUE(prefsBefore.has_value());
  // Kept from before the lock, so that AppendRaw can later bring back the deleted "Keep".
  const std::string image = DB::LoadStringData();

  DB::LockWrite();
  EXPECT_TRUE(DB::GetLockState());
  DB::SetInt("UserCoin", 99);
  DB::SetInt("A", 1);
  DB::SetLong("B", 1);
  DB::SetFloat("C", 1);
  DB::SetString("D", "x");
  DB::SetImage("E", engine::TextureData{});
  DB::SetList("F", std::vector<int32_t>{1});
  DB::SetDictionary("G", std::map<std::string, int32_t>{{"a", 1}});
  DB::SetHashSet("H", std::set<int32_t>{1});
  DB::SetQueue("I", std::queue<int32_t>{});
  DB::SetStack("J", std::stack<int32_t>{});
  // From here on the setters report the refusal through their result; for the calls above it shows
  // only in the missing keys checked below.
  EXPECT_FALSE(DB::SetVector3("K", {1, 2, 3}));
  EXPECT_FALSE(DB::SetIntArray("L", {1}));
  EXPECT_FALSE(DB::SetBoolArray("M", {true}));
  EXPECT_FALSE(DB::SetFloatArray("N", {1}));
  EXPECT_FALSE(DB::SetStringArray("O", {"a"}));
  EXPECT_EQ(DB::GetInt("UserCoin"), 10);
  // A dropped write must leave the change counter alone as well, or a later sync would see 99 - 10
  // = 89 coins that were never stored.
  EXPECT_EQ(DB::GetInt("UserCoin_Change"), 10);
  for (const char* k : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"})
    EXPECT_FALSE(DB::HasKey(k)) << k;

  // Moves the clock so that a save slipping past the lock would write different ticks; with the
  // clock still, unchanged ticks would prove little.
  engine::Clock::Get().Advance(10);
  DB::Save();
  EXPECT_EQ(engine::Prefs::Get().GetString("SaveBackUpTicks", ""), prefTicks);
  EXPECT_EQ(engine::DurableFile::Read(engine::SaveFile::DefaultPath()), fileBefore);
  EXPECT_EQ(engine::DurableFile::Read(PrefsPath()), prefsBefore);

  DB::ClearCoreResourceChange("UserCoin");
  EXPECT_FALSE(DB::HasKey("UserCoin_Change"));
  DB::DeleteKey("Keep");
  EXPECT_FALSE(DB::HasKey("Keep"));
  EXPECT_TRUE(DB::AppendRaw(image));
  EXPECT_EQ(DB::GetString("Keep"), "yes");
  DB::DeleteAll();
  EXPECT_FALSE(DB::HasKey("Keep"));
  EXPECT_FALSE(std::filesystem::exists(engine::SaveFile::DefaultPath()));
  // DeleteAll removes the save file but not the backup. A start that finds a backup and no file
  // can restore it, as the NoFileBackupWins case shows, so deleted data may come back while these
  // preferences remain.
  EXPECT_EQ(engine::Prefs::Get().GetString("SaveBackUpTicks", ""), prefTicks);  // left for the caller to clear

  DB::UnlockWrite();  // clears the flag and writes nothing
  EXPECT_FALSE(std::filesystem::exists(engine::SaveFile::DefaultPath()));
  // Locked again on purpose, to show that Init itself resets the flag.
  DB::LockWrite();
  DB::Init();  // a new process
  EXPECT_FALSE(DB::GetLockState());
}

TEST_F(StoreTest, TrackedKeysSumTheirLocalChanges) {
  DB::SetInt("UserCoin", 5);  // nothing tracked yet
  EXPECT_FALSE(DB::HasKey("UserCoin_Change"));
  // Makes the next write start from nothing: with 5 still stored, setting 50 would record a change
  // of 45 instead of 50.
  DB::DeleteKey("UserCoin");

  // "UserCoin" is listed twice to show that a repeated name doesn't count its changes twice: the
  // first write below records 50, not 100.
  DB::InitCoreResourcesSyncField({"UserCoin", "UserDiamond", "UserCoin"});
  EXPECT_TRUE(DB::CheckSyncKey("UserCoin"));
  // The counter key is not tracked itself, so writing it doesn't create a counter of the counter.
  EXPECT_FALSE(DB::CheckSyncKey("UserCoin_Change"));
  DB::SetInt("UserCoin", 50);
  EXPECT_EQ(DB::GetInt("UserCoin_Change"), 50);
  // Going from 50 to 30 adds -20 to the recorded 50, giving 30. After the counter is cleared,
  // going from 30 to 35 records just 5.
  DB::SetInt("UserCoin", 30);
  EXPECT_EQ(DB::GetInt("UserCoin_Change"), 30);
  DB::ClearCoreResourceChange("UserCoin");
  EXPECT_FALSE(DB::HasKey("UserCoin_Change"));
  DB::SetInt("UserCoin", 35);
  EXPECT_EQ(DB::GetInt("UserCoin_Change"), 5);

  DB::SetInt("Untracked", 7);
  EXPECT_FALSE(DB::HasKey("Untracked_Change"));
  // Clearing a key that is not tracked has to be harmless; there is nothing to assert beyond
  // getting past the call.
  DB::ClearCoreResourceChange("Untracked");

  // The first write records INT32_MAX. The second step, INT32_MIN - INT32_MAX, is 1 in 32-bit
  // wraparound, and INT32_MAX + 1 wraps to INT32_MIN.
  DB::SetInt("UserDiamond", INT32_MAX);
  DB::SetInt("UserDiamond", INT32_MIN);  // wraps around instead of overflowing
  EXPECT_EQ(DB::GetInt("UserDiamond_Change"), INT32_MIN);

  DB::InitCoreResourcesSyncField({"Gems", "Dust"});
  // 1 << 40 doesn't fit in 32 bits, so a counter kept as an int would lose it.
  DB::SetLong("Gems", 1LL << 40);
  DB::SetLong("Gems", (1LL << 40) + 3);
  EXPECT_EQ(DB::GetLong("Gems_Change"), (1LL << 40) + 3);
  DB::SetFloat("Dust", 1.5f);
  DB::SetFloat("Dust", 1.0f);
  EXPECT_FLOAT_EQ(DB::GetFloat("Dust_Change"), 1.0f);
}

TEST_F(StoreTest, TrackedArraysRecordElementDeltas) {
  DB::InitCoreResourcesSyncField({"Bag"});
  DB::SetIntArray("Bag", {5});
  EXPECT_FALSE(DB::HasKey("Bag_Change"));  // the first write leaves no delta
  DB::SetIntArray("Bag_Change", {1, 4});
  // Element 0 goes from 5 to 6 and adds 1 to its recorded 1, giving 2. Element 1 did not exist in
  // the old array, so its delta is the whole new value 9, and the 4 planted there is replaced, not
  // added to.
  DB::SetIntArray("Bag", {6, 9});
  EXPECT_EQ(DB::GetIntArray("Bag_Change"), (std::vector<int32_t>{2, 9}));
  // Shrinking: elements only in the old array count as removed; an empty array removes all.
  DB::SetIntArray("Bag", {6});
  EXPECT_EQ(DB::GetIntArray("Bag_Change"), (std::vector<int32_t>{2, 0}));
  EXPECT_TRUE(DB::SetIntArray("Bag", {}));
  EXPECT_EQ(DB::GetIntArray("Bag_Change"), (std::vector<int32_t>{-4, 0}));
  EXPECT_TRUE(DB::HasKey("Bag"));
  EXPECT_TRUE(DB::GetIntArray("Bag").empty());
}

// The second argument fills an array whose key is missing; the third is a minimum length. A length
// of 0 still yields one element for a missing key.
TEST_F(StoreTest, ArraysPadAndEmptyArraysAreStored) {
  EXPECT_EQ(DB::GetIntArray("Missing", 7, 0), (std::vector<int32_t>{7}));
  EXPECT_EQ(DB::GetIntArray("Missing", 7, 3), (std::vector<int32_t>{7, 7, 7}));
  EXPECT_FALSE(DB::HasKey("Missing"));  // reading never creates a key
  ASSERT_TRUE(DB::SetIntArray("Two", {1, 2}));
  // A stored array that is too short is padded with zeros, not with the default 7, and one longer
  // than the requested length is returned uncut.
  EXPECT_EQ(DB::GetIntArray("Two", 7, 4), (std::vector<int32_t>{1, 2, 0, 0}));
  EXPECT_EQ(DB::GetIntArray("Two", 7, 1), (std::vector<int32_t>{1, 2}));

  EXPECT_TRUE(DB::SetStringArray("Names", {"a", "b"}));
  EXPECT_EQ(DB::GetStringArray("Names"), (std::vector<std::string>{"a", "b"}));
  // A shorter array replaces the longer one whole; no old tail element may remain.
  EXPECT_TRUE(DB::SetStringArray("Names", {"c"}));
  EXPECT_EQ(DB::GetStringArray("Names"), (std::vector<std::string>{"c"}));
  // Confirms that the keys are absent at first, so that HasKey below proves the empty arrays were
  // really stored.
  for (const char* k : {"EI", "EB", "EF", "ES"}) EXPECT_FALSE(DB::HasKey(k));
  EXPECT_TRUE(DB::SetIntArray("EI", {}));
  EXPECT_TRUE(DB::SetBoolArray("EB", {}));
  EXPECT_TRUE(DB::SetFloatArray("EF", {}));
  EXPECT_TRUE(DB::SetStringArray("ES", {}));
  for (const char* k : {"EI", "EB", "EF", "ES"}) EXPECT_TRUE(DB::HasKey(k)) << k;
  EXPECT_TRUE(DB::GetBoolArray("EB").empty());
  EXPECT_TRUE(DB::SetBoolArray("B", {true, false, true}));
  EXPECT_EQ(DB::GetBoolArray("B"), (std::vector<bool>{true, false, true}));
}

TEST_F(StoreTest, ReadsNeverFail) {
  EXPECT_EQ(DB::GetInt("none"), 0);
  EXPECT_EQ(DB::GetInt("none", 4), 4);
  EXPECT_EQ(DB::GetLong("none", 5), 5);
  EXPECT_EQ(DB::GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(DB::GetString("none"), "");
  EXPECT_EQ(DB::GetString("none", "d"), "d");
  EXPECT_EQ(DB::GetVector3("none"), engine::Vector3::zero());
  EXPECT_EQ(DB::GetImage("none"), nullptr);
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma of
  // the template list.
  EXPECT_TRUE((DB::GetDictionary<std::map<int32_t, int32_t>>("none").empty()));
  EXPECT_TRUE(DB::GetQueue<std::string>("none").empty());
  // A missing key is normal and reads silently; only a value of the wrong kind, as below, is
  // logged.
  EXPECT_TRUE(errors_.empty());
  // A key holding another kind reads as the default (there is no backup yet), with error lines
  // naming it; a number read keeps the damaged value aside.
  DB::SetString("Level", "12");
  // The text "12" is not converted to a number: the caller's default 3 comes back, and the
  // original value is kept under "Level_Corrupt" with its kind in front.
  EXPECT_EQ(DB::GetInt("Level", 3), 3);
  EXPECT_EQ(DB::GetString("Level_Corrupt"), "str:\"12\"");
  EXPECT_TRUE(DB::GetList<int32_t>("Level").empty());
  ASSERT_EQ(errors_.size(), 3u);
  EXPECT_NE(errors_[0].find("<DB>"), std::string::npos);
  EXPECT_NE(errors_[0].find("Level"), std::string::npos);
}

TEST_F(StoreTest, RawImagesRoundTripAndAnUnreadableOneIsRefused) {
  DB::SetInt("MergeLevel", 8);
  // Text outside ASCII checks that the bytes pass through the raw image unchanged.
  DB::SetString("Name", "玩家");
  DB::SetVector3("Pos", {1, 2, 3});
  const std::vector<uint8_t> bytes = DB::LoadRawBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), DB::LoadStringData());
  EXPECT_EQ(DB::ReadFromRaw<int32_t>(bytes, "MergeLevel", 0), 8);
  EXPECT_EQ(DB::ReadFromRaw<int32_t>(bytes, "MergeExp", -1), -1);

  DB::DeleteAll();
  EXPECT_TRUE(DB::AppendRaw(bytes));
  EXPECT_EQ(DB::GetString("Name"), "玩家");
  EXPECT_EQ(DB::GetVector3("Pos"), (engine::Vector3{1, 2, 3}));

  errors_.clear();
  // A refused image must leave the current contents in place, which is why MergeLevel is read
  // again afterwards.
  EXPECT_FALSE(DB::AppendRaw(std::string_view("{\"truncated")));
  EXPECT_EQ(DB::GetInt("MergeLevel"), 8);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("<DB>"), std::string::npos);
  EXPECT_EQ(DB::ReadFromRaw<int32_t>(std::string_view("garbage"), "MergeLevel", -2), -2);
}

TEST_F(StoreTest, GenericCollectionsAndImagesPersistThroughSave) {
  DB::SetDictionary("Dict", std::map<std::string, int64_t>{{"a", 1}, {"b", 2}});
  DB::SetList("List", std::vector<std::string>{"x", "y"});
  DB::SetHashSet("Set", std::unordered_set<int32_t>{3, 4});
  engine::TextureData img;
  img.width = img.height = 1;
  img.rgba = {9, 8, 7, 6};
  DB::SetImage("Img", img);
  DB::Save();
  // Reopens the store, so the reads below check what Save passed on and not the objects set above.
  DB::Init();
  EXPECT_EQ((DB::GetDictionary<std::map<std::string, int64_t>>("Dict").at("b")), 2);
  EXPECT_EQ(DB::GetList<std::string>("List"), (std::vector<std::string>{"x", "y"}));
  // Written from an unordered set and read into an ordered one, so the comparison doesn't depend
  // on the order in which the elements were stored.
  EXPECT_EQ(DB::GetHashSet<std::set<int32_t>>("Set"), (std::set<int32_t>{3, 4}));
  ASSERT_NE(DB::GetImage("Img"), nullptr);
  EXPECT_EQ(DB::GetImage("Img")->rgba, img.rgba);
}

// The writer stopped for good after each of its steps in turn, as a kill would stop it: the next
// start reads the old save or the new one, never a torn one and never an empty store.
TEST_F(DBSave, AKillAtAnyStepOfTheWriterLeavesTheOldOrTheNewSave) {
  DB::SetInt("Coins", 1);
  ASSERT_TRUE(DB::Save());
  ASSERT_TRUE(DB::Flush());
  // Two files of three steps each; 0 is the kill before the first step.
  for (int killAt = 0; killAt <= 6; ++killAt) {
    SCOPED_TRACE(killAt);
    Restart();
    // Precondition of a round: the save at the end of the previous one, or before the loop, left
    // Coins at 1.
    ASSERT_EQ(DB::GetInt("Coins"), 1);
    engine::Clock::Get().Advance(5);
    DB::SetInt("Coins", 2);
    int steps = 0;
    engine::DurableFile::SetCrashHook([&](const char*) {
      // The counter keeps growing after the first throw, so later steps throw too and the writer
      // stays dead. With killAt 2, steps 1 and 2 pass and the third throws; with 6, all six pass
      // and the save completes.
      if (++steps > killAt) throw std::runtime_error("killed");
    });
    if (killAt == 0) engine::SaveFile::SetBeforeWriteHook([] { throw std::runtime_error("killed"); });
    DB::Save();
    // Must return before the hook is cleared and before the steps counter, captured by reference,
    // goes out of scope.
    DB::Flush();
    engine::DurableFile::SetCrashHook({});
    engine::SaveFile::SetBeforeWriteHook({});
    errors_.clear();
    Restart();
    // The default -1 tells an empty store apart from the old save, and it fails the check below.
    const int coins = DB::GetInt("Coins", -1);
    EXPECT_TRUE(coins == 1 || coins == 2) << coins;
    EXPECT_FALSE(AnyErrorContains("unreadable")) << (errors_.empty() ? "" : errors_[0]);
    EXPECT_FALSE(AnyErrorContains("damaged")) << (errors_.empty() ? "" : errors_[0]);
    // Back to the old save for the next round.
    DB::SetInt("Coins", 1);
    ASSERT_TRUE(DB::Save());
    ASSERT_TRUE(DB::Flush());
  }
}

TEST_F(DBSave, QuitWritesTheLastImageBeforeItReturns) {
  engine::Host::Get().SetCallbacks({});
  DB::SetInt("Coins", 7);
  // Deliberately not followed by Flush: it is Quit that has to wait for the writer.
  DB::Save();
  engine::Host::Get().Quit();
  std::ifstream in(engine::SaveFile::DefaultPath(), std::ios::binary);  // the disk itself, no waiting
  const std::string onDisk((std::istreambuf_iterator<char>(in)), {});
  // Decodes the text read from disk instead of asking the live store, which would answer 7 from
  // memory even if nothing had been written.
  EXPECT_EQ(DB::ReadFromRaw<int32_t>(onDisk, "Coins", 0), 7);
}

TEST_F(DBSave, NoDiskWorkOnTheCallingThread) {
  std::mutex m;
  // Filled by the hook on the writer's thread and read by the test after Flush.
  std::vector<std::thread::id> where;
  engine::DurableFile::SetCrashHook([&](const char*) {
    std::lock_guard lock(m);
    where.push_back(std::this_thread::get_id());
  });
  DB::SetInt("Coins", 3);
  DB::Save();
  DB::Flush();
  engine::DurableFile::SetCrashHook({});
  // Also guards the loop below, which would pass without checking anything if no step had been
  // recorded.
  ASSERT_EQ(where.size(), 6u);  // both files, every step after their fsync
  for (auto id : where) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(DBSave, RefusedWritesReachTheCallerWithOneErrorLine) {
  DB::SetInt("Coins", 1);
  // Two complete saves come first because the ".bak" copy is dereferenced below without a test
  // that it exists.
  for (int i = 0; i < 2; ++i) {
    engine::Clock::Get().Advance(5);
    ASSERT_TRUE(DB::Save());
    ASSERT_TRUE(DB::Flush());
  }
  const std::string good = *engine::DurableFile::Read(engine::SaveFile::DefaultPath() + ".bak");
  // The file's place is taken by a folder, as on a device whose storage went bad.
  std::filesystem::rename(engine::SaveFile::DefaultPath(), engine::SaveFile::DefaultPath() + ".kept");
  // The inner folder makes the directory non-empty, so it can't be replaced by a rename or deleted
  // by a plain remove.
  std::filesystem::create_directories(engine::SaveFile::DefaultPath() + "/x");
  errors_.clear();
  DB::SetInt("Coins", 2);
  // The result is left unchecked: this save is the first to fail, and the failure becomes known
  // only when the writer has tried, which the Flush below waits for.
  DB::Save();
  EXPECT_FALSE(DB::Flush());
  // Once a write has failed, Save reports it to the caller too, while the log must not grow: four
  // failed saves together leave one line from the store and one from the file layer.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(DB::Save());
  EXPECT_FALSE(DB::Flush());
  int dbLines = 0, fileLines = 0;
  for (const auto& e : errors_) {
    dbLines += e.find("<DB>") != std::string::npos;
    fileLines += e.find("DurableFile") != std::string::npos;
  }
  EXPECT_EQ(dbLines, 1);
  EXPECT_EQ(fileLines, 1);
  EXPECT_EQ(*engine::DurableFile::Read(engine::SaveFile::DefaultPath() + ".bak"), good);  // the backup is kept

  std::filesystem::remove_all(engine::SaveFile::DefaultPath());
  // Unchecked again, since this call may still report the old failure; Flush then confirms that
  // the write went through and ends the streak.
  DB::Save();
  EXPECT_TRUE(DB::Flush());
  EXPECT_TRUE(DB::Save());  // the streak is over
  Restart();
  EXPECT_EQ(DB::GetInt("Coins"), 2);
}

TEST_F(DBSave, ASaveThatFailedToLoadIsSetAsideBeforeItIsSavedOver) {
  DB::SetInt("Coins", 1);
  DB::Save();
  DB::Flush();
  engine::Clock::Get().Advance(5);
  DB::SetInt("Coins", 2);
  DB::Save();
  DB::Flush();  // the backup holds Coins 1
  // Cuts the file off in the middle of a key, so it can't be parsed at the next start.
  std::ofstream(engine::SaveFile::DefaultPath(), std::ios::binary) << "{\"format\": \"larkespire-save/1\", \"val";
  Restart();  // the file's backup, then the newer copy in the preference store
  // The preference copy was taken as the second save began, when Coins was already 2, so it is
  // newer than the file's backup with Coins 1 and wins.
  EXPECT_EQ(DB::GetInt("Coins"), 2);
  // Two saves, because the damaged file has to be set aside once and not again by the second save.
  for (int i = 0; i < 2; ++i) {
    engine::Clock::Get().Advance(5);
    DB::Save();
    DB::Flush();
  }
  std::vector<std::string> copies;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().rfind("larkespire.save.damaged-", 0) == 0) copies.push_back(e.path().string());
  // Stops the test here if no copy was found, as the next line indexes the first one. The copy
  // must match the damaged bytes exactly, with nothing repaired.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(*engine::DurableFile::Read(copies[0]), "{\"format\": \"larkespire-save/1\", \"val");
}

}  // namespace
