/*
 * Loads the player's profile from the save store and the preference store, keeps the two in step
 * with its setters, and runs the periodic save. LoadUserDatas fills the fields and is also the
 * path a sync takes, so it must be able to run over a profile already in use. Setters change
 * memory and the store's loaded values; SaveUserData then lets the registered participants add
 * their records and commits everything through DB::Save. Update drives that save from the frame
 * clock. Neighbouring features are reached through seams, and the work for an empty seam is
 * skipped.
 */
#include "shell/local_user.h"

#include "engine/clock.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "shell/global_vars.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

// An empty string counts as blank, since the loop finds no character to reject.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

// A key written with another kind than the profile reads is damage, not absence: the save store
// keeps the value aside under key + "_Corrupt", logs it and reads the key from the save backup
// (the copy in the preference store, else the file the last write replaced), writing what it
// found back to the key; only when neither backup has it does the field take its load default.
// So a damaged balance is restored, and the next save does not write a zero over the good copies.
int32_t LoadInt(std::string_view key, int32_t defaultValue) { return DB::GetInt(key, defaultValue); }

std::string LoadString(std::string_view key, std::string_view defaultValue) { return DB::GetString(key, defaultValue); }

}  // namespace

namespace {
// The function-local static is built on the first call, which the initialiser of Current makes.
LocalUser& TheProfile() {
  static LocalUser profile;
  return profile;
}
}  // namespace

// Set during dynamic initialisation, so a static initialiser in another source file may run
// earlier and still read null here.
LocalUser* const LocalUser::Current = &TheProfile();

LocalUser::LocalUser() {
  m_saveInterval = 60;
  m_mapMusic = kDefaultMapMusic;
  m_perDayUseDiamond = 0;
}

// Memory only: no key is written, so a later LoadUserDatas brings the stored values back. The save
// participants stay registered; ClearSaveParticipants empties them. MergeLevel becomes 0 here,
// whereas a load without a stored level gives 1.
void LocalUser::ResetState() {
  HeadUrl.clear();
  HeadFrame.clear();
  NickName.clear();
  MergeLevel = 0;
  MergeExp = 0;
  CurrentTasks.clear();
  Coins = Diamond = Star = 0;
  AvailableRoomIndex = CurrentViewRoomIndex = 0;
  CloseFTUE = false;
  TimeMergeScore = 0;
  lastPurchaseTime.clear();
  LoginReward = 0;
  PurchaseCount = 0;
  WaittingShowLevelUp = false;
  m_usedInfiniteHeart = false;
  m_fixedViewRoomIndex = 0;
  m_mapMusic = kDefaultMapMusic;
  m_freeCDChance = 0;
  m_finishAllRoom = m_finishMainChapter = false;
  m_perDayUseDiamond = 0;
  m_teamLastLogExpStep = 0;
  m_totalGetFreeDiamond = m_totalSpendDiamond = m_totalAdsCount = 0;
  m_saveInterval = 60;
  m_saveTime = 0;
}

// Properties.
void LocalUser::SetUsedInfiniteHeart(bool value) {
  m_usedInfiniteHeart = value;
  DB::SetInt("UsedInfiniteHeart", value ? 1 : 0);
}
// The room on view does not move at once: CurrentViewRoomIndex takes this value at the next
// LoadUserDatas, and a negative value there means no fixed room.
void LocalUser::SetFixedViewRoomIndex(int32_t value) {
  m_fixedViewRoomIndex = value;
  DB::SetInt("FixedViewRoomIndex", value);
}
// Blank input selects the default track, and that resolved name is what gets stored.
void LocalUser::SetMapMusic(std::string_view value) {
  m_mapMusic = IsBlank(value) ? std::string(kDefaultMapMusic) : std::string(value);
  DB::SetString("CurrentMapMusic", m_mapMusic);
}
void LocalUser::SetFreeCDChance(int32_t value) {
  m_freeCDChance = value;
  DB::SetInt("FreeCDChance", value);
}
void LocalUser::SetFinishAllRoom(bool value) {
  m_finishAllRoom = value;
  DB::SetInt("FinishAllArea", value ? 1 : 0);
}
void LocalUser::SetFinishMainChapter(bool value) {
  m_finishMainChapter = value;
  DB::SetInt("FinishMainChapter", value ? 1 : 0);
}
void LocalUser::SetPerDayUseDiamond(int32_t value) {
  m_perDayUseDiamond = value;
  DB::SetInt("PerDayUseDiamond", value);
}
void LocalUser::SetTempLastLogExpStep(int32_t value) {
  m_teamLastLogExpStep = value;
  DB::SetInt("TempLastLogExpStep", value);
}
void LocalUser::SetTotalGetFreeDiamond(int32_t value) {
  m_totalGetFreeDiamond = value;
  DB::SetInt("TotalGetFreeDiamond", value);
}
void LocalUser::SetTotalSpendDiamond(int32_t value) {
  m_totalSpendDiamond = value;
  DB::SetInt("TotalSpendDiamond", value);
}
void LocalUser::SetTotalAdsCount(int32_t value) {
  m_totalAdsCount = value;
  DB::SetInt("TotalAdsCount", value);
}

