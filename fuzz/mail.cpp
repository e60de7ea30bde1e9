// Server mail: a mail's extra data as the server sends it, the device's stored mail bookkeeping
// and the save's record of claims whose goods are owed. Input: the first byte picks the reader,
// the rest is the text.
//
// After any input: the extra data gives its setting, nothing, or a caught error (the mail is then
// unavailable), never a crash; rewards come only with a setting of one of the two known classes;
// stored bookkeeping that reads keeps its expiry keys and values paired; owed claims read or
// answer none with a reason.
#include "account/mail_manager.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    lk::MailCloudData::GameMailCloudObject mail;
    mail.Set("ExtraData", lk::CloudJson(text));
    (void)lk::GameMailManager::IsAvailableMailForExtra(mail);
    const auto rewards = lk::GameMailManager::GetRewards(mail);
    if (rewards) {
      bool known = false;
      try {
        const auto parsed = lk::CloudMailSettingData::Parse(text);
        known = parsed.mailSetting.has_value();
      } catch (const std::exception&) {
      }
      lk::fuzz::Check(known, "rewards came without a setting of a known class");
    }
  } else if (data[0] % 4 == 1) {
    const auto read = lk::MailManager::MailUserData::Read(text);
    if (read)
      lk::fuzz::Check(read->mailExpireTime.keys.size() == read->mailExpireTime.values.size(),
                      "the expiry keys and values are not paired");
  } else {
    std::string error;
    const auto claims = lk::MailManager::ReadClaims(text, &error);
    lk::fuzz::Check(claims.has_value() || !error.empty(), "unreadable claims came without a reason");
  }
  return 0;
}
