// The six currency operations with their messages, analytics and lifetime totals.
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/log.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

// Passed as the last argument of every coin sum event; diamond and star events go through GAEvent
// and carry no such value.
constexpr float kCoinSubmitValue = 50;

// An empty string counts as blank, because the loop finds nothing to object to.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The per-source event names end in the source, or in "Empty" for none.
std::string PerSource(std::string_view prefix, std::string_view source) {
  std::string name(prefix);
  // A source of "" or "  " gives "Resources:Get:Coins:Empty"; any other source is appended as it
  // is, without trimming.
  name += IsBlank(source) ? std::string_view("Empty") : source;
  return name;
}

// The value travels as an int32_t inside std::any, so a listener has to cast to exactly that type;
// asking for int or int64_t by another type identity fails.
void Send(std::string_view message, int32_t value) { MessageCenter::SendMessage(message, {std::any(value)}); }

void AppCurrencyEvent(std::string_view event, std::string_view currency, int32_t count) {
  if (!Seam<IShellAnalytics>::Find()) return;
  Seam<IShellAnalytics>::Find()->AppLogEvent(
      event, {{"virtual_currency_name", std::string(currency)}, {"value", static_cast<int64_t>(count)}});
}

void GAEvent(std::string_view name, int32_t count) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->GALogEvent(name, count);
}

void GASumEvent(std::string_view name, int32_t count) {
  if (Seam<IShellAnalytics>::Find())
    Seam<IShellAnalytics>::Find()->GALogSumEvent(name, static_cast<float>(count), kCoinSubmitValue);
}

// The last argument is the balance after the change, so callers change the balance before they
// call this.
void ResourceChange(std::string_view type, std::string_view source, std::string_view change, int32_t count,
                    int32_t after) {
  if (Seam<IEventAnalytics>::Find())
    Seam<IEventAnalytics>::Find()->Track_resource_change(type, source, change, count, after);
}

// The enumerator's number ends up in the saved key "ResourceNotEnough_<n>" and in the TYPE_MONEY
// field, so renumbering the enum would cut saved counters off from their currency.
std::string TypeNumber(LocalUser::ResourceType type) { return std::to_string(static_cast<int32_t>(type)); }

// Pads with zeros: 7 gives "0007", while 12345 is printed in full. Sixteen bytes hold the longest
// int32_t, which needs eleven characters and the terminator.
std::string FourDigits(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", v);
  return buf;
}

// A room's star price: its price multiplier times the stars of its level, in single precision.
int32_t RoomCost(IRoomCosts& rooms, int32_t index) {
  const float time = rooms.GetRoomTime(index);
  const int32_t stars = rooms.GetRoomLevelTotalStarCount(rooms.GetRoomLevel(index));
  // Rounds up, so a fraction of a star costs a whole one: a multiplier of 1.5 and 5 stars make
  // 7.5, and the price is 8.
  return static_cast<int32_t>(std::ceil(time * static_cast<float>(stars)));
}

constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

// The sum is made in 64 bits because signed overflow in 32 bits is undefined. The lower limit
// matters too, as developer mode lets negative spends reach the totals.
int32_t SaturatingSum(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > kMaxCount) return kMaxCount;
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// Adds a gain of at least 1 to a balance, stopping at the most the balance can hold rather than
// wrapping round to a negative one; answers what was really added. The first stop of each kind
// in a run is logged, as a warning: a gain lost is what a player's log is read for, and the game
// log is closed outside developer mode.
int32_t AddToBalance(int32_t& balance, int32_t count, const char* what, bool& logged) {
  const int32_t before = balance;
  balance = SaturatingSum(balance, count);
  // With a balance of 2147483640 and a gain of 10, the balance stops at 2147483647 and 7 is
  // answered; the warning then reports 3 of 10 not added.
  const int32_t added = balance - before;
  if (added < count && !logged) {
    logged = true;
    engine::Log::Warning(GameDebug::Format("LocalUser", std::string(what) + " stop at " + std::to_string(kMaxCount) +
                                                            "; " + std::to_string(count - added) + " of a gain of " +
                                                            std::to_string(count) + " not added"));
  }
  return added;
}

// One flag per currency, held in memory only, so each currency can warn again after a restart.
bool s_coinsFull = false, s_diamondsFull = false, s_starsFull = false;

}  // namespace

// A key that was never saved counts as 0. The total stops at the int32_t limits instead of
// wrapping.
void LocalUser::AddTotal(std::string_view key, int32_t count) {
  DB::SetInt(key, SaturatingSum(DB::GetInt(key, 0), count));
}