void LocalUser::LoadUserDatas() {
  HeadUrl = LoadString("HeadUrl", "");
  HeadFrame = LoadString("HeadFrame", "");
  NickName = LoadString("DisplayName", "");
  MergeLevel = LoadInt("MergeLevel", 1);
  MergeExp = LoadInt("MergeExp", 0);
  CurrentTasks = LoadString("CurrentTasks", "");

  const BaseSettingValues base = ShellBaseSettings();
  // The starting balances go through the ordinary add path, so they are counted and reported
  // like any other grant. A key of the wrong kind counts as present: it is restored from the
  // backup (or read as 0 when no backup has it) and the balance is not granted a second time.
  if (DB::HasKey(kUserCoin))
    Coins = LoadInt(kUserCoin, 0);
  else
    AddCoin(base.DefaultCoin, "Default", true);
  // Presence of the key decides, not its value: a player who spent down to a stored 0 keeps 0 and
  // gets no new starting grant.
  if (DB::HasKey(kUserDiamond))
    Diamond = LoadInt(kUserDiamond, 0);
  else
    AddMoney(base.DefaultMoney, "Default");
  if (DB::HasKey(kUserStar))
    Star = LoadInt(kUserStar, 0);
  else
    AddStar(base.DefaultStar, "Default", false);

  AvailableRoomIndex = LoadInt("AvailableRoomIndex", 0);
  // Room indexes start at 0, so with maxRoomCount 10 a stored 12 is cut to 9, written back and
  // uploaded.
  if (AvailableRoomIndex > base.maxRoomCount - 1) SetAvailableRoomIndex(base.maxRoomCount - 1, true);

  m_fixedViewRoomIndex = LoadInt("FixedViewRoomIndex", -1);
  // Room 0 can be a fixed room, which is why the missing key loads as -1. With 3 fixed and 7
  // available the view opens on 3; with -1 it opens on 7.
  CurrentViewRoomIndex = m_fixedViewRoomIndex >= 0 ? m_fixedViewRoomIndex : AvailableRoomIndex;

  // Must come before the reads of UpgradeNoFtue and FreeCDChance below, which pick up what is
  // written here. The stored 0 also keeps FreeCDChance from falling back to the base setting.
  if (!App::isVersionNewUser) {
    DB::SetInt("UpgradeNoFtue", 1);
    SetFreeCDChance(0);
    if (App::LastVersionNum <= 30899 && Seam<IHeartStore>::Find())
      Seam<IHeartStore>::Find()->SetIsNewHeartRuleUser(false);
  }

  CloseFTUE = LoadInt("UpgradeNoFtue", 0) == 1;
  TimeMergeScore = LoadInt("TimeMergeScore", 0);

  lastPurchaseTime = engine::Prefs::Get().GetString("LastPurchaseTime", "");
  LoginReward = LoadInt("LoginReward", 0);

  // The count is kept in two stores and the larger one wins. Preferences 3 and save store 5 give 5
  // in both; preferences 5 and save store 3 also give 5, with the save store raised by the write
  // below.
  const int32_t prefCount = engine::Prefs::Get().GetInt("PurchaseCount", 0);
  const int32_t storeCount = LoadInt("PurchaseCount", 0);
  PurchaseCount = prefCount;
  if (storeCount > prefCount) {
    PurchaseCount = storeCount;
    engine::Prefs::Get().SetInt("PurchaseCount", storeCount);
  }
  DB::SetInt("PurchaseCount", PurchaseCount);

  m_usedInfiniteHeart = LoadInt("UsedInfiniteHeart", 0) == 1;
  m_mapMusic = LoadString("CurrentMapMusic", kDefaultMapMusic);
  // A blank stored name is replaced in memory only; the key changes at the next SetMapMusic.
  if (IsBlank(m_mapMusic)) m_mapMusic = kDefaultMapMusic;

  m_freeCDChance = LoadInt("FreeCDChance", base.FreeCdChance);

  m_finishAllRoom = LoadInt("FinishAllArea", 0) == 1;
  m_finishMainChapter = LoadInt("FinishMainChapter", 0) == 1;
  m_perDayUseDiamond = LoadInt("PerDayUseDiamond", 0);
  m_teamLastLogExpStep = LoadInt("TempLastLogExpStep", 0);
  m_totalGetFreeDiamond = LoadInt("TotalGetFreeDiamond", 0);
  m_totalSpendDiamond = LoadInt("TotalSpendDiamond", 0);
  m_totalAdsCount = LoadInt("TotalAdsCount", 0);
}

