// The window the tutorial lays over the game: a dimming mask over the whole screen or over all but
// the board, board items, bag cells and interface objects lifted above it, a speech bubble at one
// of nine anchors, and pointing hands that repeat until hidden. It has no input or timing of its
// own; the tutorial steps call it.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/position.h"
#include "engine/math.h"
#include "ui/ui_window.h"

namespace engine {
class Canvas;
class GameObject;
class Text;
class Transform;
class HorizontalLayoutGroup;
class VerticalLayoutGroup;
}  // namespace engine

namespace lk {

class BlockView;
class BagGridView;

// Plays a named animation on an object and calls back when it ends; an animation the database
// lacks would never call back, so it counts as ended at once (logged).
void PlayFtueAgile(engine::GameObject* obj, const std::string& agileName, std::function<void()> onComplete);

class UIFtue : public UIWindow {
 public:
  enum class DialogAnchor : int32_t {
    Center = 0,
    Top,
    TopLeft,
    TopRight,
    Bottom,
    BottomLeft,
    BottomRight,
    Left,
    Right
  };
  static const char* AnchorName(DialogAnchor anchor);
  static constexpr engine::Vector2 kAreaMaskSize{1045, 1340};

  std::string GetUIName() override { return "UIFtue"; }
  void OnCreate() override;
  void OnUpdate() override;

  void ShowFtueMask();
  void ShowFtueMask(engine::Vector2 size, engine::Vector2 offset);
  void HideFtueMask();
  void PlayMaskAgile(bool show, engine::Transform* mask);

  void RefreshHighLightGameItems(const std::vector<Position>& posList);
  void RefreshHighLightGameItems(const std::vector<int32_t>& idList);
  void RefreshHighLightUIItem(const std::vector<std::string>& pathList);
  void ResetGameHighLightItem();
  void ResetGameHighLightIDItem();
  void ResetUIHighLightItem();
  Position RefreshHighLightBagFtueObject();

  void ShowDialog(const std::string& localizationKey, DialogAnchor anchorType, engine::Vector2 offset,
                  std::function<void()> onComplete);
  void HideDialog();

  void PlayDragFinger(Position from, Position to);
  void PlayDragFinger(engine::Vector3 fromWorld, engine::Vector3 toWorld);
  void PlayClickFinger(Position from, bool doubleClick);
  void PlayClickFinger(int32_t id, bool doubleClick);
  void PlayClickFinger(engine::Transform* fromTrans, engine::Vector2 offset, bool doubleClick);
  void HideFinger();
  engine::Vector3 TranslatePosition(engine::Vector3 pos) const;

  engine::Transform* ui_maskArea = nullptr;
  engine::Transform* ui_maskAll = nullptr;
  engine::Text* content = nullptr;
  engine::Transform* ftueDialog = nullptr;
  engine::Transform* m_lightPanel = nullptr;
  engine::GameObject* fingerClick = nullptr;
  engine::GameObject* fingerDoubleClick = nullptr;
  std::map<BlockView*, int32_t> gameHighLightItems;
  std::map<BagGridView*, int32_t> gameHighLightBagGridView;
  std::map<BlockView*, int32_t> gameHighLightIDItems;
  std::vector<engine::Transform*> uiHighLightItems;
  std::vector<std::pair<engine::Canvas*, int32_t>> uiCanvasChange;
  std::vector<engine::HorizontalLayoutGroup*> horItem;
  std::vector<engine::VerticalLayoutGroup*> verticalItem;
  int32_t m_fingerDragPlay = -1, m_fingerClickPlay = -1, m_fingerDoubleClickPlay = -1;
  engine::Vector3 m_fingerFrom{}, m_fingerTo{};
  engine::GameObject* dragObj = nullptr;

 private:
  void Lift(BlockView* view, std::map<BlockView*, int32_t>& into);
  void UpdateHands();
  void PlaceHand(engine::GameObject* hand, engine::Vector3 worldPos);
};

}  // namespace lk
