// The contact window and the support mail over their shipped templates: the account id, the mail's
// subject, body and link, the code box with its checks, reward codes and the developer code.
#include <map>

#include "engine/clipboard.h"
#include "engine/device.h"
#include "framework/app.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/support_setting.h"
#include "shell/windows/ui_contact_us.h"
#include "shell/windows/ui_support.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

// A signed-in cloud account with a bucket of reward codes (stored in lower case).
class FakeCloud : public lk::ICloudLogin {
 public:
  bool signedIn = true;
  std::string account = "player@example.org";
  // Keyed by the lower-case code. A redeemed entry is erased, so a second try no longer finds it.
  std::map<std::string, std::string> codes;
  // Codes that reached the service, already in lower case; it stays empty when the window refuses
  // the input itself.
  std::vector<std::string> asked;
  bool LoginSuccess() override { return signedIn; }
  std::string Account() override { return account; }
  std::string NumberId() override { return "812345"; }
  // Calls exactly one of the two result callbacks, and does so before returning, so a test can
  // check the outcome right after the press.
  void OpenRewardCode(const std::string& code, std::function<bool(const std::string&)> check, Text onSuccess,
                      Text onFail) override {
    std::string lower = code;
    // std::tolower is undefined for negative values, so a plain char has to pass through unsigned
    // char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    asked.push_back(lower);
    auto it = codes.find(lower);
    if (it == codes.end()) return onFail(" no found code!");
    if (!check(it->second)) return onFail(" unreadable content");
    // The content is copied because erasing invalidates the iterator. The code is already spent
    // when the success callback runs.
    const std::string content = it->second;
    codes.erase(it);
    onSuccess(content);
  }
  void ClearUser(const std::string&, Done, Done) override {}
};

// Accepts any content that begins with an opening brace, without parsing it: "{}" passes and "not
// a content" fails.
class FakeRewards : public lk::IRewardCodeRewards {
 public:
  std::vector<std::string> granted;
  bool Check(const std::string& content) override { return content.rfind("{", 0) == 0; }
  void Grant(const std::string& content) override { granted.push_back(content); }
};

class DevAnalytics : public lk::IEventAnalytics {
 public:
  int openDev = 0;
  void Track_resource_change(std::string_view, std::string_view, std::string_view, int32_t, int32_t) override {}
  void SetUser_player_name(std::string_view) override {}
  void OnOpenDev() override { ++openDev; }
};

// Writes the inherited static flag directly, so a test can begin in a known mode without using the
// code box.
struct DevMode : lk::App {
  static void Set(bool v) { developMode = v; }
};

class ContactTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_common", "UIContactUs");
    AddShipped("ui_common", "UISupport");
    lk::SupportSetting s;
    s.supportMail = "support@example.org";
    s.supportMail319 = "help@example.org";
    s.developerCodes = {{319, "LarkDev2026"}};
    lk::SupportSetting::Set(s);
    neighbours.journal = &journal;
    // Unlike the scoped overrides in the tests, these replacements do not end with a block. They
    // point at fixture members, which live as long as the test body.
    lk::Seam<lk::IShellAnalytics>::Replace(&neighbours);
    lk::Seam<lk::IRewardCodeRewards>::Replace(&rewards);
    // The user and the developer flag are shared by all tests in the process, so leftovers of an
    // earlier test are cleared here.
    lk::LocalUser::Current->ResetState();
    DevMode::Set(false);
  }
  void TearDown() override {
    // A test that stops halfway may leave developer mode on, so it is switched off here as well as
    // in SetUp.
    DevMode::Set(false);
    lk::SupportSetting::Reset();
    SystemWindowTest::TearDown();
  }
  // Goes through the input field and the button, so the window's own checks run before any service
  // is asked.
  void Redeem(lk::UIContactUs* w, const std::string& code) {
    w->Find<engine::InputField>("InputCode")->SetText(code);
    Press(w, "BtRewardCode");
  }
  // Keeps only the parts that end in a line feed and drops what follows the last one. "a\n\n"
  // gives "a" and "", so an empty last element means that the body ends with a blank line. Text
  // without a line feed gives an empty list, on which front and back must not be called.
  static std::vector<std::string> Lines(const std::string& body) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(body.substr(start, end - start));
    return lines;
  }
  static int Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    // Searching backwards from position 0 matches only at the start of the line, so the prefix
    // "ID:" does not count a line such as "PurchaseID:p-1".
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> journal;
  Neighbours neighbours;
  FakeCloud cloud;
  FakeRewards rewards;
};