// Shop sources match by substring, the others only as a whole: "Shop_Diamond_3" is paid,
// "PiggyBank" is paid, "PiggyBank_2" is not. AddMoney uses the answer to keep bought diamonds out
// of the free total.
bool LocalUser::IsPaidDiamondSource(std::string_view source) {
  if (Contains(source, "Shop_Diamond") || Contains(source, "Shop_Package")) return true;
  for (std::string_view s : {"NoviceGift", "BattlePassVIP", "PiggyBank", "StarterGift", "EnergyGift", "RefillGift",
                             "ScissorGift", "MixGift", "InfiniteReward_Buy"})
    if (source == s) return true;
  return false;
}

// Fills the IS_PAY field of TrackResource. It is not interchangeable with IsPaidDiamondSource:
// "PiggyBank" is true there and false here. Buying coins inside the shop, as in "Shop_Coin_1",
// does not count as paying.
bool LocalUser::IsPayingSource(std::string_view source) {
  if (Contains(source, "Shop_") && !Contains(source, "Shop_BuyCoin") && !Contains(source, "Shop_Coin")) return true;
  return Contains(source, "NoviceGift") || Contains(source, "BattlePassVIP");
}

// These six only announce and leave balance and save untouched, so the change must already be
// made. The amount is not always real: AddCoin, AddStar and UseStar send 0, UseCoin and UseDiamond
// send what was spent.
void LocalUser::RefreshAddCoin(int32_t count) { Send(MessageName::ON_COIN_ADD, count); }
void LocalUser::RefreshUseCoin(int32_t count) { Send(MessageName::ON_COIN_USE, count); }
void LocalUser::RefreshAddDiamond(int32_t count) { Send(MessageName::ON_DIAMOND_ADD, count); }
void LocalUser::RefreshUseDiamond(int32_t count) { Send(MessageName::ON_DIAMOND_USE, count); }
void LocalUser::RefreshAddStar(int32_t count) { Send(MessageName::ON_STAR_ADD, count); }
void LocalUser::RefreshUseStar(int32_t count) { Send(MessageName::ON_STAR_USE, count); }

void LocalUser::AddCoin(int32_t count, std::string_view source, bool refresh) {
  if (count < 1) return;
  // From here on count is what fitted into the balance, so the events and totals below agree with
  // the saved amount.
  count = AddToBalance(Coins, count, "Coins", s_coinsFull);
  // A balance that was already full ends here, with no save, message or event.
  if (count < 1) return;
  // Saved before the message goes out, so a listener that reads the database finds the new
  // balance.
  DB::SetInt(kUserCoin, Coins);
  if (refresh) RefreshAddCoin(0);
  AppCurrencyEvent("earn_virtual_currency", "Coins", count);
  GASumEvent("Resources:Get:TotalCoins", count);
  GASumEvent(PerSource("Resources:Get:Coins:", source), count);
  UploadUserData();
  AddTotal("TotalGetCoins", count);
  ResourceChange("Coin", source, "Add", count, Coins);
  TrackResource(ResourceType::Coin, source, count, Coins);
}

// Unlike AddCoin and AddStar this sends no refresh message; a caller that wants one calls
// RefreshAddDiamond itself.
void LocalUser::AddMoney(int32_t count, std::string_view source) {
  if (count < 1) return;
  count = AddToBalance(Diamond, count, "Diamonds", s_diamondsFull);
  if (count < 1) return;
  DB::SetInt(kUserDiamond, Diamond);
  // Analytics call this currency "Money", while the saved totals and resource events say
  // "Diamond"; both spellings are keys and have to stay.
  AppCurrencyEvent("earn_virtual_currency", "Money", count);
  GAEvent("Resources:Get:TotalMoney", count);
  GAEvent(PerSource("Resources:Get:Money:", source), count);
  UploadUserData();
  AddTotal("TotalGetDiamond", count);
  ResourceChange("Diamond", source, "Add", count, Diamond);
  TrackResource(ResourceType::Diamond, source, count, Diamond);
  // Uses the amount that was really added, so a gain cut off at the limit does not inflate the
  // free total.
  if (!IsPaidDiamondSource(source)) SetTotalGetFreeDiamond(SaturatingSum(m_totalGetFreeDiamond, count));
}

