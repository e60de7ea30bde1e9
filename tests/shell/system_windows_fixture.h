// Shared fixture of the system windows' tests: their shipped templates (with the window animation
// double), a private save store and preference store, remote flags from a table, the two active
// languages and a recorder of the links the game asks to open.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/private_data_dir.h"
#include "engine/ui_text.h"
#include "engine/url_opener.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/seams.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "tests/shell/shell_fixture.h"
#include "tests/ui/window_test_support.h"

namespace shelltest {

// Swaps process-wide services for private ones and drives windows built from shipped templates.
// Popped opens a window and completes its show animation, Press clicks a button found by name, and
// FinishHide completes a close. The animation double finishes only when told, so tests can look at
// a window while it is still hiding.
class SystemWindowTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The private directory is opened before DB::Init, so that the store starts inside it.
    data_.Open("lk_sysw_", engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Local));
    lk::DB::Init();
    auto flags = std::make_unique<TableFlags>();
    // Taken before the move below. It stays valid until TearDown resets m_instance, which owns the
    // object.
    flags_ = flags.get();
    lk::CloudFlag::m_instance = std::move(flags);
    lk::MessageCenter::ClearMessage();
    lk::SeamRegistry::ResetAll();
    auto setting = std::make_shared<lk::LocalizationSettingData>();
    setting->activeLanguages = {lk::GameLanguage::English, lk::GameLanguage::French};
    lk::LocalizationSettingData::Instance = setting;
    lk::LocalizationManager::Reset();
    previousRecorder_ = engine::Url::SetRecorder([this](const std::string& url) { opened.push_back(url); });
    AddShipped("ui_common", "UIGameTips");
  }
  void TearDown() override {
    // The recorder captures this fixture, so the previous one is put back before the fixture is
    // gone.
    engine::Url::SetRecorder(previousRecorder_);
    lk::LocalizationSettingData::Instance.reset();
    lk::LocalizationManager::Reset();
    lk::CloudFlag::m_instance.reset();
    lk::MessageCenter::ClearMessage();
    lk::SeamRegistry::ResetAll();
    lk::DB::Flush();
    // The store is emptied while its private directory is still open; closing that comes last.
    lk::DB::File().Clear();
    WindowTest::TearDown();
    data_.Close();
  }
  // A shipped template, its window animation replaced by the double on the same layer.
  void AddShipped(const std::string& folder, const std::string& name) {
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/" + folder + "/" + name + ".prefab");
    std::stringstream ss;
    ss << in.rdbuf();
    // A wrong folder or name leaves the text empty, and parsing it throws, so the test stops here
    // and not later at a missing window.
    nlohmann::json j = nlohmann::json::parse(ss.str());
    for (auto& c : j["components"])
      if (c["type"] == "UIWindowAnimation")
        c = {{"type", "FakeWindowAnimation"}, {"layerType", c.value("layerType", 0)}};
    AddTemplateJson(name, j);
  }
  template <typename T>
  static wintest::FakeWindowAnimation* Anim(T* w) {
    return w->gameObject()->template GetComponent<wintest::FakeWindowAnimation>();
  }
  template <typename T>
  static void FinishShow(T* w) {
    if (w->State == wintest::WState::Showing) Anim(w)->Finish();
  }
  template <typename T>
  static void FinishHide(T* w) {
    if (w->State == wintest::WState::Hiding) Anim(w)->Finish();
  }
  // Returns null when no window was opened, so the show step is skipped then.
  template <typename T>
  T* Popped() {
    T* w = lk::CurrentStateUI().Pop<T>();
    if (w) FinishShow(w);
    return w;
  }
  static bool Active(lk::UIWindow* w, const char* name) { return w->Find<engine::GameObject>(name)->activeSelf(); }
  // Presses are spaced past the window's fast-click guard.
  void Press(engine::Button* b) {
    // This moves the test clock as well, so a test that measures time has to count half a second
    // for each press.
    Advance(0.5);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(b, nullptr);
    b->Press();
  }
  void Press(lk::UIWindow* w, const char* name) { Press(w->Find<engine::Button>(name)); }
  // An empty result means that no tips window exists, it isn't showing, or it has no text object.
  std::string Toast() {
    auto* tips = lk::CurrentStateUI().Get<lk::UIGameTips>();
    if (!tips || !tips->showing) return "";
    auto* text = tips->Find<engine::Text>("TextTips");
    return text ? text->text() : "";
  }
  int CountMessages(std::string_view name) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), std::string(name)));
  }
  // Only messages sent after this call are counted. The listener stays until TearDown clears the
  // message center.
  void Listen(std::string_view name) {
    const std::string key(name);
    lk::MessageCenter::AddListener(name,
                                   lk::MessageCenter::MessageNoParam(this, [this, key] { messages.push_back(key); }));
  }

  lk_test::PrivateDataDir data_;
  TableFlags* flags_ = nullptr;
  std::vector<std::string> opened, messages;
  engine::Url::Recorder previousRecorder_;
};

}  // namespace shelltest
