/*
 * Loads, checks and saves the main board, and fills the generators and bags on it. LoadUserData
 * takes the saved text, then the backup images, then the starting-board asset, and each candidate
 * goes through Parse. ReadAhead can parse the expected texts on a worker beforehand; Parse picks
 * up such an answer when the text is identical. Rewards that arrive before the board wait under a
 * key of their own until LoadUserData queues them. The grid encoding at the end writes empty cells
 * as default items and turns them back into empty cells on reading.
 */
#include "board/user_merge_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <future>
#include <stdexcept>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "engine/json_depth.h"
#include "engine/save_file.h"
#include "engine/worker.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/stored_value.h"

namespace lk {

namespace {

// Grids are built and checked as (kWidth, kHeight), so a grid's row is 7 and its col is 9.
constexpr int32_t kWidth = 7;   // the main board's columns
constexpr int32_t kHeight = 9;  // and rows

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// May be null before the item tables exist; the callers here test for that.
const MergeDataManager* Config() { return MergeDataManager::Instance; }

}  // namespace

// ---- MergeItem ----

UserMergeData::MergeItemType UserMergeData::MergeItem::GetMergeItemType() const {
  // The first match wins, so the order is part of the rule: a bubble that also holds products is a
  // Bubble, and a gift with a running cooldown is a Gift whatever else it contains.
  if (groupId == 54) return MergeItemType::ContainerBag;
  if (rewardCd > 0 || rewardFromId > 0) return MergeItemType::Bubble;
  if (giftLock || giftCd > 0) return MergeItemType::Gift;
  if (autoContainerTimes >= 1 || autoContainerCd > 0 || !containerCdPart.empty()) return MergeItemType::Container;
  if (!refillProducts.empty() || !autoProducts.empty() || !prepareProducts.empty()) return MergeItemType::Container;
  const MergeDataManager* config = Config();
  // Products alone do not tell a gift from a generator, so the config decides. Without a config
  // the item counts as Container here and as Normal below.
  if (!products.empty())
    return config && config->GetGiftConfig(groupId, mergeLevel) ? MergeItemType::Gift : MergeItemType::Container;
  return config && config->GetSpecialConfig(groupId, mergeLevel) ? MergeItemType::Booster : MergeItemType::Normal;
}

std::shared_ptr<UserMergeData::MergeItem> UserMergeData::MergeItem::Copy() const {
  // Fields are copied by hand, so a new field must be added here or copies will lose it. The
  // unissued rewards stay with the original.
  auto c = std::make_shared<MergeItem>(groupId, mergeLevel);
  c->lockLevel = lockLevel;
  c->autoContainerTimes = autoContainerTimes;
  c->autoContainerCd = autoContainerCd;
  c->giftLock = giftLock;
  c->giftCd = giftCd;
  c->rewardFromId = rewardFromId;
  c->rewardCd = rewardCd;
  c->boosterItemTime = boosterItemTime;
  c->boosterProgress = boosterProgress;
  c->containerBagGroupId = containerBagGroupId;
  c->containerCdPart = containerCdPart;
  c->products = products;
  c->refillProducts = refillProducts;
  c->autoProducts = autoProducts;
  c->prepareProducts = prepareProducts;
  return c;
}

void UserMergeData::MergeItem::AddUnissuedReward(const MergeRewards& reward) {
  for (const auto& r : reward.mergeRewards) unissuedRewards.mergeRewards.push_back(r);
}

void UserMergeData::MergeItem::RemoveUnissuedReward() {
  // Rewards are appended at the back and removed from the front, so the oldest goes first.
  // Removing from an empty list does nothing.
  auto& list = unissuedRewards.mergeRewards;
  if (!list.empty()) list.erase(list.begin());
}

float UserMergeData::MergeItem::GetProduceCountTime() {
  // The flag is a percentage: the default 100 gives a factor of 1.0, and 150 gives 1.5.
  return static_cast<float>(CloudFlag::GetInt("ProduceCountTime", 100)) / 100.0f;
}

void UserMergeData::MergeItem::RefillPrepareList(const MergeData::ContainerItem& containerItem) {
  // Rounded down: factor 1.5 with 5 times is 7.5 and draws 7. The result replaces the list, so
  // this is meant for an empty one, as in FillFromPrepared.
  const auto n = static_cast<int32_t>(std::floor(GetProduceCountTime() * static_cast<float>(containerItem.times)));
  prepareProducts = Config() ? Config()->GetContainerProducts(&containerItem, n) : std::vector<int32_t>{};
}

bool UserMergeData::MergeItem::FillFromPrepared(int32_t count, std::vector<int32_t>& into) {
  // prepareProducts is a queue that outlives a single fill. With 2 prepared, a count of 5 and a
  // refill of 7, the fill takes the 2, refills, takes 3 more and leaves 4 for next time. False
  // means there is no generator record; a generator that runs dry still returns true, with fewer
  // products added.
  const MergeData::ContainerItem* c = Config() ? Config()->GetContainerConfig(groupId, mergeLevel) : nullptr;
  if (!c) {
    GameDebug::LogError("TestContainer", "no generator record for " + std::to_string(MergeId()));
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (prepareProducts.empty()) RefillPrepareList(*c);
    // A generator whose record draws nothing would otherwise take from an empty list.
    if (prepareProducts.empty()) {
      GameDebug::LogError("TestContainer", "generator " + std::to_string(MergeId()) + " draws no products");
      break;
    }
    into.push_back(prepareProducts.front());
    prepareProducts.erase(prepareProducts.begin());
  }
  return true;
}

void UserMergeData::MergeItem::FillContainerByCount(int32_t count) {
  if (FillFromPrepared(count, products))
    GameDebug::Log("TestContainer", "按个填充容器，填充" + std::to_string(count) + "个");
}

void UserMergeData::MergeItem::FillContainerByItem(int32_t count) {
  // Draws from the same prepared queue as FillContainerByCount but stores the products apart, in
  // refillProducts.
  if (FillFromPrepared(count, refillProducts))
    GameDebug::Log("TestContainer", "道具填充容器，填充" + std::to_string(count) + "个");
}

void UserMergeData::MergeItem::FillContainerByPart(int32_t part) {
  const MergeData::ContainerItem* c = Config() ? Config()->GetContainerConfig(groupId, mergeLevel) : nullptr;
  if (!c) {
    GameDebug::LogError("TestContainer", "no generator record for " + std::to_string(MergeId()));
    return;
  }
  const float p = GetProduceCountTime();
  float x;
  // Part 0 stands for a full load of times products; any other value is a number of parts of
  // OnePartCount each.
  if (part != 0) {
    const int32_t k = c->OnePartCount();
    x = p * static_cast<float>(part * k);
  } else {
    x = p * static_cast<float>(c->times);
  }
  // Rounded up, unlike the refill: factor 1.5 and one part of 5 is 7.5 and asks for 8.
  auto n = static_cast<int32_t>(std::ceil(x));
  const auto inHand = static_cast<int32_t>(products.size());
  // Caps the total at times: with times 10, 6 in hand and 8 asked for, 4 are added. If more than
  // times are already in hand, n turns negative and the fill loop adds nothing.
  if (n + inHand > c->times) n = c->times - inHand;
  FillContainerByCount(n);
  GameDebug::Log("TestContainer", "按段填充容器，填充" + std::to_string(n) + "个");
}

// ---- ContainerBag ----

void UserMergeData::ContainerBag::AddMergeItem(const MergeItem& item) {
  // The bag keeps its own copy, so later changes to the board's item do not reach it.
  mergeItemList.push_back(item.Copy());
  Sort();
}

void UserMergeData::ContainerBag::Sort() {
  // Higher level first; within a level more refill products first; otherwise as stored.
  std::stable_sort(mergeItemList.begin(), mergeItemList.end(), [](const MergeItemPtr& a, const MergeItemPtr& b) {
    if (a->mergeLevel != b->mergeLevel) return a->mergeLevel > b->mergeLevel;
    return a->refillProducts.size() > b->refillProducts.size();
  });
  // Sorting moves the items, so an old index could point at a different one; the selection returns
  // to the first.
  curSelectIndex = 0;
}

UserMergeData::MergeItemPtr UserMergeData::ContainerBag::GetItem() {
  if (mergeItemList.empty()) return nullptr;
  // The list can be shorter than when the index was set, so a stale index falls back to the first
  // item.
  if (curSelectIndex < 0 || curSelectIndex >= static_cast<int32_t>(mergeItemList.size())) curSelectIndex = 0;
  return mergeItemList[static_cast<size_t>(curSelectIndex)];
}

UserMergeData::MergeItemPtr UserMergeData::ContainerBag::GetItem(int32_t index) {
  if (mergeItemList.empty()) return nullptr;
  // An index out of range selects and returns the first item. A valid index just returns its item
  // and leaves curSelectIndex as it was.
  if (index < 0 || index >= static_cast<int32_t>(mergeItemList.size())) {
    curSelectIndex = 0;
    index = 0;
  }
  return mergeItemList[static_cast<size_t>(index)];
}

// ---- record ----

UserMergeData::UserMergeData()
    : mergeItems(kWidth, kHeight),
      bagLockInfos(kWidth, kHeight),
      bagItems(kWidth, kHeight),
      bagProgress(kWidth, kHeight) {}

// Returns the first bag with this group id, or null when there is none.
std::shared_ptr<UserMergeData::ContainerBag> UserMergeData::GetContainerBag(int32_t bagGroupId) const {
  for (const auto& bag : containerBag)
    if (bag && bag->bagGroupId == bagGroupId) return bag;
  return nullptr;
}

// CheckUserData, RefeshAllContainer and CheckBusketExist live with the basket merging.

std::string UserMergeData::ToJson() const { return engine::ToJsonText(*this); }

namespace {
// Carries a parse result from the worker: either data is set, or error says why it is not.
struct ReadBoard {
  std::shared_ptr<UserMergeData> data;
  std::string error;
};
// The text is kept beside its answer because Parse finds an answer by comparing the whole text.
struct TextReadAhead {
  std::string text;
  std::shared_future<ReadBoard> answer;
};
// The list has no lock. Worker jobs work on their own copy of the text and do not touch it, so
// ReadAhead and Parse must run on the same thread.
std::vector<TextReadAhead>& TextsReadAhead() {
  static std::vector<TextReadAhead> texts;
  return texts;
}
// Counted per thread, so a parse done by the worker does not show in the count of the thread that
// takes the answer.
thread_local uint64_t t_parses = 0;
}  // namespace

uint64_t UserMergeData::ParsesOnThisThread() { return t_parses; }

void UserMergeData::ReadAhead() {
  std::vector<std::string> texts;
  // The stored text as it is: a damaged value is left to the load, which sets it aside and reads
  // the backup.
  engine::SaveFile& file = DB::File();
  bool newBoard = !file.HasKey(kKey);
  // A value stored as another kind is not read here; LoadStoredBoard deals with it.
  if (!newBoard && file.KindOf(kKey) == engine::SaveCodec<std::string>::Kind()) {
    try {
      std::string stored = file.Get<std::string>(kKey, "");
      // A blank value counts as no board, just as it does in LoadStoredBoard.
      newBoard = IsBlank(stored);
      if (!newBoard) texts.push_back(std::move(stored));
    } catch (const engine::SaveFileError&) {
    }
  }
  if (std::optional<std::string> area = AreaText(); area && !IsBlank(*area)) {
    // Parse removes an answer when it hands it out, so each entry serves one read. For a new board
    // the starting text goes in twice: once for the board itself and once for a further read of
    // the same text.
    if (newBoard) texts.push_back(*area);
    texts.push_back(std::move(*area));
  }
  auto& ahead = TextsReadAhead();
  // Answers left over from an earlier call are dropped, so the list cannot grow from one call to
  // the next.
  ahead.clear();
  for (std::string& text : texts) {
    // The job captures a copy of the text, because the original is moved into the list right
    // after.
    auto answer = engine::Worker::Run([text]() {
      ReadBoard read;
      read.data = ParseText(text, &read.error);
      return read;
    });
    ahead.push_back({std::move(text), std::move(answer)});
  }
}

std::shared_ptr<UserMergeData> UserMergeData::Parse(std::string_view text, std::string* error) {
  auto& ahead = TextsReadAhead();
  for (auto it = ahead.begin(); it != ahead.end(); ++it) {
    // A text that has changed since ReadAhead matches nothing and is parsed afresh below.
    if (it->text != text) continue;
    if (!engine::Worker::IsReady(it->answer) && !engine::Worker::LateAnswersWait()) {
      // Late on the real clock: parsed here rather than the frame waiting for the worker.
      ahead.erase(it);
      break;
    }
    // Waits for the worker if late answers are allowed to wait. The result is copied out before
    // the erase destroys the entry that holds it.
    ReadBoard read = it->answer.get();
    ahead.erase(it);
    // A failed answer is final: its error is passed on and the text is not parsed a second time.
    if (!read.data && error) *error = read.error;
    return read.data;
  }
  return ParseText(text, error);
}

std::shared_ptr<UserMergeData> UserMergeData::ParseText(std::string_view text, std::string* error) {
  // Counts attempts, so texts that are refused count too.
  ++t_parses;
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return nullptr;
  };
  // No record this deep is a board, and the recursive code that handles a parsed tree must not
  // meet one.
  if (engine::JsonNestedDeeperThan(text)) return fail("the text is nested too deeply");
  auto data = std::make_shared<UserMergeData>();
  try {
    // The last argument turns parse exceptions off; invalid text comes back as a discarded value,
    // tested next.
    const engine::RecordInput j = engine::RecordInput::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("the text is not valid JSON");
    // Every field has a default, so an empty object would read as an empty board: a text that does
    // not hold the board's grid is damage, not a board.
    if (!j.is_object() || !j.contains("mergeItems")) return fail("the text holds no board grid");
    engine::FromRecordJson(j, *data);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  // Every grid must be the main board's, or cell lookups would run past it.
  auto shaped = [](int32_t r, int32_t c) { return r == kWidth && c == kHeight; };
  // Both dimensions are compared, so a 9 x 7 grid is refused although it also has 63 cells.
  if (!shaped(data->mergeItems.row, data->mergeItems.col) || !shaped(data->bagItems.row, data->bagItems.col) ||
      !shaped(data->bagLockInfos.GridRows(), data->bagLockInfos.GridCols()) ||
      !shaped(data->bagProgress.GridRows(), data->bagProgress.GridCols())) {
    if (error) *error = "a grid is not 7 x 9";
    return nullptr;
  }
  for (const auto& list : {&data->rewardItems})
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  // Null bags must go before the loop below, which dereferences every bag. Null items must go
  // because Sort reads them without a test.
  data->containerBag.erase(std::remove(data->containerBag.begin(), data->containerBag.end(), nullptr),
                           data->containerBag.end());
  for (auto& bag : data->containerBag)
    bag->mergeItemList.erase(std::remove(bag->mergeItemList.begin(), bag->mergeItemList.end(), nullptr),
                             bag->mergeItemList.end());
  return data;
}

std::optional<std::string> UserMergeData::AreaText() {
  // When a loader is set its answer stands, even an empty one; the bundle is not asked as well.
  if (AreaTextLoader) return AreaTextLoader(kAreaAsset);
  if (auto asset = GameBundleManager::GetTextAsset(kAreaAsset)) return asset->text;
  return std::nullopt;
}

// Does not return null: a missing, blank or unreadable starting board ends in an exception.
std::shared_ptr<UserMergeData> UserMergeData::LoadAreaData() {
  std::optional<std::string> text = AreaText();
  // Without it a new player has no board: what is wrong goes to the loading error dialog too.
  if (!text || IsBlank(*text)) {
    GameDebug::LogError(TAG, "MergeAreaData, the starting board, is missing or blank");
    GameDebug::NoteDamage("the starting board MergeAreaData is missing or blank");
    throw std::runtime_error(kMissingArea);
  }
  std::string error;
  auto data = Parse(*text, &error);
  if (!data) {
    GameDebug::LogError(TAG, "MergeAreaData: " + error);
    GameDebug::NoteDamage("the starting board MergeAreaData does not read");
    throw std::runtime_error(kMissingArea);
  }
  data->CheckUserData();
  return data;
}

std::shared_ptr<UserMergeData> UserMergeData::LoadUserData() {
  // The waiting rewards are added whether this board came from the save, a backup or the starting
  // asset.
  std::shared_ptr<UserMergeData> data = LoadStoredBoard();
  // A board read without its item tables is never saved: the waiting rewards stay in the save.
  if (data && Config() && Config()->TablesLoaded()) data->TakePendingRewards();
  return data;
}

namespace {
struct PendingRewards {
  std::vector<std::shared_ptr<UserMergeData::RewardItem>> values;
  LK_JSON_FIELDS(PendingRewards, values)
};

// Reads the stored waiting rewards; unreadable ones are set aside under "_Corrupt" and logged.
bool ReadPendingRewards(const std::string& text, PendingRewards& pending) {
  try {
    engine::FromJsonText(text, pending);
    return true;
  } catch (const std::exception& e) {
    GameDebug::LogError("UserMergeData", std::string("the waiting rewards cannot be read (") + e.what() +
                                             "); they are kept under " + UserMergeData::kPendingRewardsKey +
                                             "_Corrupt");
    DB::SetString(std::string(UserMergeData::kPendingRewardsKey) + "_Corrupt", text);
    // A failed read may have filled part of the list, so it is emptied before the caller goes on
    // with it.
    pending.values.clear();
    return false;
  }
}
}  // namespace

// Adds one reward to the stored list by reading it, appending and writing it back. If the old text
// cannot be read, it is set aside and the new list starts with this entry.
void UserMergeData::QueueBeforeLoad(const RewardItem& entry) {
  PendingRewards pending;
  const std::string text = DB::GetString(kPendingRewardsKey, "");
  if (!IsBlank(text)) ReadPendingRewards(text, pending);
  pending.values.push_back(entry.Copy());
  DB::SetString(kPendingRewardsKey, engine::ToJsonText(pending));
}

// Each entry is inserted at the very front, so waiting A then B, with C already on the board,
// gives B, A, C.
void UserMergeData::TakePendingRewards() {
  const std::string text = DB::GetString(kPendingRewardsKey, "");
  if (IsBlank(text)) return;
  PendingRewards pending;
  if (!ReadPendingRewards(text, pending)) {
    // The text has already been kept under the "_Corrupt" key; deleting it here stops the next
    // load from failing on it again.
    DB::DeleteKey(kPendingRewardsKey);
    return;
  }
  // In arrival order at the front, as the board queues a reward when it is there.
  for (auto& entry : pending.values)
    if (entry) rewardItems.insert(rewardItems.begin(), entry);
  GameDebug::Log(TAG, std::to_string(pending.values.size()) + " rewards that came before the board are queued");
  DB::DeleteKey(kPendingRewardsKey);
}

std::shared_ptr<UserMergeData> UserMergeData::LoadStoredBoard() {
  // A board stored as another kind of value is damage: kept under kCorruptKey and read from the
  // save backup, never taken for "no board yet".
  const std::string text = StoredValue::Get<std::string>(kKey, "");
  if (IsBlank(text)) {
    // A new board does not need the one-time container refresh below, so the flag is set now and
    // later loads skip it.
    DB::SetInt(kFixedFlag, 1);
    return LoadAreaData();
  }
  std::string error;
  auto data = Parse(text, &error);
  if (!data) {
    // Keep the damaged text for support, then fall back to the copy in the save backup, and only
    // when that cannot be read either to a new board.
    GameDebug::LogError(TAG, "the saved board cannot be read (" + error + "); it is kept under " + kCorruptKey);
    DB::SetString(kCorruptKey, text);
    // Images are tried in the order given and the first readable board wins. A backup equal to the
    // damaged text is skipped, since it would fail in the same way.
    for (const std::string& image : StoredValue::BackupImages()) {
      const std::string backup = DB::ReadFromRaw<std::string>(image, kKey, "");
      if (!IsBlank(backup) && backup != text) data = Parse(backup, &error);
      if (data) break;
    }
    if (data) {
      GameDebug::LogError(TAG, "the board was restored from the save backup");
    } else {
      GameDebug::LogError(TAG, "the save backup holds no readable board; a new board is made");
      DB::SetInt(kFixedFlag, 1);
      return LoadAreaData();
    }
  }
  // The early returns above do not need this call, because LoadAreaData makes it itself.
  data->CheckUserData();
  // Runs once per save: the flag reads 0 on a board stored without it and is 1 from then on.
  if (DB::GetInt(kFixedFlag, 0) == 0) {
    DB::SetInt(kFixedFlag, 1);
    data->RefeshAllContainer();
  }
  return data;
}

// With no record nothing is written, so the board already stored survives; just an event is
// logged.
void UserMergeData::SaveUserData(const std::shared_ptr<UserMergeData>& data) {
  if (!data) {
    BoardShell::LogEvent("PerhapLossData");
    return;
  }
  DB::SetString(kKey, data->ToJson());
}

}  // namespace lk

