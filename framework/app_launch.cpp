// Launch bookkeeping of App: login days and counters, the once-a-day flags, the lifetime-day
// bucket, the user-type bits and the high-value score, and the network detection that pings three
// sites and reports the network kind and each ping's duration.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/web.h"
#include "framework/app.h"

#include "engine/builtin_resources.h"
#include "framework/db.h"
#include "framework/device_info.h"
#include "framework/game_debug.h"
#include "framework/json_template.h"
#include "framework/ks_json.h"

namespace lk {
namespace {
constexpr std::string_view kEveryDayFlag = "EveryDayFlag";
constexpr std::string_view kUserTypeKey = "App_UserType";

float GameTime() { return static_cast<float>(engine::Clock::Get().Time()); }

std::optional<std::vector<App::PingSite>>& SitesSetting() {
  static std::optional<std::vector<App::PingSite>> sites;
  return sites;
}

std::vector<App::PingSite> LoadPingSites() {
  const std::string path = engine::Builtin::PathOf("PingSites");
  auto text = engine::Builtin::LoadText("PingSites");
  if (!text) {
    GameDebug::LogError("App", "The ping sites resource " + path + " is missing: no network detection");
    return {};
  }
  try {
    auto list = KsJson::FromEngineJson<JsonTemplate<App::PingSite>>(*text);
    if (list) return list->values;
  } catch (const std::exception& e) {
    GameDebug::LogError("App", "The ping sites resource " + path + " is unreadable: " + e.what());
  }
  return {};
}
}  // namespace

const std::vector<App::PingSite>& App::PingSites() {
  auto& s = SitesSetting();
  if (!s) s = LoadPingSites();
  return *s;
}

void App::SetPingSites(std::vector<PingSite> sites) { SitesSetting() = std::move(sites); }

// ---- Login days -------------------------------------------------------------------------------

void App::RefreshAppLanuchInfo() {
  const engine::DateTime now = engine::Clock::Get().Now();
  const int today = now.DayOfYear();
  const int64_t todayTicks = now.Date().Ticks();
  if (!DB::HasKey(LAST_LOGIN_DAY)) DB::SetInt(LAST_LOGIN_DAY, today);
  if (!DB::HasKey(TOTAL_LOGIN_COUNT)) DB::SetInt(TOTAL_LOGIN_COUNT, 1);
  if (!DB::HasKey(TODAY_LOGIN_COUNT)) DB::SetInt(TODAY_LOGIN_COUNT, 0);
  if (!DB::HasKey(CONTINUOUS_LOGIN_COUNT)) DB::SetInt(CONTINUOUS_LOGIN_COUNT, 1);
  LastLoginDay = DB::GetInt(LAST_LOGIN_DAY);
  TotalLoginCount = DB::GetInt(TOTAL_LOGIN_COUNT);
  TodayLoginCount = DB::GetInt(TODAY_LOGIN_COUNT);
  ContinuousLoginCount = DB::GetInt(CONTINUOUS_LOGIN_COUNT);
  ++TodayLoginCount;

  // The gap counts calendar days from the stored date. A save from before the date was kept has
  // only the day of the year: it takes the day-of-year rule this once.
  int gap;
  if (DB::HasKey(LAST_LOGIN_DATE)) {
    const int64_t last = DB::GetLong(LAST_LOGIN_DATE);
    const int64_t days = (todayTicks - last) / engine::TimeSpan::kTicksPerDay;
    // A clock turned back is not a new day: the stored date stays, so the day comes round only
    // when the clock passes it again and nothing daily is handed out twice.
    gap = days > 0 ? static_cast<int>(std::min<int64_t>(days, INT32_MAX)) : 0;
  } else {
    gap = ((today - LastLoginDay + 365) % 365 + 365) % 365;
    DB::SetLong(LAST_LOGIN_DATE, todayTicks);
  }

  if (gap == 0) {
    DB::SetInt(TODAY_LOGIN_COUNT, TodayLoginCount);
    OnTodayLogin();
    return;
  }
  if (gap == 1) {
    ++ContinuousLoginCount;
    DB::SetInt(CONTINUOUS_LOGIN_COUNT, ContinuousLoginCount);
    OnContinuousLogin(false);
  } else {
    ContinuousLoginCount = 1;
    DB::SetInt(CONTINUOUS_LOGIN_COUNT, ContinuousLoginCount);
    OnContinuousLogin(true);
  }
  LastLoginDay = today;
  DB::SetInt(LAST_LOGIN_DAY, LastLoginDay);
  DB::SetLong(LAST_LOGIN_DATE, todayTicks);
  ++TotalLoginCount;
  DB::SetInt(TOTAL_LOGIN_COUNT, TotalLoginCount);
  TodayLoginCount = 1;
  DB::DeleteKey(kEveryDayFlag);
  OnLoginDayChange(gap);
  DB::SetInt(TODAY_LOGIN_COUNT, TodayLoginCount);
  OnTodayLogin();
}

bool App::StartPerDayLogic(std::string_view flag) {
  if (LastLoginDay != engine::Clock::Get().Now().DayOfYear()) return false;
  const std::string stored = DB::GetString(kEveryDayFlag, "");
  // The stored text is a line-feed separated list (an empty text is one empty entry).
  size_t start = 0;
  while (true) {
    const size_t end = stored.find('\n', start);
    const std::string_view entry =
        std::string_view(stored).substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (entry == flag) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string joined = stored;
  joined += '\n';
  joined += flag;
  DB::SetString(kEveryDayFlag, joined);
  return true;
}

int32_t App::GetLT(int32_t playMinutes) {
  const double d = playMinutes / 1440.0;
  if (d < 1 || d > 720) return 1;
  if (d <= 2) return 2;
  return static_cast<int32_t>(std::ceil(d));
}

// ---- User types and the high-value score ---------------------------------------------------------

void App::InitUserType() {
  if (DB::HasKey(kUserTypeKey)) {
    m_userType = DB::GetInt(kUserTypeKey);
  } else {
    m_userType = static_cast<int32_t>(UserType::Normal);
    DB::SetInt(kUserTypeKey, m_userType);
  }
}

void App::ClearUserType(UserType type) {
  const int32_t bits = static_cast<int32_t>(type);
  if ((m_userType & bits) == 0) return;
  m_userType &= ~bits;
  DB::SetInt(kUserTypeKey, m_userType);
}

void App::SetUserType(UserType type) {
  if (type == UserType::Normal) {
    for (UserType t : {UserType::GoodPlay, UserType::AdvertisePurchase, UserType::AdvertiseHighValueAction,
                       UserType::AdvertiseHighValueRoas, UserType::Purchased, UserType::HighValue})
      ClearUserType(t);
  } else {
    ClearUserType(UserType::Normal);
  }
  const int32_t bits = static_cast<int32_t>(type);
  if ((m_userType & bits) == 0) {
    m_userType |= bits;
    DB::SetInt(kUserTypeKey, m_userType);
  }
}

std::string App::UserTypeName(int32_t bits) {
  static constexpr std::pair<int32_t, const char*> kNames[] = {{1, "Normal"},
                                                               {2, "GoodPlay"},
                                                               {4, "Purchased"},
                                                               {8, "AdvertisePurchase"},
                                                               {16, "AdvertiseHighValueAction"},
                                                               {32, "AdvertiseHighValueRoas"},
                                                               {64, "HighValue"}};
  std::string out;
  for (auto [bit, name] : kNames) {
    if ((bits & bit) == 0) continue;
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out.empty() ? std::to_string(bits) : out;
}

void App::AddHighValueUserScore(std::string_view reason) {
  std::string key = "AddedHighValueScore";
  key += reason;
  if (DB::GetInt(key) == 1) return;
  DB::SetInt(key, 1);
  int points = 0;
  if (reason == "Purchase")
    points = 3;
  else if (reason == "AddStep")
    points = 4;
  else if (reason == "BattlePass")
    points = 7;
  else if (reason == "UseBooster")
    points = 4;
  if (points == 0) {
    engine::Log::Error("Reason for adding high value user score can not be empty!!!");
    return;
  }
  DB::SetInt("HighValueUserScore", DB::GetInt("HighValueUserScore", 0) + points);
}

// ---- Device ------------------------------------------------------------------------------------

bool App::IsLowPerformanceDevice() const {
  const auto level = DeviceInfo::Instance().Performance;
  return level == DeviceInfo::PerformanceLevel::Low || level == DeviceInfo::PerformanceLevel::VeryLow;
}

// ---- Network detection ---------------------------------------------------------------------------

namespace {
// Ends the requests still running: they finish as failures, which their tasks ignore.
void CancelPings(std::vector<std::weak_ptr<engine::WebRequest>>& requests) {
  std::vector<std::weak_ptr<engine::WebRequest>> running;
  running.swap(requests);
  for (auto& weak : running)
    if (auto request = weak.lock()) request->Abort();
}
}  // namespace

void App::ResetNetDetection() {
  CancelPings(m_pingRequests);
  m_netState = NetState::None;
  m_pingState = NetState::None;
  m_pingsRunning = 0;
  ++m_pingCycle;
  m_startPingTime = m_lastPingTime = m_pingDuration = 0;
}

void App::DetectNet() {
  const float now = GameTime();
  if (m_startPingTime > 0 && now - m_startPingTime > kPingCycleSeconds) {
    // A server that accepts and never answers would otherwise leave every given-up cycle's
    // requests running beside the next one's.
    m_startPingTime = 0;
    CancelPings(m_pingRequests);
  }
  if (m_startPingTime > 0) return;
  if (m_lastPingTime != 0 && now - m_lastPingTime <= 300) return;
  m_pingState = NetState::Dectect;
  m_startPingTime = now + 0.0001f;  // never 0 while a cycle runs
  m_pingRequests.clear();
  ++m_pingCycle;
  m_pingsRunning = static_cast<int>(PingSites().size());
  for (const PingSite& site : PingSites()) StartTaskWork(PingNet(site.url, site.tag));
}

engine::Task App::PingNet(std::string url, std::string pingTag) {
  // Counts this ping out of its cycle however it ends.
  struct Ended {
    int cycle;
    ~Ended() {
      if (cycle == m_pingCycle && m_pingsRunning > 0) --m_pingsRunning;
    }
  } ended{m_pingCycle};
  if (m_pingState != NetState::Dectect) co_return;
  const float start = GameTime() + 0.0001f;
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  request->SetTimeout(std::min(m_pingTimeout, static_cast<double>(kPingCycleSeconds)));
  request->SendWebRequest();
  m_pingRequests.push_back(request);
  // A named wait, not a temporary inside co_await: GCC 12 mishandles temporaries there.
  engine::WaitUntil untilDone{[req = request.get()] { return req->IsDone(); }};
  co_await untilDone;
  // Only a request that ended in success is an answer: an error status, a refused connection or
  // a broken transfer says nothing about a working network.
  if (request->result() != engine::WebResult::Success) co_return;
  const float now = GameTime();
  if (m_pingState == NetState::Dectect) {
    m_pingDuration = now - m_startPingTime;
    m_startPingTime = 0;
    switch (engine::Device::InternetReachability()) {
      case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        m_pingState = NetState::Mobile;
        break;
      case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        m_pingState = NetState::Wifi;
        break;
      default:
        break;
    }
    m_netState = m_pingState;
    const bool isFirst = m_lastPingTime == 0;
    if (m_netState == NetState::Wifi && isFirst && DetectVersion) StartTaskWork(DetectVersion());
    OnConnectNet(m_netState, isFirst);
  }
  OnPing(m_netState, pingTag, now - start);
  m_lastPingTime = now + 0.0001f;
}

App::NetQuality App::GetNetQuality() {
  const float d = m_pingDuration;
  if (d > 0 && d <= 3) return NetQuality::Good;
  if (d > 3 && d <= 5) return NetQuality::Normal;
  if (d > 5 && d <= 10) return NetQuality::Slow;
  if (d > 10) return NetQuality::VerySlow;
  return NetQuality::None;
}

}  // namespace lk
