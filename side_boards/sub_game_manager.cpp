/*
 * Keeps the daily life of the two sub-games outside their boards: who may play, the countdown to
 * midnight, the settlement, the waiting rewards and the analytics. StartCountDown opens a day, and
 * when its countdown completes, Settlement closes the run, on the open board's record if there is
 * one and otherwise on a record loaded from the save. Rewards gather in dictReward, are mirrored
 * to the save on each addition, and stay there until AcceptReward credits them. OnEnterGame picks
 * up what an earlier session left behind. The state is static and shared, and the analytics keys
 * are common to both games.
 */
#include "side_boards/sub_game_manager.h"

#include <cstdio>

#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/activity_manager.h"
#include "hud/map_pop_manager.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "side_boards/side_board_view.h"
#include "side_boards/sub_game_logic.h"

namespace lk::sideboards {

namespace {

using CDT = CountDownManager::CountDownType;

// Guards the two-way choices below, where a game that is not JewelMiner is taken for
// MasterBuilder.
bool Scheduled(SubGame game) { return game == SubGame::JewelMiner || game == SubGame::MasterBuilder; }

constexpr SubGame kGames[] = {SubGame::JewelMiner, SubGame::MasterBuilder};

}  // namespace

bool SubGameManager::IsLevelEnough(SubGame game) {
  if (!Scheduled(game) || !LocalUser::Current) return false;
  const SubGameSettingData& s = SubGameSettingData::Get();
  const int32_t level = game == SubGame::JewelMiner ? s.JewelMinerOpenLevel : s.MasterBuilderOpenLevel;
  return LocalUser::Current->MergeLevel >= level;
}

bool SubGameManager::InDay(SubGame game) {
  if (!Scheduled(game)) return false;
  const char* id = game == SubGame::JewelMiner ? ActivityIdentifier::JewelMiner : ActivityIdentifier::MasterBuilder;
  return ActivityManager::Instance ? ActivityManager::Instance->IsActive(id) : false;
}

bool SubGameManager::IsActive(SubGame game) { return IsLevelEnough(game) && InDay(game); }

bool SubGameManager::IsBundleReady(SubGame game) {
  if (!Scheduled(game)) return false;
  return GameBundleManager::HasLoaded(game == SubGame::JewelMiner ? "ui/ui_jewelminer" : "ui/ui_masterbuilder");
}

// Joined means the save holds a board for the game. True also proves that MakeSubGameData gives a
// record, which NeedPopTips and Settlement rely on when they use theirs unchecked.
bool SubGameManager::JoinedGame(SubGame game) {
  auto record = MakeSubGameData(game);
  return record && record->HasUserData();
}

bool SubGameManager::HasCountDown(SubGame game) {
  return CountDownManager::Instance && CountDownManager::Instance->HasCountDown(CountDownKey(game), CDT::Local);
}

bool SubGameManager::PopedToday(SubGame game) { return DB::GetInt(SubGameName(game) + "WindowPoped", 0) == 1; }
void SubGameManager::SetPopedToday(SubGame game, bool active) {
  DB::SetInt(SubGameName(game) + "WindowPoped", active ? 1 : 0);
}

bool SubGameManager::IsFinished(SubGame game) { return DB::GetInt(SubGameName(game) + "Finished", 0) == 1; }
// Setting the flag also reports the run to analytics as won; clearing it reports nothing.
void SubGameManager::SetFinished(SubGame game, bool finish) {
  DB::SetInt(SubGameName(game) + "Finished", finish ? 1 : 0);
  if (finish) AnalyticsFinish(true);
}

// A player who could start but has no board yet is always reminded. With a board, the answer
// depends on what its record says.
bool SubGameManager::NeedPopTips(SubGame game) {
  if (!IsLevelEnough(game) || !InDay(game) || IsFinished(game)) return false;
  if (!JoinedGame(game)) return true;
  auto record = MakeSubGameData(game);
  // The menu asks on every refresh: the board is parsed again only when its saved text changed.
  const std::string text = DB::GetString(record->Key(), "");
  TipCache& cache = s_tipCache[game];
  if (cache.valid && cache.text == text) return cache.answer;
  bool answer = false;
  try {
    record->LoadUserData();
    answer = record->NeedPopTip(game);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the reminder cannot read the board: ") + e.what());
  }
  // A failed read is cached as false too, so a broken text is parsed and logged once and not on
  // every refresh.
  cache = {text, answer, true};
  return answer;
}

std::string SubGameManager::FormatTimeLeft(engine::TimeSpan left) {
  char buf[32];
  // Shows the two largest useful units: 3 h 5 min 9 s gives "03h 05m", and 5 min 9 s gives "05m
  // 09s".
  if (left.Hours() == 0)
    std::snprintf(buf, sizeof buf, "%02dm %02ds", left.Minutes(), left.Seconds());
  else
    std::snprintf(buf, sizeof buf, "%02dh %02dm", left.Hours(), left.Minutes());
  return buf;
}

std::string SubGameManager::GetTimeStr(SubGame game) {
  if (!HasCountDown(game)) return "";
  return FormatTimeLeft(CountDownManager::Instance->GetCountDownTimeSpan(CountDownKey(game), CDT::Local));
}

void SubGameManager::InitCountDown() {
  for (SubGame game : kGames) {
    // A countdown with less than a day left is kept and only gets its completion handler attached
    // again, since a lambda does not outlive the session. Restarting it instead would clear the
    // finished flag and let a won run be played again.
    if (HasCountDown(game) &&
        CountDownManager::Instance->GetCountDownTimeSpan(CountDownKey(game), CDT::Local).Days() == 0) {
      AddCountDownEvent(game);
      continue;
    }
    if (IsLevelEnough(game) && InDay(game)) StartCountDown(game);
  }
}

void SubGameManager::StartCountDown(SubGame game) {
  if (!CountDownManager::Instance) return;
  // A new day opens the game again, even if the last run was won.
  DB::SetInt(SubGameName(game) + "Finished", 0);
  const engine::DateTime now = GlobalVars::TimeNow();
  // Runs to the next midnight of the game's clock: started at 21:30, it lasts 2.5 hours, or 9000
  // seconds.
  const double seconds = (now.Date().AddDays(1) - now).TotalSeconds();
  CountDownManager::Instance->StartCountDown(CountDownKey(game), seconds, CDT::Local);
  AddCountDownEvent(game);
}

void SubGameManager::AddCountDownEvent(SubGame game) {
  if (!CountDownManager::Instance) return;
  CountDownManager::Instance->OnComplete(CountDownKey(game), CDT::Local, [game] {
    // Settles before the message goes out, so whoever refreshes on it sees the closed run.
    Settlement(game);
    MessageCenter::SendMessage(MessageName::ON_SUBGAMEBOARD_REFRESH);
  });
}

void SubGameManager::OnEnterGame() {
  for (SubGame game : kGames) {
    // Rewards of a settlement whose window never opened wait in the save.
    LoadPending(game);
    // The saved rewards have to be loaded first, or HasReward would not see them.
    if (HasReward(game)) AddMapPopEvent(game);
    // A board without a countdown is one whose day ended while the game was closed. A countdown
    // started before this point would hide that and leave the old board unsettled.
    if (JoinedGame(game) && !HasCountDown(game)) Settlement(game);
  }
}

// Does nothing without a saved board.
void SubGameManager::Settlement(SubGame game) {
  if (!JoinedGame(game)) return;
  SubGameLogic* open = SubGameLogic::Instance;
  // An open board is settled on its live record. A second record loaded from the save could be
  // behind it, and the live one would remain unsettled.
  if (open && open->Record() && open->Record()->currentSubGame == game) {
    open->Record()->Settlement(game);
  } else {
    auto record = MakeSubGameData(game);
    try {
      record->LoadUserData();
    } catch (const std::exception& e) {
      // Without its layout the board cannot be counted: the run closes and pays nothing.
      GameDebug::LogError(kTag, SubGameName(game) + " cannot be settled: " + e.what());
    }
    record->Settlement(game);
    AddMapPopEvent(game);
  }
  AnalyticsFinish(false);
  DB::DeleteKey(DB_HasAnalyticsOpen_SubGame);
}

void SubGameManager::PreDayLogic() {
  for (SubGame game : kGames) SetPopedToday(game, false);
}

// Equal rewards are merged: 20 waiting coins and 30 new ones become one entry of 50. The list
// holds its own copies, so raising a count never alters the caller's reward.
void SubGameManager::AddReward(SubGame game, const MergeReward& reward) {
  auto it = dictReward.find(game);
  if (it == dictReward.end()) {
    MergeRewards bundle;
    bundle.mergeRewards.push_back(reward.Copy());
    dictReward[game] = std::move(bundle);
  } else {
    bool matched = false;
    for (auto& pending : it->second.mergeRewards)
      if (pending->IsSame(&reward)) {
        pending->count += reward.count;
        matched = true;
      }
    if (!matched) it->second.mergeRewards.push_back(reward.Copy());
  }
  // Saved on every addition, so the rewards outlast a restart before the player accepts them.
  StorePending(game);
}

// Null when nothing waits. The pointer leads into dictReward, so it must not be kept past
// AcceptReward or Reset.
const MergeRewardList* SubGameManager::GetRewards(SubGame game) {
  auto it = dictReward.find(game);
  return it == dictReward.end() ? nullptr : &it->second.mergeRewards;
}

bool SubGameManager::HasReward(SubGame game) {
  auto it = dictReward.find(game);
  return it != dictReward.end() && !it->second.mergeRewards.empty();
}

void SubGameManager::AcceptReward(SubGame game) {
  auto it = dictReward.find(game);
  if (it == dictReward.end()) return;
  // The bundle is moved out and its entry erased before crediting, so a second call finds nothing
  // and cannot pay twice.
  const MergeRewards rewards = std::move(it->second);
  dictReward.erase(it);
  rewards.Accept(SubGameName(game));
  // Credited and forgotten in the same frame: the next save holds the credit and no waiting entry.
  DB::DeleteKey(PendingRewardsKey(game));
}

// The condition checks again for waiting rewards, so a settlement that paid nothing, or whose
// rewards were already accepted, opens no window.
void SubGameManager::AddMapPopEvent(SubGame game) {
  MapPopManager::Add("PopSettlement" + SubGameName(game))
      .SetPriority(MapPopManager::PopPriority::High)
      .SetCondition([game] { return HasReward(game); })
      .SetPop([game] {
        if (ISubGameWindows* w = Seam<ISubGameWindows>::Find())
          w->Pop(game == SubGame::JewelMiner ? "UIJewelMinerEventEnd" : "UIMasterBuilderEventEnd");
      });
}

void SubGameManager::StorePending(SubGame game) {
  auto it = dictReward.find(game);
  if (it == dictReward.end()) return;
  DB::SetString(PendingRewardsKey(game), engine::ToJsonText(it->second));
}

void SubGameManager::LoadPending(SubGame game) {
  // Rewards in memory win over the saved text, which StorePending wrote from them.
  if (dictReward.count(game)) return;
  const std::string key = PendingRewardsKey(game);
  const std::string text = DB::GetString(key, "");
  if (KsJson::IsBlank(text)) return;
  MergeRewards rewards;
  try {
    engine::FromJsonText(text, rewards);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, "the waiting rewards " + key + " cannot be read (" + e.what() +
                                  "); they are kept under " + key + "_Corrupt");
    // The unreadable text moves to another key, so the next load does not fail on it again and new
    // rewards do not overwrite it.
    DB::SetString(key + "_Corrupt", text);
    DB::DeleteKey(key);
    return;
  }
  // Null entries are dropped because AddReward dereferences each waiting reward.
  std::erase(rewards.mergeRewards, nullptr);
  if (!rewards.mergeRewards.empty()) dictReward[game] = std::move(rewards);
}