TEST_F(ContactTest, WithoutACloudLoginTheBodyHasTheDeviceIdAndNoAccountLine) {
  lk::LocalUser::Current->Coins = 120;
  lk::LocalUser::Current->Diamond = 7;
  const auto lines = Lines(lk::UISupport::Body("General"));
  // Both counts being 1 proves that there is a single ID line and that it holds the device id.
  EXPECT_EQ(Starting(lines, "ID:"), 1);
  EXPECT_EQ(Starting(lines, "ID:device-1"), 1);
  EXPECT_EQ(Starting(lines, "Account:"), 0);
  EXPECT_EQ(Starting(lines, "G:120"), 1);
  EXPECT_EQ(Starting(lines, "M:7"), 1);
  EXPECT_EQ(Starting(lines, "Platform:" + engine::Device::Facts().platform), 1);
  // The separator of 43 hyphens stands twice; the body ends with an empty line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(43, '-')), 2);
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines.front(), "UIContactUs_Title_OnClickSubmit");
}

TEST_F(ContactTest, WithACloudLoginTheBodyHasTheNumberIdAndTheAccountWhenItReads) {
  lk::Seam<lk::ICloudLogin>::Override o(&cloud);
  auto lines = Lines(lk::UISupport::Body("General"));
  EXPECT_EQ(Starting(lines, "ID:812345"), 1);
  EXPECT_EQ(Starting(lines, "Account:player@example.org"), 1);
  // The user stays signed in but the account is empty: the number id is still used, and the
  // account line is left out instead of standing there without a value.
  cloud.account.clear();
  lines = Lines(lk::UISupport::Body("General"));
  EXPECT_EQ(Starting(lines, "ID:812345"), 1);
  EXPECT_EQ(Starting(lines, "Account:"), 0);
}

TEST_F(ContactTest, ARechargeMailCarriesOnlyTheFailedValidationKeysThatExist) {
  struct Case {
    bool purchase, transaction;
  };
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Keys saved for the previous combination would otherwise still be found in this one.
    lk::DB::DeleteAll();
    if (c.purchase) lk::DB::SetString("ServerValidateFailePurchaseId", "p-1");
    if (c.transaction) lk::DB::SetString("ServerValidateFaileTransactionId", "t-1");
    const auto lines = Lines(lk::UISupport::Body("Recharge"));
    EXPECT_EQ(Starting(lines, "PurchaseID:p-1"), c.purchase ? 1 : 0);
    EXPECT_EQ(Starting(lines, "TransactionID:t-1"), c.transaction ? 1 : 0);
    // Counting by the bare prefixes also catches a line written with an empty value for a key that
    // does not exist.
    EXPECT_EQ(Starting(lines, "PurchaseID:") + Starting(lines, "TransactionID:"), int(c.purchase) + int(c.transaction));
    // Other topics never carry them.
    EXPECT_EQ(Starting(Lines(lk::UISupport::Body("Account")), "PurchaseID:"), 0);
  }
}

TEST_F(ContactTest, TheSubjectAndTheEscapedLink) {
  lk::App::Name = "Larkespire";
  EXPECT_EQ(lk::UISupport::Subject("Recharge"), "[Recharge][" + engine::Device::Facts().platform + "][" +
                                                    std::to_string(lk::App::BuildVersionNum()) + "][Larkespire]");
  // Subject and body are escaped byte by byte in UTF-8, so "é" becomes %C3%A9 and a line feed %0A.
  // The "&" has to become %26, since a bare one would end the body field of the link.
  EXPECT_EQ(lk::UISupport::MailLink("a.b@example.org", "[General] x", "Zoé\nR:1&M=2"),
            "mailto:a.b@example.org?subject=%5BGeneral%5D%20x&body=Zo%C3%A9%0AR%3A1%26M%3D2");
}