// ---- grid encoding ----

void engine::JsonValue<lk::UserMergeData::ArrayMergeItem>::Write(RecordJson& j,
                                                                 const lk::UserMergeData::ArrayMergeItem& v) {
  using Item = lk::UserMergeData::MergeItem;
  // The default item is encoded once and reused for each empty cell. Emit writes the same layout
  // directly as text, so a change to one has to be made in the other.
  static const RecordJson kEmpty = engine::ToRecordJson(Item());
  j = RecordJson::object();
  j["row"] = v.row;
  j["col"] = v.col;
  RecordJson& values = j["values"];
  values = RecordJson::array();
  for (const auto& cell : v.Cells()) {
    if (cell)
      record_detail::Write<JsonMode::Engine>(values.emplace_back(), *cell);
    else
      values.push_back(kEmpty);
  }
}

void engine::JsonValue<lk::UserMergeData::ArrayMergeItem>::Emit(std::string& out,
                                                                const lk::UserMergeData::ArrayMergeItem& v) {
  using Item = lk::UserMergeData::MergeItem;
  // Must describe an empty cell exactly as Write does, since Read takes the output of either.
  static const std::string kEmpty = engine::ToJsonText(Item());
  out += "{\"row\":";
  record_detail::EmitInteger(out, v.row);
  out += ",\"col\":";
  record_detail::EmitInteger(out, v.col);
  out += ",\"values\":[";
  bool first = true;
  for (const auto& cell : v.Cells()) {
    if (!first) out += ',';
    first = false;
    if (cell)
      record_detail::Emit<JsonMode::Engine>(out, *cell);
    else
      out += kEmpty;
  }
  out += "]}";
}

