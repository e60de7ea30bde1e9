// The saved state of the main board: both 7 x 9 grids, the bag's locks and unlock progress, what
// the player has discovered, the queue of reward items and the generator baskets. The record is
// one JSON text under "UserMergeData"; its item record is also the item of the side boards, the
// timed board and the container store, and the cloud save carries it, so field names, their order
// and the encodings are a shared format.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_data.h"
#include "board/config/merge_reward.h"
#include "engine/json_record.h"
#include "framework/serializable.h"

namespace lk {

class UserMergeData {
 public:
  static constexpr const char* kKey = "UserMergeData";
  static constexpr const char* kCorruptKey = "UserMergeData_Corrupt";
  // Rewards that arrived before the board was made; the next board load queues them.
  static constexpr const char* kPendingRewardsKey = "UserMergeData_PendingRewards";
  static constexpr const char* kFixedFlag = "Fixed40200";
  static constexpr const char* kAreaAsset = "MergeAreaData";
  static constexpr const char* kMissingArea = "加载游戏区数据失败，请检查游戏区数据配置文件";

  enum class MergeItemType : int32_t { Normal = 0, Container = 1, Booster = 2, Gift = 3, Bubble = 4, ContainerBag = 5 };
  enum class LockType : int32_t { EmptyGrid = -1, Normal = 0, WeakLock = 1, Lock = 2, Max = 3 };

  class MergeItem {
   public:
    int32_t groupId = -1;
    int32_t mergeLevel = 0;
    int32_t lockLevel = 0;
    int32_t autoContainerTimes = 0;
    std::vector<int64_t> containerCdPart;
    int64_t autoContainerCd = 0;
    bool giftLock = false;
    int64_t giftCd = 0;
    int32_t rewardFromId = 0;
    int64_t rewardCd = 0;
    std::vector<int32_t> products;
    std::vector<int32_t> refillProducts;
    std::vector<int32_t> autoProducts;
    std::vector<int32_t> prepareProducts;
    int64_t boosterItemTime = 0;
    int32_t boosterProgress = 0;
    int32_t containerBagGroupId = -1;
    int64_t factoryDelay = 0;
    int32_t translateTimes = 0;
    MergeRewards unissuedRewards;

    MergeItem() = default;
    MergeItem(int32_t group, int32_t level) : groupId(group), mergeLevel(level) {}

    int32_t MergeId() const { return groupId * 100 + mergeLevel; }
    MergeItemType GetMergeItemType() const;
    LockType GetLockType() const { return lockLevel < 2 ? static_cast<LockType>(lockLevel) : LockType::Lock; }
    std::shared_ptr<MergeItem> Copy() const;
    void AddUnissuedReward(const MergeRewards& reward);
    void RemoveUnissuedReward();
    static float GetProduceCountTime();
    void RefillPrepareList(const MergeData::ContainerItem& containerItem);
    void FillContainerByCount(int32_t count);
    void FillContainerByItem(int32_t count);
    void FillContainerByPart(int32_t part);
    // A stored cell that stands for no item: a default item, not a bubble that lost its group.
    bool IsEmptyCellMarker() const { return groupId == -1 && rewardFromId <= 0 && rewardCd <= 0; }

    LK_JSON_FIELDS(MergeItem, groupId, mergeLevel, lockLevel, autoContainerTimes, containerCdPart, autoContainerCd,
                   giftLock, giftCd, rewardFromId, rewardCd, products, refillProducts, autoProducts, prepareProducts,
                   boosterItemTime, boosterProgress, containerBagGroupId, factoryDelay, translateTimes, unissuedRewards)

   private:
    // Moves `count` pre-rolled products into `into`; false when the generator has no record.
    bool FillFromPrepared(int32_t count, std::vector<int32_t>& into);
  };
  using MergeItemPtr = std::shared_ptr<MergeItem>;

  class RewardItem {
   public:
    int32_t mergeId = 0;
    std::vector<int32_t> products;
    std::shared_ptr<RewardItem> Copy() const { return std::make_shared<RewardItem>(*this); }
    LK_JSON_FIELDS(RewardItem, mergeId, products)
  };

  class ContainerBag {
   public:
    int32_t bagGroupId = 0;
    std::vector<MergeItemPtr> mergeItemList;
    int32_t curSelectIndex = 0;

    void AddMergeItem(const MergeItem& item);
    void Sort();
    MergeItemPtr GetItem();
    MergeItemPtr GetItem(int32_t index);
    void ResetIndex() { curSelectIndex = 0; }
    // Merges the first pair of equal generators below the top level; the order is kept.
    bool TryMerge();
    // Merges until no pair is left; true when anything merged.
    bool AutoMerge();

    LK_JSON_FIELDS(ContainerBag, bagGroupId, mergeItemList, curSelectIndex)
  };