TEST_F(ContactTest, BackReturnsToTheContactWindowAndATopicOrCloseClosesBoth) {
  auto* contact = Popped<lk::UIContactUs>();
  // The change of windows is completed by hand: the arriving window finishes showing and the
  // leaving one finishes hiding before the next press.
  Press(contact, "BtEmail");
  auto* support = mgr->Get<lk::UISupport>();
  FinishShow(support);
  FinishHide(contact);
  Press(support, "ButtonBack");
  FinishHide(support);
  FinishShow(contact);
  EXPECT_TRUE(contact->Activite()) << "back brings the contact window again";

  for (const char* way : {"ButtonGeneral", "ButtonClose"}) {
    // Links opened in the previous round are dropped, so the count below belongs to this way out
    // alone: one for a topic, none for close.
    opened.clear();
    Press(contact, "BtEmail");
    // The pointer from the first opening is used again, which relies on the window object being
    // kept after it is hidden.
    FinishShow(support);
    FinishHide(contact);
    Press(support, way);
    FinishHide(support);
    EXPECT_FALSE(contact->Activite()) << way;
    EXPECT_FALSE(support->Activite()) << way;
    EXPECT_EQ(opened.size(), std::string(way) == "ButtonGeneral" ? 1u : 0u) << way;
    // Both windows are closed at this point, so the next round needs the contact window brought up
    // again.
    contact = Popped<lk::UIContactUs>();
  }
}

TEST_F(ContactTest, ATopicMailsTheProjectsAddress) {
  auto* support = Popped<lk::UISupport>();
  Press(support, "ButtonAccount");
  ASSERT_EQ(opened.size(), 1u);
  // The address is looked up by the current project code, so the check holds whichever project the
  // tests run as.
  const std::string address = lk::SupportSetting::Get().SupportAddress(lk::MergeProjectSetting::CurrentCode());
  EXPECT_EQ(opened[0].rfind("mailto:" + address + "?subject=%5BAccount%5D", 0), 0u) << opened[0];
  // 3192 begins with 319 and gets the address kept for that project; 305 has none of its own and
  // gets the general one.
  EXPECT_EQ(lk::SupportSetting::Get().SupportAddress(3192), "help@example.org");
  EXPECT_EQ(lk::SupportSetting::Get().SupportAddress(305), "support@example.org");
}

TEST_F(ContactTest, TheIdShowsTheAccountAndATapCopiesIt) {
  lk::Seam<lk::ICloudLogin>::Override o(&cloud);
  auto* w = Popped<lk::UIContactUs>();
  EXPECT_EQ(w->Find<engine::Text>("UserId")->text(), "UID:player@example.org");
  Press(w, "UserId");
  EXPECT_EQ(Toast(), "Copy_Success");
  // Only the account is copied, without the "UID:" label that the window shows before it.
  EXPECT_EQ(engine::Clipboard::GetText(), "player@example.org");
  w->TriggerBackKey();
  EXPECT_TRUE(w->Activite()) << "the back key leaves the window open";
}

TEST_F(ContactTest, ShortOrBlankCodesAreRefusedBeforeAnyRequest) {
  lk::Seam<lk::ICloudLogin>::Override o(&cloud);
  auto* w = Popped<lk::UIContactUs>();
  // Eight blanks are as long as the valid code "spring24", so length alone would let them through;
  // seven letters are one short of it.
  for (const char* code : {"", "        ", "ABCDEFG"}) {
    Redeem(w, code);
    EXPECT_EQ(Toast(), "UIContactUs_CodeError") << '"' << code << '"';
  }
  EXPECT_TRUE(cloud.asked.empty());
}

