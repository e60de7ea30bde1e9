/*
 * Runs the login window: it holds the login button back until the window has finished showing,
 * then turns a tap into entry to the map. OnCreate finds the controls and wires the clicks,
 * OnPreShow hides the button, and the two show-over hooks bring it back. OnLogin hides the window
 * and asks for the map state first, then does the login bookkeeping: stored counters, the Google
 * Play or guest login, and the analytics traces. The player's data must exist by then, because the
 * last trace reads it.
 */
#include "shell/windows/ui_login.h"

#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "shell/game_services.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {
// An empty string counts as blank too: the search finds no character and returns npos.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

void Trace(std::string_view key, const IShellAnalytics::TraceValues& values) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->TraceDictionary(key, values);
}

// Sends one name through three channels. The plugin hub is required, while the shell analytics
// seam may be absent and is then skipped.
void LoginEvent(std::string_view name) {
  GameServices::Get<IPluginHub>().TraceKey(name);
  GameServices::Get<IPluginHub>().AttributionEvent(name);
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent(name, {});
}
}  // namespace

// Reads the stored count, which OnLogin stops raising at 5, so 5 means "five or more".
int32_t UILogin::LoginTimes() { return engine::Prefs::Get().GetInt(kLoginTimes, 0); }

void UILogin::OnCreate() {
  m_loginBtn = Find<engine::Button>("BtnLogin");
  if (m_loginBtn) {
    m_loginBtn->interactable = true;
    AddClickEvent(m_loginBtn, [this] { OnLogin(); });
  }
  m_logo = Find<engine::GameObject>("Logo");
  const int64_t code = MergeProjectSetting::CurrentCode();
  // For other project codes the logo stays hidden during the show animation; OnShowOver turns it
  // on for all of them.
  if (m_logo && code != 319 && code != 351 && code != 3192) m_logo->SetActive(false);
  engine::Transform* root = transform();
  // Stores the button it finds, or null when the template has none, and attaches the click only to
  // a real button.
  auto bindLink = [this, root](const char* name, bool service) {
    engine::Transform* t = root ? Find(name, root) : nullptr;
    engine::Button* button = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (name == std::string("ButtonService"))
      buttonService = button;
    else
      buttonPrivacy = button;
    if (!button) return;
    // The address is read at the tap, not at creation, so the link follows whatever the hub
    // returns at that moment. A blank address makes the tap do nothing.
    AddClickEvent(button, [service] {
      const std::string url = service ? GameServices::Get<IPluginHub>().UserServiceUrl()
                                      : GameServices::Get<IPluginHub>().PrivacyPolicyUrl();
      if (!IsBlank(url)) GameServices::Get<IPluginHub>().OpenURL(url);
    });
  };
  bindLink("ButtonService", true);
  bindLink("ButtonPrivacy", false);
}

void UILogin::OnPreShow() {
  if (m_loginBtn) m_loginBtn->gameObject()->SetActive(false);
}

// The button comes back when the show has ended, whatever the template's animation does with it:
// a template that never animates it in would otherwise leave the player without a way in.
void UILogin::OnShowOver() {
  if (m_logo) m_logo->SetActive(true);
  if (m_loginBtn) m_loginBtn->gameObject()->SetActive(true);
}

void UILogin::OnWindowShowOver() {
  if (m_loginBtn) m_loginBtn->gameObject()->SetActive(true);
}

void UILogin::OnLogin() {
  GameServices::Get<IGameEventAnalytics>().TrackFirstClickEnter();
  if (UIWindowManager::Instance) UIWindowManager::Instance->Hide<UILogin>(this);
  if (App::Instance) App::Instance->ChangeState(std::make_unique<MapState>(-1));
  // Blocks a second tap, which would count the login again and repeat its events.
  if (m_loginBtn) m_loginBtn->interactable = false;

  const std::string loginType = GameServices::Get<IPluginHub>().LoginType();
  Trace("T03", {{"I", loginType}});

  auto& prefs = engine::Prefs::Get();
  const int times = prefs.GetInt(kLoginTimes, 0);
  // Only the first five logins are counted. A stored 0 becomes 1 and sends T_LoginA, a stored 4
  // becomes 5 and sends T_LoginB, and a stored 5 skips the block.
  if (times <= 4) {
    prefs.SetInt(kLoginTimes, times + 1);
    if (times + 1 == 1)
      LoginEvent("T_LoginA");
    else if (times + 1 == 5)
      LoginEvent("T_LoginB");
  }
  GameServices::Get<IPluginHub>().AttributionEvent("af_login");

  const ICloudClient::SocialLogin social = GameServices::Get<ICloudClient>().SocialLoginState();
  // Only the GooglePlay state logs in with an account and token. Every other state becomes a guest
  // login under the device id, which is empty without shell analytics.
  if (social == ICloudClient::SocialLogin::GooglePlay) {
    std::string token = GameServices::Get<ICloudClient>().PlayGamesToken();
    if (token.empty()) GameDebug::Log("UILogin", "Google Token is null");
    GameDebug::Log("UILogin", "Google Login Success,Account: " + GameServices::Get<ICloudClient>().CloudAccountId());
    GameServices::Get<IPluginHub>().GooglePlayLogin(GameServices::Get<ICloudClient>().CloudAccountId(), token);
  } else {
    const std::string device =
        Seam<IShellAnalytics>::Find() ? Seam<IShellAnalytics>::Find()->DeviceId() : std::string();
    GameDebug::Log("UILogin",
                   std::string(social == ICloudClient::SocialLogin::Other ? "Google No Login,Guest login,Account: "
                                                                          : "Google Login Fail,Guest login,Account: ") +
                       device);
    GameServices::Get<IPluginHub>().GuestLogin(device);
  }

  LocalUser& user = *LocalUser::Current;
  // A missing key reads as 0, so the first login on this store is traced with F as "1". The flag
  // is written before the trace, and later logins send "0".
  const bool first = prefs.GetInt(kTraceLogined, 0) != 1;
  if (first) prefs.SetInt(kTraceLogined, 1);
  Trace("T0F", {{"U", Seam<IShellAnalytics>::Find() ? Seam<IShellAnalytics>::Find()->TraceUID() : std::string()},
                {"I", loginType},
                {"L", std::to_string(user.MergeLevel)},
                {"A1", std::to_string(user.Coins)},
                {"B1", std::to_string(user.Diamond)},
                {"SN", std::to_string(user.Star)},
                {"RN", std::to_string(user.AvailableRoomIndex)},
                {"LN", std::to_string(GameServices::Get<IShellEconomy>().CurrentHearts())},
                {"CN", std::to_string(GameServices::Get<IGameEventAnalytics>().UnlockChainCount())},
                {"F", first ? "1" : "0"}});
  GameDebug::Log("TA Trace Login", "打点T0F了");
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent("login", {});
}

}  // namespace lk
