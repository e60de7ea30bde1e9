// The map HUD's pager and tab bar. PageView sits on the HUD's horizontal scroll view: it lays the
// five pages out side by side, decides on release which page a swipe lands on (a short fast drag
// moves one page, anything else the nearest), eases the scroll to that page, keeps only the pages
// on screen active and reports every page change. PageSelector is the tab bar below: the selected
// tab slides wide and raised, the others narrow.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/ui_event.h"
#include "engine/ui_scroll_rect.h"
#include "ui/scroll_view_page_dragger.h"

namespace engine {
class Button;
}

namespace lk {

class PageView : public engine::Behaviour, public engine::PointerHandler {
 public:
  static constexpr const char* kTag = "PageView";
  static constexpr int kPageCount = 5;

  PageView();
  const char* TypeName() const override { return "PageView"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Makes "PageView" (posList, fastRecover, dragSpeedCheck, dragSpeedLimit, recoverSpeed,
  // slideBarSize) known to templates.
  static void RegisterComponent();

  // Lays the pages out once (the first Start does it when nobody did before).
  void Init();
  void Start() override { Init(); }
  // The smooth move, the pages' active states and the settle callback; once a frame.
  void Update() override;

  void pageTo(int32_t index);
  void SetDefaultIndex(int32_t index);
  void LockEvent() { m_lockEvent = true; }
  void UnLockEvent() { m_lockEvent = false; }
  void OnPageChangeComplete(std::function<void()> action) { onPageChangeComplete = std::move(action); }

  // The pager's own part of a drag (the list forwarder calls these for horizontal drags it hands
  // to the pager's scroll view).
  void BeginDrag();
  void EndDrag();

  // Drags that start on the pager itself: its part, then the scroll view's.
  bool AcceptsPointer() const override { return isActiveAndEnabled(); }
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

  // What the lists inside the pages forward their horizontal drags to.
  PageViewDrag* DragHooks() { return &m_hooks; }

  engine::ScrollRect* Scroll() const { return m_scroll.get(); }
  float ScrollPosition() const;
  bool IsDragging() const { return m_isDrag; }
  float RecoverTime() const { return m_recoverTime; }
  float TargetHorizontal() const { return m_targethorizontal; }

  std::vector<float> posList;
  int32_t curIndex = 0;
  float recoverSpeed = 4;
  bool fastRecover = false;
  bool dragSpeedCheck = false;
  float dragSpeedLimit = 0;
  float maxSpeedCheckTime = 0.2f;
  std::function<void(int32_t, int32_t)> onPageChange;
  std::function<void()> onPageChangeComplete;
  float slideBarSize = 0.25f;
  std::array<engine::Ref<engine::GameObject>, kPageCount> controlObjs{};

 private:
  class Hooks : public PageViewDrag {
   public:
    explicit Hooks(PageView* owner) : m_owner(owner) {}
    void OnBeginDrag(const engine::PointerEventData&) override { m_owner->BeginDrag(); }
    void OnEndDrag(const engine::PointerEventData&) override { m_owner->EndDrag(); }
    engine::GameObject* PageObject() const override { return m_owner->gameObject(); }

   private:
    PageView* m_owner;
  };
  int32_t NearestPage(float position) const;
  void UpdateVisibility(float position);

  engine::Ref<engine::ScrollRect> m_scroll;
  bool m_isDrag = true;
  float m_recoverTime = 0;
  float m_startDragHorizontal = 0;
  float m_targethorizontal = 0;
  float m_endTime = 0;
  float m_startTime = 0;
  bool m_lockEvent = false;
  bool m_inited = false;
  Hooks m_hooks{this};
};

class PageSelector : public engine::Behaviour {
 public:
  struct MoveObject {
    engine::Transform* trans = nullptr;
    float startX = 0;
    float deltaX = 0;
    bool upY = false;
  };
  static constexpr int kTabCount = 5;

  const char* TypeName() const override { return "PageSelector"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Makes "PageSelector" (moveDuration, bigItemTime, deltaY, btnPosY) known to templates.
  static void RegisterComponent();

  void Init();
  void StartMove();
  bool CanClickBtn(int32_t index);
  // The slide of the tabs; once a frame.
  void Update() override;
  bool Moving() const { return m_moving; }
  float LeftTarget(int i) const { return m_onLeftTarget[i]; }
  float RightTarget(int i) const { return m_onRightTarget[i]; }
  float MidTarget(int i) const { return m_onMidTarget[i]; }

  float moveDuration = 0.2f;
  int32_t curIndex = 2;
  std::array<std::string, kTabCount> m_btnSpriteName{"m_btn_shop", "m_btn_book", "m_btn_home", "m_btn_team",
                                                     "m_btn_setting"};
  float deltaY = 20;
  float btnPosY = -35;
  float bigItemTime = 1.57f;
  std::array<engine::Button*, kTabCount> buttons{};

 private:
  void InitPosition();
  void Apply();

  float m_startTime = 0;
  engine::Transform* m_boardTrans = nullptr;
  std::array<float, kTabCount> m_onLeftTarget{};
  std::array<float, kTabCount> m_onRightTarget{};
  std::array<float, kTabCount> m_onMidTarget{};
  std::vector<MoveObject> m_moveObjects;
  bool m_moving = false;
};

}  // namespace lk