TEST_F(ContactTest, ACodeRedeemsOnceWhateverItsCaseAndTheSecondTryShowsTheError) {
  lk::Seam<lk::ICloudLogin>::Override o(&cloud);
  // The key must be in lower case, because the fake looks up the lowered code.
  cloud.codes["spring24"] = R"({"rewards": {"mergeRewards": [{"type": 1, "count": 50}]}})";
  auto* w = Popped<lk::UIContactUs>();
  Redeem(w, "Spring24");
  EXPECT_EQ(cloud.asked, std::vector<std::string>{"spring24"});
  EXPECT_EQ(rewards.granted.size(), 1u);
  EXPECT_EQ(Toast(), "");
  Redeem(w, "SPRING24");
  EXPECT_EQ(rewards.granted.size(), 1u) << "paid once";
  EXPECT_EQ(Toast(), "UIContactUs_CodeError");
  // The service's reason begins with a space of its own, hence the two spaces after the colon.
  EXPECT_TRUE(HasLine(errors, "兑换码不正确：  no found code!"));
}

TEST_F(ContactTest, AnUnreadableContentKeepsTheCodeAndShowsTheError) {
  lk::Seam<lk::ICloudLogin>::Override o(&cloud);
  // The content does not start with a brace, so the fake fails before it reaches the erase.
  cloud.codes["broken01"] = "not a content";
  auto* w = Popped<lk::UIContactUs>();
  Redeem(w, "BROKEN01");
  EXPECT_TRUE(rewards.granted.empty());
  EXPECT_EQ(cloud.codes.count("broken01"), 1u) << "the code is not spent";
  EXPECT_EQ(Toast(), "UIContactUs_CodeError");
}

TEST_F(ContactTest, WithoutACloudLoginARewardCodeShowsNothing) {
  cloud.signedIn = false;
  cloud.codes["spring24"] = "{}";
  // Covers both ways of having no login: no service at all, and a service whose user is not signed
  // in.
  for (bool provided : {false, true}) {
    // The optional puts the override in place for the second pass only and removes it at the end
    // of that pass.
    std::optional<lk::Seam<lk::ICloudLogin>::Override> o;
    if (provided) o.emplace(&cloud);
    auto* w = Popped<lk::UIContactUs>();
    // The account is shown whenever a service is provided, even if its user is not signed in; only
    // redeeming needs the login.
    EXPECT_EQ(w->Find<engine::Text>("UserId")->text(), provided ? "UID:player@example.org" : "UID:");
    Redeem(w, "SPRING24");
    EXPECT_EQ(Toast(), "");
    EXPECT_TRUE(cloud.asked.empty());
    EXPECT_TRUE(HasLine(infos, "No Login!"));
    FinishHide(w);
    lk::CurrentStateUI().ClosePop();
  }
}

TEST_F(ContactTest, TheDeveloperCodeSwitchesDeveloperModeOnAndOffAndMarksTheDeviceOnlyWhenOn) {
  DevAnalytics analytics;
  lk::Seam<lk::IEventAnalytics>::Override o(&analytics);
  lk::SupportSetting s = lk::SupportSetting::Get();
  // The code is registered for the current project, as the fixture's entry for 319 need not be the
  // one in force.
  s.developerCodes = {{lk::MergeProjectSetting::CurrentCode(), "LarkDev2026"}};
  lk::SupportSetting::Set(s);
  auto* w = Popped<lk::UIContactUs>();
  // No cloud login is provided in this test, so the developer code has to work without one. It is
  // typed in lower case against a mixed-case setting, which shows that case is ignored.
  Redeem(w, "larkdev2026");
  EXPECT_TRUE(lk::App::DevelopMode());
  EXPECT_EQ(Toast(), "已开启");
  EXPECT_EQ(analytics.openDev, 1);
  Redeem(w, "LARKDEV2026");
  EXPECT_FALSE(lk::App::DevelopMode());
  EXPECT_EQ(Toast(), "已关闭");
  // Still 1 after the second entry: switching the mode off does not mark the device again.
  EXPECT_EQ(analytics.openDev, 1);
  EXPECT_FALSE(HasLine(infos, "LARKDEV2026")) << "the code is never logged";
  EXPECT_FALSE(HasLine(errors, "LARKDEV2026"));
}

}  // namespace
}  // namespace shelltest