// An empty function clears the entry. Count and values beyond it are ignored, as are negative
// ones, which turn into huge indexes in the cast.
void LocalUser::SetSaveParticipant(SaveParticipant who, std::function<void()> save) {
  const auto i = static_cast<size_t>(who);
  if (i < s_participants.size()) s_participants[i] = std::move(save);
}

void LocalUser::ClearSaveParticipants() {
  for (auto& p : s_participants) p = nullptr;
}

// Hearts are saved before the two refusals, so they are handed over even while a tutorial sequence
// or a data clear blocks the rest.
bool LocalUser::SaveUserData() {
  if (Seam<IHeartStore>::Find()) Seam<IHeartStore>::Find()->Save();
  if (ITutorialSequence* tutorial = Seam<ITutorialSequence>::Find(); tutorial && tutorial->SequenceStarted())
    return false;
  if (GlobalVars::IsClearingData) return false;
  // Participants run before DB::Save so that the records they write go into the same commit.
  for (auto& save : s_participants)
    if (save) save();
  const bool saved = DB::Save();
  // Restarts the interval after a manual save too, and also when DB::Save failed, so the next
  // automatic try is a full interval away.
  m_saveTime = 0;
  return saved;
}

void LocalUser::Update() {
  m_saveTime += engine::Clock::Get().DeltaTime();
  if (m_saveTime >= m_saveInterval) {
    // Reset before the call because a refused save returns without touching the timer; otherwise
    // the save would be tried again on every frame of a tutorial.
    m_saveTime = 0;
    SaveUserData();
  }
}

void LocalUser::UploadUserData() {
  if (Seam<ICloudAccount>::Find()) Seam<ICloudAccount>::Find()->UploadUserData();
}

// Moves the view to the room as well, but only AvailableRoomIndex is stored; the view is worked
// out again on load.
void LocalUser::SetAvailableRoomIndex(int32_t roomIndex, bool sync) {
  CurrentViewRoomIndex = roomIndex;
  AvailableRoomIndex = roomIndex;
  DB::SetInt("AvailableRoomIndex", roomIndex);
  if (sync) UploadUserData();
}

void LocalUser::SetNickName(std::string_view name) {
  NickName = std::string(name);
  DB::SetString("DisplayName", NickName);
  if (Seam<IEventAnalytics>::Find()) Seam<IEventAnalytics>::Find()->SetUser_player_name(NickName);
}

void LocalUser::SetHeadUrl(std::string_view url) {
  HeadUrl = std::string(url);
  DB::SetString("HeadUrl", HeadUrl);
}

void LocalUser::SetHeadFrame(std::string_view frame) {
  HeadFrame = std::string(frame);
  DB::SetString("HeadFrame", HeadFrame);
}

// The message goes out last, so listeners that read the score already find the new one.
void LocalUser::SetTimeMergeScore(int32_t score) {
  TimeMergeScore = score;
  DB::SetInt("TimeMergeScore", score);
  MessageCenter::SendMessage(MessageName::ON_SUBGAMEBOARD_REFRESH);
}

void LocalUser::SetLoginReward(int32_t value) {
  LoginReward = value;
  DB::SetInt("LoginReward", value);
}

namespace {
// Pads to at least four digits: 7 gives "0007", while 12345 stays whole. The buffer holds any
// int32_t, sign included.
std::string FourDigits(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", v);
  return buf;
}
}  // namespace

// Room 7 is reported as "RoomComplete:0007" to one log and "RoomComplete_0007" to the other.
void LocalUser::LogCompleteRoom(int32_t roomIndex) {
  if (!Seam<IShellAnalytics>::Find()) return;
  Seam<IShellAnalytics>::Find()->GALogEvent("RoomComplete:" + FourDigits(roomIndex));
  Seam<IShellAnalytics>::Find()->AppLogEvent("RoomComplete_" + FourDigits(roomIndex), {});
}

void LocalUser::CompleteAllRoom() {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent("CompleteAllChapter", {});
}

}  // namespace lk
