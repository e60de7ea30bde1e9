// Two small help popups of the board screen, opened by the item bar's big information button:
// UITutorial explains a special item, a resource item or (for a tutorial) the treasure, and
// UIMagicHatInfo explains the magic hat. Every button and the back key close them.
#pragma once
#include <cstdint>
#include <string>

#include "board/user_merge_data.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UITutorial : public UIWindow {
 public:
  static constexpr const char* kTag = "UITutorial";
  static constexpr const char* kAtlasBundle = "ui/ui_tutorial";
  // 0 explains the item, 1 shows the treasure board, any other shows nothing.
  static constexpr int32_t kItem = 0;
  static constexpr int32_t kTreasure = 1;

  std::string GetUIName() override { return "UITutorial"; }
  void SetType(int32_t type) { m_type = type; }
  void SetItem(const UserMergeData::MergeItem& item) { m_item = item; }
  int32_t Type() const { return m_type; }
  // The item bars' opening: explains this item, whatever type a tutorial step left behind.
  static void PopForItem(int32_t groupId, int32_t mergeLevel);
  // "15m", "1m30s", "40s": whole minutes, then the seconds left over.
  static std::string InfiniteTimeText(int32_t seconds);
  // The highest item level a copy camera of `cameraLevel` copies, counted from 1 as the player
  // reads levels; 0 (it copies nothing) when the setting has no entry for that level. This window
  // and the item bar both show this number.
  static int32_t CopyCamShownLevel(int32_t cameraLevel);

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  int32_t m_type = kItem;
  UserMergeData::MergeItem m_item;
  engine::GameObject* addBoard = nullptr;
  engine::Image* addItemImg = nullptr;
  engine::Image* addCountImg = nullptr;
  engine::Text* addText = nullptr;
  engine::GameObject* scissorBoard = nullptr;
  engine::GameObject* resBoard = nullptr;
  engine::GameObject* treasureBoard = nullptr;
  engine::GameObject* infiniteBoard = nullptr;
  engine::Text* infiniteText = nullptr;
  engine::Text* infiniteTimeText = nullptr;
  engine::GameObject* copyCamera = nullptr;
  engine::Text* copyCameraText = nullptr;
};

class UIMagicHatInfo : public UIWindow {
 public:
  static constexpr const char* kContinueAnim = "UIGameWin_TextAlpha";
  std::string GetUIName() override { return "UIMagicHatInfo"; }
  bool ContinueStarted() const { return m_started; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

 private:
  engine::GameObject* m_continue = nullptr;
  bool m_started = false;
};

}  // namespace lk
