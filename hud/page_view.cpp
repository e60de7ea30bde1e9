/*
 * Pages a horizontal scroll view and slides the buttons of a tab bar. In PageView a finished drag
 * picks a page, pageTo turns it into a target scroll position, and Update eases the view there
 * while switching page objects on and off. Positions come from posList, normalized scroll values
 * with one entry per page. PageSelector works apart from it: Init computes the resting places of
 * the tabs, StartMove records a slide and its Update plays it. Neither class calls the other's
 * paging here, so keeping them in step is up to whoever uses onPageChange and CanClickBtn.
 */
#include "hud/page_view.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"

namespace lk {

namespace {
// For these codes the selected tab's height is 10, replacing the template's deltaY, and the tabs'
// own images are set to full alpha.
bool CodeDressesTabs() {
  const int64_t code = MergeProjectSetting::CurrentCode();
  return code == 319 || code == 351 || code == 3192;
}
}  // namespace

PageView::PageView() = default;

// Copies settings only. The scroll view, page objects, callbacks and drag state are left out, so
// the copy finds its own objects in its own Init and does not drive those of the source.
std::unique_ptr<engine::Component> PageView::Clone() const {
  auto c = std::make_unique<PageView>();
  c->posList = posList;
  c->recoverSpeed = recoverSpeed;
  c->fastRecover = fastRecover;
  c->dragSpeedCheck = dragSpeedCheck;
  c->dragSpeedLimit = dragSpeedLimit;
  c->maxSpeedCheckTime = maxSpeedCheckTime;
  c->slideBarSize = slideBarSize;
  c->enabled = enabled;
  return c;
}

// Registers both components of this file, which is why PageSelector::RegisterComponent merely
// forwards here.
void PageView::RegisterComponent() {
  using namespace engine::PrefabField;
  engine::ComponentRegistry::Get().Register("PageView", [](const nlohmann::json& j, engine::PrefabContext& ctx) {
    auto c = std::make_unique<PageView>();
    // Without posList the list stays empty: pageTo then still changes the index but leaves the
    // scroll target alone.
    if (engine::PrefabField::Has(j, "posList")) {
      if (!j["posList"].is_array()) ctx.Fail("PageView.posList must be a list of numbers");
      for (const auto& v : j["posList"]) {
        if (!v.is_number()) ctx.Fail("PageView.posList must be a list of numbers");
        c->posList.push_back(v.get<float>());
      }
    }
    c->fastRecover = Bool(j, "fastRecover", false);
    c->dragSpeedCheck = Bool(j, "dragSpeedCheck", false);
    c->dragSpeedLimit = Float(j, "dragSpeedLimit", 0);
    c->recoverSpeed = Float(j, "recoverSpeed", 4);
    c->slideBarSize = Float(j, "slideBarSize", 0.25f);
    return c;
  });
  engine::ComponentRegistry::Get().Register("PageSelector", [](const nlohmann::json& j, engine::PrefabContext&) {
    auto c = std::make_unique<PageSelector>();
    c->moveDuration = Float(j, "moveDuration", 0.2f);
    c->bigItemTime = Float(j, "bigItemTime", 1.57f);
    c->deltaY = Float(j, "deltaY", 20);
    c->btnPosY = Float(j, "btnPosY", -35);
    return c;
  });
}

// Runs once, from the first Update if nobody called it before. SetDefaultIndex must come earlier
// for the view to open directly on that page.
void PageView::Init() {
  if (m_inited) return;
  m_inited = true;
  m_scroll = engine::Ref<engine::ScrollRect>(gameObject()->GetComponent<engine::ScrollRect>());
  engine::Transform* self = transform();
  const engine::Vector2 size = self->rectSize();
  const float w = size.x, h = size.y;
  engine::Transform* content = m_scroll && m_scroll->content ? m_scroll->content->transform() : nullptr;
  if (!content) content = AppExtensions::FindTransform(self, "Contents");
  if (content) {
    content->SetSizeDelta({5 * w, h});
    for (int i = 0; i < content->childCount(); ++i) {
      engine::Transform* child = content->GetChild(i);
      child->SetSizeDelta({w, h});
      // With a page width of 1000, child 1 (page 0) sits at -2000 and child 3 (page 2) at 0, the
      // centre of the strip.
      child->SetLocalPosition({w * static_cast<float>(i - 3), 0, 0});
    }
    // Child 0 is not a page, so page i is child i + 1. A missing child leaves an empty reference,
    // which later code tests for.
    for (int i = 0; i < kPageCount; ++i)
      controlObjs[i] = engine::Ref<engine::GameObject>(
          i + 1 < content->childCount() ? content->GetChild(i + 1)->gameObject() : nullptr);
  }
  // The view opens on the start page; the pager itself stays still until the first release.
  if (m_scroll) m_scroll->SetHorizontalNormalizedPosition(m_targethorizontal);
}

float PageView::ScrollPosition() const {
  return m_scroll ? m_scroll->horizontalNormalizedPosition() : m_targethorizontal;
}

// Asking for the current page does nothing, not even the callback. Otherwise the callback runs
// with curIndex already changed but the target still the old one.
void PageView::pageTo(int32_t index) {
  if (index == curIndex) return;
  const int32_t old = curIndex;
  curIndex = index;
  m_isDrag = false;
  if (onPageChange) onPageChange(old, index);
  // Reads curIndex and not the argument, so if the callback itself turned to another page, that
  // later choice keeps its target.
  if (curIndex >= 0 && curIndex < static_cast<int32_t>(posList.size())) m_targethorizontal = posList[curIndex];
  // Restarts the ramp that fastRecover builds from the time since the page change.
  m_recoverTime = 0;
}

// Sets page and target without a callback. Once Init has run, the view eases to the page in Update
// instead of jumping.
void PageView::SetDefaultIndex(int32_t index) {
  curIndex = index;
  if (index >= 0 && index < static_cast<int32_t>(posList.size())) m_targethorizontal = posList[index];
}

// The start time and position are kept for the speed test in EndDrag. The drag flag stops Update
// from pulling the view away from the finger.
void PageView::BeginDrag() {
  if (m_lockEvent) return;
  m_isDrag = true;
  m_startTime = Timer::GetGameTimeSinceStartUp();
  m_startDragHorizontal = ScrollPosition();
}

// With positions 0, 0.25 and 0.5, a view at 0.4 gives page 2, at distance 0.1 against 0.15 for
// page 1. An empty list gives 0.
int32_t PageView::NearestPage(float position) const {
  int32_t best = 0;
  float bestDistance = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(posList.size()); ++i) {
    const float d = std::fabs(position - posList[i]);
    // Strictly nearer only: a tie keeps the lower index.
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// A quick swipe turns one page however short it was; any other release goes to the nearest page.
// With a speed limit of 1, moving from 0.5 to 0.56 in 0.05 seconds is a speed of 1.2 and turns to
// the next page, although 0.5 is still nearest.
void PageView::EndDrag() {
  if (m_lockEvent) return;
  const float position = ScrollPosition();
  const int32_t pages = static_cast<int32_t>(posList.size());
  int32_t target = -1;
  if (dragSpeedCheck) {
    m_endTime = Timer::GetGameTimeSinceStartUp();
    const float duration = m_endTime - m_startTime;
    GameDebug::Log(kTag, "SlideDuration:" + std::to_string(duration));
    // A zero duration would divide by zero below, and a long drag is judged by where it ends.
    if (duration < maxSpeedCheckTime && duration > 0) {
      const float speed = std::fabs((m_startDragHorizontal - position) / duration);
      GameDebug::Log(kTag, "Speed: " + std::to_string(speed));
      if (speed > dragSpeedLimit) {
        const int32_t t = position < m_startDragHorizontal ? curIndex - 1 : curIndex + 1;
        // A swipe beyond the first or last page leaves target at -1, so the nearest page is used.
        if (t >= 0 && t < pages) target = t;
      }
    }
  }
  if (target < 0) target = NearestPage(position);
  // Cleared here as well as in pageTo, which returns early when the target is the current page;
  // the flag would then stay set and Update would never ease the view back.
  m_isDrag = false;
  // Set before pageTo so that the page-change callback already sees it.
  if (target == 0) GlobalVars::PurchaseSource = "HUD";
  pageTo(target);
}

void PageView::OnBeginDrag(const engine::PointerEventData& e) {
  BeginDrag();
  if (m_scroll) m_scroll->OnBeginDrag(e);
}

void PageView::OnDrag(const engine::PointerEventData& e) {
  if (m_scroll) m_scroll->OnDrag(e);
}

void PageView::OnEndDrag(const engine::PointerEventData& e) {
  // The scroll view ends its drag first, so its own glide does not fight the pager's move.
  if (m_scroll) {
    m_scroll->OnEndDrag(e);
    m_scroll->StopMovement();
  }
  EndDrag();
}

// A view resting on a page shows that page alone; between two pages both are shown. With positions
// 0, 0.25 and 0.5, 0.3 shows pages 1 and 2. Beyond either end, as when the view is pulled to
// -0.02, nothing is decided and the pages stay as they are.
void PageView::UpdateVisibility(float p) {
  const int32_t pages = std::min<int32_t>(static_cast<int32_t>(posList.size()), kPageCount);
  int32_t exact = -1;
  // Easing closes only part of the gap each frame and may never land exactly. Without this
  // tolerance two pages would stay active and the completion call in Update would not come.
  for (int32_t i = 0; i < pages && exact < 0; ++i)
    if (std::fabs(p - posList[i]) <= 0.00005f) exact = i;
  std::array<bool, kPageCount> active{};
  bool decided = false;
  if (exact >= 0) {
    active[exact] = true;
    decided = true;
  } else {
    for (int32_t i = 0; i + 1 < pages; ++i)
      if (posList[i] <= p && p <= posList[i + 1]) {
        active[i] = active[i + 1] = true;
        decided = true;
      }
  }
  if (!decided) return;
  for (int32_t i = 0; i < pages; ++i)
    if (engine::GameObject* g = controlObjs[i].get())
      if (g->activeSelf() != active[i]) g->SetActive(active[i]);
}

void PageView::Update() {
  if (!m_inited) Init();
  const float dt = engine::Clock::Get().DeltaTime();
  if (!m_isDrag && m_scroll) {
    m_recoverTime += dt;
    const float p = ScrollPosition();
    // At speed 4 and 0.02 seconds a frame, the normal way closes 8% of the remaining gap each
    // frame. The fast way uses the time since the page change, so its share grows and reaches the
    // whole gap after 0.25 seconds.
    float k = fastRecover ? m_recoverTime * recoverSpeed : dt * recoverSpeed;
    // A long frame could give a share above 1 and throw the view past its target.
    k = std::clamp(k, 0.0f, 1.0f);
    m_scroll->StopMovement();
    m_scroll->SetHorizontalNormalizedPosition(p + (m_targethorizontal - p) * k);
  }
  UpdateVisibility(ScrollPosition());
  // An index outside the range counts as inactive, so the first and last page can also stand
  // alone.
  auto isActive = [this](int32_t i) {
    if (i < 0 || i >= kPageCount) return false;
    engine::GameObject* g = controlObjs[i].get();
    return g && g->activeSelf();
  };
  // Tests a state and not an event: it holds in every frame in which the current page is the only
  // active one among its neighbours, also while the view rests.
  if (curIndex >= 0 && curIndex < kPageCount && isActive(curIndex) && !isActive(curIndex - 1) &&
      !isActive(curIndex + 1))
    SafeCall::Call(onPageChangeComplete);
}

// The tab bar.

std::unique_ptr<engine::Component> PageSelector::Clone() const {
  auto c = std::make_unique<PageSelector>();
  c->moveDuration = moveDuration;
  c->bigItemTime = bigItemTime;
  c->deltaY = deltaY;
  c->btnPosY = btnPosY;
  c->curIndex = curIndex;
  c->enabled = enabled;
  return c;
}

void PageSelector::RegisterComponent() { PageView::RegisterComponent(); }

// InitPosition must come first because StartMove reads its targets. A button that is not found
// stays null and is skipped. The opening slide also refuses taps until it ends.
void PageSelector::Init() {
  if (CodeDressesTabs()) deltaY = 10;
  m_boardTrans = transform();
  for (int i = 0; i < kTabCount; ++i) {
    engine::Transform* t = m_boardTrans->Find("Btn" + std::to_string(i + 1));
    buttons[i] = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
  }
  InitPosition();
  StartMove();
}

// The bar is shared out as four plain tabs of width u and a selected one of bigItemTime * u. With
// W = 1114 and 1.57, u is 200; with tab 2 of five selected the centres are 100, 300, 557, 814 and
// 1014. The right-hand targets mirror the left ones and are counted from the right edge.
void PageSelector::InitPosition() {
  const float W = m_boardTrans ? m_boardTrans->rectSize().x : 0;
  const float u = W / (4 + bigItemTime);
  for (int i = 0; i < kTabCount; ++i) {
    m_onLeftTarget[i] = u * (static_cast<float>(i) + 0.5f);
    m_onRightTarget[i] = W - m_onLeftTarget[i];
    m_onMidTarget[i] = u * (static_cast<float>(i) + bigItemTime / 2);
  }
}

// Appends to m_moveObjects, which Update empties when the slide ends, so a new slide should not
// start during one; CanClickBtn sees to that for taps.
void PageSelector::StartMove() {
  m_startTime = 0;
  m_moving = true;
  const int s = curIndex;
  const bool dressed = CodeDressesTabs();
  for (int i = 0; i < kTabCount; ++i) {
    engine::Button* b = buttons[i];
    if (!b) continue;
    engine::Transform* t = b->transform();
    float target = 0;
    const bool selected = i == s;
    if (selected)
      target = m_onMidTarget[i];
    else if (i < s)
      target = m_onLeftTarget[i];
    else
      target = m_onRightTarget[kTabCount - 1 - i];
    // Starts from where the button stands now, so the slide begins without a jump.
    const float startX = t->anchoredPosition().x;
    m_moveObjects.push_back({t, startX, target - startX, selected});
    AppExtensions::SetActive(t->Find("Text"), selected);
    if (engine::Transform* img = t->Find("BtnImg"))
      AppExtensions::SetSprite(img->gameObject()->GetComponent<engine::Image>(),
                               selected ? m_btnSpriteName[i] : m_btnSpriteName[i] + "_1");
    if (auto* own = t->gameObject()->GetComponent<engine::Image>()) {
      own->SetEnabled(!selected);
      if (dressed) AppExtensions::SetAlpha(own, 1);
    }
  }
}

// Does more than ask: an accepted tap changes curIndex and starts the slide. A tap on the current
// tab or during a slide changes nothing and returns false.
bool PageSelector::CanClickBtn(int32_t index) {
  if (m_moving || index == curIndex) return false;
  curIndex = index;
  StartMove();
  return true;
}

// Only x is interpolated; the height switches at once. A quarter of the way through, a button
// going from 100 to 300 stands at 150. A duration of 0 counts as finished, which also avoids the
// division.
void PageSelector::Apply() {
  const float f = moveDuration > 0 ? m_startTime / moveDuration : 1;
  for (const MoveObject& m : m_moveObjects)
    if (m.trans) m.trans->SetAnchoredPosition({m.startX + f * m.deltaX, m.upY ? deltaY : btnPosY});
}

void PageSelector::Update() {
  if (!m_moving) return;
  m_startTime += engine::Clock::Get().DeltaTime();
  if (m_startTime >= moveDuration) {
    // Cutting the time to the duration makes the last Apply land exactly on the targets.
    m_startTime = moveDuration;
    m_moving = false;
  }
  Apply();
  // Emptied only after Apply, which needs the list for that final placement.
  if (!m_moving) m_moveObjects.clear();
}

}  // namespace lk
