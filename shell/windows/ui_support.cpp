/*
 * Turns a topic button into a prefilled mail. The button hands its topic to SendSupport, which
 * builds the subject and body from current app, device, cloud and save values, joins them with the
 * support address into one mailto link, opens that link and closes the windows. The topic string
 * does double duty: it appears in the subject and selects the purchase lines in the body.
 */
#include "shell/windows/ui_support.h"

#include <cstdio>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/url_opener.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/localization_manager.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/support_setting.h"

namespace lk {

namespace {
constexpr const char* kLineBreak = "\n";

// The invariant culture's general date and time: month/day/year hours:minutes:seconds.
std::string GeneralDate(const engine::DateTime& d) { return d.ToString("MM/dd/yyyy HH:mm:ss"); }

// Clears the window stack before ClosePop, whereas the back button and the back key call ClosePop
// without clearing it.
void CloseBoth() {
  if (!UIWindowManager::Instance) return;
  UIWindowManager::Instance->ClearWindowStack();
  UIWindowManager::Instance->ClosePop();
}
}  // namespace

void UISupport::OnCreate() {
  m_buttonBack = Find<engine::Button>("ButtonBack");
  m_buttonClose = Find<engine::Button>("ButtonClose");
  m_buttonGeneral = Find<engine::Button>("ButtonGeneral");
  m_buttonRecharge = Find<engine::Button>("ButtonRecharge");
  m_buttonAccount = Find<engine::Button>("ButtonAccount");
  if (m_buttonBack)
    AddClickEvent(m_buttonBack, [] {
      if (UIWindowManager::Instance) UIWindowManager::Instance->ClosePop();
    });
  if (m_buttonClose) AddClickEvent(m_buttonClose, [] { CloseBoth(); });
  if (m_buttonGeneral) AddClickEvent(m_buttonGeneral, [this] { SendSupport("General"); });
  if (m_buttonRecharge) AddClickEvent(m_buttonRecharge, [this] { SendSupport("Recharge"); });
  if (m_buttonAccount) AddClickEvent(m_buttonAccount, [this] { SendSupport("Account"); });
}

void UISupport::OnBackKey() {
  if (UIWindowManager::Instance) UIWindowManager::Instance->ClosePop();
}

void UISupport::SendSupport(std::string_view supportType) {
  const std::string address = SupportSetting::Get().SupportAddress(MergeProjectSetting::CurrentCode());
  engine::Url::Open(MailLink(address, Subject(supportType), Body(supportType)));
  CloseBoth();
}

std::string UISupport::Subject(std::string_view supportType) {
  return "[" + std::string(supportType) + "][" + engine::Device::Facts().platform + "][" +
         std::to_string(App::BuildVersionNum()) + "][" + App::Name + "]";
}

// Each call to the line helper adds one text and one line break. LocalUser::Current must be set
// before this runs, because its fields are read through the pointer.
std::string UISupport::Body(std::string_view supportType) {
  std::string body;
  auto line = [&body](const std::string& text) { body += text + kLineBreak; };
  line(LocalizationManager::GetLocalizationStr("UIContactUs_Title_OnClickSubmit"));
  line(LocalizationManager::GetLocalizationStr("UIContactUs_Tip_OnClickSubmit"));
  line(kSeparator);
  line("Package:" + App::packageName);
  line("Platform:" + engine::Device::Facts().platform);
  line("Version:" + App::Version());
  line(std::string("NewUser:") + (App::isVersionNewUser ? "True" : "False"));
  const engine::Clock& clock = engine::Clock::Get();
  line("Date:" + GeneralDate(clock.Now()) + "UTC:" + GeneralDate(clock.UtcNow()));
  ICloudLogin* cloud = Seam<ICloudLogin>::Find();
  // The cloud's number counts as the ID only after a successful login; otherwise the analytics
  // device ID takes its place. With neither service the line is still written, as a bare "ID:",
  // while an empty account drops its line altogether.
  if (cloud && cloud->LoginSuccess()) {
    line("ID:" + cloud->NumberId());
    const std::string account = cloud->Account();
    if (!account.empty()) line("Account:" + account);
  } else {
    IShellAnalytics* services = Seam<IShellAnalytics>::Find();
    line("ID:" + (services ? services->DeviceId() : std::string()));
  }
  const LocalUser& user = *LocalUser::Current;
  line("R:" + std::to_string(user.AvailableRoomIndex));
  line("G:" + std::to_string(user.Coins));
  line("M:" + std::to_string(user.Diamond));
  line("O:" + std::to_string(App::OpenAppCount));
  line("T:" + std::to_string(App::PlayMinutes));
  // Compared with the exact text that OnCreate passes, so the two must change together. Each
  // purchase line depends on its own key, and either can appear without the other.
  if (supportType == "Recharge") {
    if (DB::HasKey("ServerValidateFailePurchaseId"))
      line("PurchaseID:" + DB::GetString("ServerValidateFailePurchaseId"));
    if (DB::HasKey("ServerValidateFaileTransactionId"))
      line("TransactionID:" + DB::GetString("ServerValidateFaileTransactionId"));
  }
  line(kSeparator);
  line(LocalizationManager::GetLocalizationStr("UIContactUs_End_OnClickSubmit"));
  line("");
  return body;
}

// Works byte by byte, so a UTF-8 character of several bytes becomes one triplet per byte: "é" is
// C3 A9 and comes out as "%C3%A9". The unsigned type keeps bytes above 127 positive; a negative
// value would print more than two digits.
std::string UISupport::EscapeUriPart(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The separators are added after the escaping, so an '&' in the body travels as "%26" and cannot
// start a new field.
std::string UISupport::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
  // The address keeps its '@'; everything else a URI cannot carry is escaped.
  std::string to = EscapeUriPart(address);
  // Only a real '@' is restored: a literal "%40" in the address has already become "%2540", which
  // does not contain "%40".
  for (size_t at = to.find("%40"); at != std::string::npos; at = to.find("%40", at + 1)) to.replace(at, 3, "@");
  return "mailto:" + to + "?subject=" + EscapeUriPart(subject) + "&body=" + EscapeUriPart(body);
}

}  // namespace lk