void engine::JsonValue<lk::UserMergeData::ArrayMergeItem>::Read(const RecordInput& j,
                                                                lk::UserMergeData::ArrayMergeItem& v) {
  using Item = lk::UserMergeData::MergeItem;
  if (!j.is_object()) throw RecordError("the stored grid is not an object");
  // A missing row or col stays 0 and gives an empty grid, which ParseText then refuses by its
  // shape.
  int32_t row = 0, col = 0;
  if (auto it = j.find("row"); it != j.end()) record_detail::Read<JsonMode::Engine>(*it, row, "row");
  if (auto it = j.find("col"); it != j.end()) record_detail::Read<JsonMode::Engine>(*it, col, "col");
  // Tested before the cast to size_t below, where a negative size would become a huge one.
  if (row < 0 || col < 0) throw RecordError("the stored grid has a negative size");
  auto values = j.find("values");
  const size_t n = static_cast<size_t>(row) * static_cast<size_t>(col);
  // A 7 x 9 grid needs 63 values. Fewer are refused, because the loop would read past the end;
  // surplus ones are ignored.
  if (values == j.end() || !values->is_array() || values->size() < n)
    throw RecordError("the stored grid has fewer values than row x col");
  // Filled apart from v and moved in at the end, so a cell that throws halfway leaves v unchanged.
  lk::UserMergeData::ArrayMergeItem grid(row, col);
  for (size_t i = 0; i < n; ++i) {
    const auto& e = (*values)[i];
    if (e.is_null()) continue;
    auto item = std::make_shared<Item>();
    // The label puts the cell's index into the error text, such as values[12].
    record_detail::Read<JsonMode::Engine>(e, *item, "values[" + std::to_string(i) + "]");
    // A cell marked as no cell at all (the holes of an irregular side board) is kept: dropped,
    // it would read back as an ordinary empty cell.
    if (!item->IsEmptyCellMarker() || item->GetLockType() == lk::UserMergeData::LockType::EmptyGrid)
      grid.Cells()[i] = std::move(item);
  }
  v = std::move(grid);
}
