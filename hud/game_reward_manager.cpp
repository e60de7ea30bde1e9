/*
 * Credits rewards to their stores and keeps a running total of them for the popup. Each Append
 * call adds to a total, hands the amount to the current user or to a board or heart seam, and
 * marks the flow as saved. Show passes the totals and chained options to the reward window, while
 * ShowByIdleAnim plays a pooled copy of an object instead. Both fall back to running the
 * completion callback and resetting when there is nothing to present. Finished must end each
 * batch, or its totals are shown again with the next one.
 */
#include "hud/game_reward_manager.h"

#include <cctype>
#include <stdexcept>

#include "engine/object.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "hud/hud_seams.h"
#include "hud/res_fly_anim.h"
#include "shell/local_user.h"

namespace lk {

namespace {
// An empty text counts as blank because the loop never runs. The cast matters: std::isspace is
// undefined for negative char values, which bytes of non-ASCII text can be.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

State* CurrentState() { return App::Instance ? App::Instance->CurentState() : nullptr; }
}  // namespace

// Only the instance that finds the slot empty takes the slot and the seam, so constructing a
// second one leaves callers on the first.
GameRewardManager::GameRewardManager() {
  m_refreshRes = true;
  m_needFlyEffect = true;
  if (!Instance) {
    Instance = this;
    Seam<IGameRewardManager>::Install(*this);
  }
}

GameRewardManager::~GameRewardManager() {
  // A later instance that never registered must not clear the slot or withdraw the seam of the
  // live one.
  if (Instance == this) {
    Instance = nullptr;
    Seam<IGameRewardManager>::Withdraw(this);
  }
}

// A blank source is only logged; the callers go on and credit the reward.
void GameRewardManager::CheckSource(std::string_view sources) {
  if (IsBlank(sources)) GameDebug::LogError(kTag, kNoSource);
}

GameRewardManager& GameRewardManager::Append(const MergeReward& reward, std::string_view sources) {
  switch (reward.type) {
    case MergeReward::RewardType::Star:
      return AppendStars(reward.count, sources);
    case MergeReward::RewardType::Diamond:
      return AppendMoney(reward.count, sources);
    case MergeReward::RewardType::Heart:
      return AppendHeart(reward.count, sources);
    case MergeReward::RewardType::Exp:
      return AppendExp(reward.count, sources);
    case MergeReward::RewardType::MergeItem:
      return AppendItem(reward, sources);
    case MergeReward::RewardType::Coin:
      return AppendCoins(reward.count, sources);
    default:
      // Nothing is added to the totals and the flow stays as it was.
      return *this;  // battle-pass and race points are credited by their own features
  }
}

GameRewardManager& GameRewardManager::Append(MergeReward::RewardType type, int32_t count, std::string_view sources) {
  // An item needs a merge id, which this overload has no parameter for, so it is refused before
  // anything is credited.
  if (type == MergeReward::RewardType::MergeItem) {
    GameDebug::LogError(kTag, kValueOnly);
    return *this;
  }
  MergeReward reward;
  reward.type = type;
  reward.count = count;
  return Append(reward, sources);
}

GameRewardManager& GameRewardManager::AppendStars(int32_t count, std::string_view sources) {
  CheckSource(sources);
  m_star += count;
  // LocalUser::Current is used unchecked here and in the money and coin variants, so a user must
  // exist before those are credited.
  LocalUser::Current->AddStar(count, sources, false);
  m_flow = RewardFlow::HasSavedToLocal;
  return *this;
}

GameRewardManager& GameRewardManager::AppendMoney(int32_t count, std::string_view sources) {
  CheckSource(sources);
  m_diamonds += count;
  LocalUser::Current->AddMoney(count, sources);
  m_flow = RewardFlow::HasSavedToLocal;
  return *this;
}

GameRewardManager& GameRewardManager::AppendHeart(int32_t count, std::string_view sources) {
  CheckSource(sources);
  m_heart += count;
  if (Seam<IHudHearts>::Find())
    Seam<IHudHearts>::Find()->AddHeart(count, sources, false);
  else
    GameDebug::LogError(kTag,
                        "No energy store to credit " + std::to_string(count) + " energy from " + std::string(sources));
  m_flow = RewardFlow::HasSavedToLocal;
  return *this;
}

GameRewardManager& GameRewardManager::AppendExp(int32_t count, std::string_view sources) {
  CheckSource(sources);
  m_exp += count;
  if (Seam<IHudBoard>::Find())
    Seam<IHudBoard>::Find()->AddMergeExp(count, sources, false);
  else
    GameDebug::LogError(
        kTag, "No level table to credit " + std::to_string(count) + " experience from " + std::string(sources));
  m_flow = RewardFlow::HasSavedToLocal;
  return *this;
}

GameRewardManager& GameRewardManager::AppendCoins(int32_t count, std::string_view sources) {
  CheckSource(sources);
  m_coins += count;
  LocalUser::Current->AddCoin(count, sources, false);
  m_flow = RewardFlow::HasSavedToLocal;
  return *this;
}

GameRewardManager& GameRewardManager::AppendItem(const MergeReward& reward, std::string_view sources) {
  CheckSource(sources);
  // The popup list holds one entry per unit: id 12 with count 3 adds 12, 12, 12. The board gets
  // the reward once and reads the count from it.
  for (int32_t i = 0; i < reward.count; ++i) m_mergeItems.push_back(reward.mergeId);
  if (Seam<IHudBoard>::Find())
    Seam<IHudBoard>::Find()->AddRewardItem(reward, false, sources);
  else
    GameDebug::LogError(kTag,
                        "No board to credit item " + std::to_string(reward.mergeId) + " from " + std::string(sources));
  m_flow = RewardFlow::HasSavedToLocal;
  return *this;
}

bool GameRewardManager::HasReward() const {
  if (m_coins >= 1 || m_diamonds >= 1 || m_exp >= 1 || m_heart >= 1) return true;
  // Id 0 counts as a real item; a list holding only negative ids is treated as empty.
  for (int32_t id : m_mergeItems)
    if (id >= 0) return true;
  return false;
}

GameRewardManager& GameRewardManager::OnAllComplete(std::function<void()> action) {
  // One batch holds one callback. The slot is freed by CallComplete or by a reset, so a second
  // call before either throws.
  if (m_onComplete) throw std::runtime_error(kTwice);
  m_onComplete = std::move(action);
  return *this;
}

GameRewardManager& GameRewardManager::BoxId(int32_t boxId) {
  // Zero and negative ids are ignored, leaving the earlier value in place.
  if (boxId > 0) m_boxId = boxId;
  return *this;
}

GameRewardManager& GameRewardManager::BoxType(int32_t type) {
  m_boxType = type;
  return *this;
}

GameRewardManager& GameRewardManager::FlyBox(engine::Transform* fromBox) {
  m_flyBox = fromBox;
  return *this;
}

GameRewardManager& GameRewardManager::NeedPlayFlyEffect(bool need) {
  m_needFlyEffect = need;
  return *this;
}

GameRewardManager& GameRewardManager::SetTitle(UINewItem::ETitle titleId) {
  m_titleId = titleId;
  return *this;
}

GameRewardManager& GameRewardManager::RefreshResources(bool refreshRes) {
  m_refreshRes = refreshRes;
  return *this;
}

UINewItem* GameRewardManager::GetRewardWindow() {
  State* state = CurrentState();
  return state ? state->UI().Get<UINewItem>() : nullptr;
}

void GameRewardManager::CallComplete() {
  if (!m_onComplete) return;
  // Works on a copy because the callback may call Finished, which empties the field and would
  // otherwise destroy the function while it runs.
  std::function<void()> action = m_onComplete;
  // The callback runs while the field still holds it: arming a second one throws.
  action();
  m_onComplete = nullptr;
}

void GameRewardManager::Show(UIWindowManager::WindowMode mode) {
  State* state = CurrentState();
  if (HasReward() && state) {
    UINewItem* window = state->UI().Get<UINewItem>();
    // The window receives the callback along with the totals; on this path CallComplete is not
    // called here, and the fields stay filled until Finished.
    window->FlyBox(m_flyBox)
        .BoxId(m_boxId)
        .BoxType(m_boxType)
        .SetTitle(m_titleId)
        .SetItems(m_coins, m_diamonds, m_exp, m_star, m_heart, m_mergeItems)
        .OnGetRewardComplete(m_onComplete)
        .RefreshResource(m_refreshRes)
        .NeedFlyEffect(m_needFlyEffect);
    switch (mode) {
      case UIWindowManager::WindowMode::PopSub:
        state->UI().PopSub(window);
        break;
      case UIWindowManager::WindowMode::Normal:
        state->UI().Show(window);
        break;
      default:
        state->UI().Pop(window);
        break;
    }
    m_flow = RewardFlow::PlayAnimation;
    return;
  }
  if (HasReward()) GameDebug::LogError(kTag, "No state to present the rewards in; they stay credited");
  std::string current = "Empty";
  std::string from = "Empty";
  // The names are read before ClosePop, since the popup may be gone afterwards. They only serve
  // the log line below.
  WindowObject* pop = state ? state->UI().CurrentPop() : nullptr;
  if (pop) {
    current = pop->GetUIName();
    if (auto* w = dynamic_cast<UIWindowManager::UIWindow*>(pop); w && w->PopFrom) from = w->PopFrom->GetUIName();
    if (mode == UIWindowManager::WindowMode::Pop) state->UI().ClosePop();
  }
  GameDebug::LogError(kTag, "Empty reward! CurrentPop " + current + " PopFrom " + from);
  // Stars do not count as something to show, yet they were credited with refresh off: without
  // this the panel's star counter would stay at the old value.
  const int32_t stars = m_star;
  if (stars != 0) LocalUser::RefreshAddStar(0);
  // The callback has to run before Finished, whose reset would drop it.
  CallComplete();
  Finished();
}

void GameRewardManager::ShowByIdleAnim(engine::GameObject* rewardObj) {
  State* state = CurrentState();
  if (!HasReward() || !state || !rewardObj) {
    GameDebug::LogError(kTag, "Empty reward!");
    if (m_star != 0) LocalUser::RefreshAddStar(0);
    CallComplete();
    Finished();
    return;
  }
  engine::GameObject* copy = state->Pool().CreateObject(rewardObj, SceneObjectPool::CacheLevel::NoRelease);
  m_flow = RewardFlow::PlayAnimation;
  // The animation ends later, so the closure holds a Ref and tests it before giving the copy back
  // to the pool.
  engine::Ref<engine::GameObject> ref(copy);
  ResFlyAnim::PlayAgile(copy, kIdleAnim, [this, ref]() {
    CallComplete();
    Finished();
    // The state is looked up again because it may have changed while the animation played.
    State* s = CurrentState();
    if (s && ref) s->Pool().BackToPool(ref.get(), SceneObjectPool::BackPoolMode::Hide);
  });
}

void GameRewardManager::Finished() { ResetFields(); }

void GameRewardManager::ResetFields() {
  m_coins = 0;
  m_diamonds = 0;
  m_exp = 0;
  m_heart = 0;
  m_star = 0;
  // A finished batch rests at Success, not None; the next credit moves it back to HasSavedToLocal.
  m_flow = RewardFlow::Success;
  m_onComplete = nullptr;
  m_refreshRes = true;
  m_needFlyEffect = true;
  m_titleId = UINewItem::ETitle::Default;
  // BoxId ignores values below 1, so this reset is what returns the id to "no box chosen".
  m_boxId = -1;
  m_flyBox = nullptr;
  m_mergeItems.clear();
}

}  // namespace lk