void SubGameManager::TryAnalyticsStart() {
  // The key marks a run as already reported. It stays until AnalyticsFinish removes it, so
  // repeated calls neither report again nor reset the start time and the cost.
  if (DB::HasKey(DB_HasAnalyticsOpen_SubGame)) return;
  DB::SetInt(DB_HasAnalyticsOpen_SubGame, 1);
  DB::SetLong(DB_StartTicks_SubGame, GlobalVars::TimeNow().Ticks());
  DB::DeleteKey(DB_Cost_SubGame);
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TrackActicityStart("SubGame", 0, 0, 0, 0, 0, 0, false);
}

void SubGameManager::Analytics_Cost(int32_t cost) {
  DB::SetInt(DB_Cost_SubGame, DB::GetInt(DB_Cost_SubGame, 0) + cost);
}

void SubGameManager::AnalyticsFinish(bool isFinished) {
  const int64_t start = DB::GetLong(DB_StartTicks_SubGame, 0);
  // Without a stored start the duration is 0; subtracting 0 would report the whole tick count of
  // the clock.
  const int32_t duration = start != 0 ? TAAnalytics::GetAnalyticsTime(GlobalVars::TimeNow().Ticks() - start) : 0;
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityFinish("SubGame", 0, 0, 0, 0, 0, 0, DB::GetInt(DB_Cost_SubGame, 0),
                                                     isFinished ? 1 : 0, duration, false);
  DB::DeleteKey(DB_HasAnalyticsOpen_SubGame);
}

// Clears memory only. Saved rewards stay, and LoadPending can bring them back.
void SubGameManager::Reset() {
  dictReward.clear();
  s_tipCache.clear();
}

}  // namespace lk::sideboards
