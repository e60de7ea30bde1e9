// Every key of every shipped template is read: the template reader names a key that neither it nor
// the component's reader reads, and here no shipped template may hold one. A key nothing reads is
// a field the window was meant to have and silently does not (a layout's spacing, a text's size).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board_screen/widgets/ui_reward_item_module.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "home/room_scene.h"
#include "hud/page_view.h"
#include "shell/larkespire_app.h"
#include "tests/app/content_names.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedTemplateKeys, EveryKeyOfEveryShippedTemplateIsRead) {
  const contentcheck::Content content = contentcheck::Content::Load(fs::path(LK_BUILD_DIR) / "content");
  ASSERT_TRUE(content.Loaded()) << "the content is not built under " << LK_BUILD_DIR;
  lk::LarkespireApp::RegisterComponents();
  lk::PageView::RegisterComponent();
  lk::RegisterRoomSceneComponents();
  lk::UIRewardItemModule::Register();
  std::vector<std::string> unknown;
  engine::Log::Sink old = engine::Log::SetSink([&](engine::LogLevel, std::string_view line) {
    if (line.find("unknown key") != std::string_view::npos) unknown.emplace_back(line);
  });
  int loaded = 0;
  for (const auto& [name, text] : content.TemplateTexts()) {
    std::string error;
    engine::GameObject* t = engine::Prefab::Load(name, text, &error);
    EXPECT_NE(t, nullptr) << error;
    if (t) ++loaded;
    engine::Prefab::Unload(t);
  }
  engine::Log::SetSink(old);
  EXPECT_GT(loaded, 150);
  std::ostringstream list;
  for (const std::string& l : unknown) list << l << "\n";
  EXPECT_TRUE(unknown.empty()) << unknown.size() << " keys no reader reads:\n" << list.str();
}

}  // namespace