void LocalUser::AddStar(int32_t count, std::string_view source, bool refresh) {
  if (count < 1) return;
  count = AddToBalance(Star, count, "Stars", s_starsFull);
  if (count < 1) return;
  DB::SetInt(kUserStar, Star);
  if (refresh) RefreshAddStar(0);
  if (Seam<IWeekChallenge>::Find()) Seam<IWeekChallenge>::Find()->OnGetStar(count);
  AppCurrencyEvent("earn_virtual_currency", "Stars", count);
  GAEvent("Resources:Get:TotalStars", count);
  GAEvent(PerSource("Resources:Get:Stars:", source), count);
  // Has to come before the two TryLog calls, which read "TotalGotStar" back from the database and
  // would otherwise judge the total without this gain.
  AddTotal("TotalGotStar", count);
  TryLogStarEvent();
  TryLogRookieStarEvent(count);
  UploadUserData();
  // A second lifetime total under its own key; the star ladder does not read this one.
  AddTotal("TotalGetStars", count);
  ResourceChange("Star", source, "Add", count, Star);
  TrackResource(ResourceType::Star, source, count, Star);
}

// The shortage check comes first, so only a spend the balance can't cover is counted as "not
// enough". A negative count is refused outside developer mode; inside it, UseCoin(-100) raises the
// balance by 100.
bool LocalUser::UseCoin(int32_t count, std::string_view source) {
  if (Coins < count) {
    TrackResourceNotEnough(ResourceType::Coin, count);
    return false;
  }
  // Spending nothing succeeds without a save, message or event.
  if (count == 0) return true;
  if (count < 0 && !App::DevelopMode()) return false;
  Coins -= count;
  DB::SetInt(kUserCoin, Coins);
  RefreshUseCoin(count);
  AppCurrencyEvent("spend_virtual_currency", "Coins", count);
  GASumEvent("Resources:Cost:TotalCoins", count);
  GASumEvent(PerSource("Resources:Cost:Coins:", source), count);
  UploadUserData();
  AddTotal("TotalCostCoins", count);
  ResourceChange("Coin", source, "Use", count, Coins);
  // Negated because TrackResource reads the direction from the sign.
  TrackResource(ResourceType::Coin, source, -count, Coins);
  return true;
}

bool LocalUser::UseDiamond(int32_t count, std::string_view source) {
  if (Diamond < count) {
    TrackResourceNotEnough(ResourceType::Diamond, count);
    return false;
  }
  if (count == 0) return true;
  if (count < 0 && !App::DevelopMode()) return false;
  // Daily counter that MapState::LogSpendDiamond reports and then sets back to 0.
  SetPerDayUseDiamond(SaturatingSum(m_perDayUseDiamond, count));
  Diamond -= count;
  DB::SetInt(kUserDiamond, Diamond);
  RefreshUseDiamond(count);
  if (Seam<IWeekChallenge>::Find()) Seam<IWeekChallenge>::Find()->OnUseDiamond(count);
  AppCurrencyEvent("spend_virtual_currency", "Money", count);
  GAEvent("Resources:Cost:TotalMoney", count);
  GAEvent(PerSource("Resources:Cost:Money:", source), count);
  UploadUserData();
  SetTotalSpendDiamond(SaturatingSum(m_totalSpendDiamond, count));
  AddTotal("TotalCostDiamond", count);
  ResourceChange("Diamond", source, "Use", count, Diamond);
  TrackResource(ResourceType::Diamond, source, -count, Diamond);
  return true;
}

// A shortage of stars is only answered with false; it isn't counted through TrackResourceNotEnough
// as it is for coins and diamonds.
bool LocalUser::UseStar(int32_t count, std::string_view source) {
  if (Star < count) return false;
  // No zero shortcut here: a spend of 0 stars runs the whole path.
  if (count < 0 && !App::DevelopMode()) return false;
  Star -= count;
  DB::SetInt(kUserStar, Star);
  AppCurrencyEvent("spend_virtual_currency", "Stars", count);
  GAEvent("Resources:Cost:TotalStars", count);
  RefreshUseStar(0);
  GAEvent(PerSource("Resources:Cost:Stars:", source), count);
  UploadUserData();
  AddTotal("TotalCostStars", count);
  ResourceChange("Star", source, "Use", count, Star);
  TrackResource(ResourceType::Star, source, -count, Star);
  return true;
}

