// The player's profile: the three currencies, merge level and experience, room progress, name and
// picture, a few one-way flags and the lifetime totals analytics reports. Every field lives under
// its own save-store key and a setter writes its key at once; the store reaches its file when the
// profile saves. The profile also owns the game's save routine, which asks the stateful managers
// to write their records before it commits the store.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lk {

class LocalUser {
 public:
  enum class ResourceType : int32_t { Coin = 1, Diamond = 2, Star = 3 };

  // The managers whose records the save routine writes, in the order it writes them.
  enum class SaveParticipant : int32_t {
    MainBoard = 0,
    SubGame,
    MergeRace,
    Dialogs,
    ContainerStore,
    MiniGame,
    TaskDailyReward,
    Count
  };

  // Store keys.
  static constexpr std::string_view kUserCoin = "UserCoin";
  static constexpr std::string_view kUserDiamond = "UserDiamond";
  static constexpr std::string_view kUserStar = "UserStar";
  static constexpr std::string_view kCorruptSuffix = "_Corrupt";
  static constexpr const char* kDefaultMapMusic = "sound_inmap";

  // The one profile of the process.
  static LocalUser* const Current;

  LocalUser();
  LocalUser(const LocalUser&) = delete;
  LocalUser& operator=(const LocalUser&) = delete;

  // Fields.
  std::string HeadUrl;
  std::string HeadFrame;
  std::string NickName;
  int32_t MergeLevel = 0;
  int32_t MergeExp = 0;
  std::string CurrentTasks;
  int32_t Coins = 0;
  int32_t Diamond = 0;
  int32_t Star = 0;
  int32_t AvailableRoomIndex = 0;
  int32_t CurrentViewRoomIndex = 0;
  bool CloseFTUE = false;
  int32_t TimeMergeScore = 0;
  std::string lastPurchaseTime;
  int32_t LoginReward = 0;
  int32_t PurchaseCount = 0;
  bool WaittingShowLevelUp = false;

  // Properties.
  bool UsedInfiniteHeart() const { return m_usedInfiniteHeart; }
  void SetUsedInfiniteHeart(bool value);
  int32_t FixedViewRoomIndex() const { return m_fixedViewRoomIndex; }
  void SetFixedViewRoomIndex(int32_t value);
  static const std::string& MapMusic() { return m_mapMusic; }
  static void SetMapMusic(std::string_view value);
  int32_t FreeCDChance() const { return m_freeCDChance; }
  void SetFreeCDChance(int32_t value);
  bool FinishAllRoom() const { return m_finishAllRoom; }
  void SetFinishAllRoom(bool value);
  bool FinishMainChapter() const { return m_finishMainChapter; }
  void SetFinishMainChapter(bool value);
  static int32_t PerDayUseDiamond() { return m_perDayUseDiamond; }
  static void SetPerDayUseDiamond(int32_t value);
  int32_t TempLastLogExpStep() const { return m_teamLastLogExpStep; }
  void SetTempLastLogExpStep(int32_t value);
  int32_t TotalGetFreeDiamond() const { return m_totalGetFreeDiamond; }
  void SetTotalGetFreeDiamond(int32_t value);
  int32_t TotalSpendDiamond() const { return m_totalSpendDiamond; }
  void SetTotalSpendDiamond(int32_t value);
  int32_t TotalAdsCount() const { return m_totalAdsCount; }
  void SetTotalAdsCount(int32_t value);

  // Loading and saving.
  void LoadUserDatas();
  void ReloadOnSyncToClient() { LoadUserDatas(); }
  // False when nothing was saved (a tutorial sequence runs, the data is being cleared) or when the
  // save store's writes are failing (the disk keeps the last good save).
  bool SaveUserData();
  // The autosave tick, every frame once the base settings have loaded.
  void Update();
  float SaveTime() const { return m_saveTime; }

  // The save routine writes the record of each participant that is set; a manager sets its entry
  // when it is created and clears it (empty function) when it goes away.
  static void SetSaveParticipant(SaveParticipant who, std::function<void()> save);
  static void ClearSaveParticipants();

  // Plain setters.
  void SetAvailableRoomIndex(int32_t roomIndex, bool sync);
  void SetCurrentViewRoomIndex(int32_t roomIndex) { CurrentViewRoomIndex = roomIndex; }
  void SetNickName(std::string_view name);
  void SetHeadUrl(std::string_view url);
  void SetHeadFrame(std::string_view frame);
  void SetTimeMergeScore(int32_t score);
  void SetLoginReward(int32_t value);
  void LogCompleteRoom(int32_t roomIndex);
  void CompleteAllRoom();

  // Currencies.
  void AddCoin(int32_t count, std::string_view source, bool refresh);
  void AddMoney(int32_t count, std::string_view source);
  void AddStar(int32_t count, std::string_view source, bool refresh);
  bool UseCoin(int32_t count, std::string_view source);
  bool UseDiamond(int32_t count, std::string_view source);
  bool UseStar(int32_t count, std::string_view source);

  // Currency messages, also sent by the reward popup, the task strip and the currency panel.
  static void RefreshAddCoin(int32_t count);
  static void RefreshUseCoin(int32_t count);
  static void RefreshAddDiamond(int32_t count);
  static void RefreshUseDiamond(int32_t count);
  static void RefreshAddStar(int32_t count);
  static void RefreshUseStar(int32_t count);

  // Currency analytics.
  void TrackResource(ResourceType type, std::string_view source, int32_t count, int32_t afterCount);
  void TrackResourceNotEnough(ResourceType type, int32_t count);
  void TryLogStarEvent();
  void TryLogRookieStarEvent(int32_t count);

  // Source rules.
  static bool IsPaidDiamondSource(std::string_view source);
  static bool IsPayingSource(std::string_view source);

  // ---- experience and level (local_user_exp.cpp) ----
  void AddMergeExp(int32_t exp, std::string_view source, bool refresh);
  void OnLevelUp();
  void TryLogLevelEvent(int32_t levelExp);
  void LogLevelUp();
  void LogExpStep(int32_t step);
  int32_t GetCurrentLevelTotalExp() const;
  // ---- end of experience and level ----

  // Back to the state of a newly started process (every field at its constructor value, the
  // statics at their initial values); the store is left alone.
  void ResetState();

 private:
  void UploadUserData();
  static void AddTotal(std::string_view key, int32_t count);

  bool m_usedInfiniteHeart = false;
  int32_t m_fixedViewRoomIndex = 0;
  static inline std::string m_mapMusic;
  int32_t m_freeCDChance = 0;
  bool m_finishAllRoom = false;
  bool m_finishMainChapter = false;
  static inline int32_t m_perDayUseDiamond = 0;
  int32_t m_teamLastLogExpStep = 0;
  int32_t m_totalGetFreeDiamond = 0;
  int32_t m_totalSpendDiamond = 0;
  int32_t m_totalAdsCount = 0;
  float m_saveInterval = 60;
  float m_saveTime = 0;

  static inline std::array<std::function<void()>, static_cast<size_t>(SaveParticipant::Count)> s_participants;
};

}  // namespace lk