  // A grid of items, [x, y] with x the first index. Stored as "row", "col" and "values" with an
  // empty cell written as a default item; on reading, such a marker is an empty cell again.
  class ArrayMergeItem {
   public:
    int32_t row = 0;
    int32_t col = 0;

    ArrayMergeItem() = default;
    ArrayMergeItem(int32_t rows, int32_t cols)
        : row(rows), col(cols), cells_(static_cast<size_t>(rows > 0 && cols > 0 ? rows * cols : 0)) {}

    MergeItemPtr& operator()(int32_t x, int32_t y) { return cells_.at(Index(x, y)); }
    const MergeItemPtr& operator()(int32_t x, int32_t y) const { return cells_.at(Index(x, y)); }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < row && y < col; }
    const std::vector<MergeItemPtr>& Cells() const { return cells_; }
    std::vector<MergeItemPtr>& Cells() { return cells_; }

   private:
    size_t Index(int32_t x, int32_t y) const {
      if (!Contains(x, y)) throw std::out_of_range("Index was outside the bounds of the array.");
      return static_cast<size_t>(x) * static_cast<size_t>(col) + static_cast<size_t>(y);
    }
    std::vector<MergeItemPtr> cells_;
  };

  struct ArrayBagLockInfo : SerializableArray<int32_t> {
    ArrayBagLockInfo() = default;
    ArrayBagLockInfo(int32_t rows, int32_t cols) : SerializableArray<int32_t>(rows, cols) {}
  };
  struct ArrayBagUnlockProgressInfo : SerializableArray<int32_t> {
    ArrayBagUnlockProgressInfo() = default;
    ArrayBagUnlockProgressInfo(int32_t rows, int32_t cols) : SerializableArray<int32_t>(rows, cols) {}
  };
  struct DictMergedInfo : SerializableDictionary<int32_t, int32_t> {};

  ArrayMergeItem mergeItems;
  DictMergedInfo mergedInfos;
  ArrayBagLockInfo bagLockInfos;
  ArrayMergeItem bagItems;
  ArrayBagUnlockProgressInfo bagProgress;
  std::vector<std::shared_ptr<RewardItem>> rewardItems;
  std::vector<std::shared_ptr<ContainerBag>> containerBag;

  LK_JSON_FIELDS(UserMergeData, mergeItems, mergedInfos, bagLockInfos, bagItems, bagProgress, rewardItems, containerBag)

  // The empty board: both grids 7 x 9 and empty, every number 0.
  UserMergeData();

  // Where the template text comes from; the bundle manager's text assets unless replaced.
  using TextLoader = std::function<std::optional<std::string>(std::string_view assetName)>;
  static inline TextLoader AreaTextLoader;

  static std::shared_ptr<UserMergeData> LoadUserData();
  static std::shared_ptr<UserMergeData> LoadAreaData();
  static void SaveUserData(const std::shared_ptr<UserMergeData>& data);
  // Keeps a reward for a board that does not exist yet in the save; LoadUserData puts it at the
  // front of the loaded board's reward queue, once.
  static void QueueBeforeLoad(const RewardItem& entry);

  // Parses a stored board; none (with the reason in `error`) for text that is not a board of the
  // main board's shape. A text ReadAhead handed to a worker is taken from there (waiting for it
  // when it is late), once.
  static std::shared_ptr<UserMergeData> Parse(std::string_view text, std::string* error = nullptr);
  // Hands the texts the board's first load will parse to workers: the stored board (the starting
  // board for a new player) and the starting board the container recovery weighs against. They
  // are big records, and the frame that builds the board has enough to do; a text that has
  // changed by the time it is parsed is parsed then. Drops what an earlier call left untaken.
  static void ReadAhead();
  // Boards parsed from text on the calling thread so far (the frame thread should leave the big
  // ones to ReadAhead).
  static uint64_t ParsesOnThisThread();
  std::string ToJson() const;

  std::shared_ptr<ContainerBag> GetContainerBag(int32_t bagGroupId) const;
  void CheckUserData();
  void RefeshAllContainer();
  void CheckBusketExist();

 private:
  static constexpr const char* TAG = "UserMergeData";
  static std::shared_ptr<UserMergeData> LoadStoredBoard();
  static std::optional<std::string> AreaText();
  // Parse without the texts read ahead; touches nothing but its arguments (it runs on workers).
  static std::shared_ptr<UserMergeData> ParseText(std::string_view text, std::string* error);
  void TakePendingRewards();
};

}  // namespace lk

template <>
struct engine::JsonValue<lk::UserMergeData::ArrayMergeItem> {
  static void Write(RecordJson& j, const lk::UserMergeData::ArrayMergeItem& v);
  static void Emit(std::string& out, const lk::UserMergeData::ArrayMergeItem& v);
  static void Read(const RecordInput& j, lk::UserMergeData::ArrayMergeItem& v);
};