// A gain of 10 is sent as X "0" with X_MONEY "10", a spend of 10 as X "1" with X_MONEY "10". A
// count of 0, which UseStar can pass, is marked as a spend.
void LocalUser::TrackResource(ResourceType type, std::string_view source, int32_t count, int32_t afterCount) {
  if (!Seam<IShellAnalytics>::Find()) return;
  // Widened before the sign is turned, since the smallest int32_t has no positive counterpart in
  // 32 bits.
  const int64_t magnitude = count < 0 ? -static_cast<int64_t>(count) : count;
  Seam<IShellAnalytics>::Find()->TraceDictionary("T0G", {{"U", Seam<IShellAnalytics>::Find()->TraceUID()},
                                                         {"M", "1"},
                                                         {"EVENT", std::string(source)},
                                                         {"L", std::to_string(MergeLevel)},
                                                         {"TYPE_MONEY", TypeNumber(type)},
                                                         {"X", count > 0 ? "0" : "1"},
                                                         {"X_MONEY", std::to_string(magnitude)},
                                                         {"AFTER_MONEY", std::to_string(afterCount)},
                                                         {"IS_PAY", IsPayingSource(source) ? "1" : "0"}});
}

void LocalUser::TrackResourceNotEnough(ResourceType type, int32_t /*count*/) {
  const std::string key = "ResourceNotEnough_" + TypeNumber(type);
  const int32_t times = DB::GetInt(key, 0) + 1;
  // The counter is saved even when there is no analytics service to report it to.
  DB::SetInt(key, times);
  if (!Seam<IShellAnalytics>::Find()) return;
  Seam<IShellAnalytics>::Find()->TraceDictionary("T0B", {{"U", Seam<IShellAnalytics>::Find()->TraceUID()},
                                                         {"M", "1"},
                                                         {"L", std::to_string(MergeLevel)},
                                                         {"TYPE_MONEY", TypeNumber(type)},
                                                         {"R", std::to_string(Seam<IShellAnalytics>::Find()->LT())},
                                                         {"T", std::to_string(times)},
                                                         {"A1", std::to_string(Coins)},
                                                         {"A2", std::to_string(Diamond)}});
}

// Logs at most one rung per call. With room costs of 10 and 20 and a total of 30, the first call
// logs rung 0 and the next one rung 1; "Max" follows on the call after that.
void LocalUser::TryLogStarEvent() {
  if (!Seam<IRoomCosts>::Find()) return;
  const int32_t got = DB::GetInt("TotalGotStar", 0);
  const int32_t rooms = ShellBaseSettings().maxRoomCount;
  int64_t sum = 0;
  for (int32_t i = 0; i < rooms; ++i) {
    sum += RoomCost(*Seam<IRoomCosts>::Find(), i);
    // Reaching the summed price exactly counts as reaching the rung.
    if (got < sum) return;
    const std::string key = "LogedStarEvent" + std::to_string(i);
    if (DB::GetInt(key, 0) != 1) {
      DB::SetInt(key, 1);
      if (Seam<IShellAnalytics>::Find()) {
        Seam<IShellAnalytics>::Find()->GALogEvent("GetStarLadder:" + FourDigits(i));
        Seam<IShellAnalytics>::Find()->AppLogEvent("GetStarLadder_" + FourDigits(i), {});
      }
      return;
    }
  }
  // Reached only when the total covers every room and all rungs were logged by earlier calls.
  if (DB::GetInt("LogedStarEventMax", 0) != 1) {
    DB::SetInt("LogedStarEventMax", 1);
    if (Seam<IShellAnalytics>::Find()) {
      Seam<IShellAnalytics>::Find()->GALogEvent("GetStarLadder:Max");
      Seam<IShellAnalytics>::Find()->AppLogEvent("GetStarLadder_Max", {});
    }
  }
}

void LocalUser::TryLogRookieStarEvent(int32_t count) {
  if (!Seam<IRoomCosts>::Find() || !Seam<IShellAnalytics>::Find()) return;
  const int64_t firstTwo =
      static_cast<int64_t>(RoomCost(*Seam<IRoomCosts>::Find(), 0)) + RoomCost(*Seam<IRoomCosts>::Find(), 1);
  // The total already includes this gain, so the gain that crosses the price of the first two
  // rooms is logged as "NotRookie"; landing exactly on it is still "Rookie".
  const bool rookie = DB::GetInt("TotalGotStar", 0) <= firstTwo;
  Seam<IShellAnalytics>::Find()->GALogEvent(rookie ? "GetStar:Rookie" : "GetStar:NotRookie", count);
}

}  // namespace lk
