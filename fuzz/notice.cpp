// The operators' notice: the text of the remote flag "CloudNotice_" + language, read as a notice
// record and judged by its rules. Input: the flag's text.
//
// After any input: an unreadable text gives no record (logged); a record that reads is judged by
// every rule, its dates included, without a crash; a record without an id or a text is never due.
#include "fuzz/support.h"
#include "shell/windows/ui_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto notice = lk::UINoticeData::Read(text);
  if (!notice) return 0;
  const engine::DateTime now(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Local);
  for (auto launch : {lk::App::InstallState::Normal, lk::App::InstallState::Install, lk::App::InstallState::Upgrade}) {
    const bool due = notice->IsAvailable(100, launch, now);
    if (notice->id.empty() || notice->content.find_first_not_of(" \t\r\n") == std::string::npos)
      lk::fuzz::Check(!due, "a notice without an id or a text was due");
  }
  return 0;
}
