#include "events/ui_hat_lottery.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "events/hat_lottery_manager.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "hud/pop_seams.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/windows/state_ui_access.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::PartObject;
using window_parts::SetActive;

using M = HatLotteryManager;

engine::Transform* Tr(engine::GameObject* g) { return g ? g->transform() : nullptr; }

// The template's fixed labels name their text keys.
void LocalizeLabels(engine::GameObject* root) {
  if (!root) return;
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true))
    if (t->text().rfind("UIHatLottery_", 0) == 0) t->SetText(LocalizationManager::GetLocalizationStr(t->text()));
}

}  // namespace

void UIHatLottery::Hat::RefreshReward(const MergeReward* reward) {
  nullItem = reward == nullptr;
  SetActive(icon, false);
  if (count) count->SetText("");
  if (!reward) return;
  if (icon) AppExtensions::SetSprite(icon, reward->GetRewardIcon());
  if (count) count->SetText(reward->GetCountStr());
}

void UIHatLottery::Hat::Reveal() {
  SetActive(picture, false);
  SetActive(icon, !nullItem);
}

void UIHatLottery::OnCreate() {
  LocalizeLabels(gameObject());
  engine::Transform* root = transform();
  engine::Transform* top = Part(root, "Top");
  for (size_t i = 0; i < nums.size(); ++i) {
    nums[i] = Part<engine::Text>(top, "Num_" + std::to_string(i));
    numsAni[i] = Part<engine::Text>(top, "Num_" + std::to_string(i) + "_Ani");
  }
  roundText = Part<engine::Text>(top, "RoundText");
  engine::Transform* mid = Part(root, "MidImg");
  quitBtn = Part<engine::Button>(mid, "QuitBtn");
  quitImage = Part<engine::Image>(mid, "QuitBtn");
  layout = Part(mid, "Layout");
  pickTip = PartObject(root, "PickTip");
  engine::Transform* others = Part(root, "OtherBoards");
  quitBoard = PartObject(others, "QuitBoard");
  retryBoard = PartObject(others, "RetryBoard");
  confirmBoard = PartObject(others, "SecondConfirmBoard");
  winBoard = PartObject(others, "WinBoard");
  getLayout = Part(Tr(retryBoard), "GetLayout");
  lossLayout = Part(Tr(retryBoard), "LossLayout");
  retryBtn = Part<engine::Button>(Tr(retryBoard), "RetryBtn");
  adsRetryBtn = Part<engine::Button>(Tr(retryBoard), "AdsRetryBtn");
  costText = Part<engine::Text>(Tr(retryBoard), "Cost");
  bottom = PartObject(root, "Bottom");
  for (size_t k = 0; k < hats.size(); ++k) {
    Hat& h = hats[k];
    h.obj = PartObject(Tr(bottom), "Hat_" + std::to_string(k));
    h.button = h.obj ? h.obj->GetComponent<engine::Button>() : nullptr;
    h.picture = Part<engine::Image>(Tr(h.obj), "Hat");
    h.icon = Part<engine::Image>(Tr(h.obj), "HideItem");
    h.count = Part<engine::Text>(Tr(h.obj), "Count");
    if (h.button) AddClickEvent(h.button, [this, k] { OnClickHat(static_cast<int>(k)); });
  }
  if (quitBtn) AddClickEvent(quitBtn, [this] { ChangeOtherBoardType(BoardType::Quit); });
  if (auto* b = Part<engine::Button>(Tr(quitBoard), "ClaimBtn")) AddClickEvent(b, [this] { QuitConfirm(); });
  if (auto* b = Part<engine::Button>(Tr(quitBoard), "ContinueBtn"))
    AddClickEvent(b, [this] { ChangeOtherBoardType(BoardType::Hide); });
  if (auto* b = Part<engine::Button>(Tr(winBoard), "WinBtn")) AddClickEvent(b, [this] { QuitConfirm(); });
  if (auto* b = Part<engine::Button>(Tr(retryBoard), "GiveUpBtn"))
    AddClickEvent(b, [this] { ChangeOtherBoardType(BoardType::SecondConfirm); });
  if (retryBtn) AddClickEvent(retryBtn, [this] { OnRetry(); });
  if (adsRetryBtn) AddClickEvent(adsRetryBtn, [this] { OnAdsRetry(); });
  if (auto* b = Part<engine::Button>(Tr(confirmBoard), "GiveUpBtn")) AddClickEvent(b, [this] { QuitAndFail(); });
  if (auto* b = Part<engine::Button>(Tr(confirmBoard), "ContinueBtn"))
    AddClickEvent(b, [this] { ChangeOtherBoardType(BoardType::Retry); });
}

void UIHatLottery::OnPreShow() {
  if (inited) return;
  inited = true;
  M::StartPlay();
  RefreshHead();
  RefreshNormal();
  Prepare();
  ChangeOtherBoardType(BoardType::Hide);
}

void UIHatLottery::OnHideOver() {
  if (!needDestory) return;
  auto token = AliveToken();
  // Destroyed from the next frame's timer, not from inside the window's own hide.
  Timer::AddDelayFunc(0.0f, [token, this] {
    if (!StillAlive(token, this)) return;
    if (UIWindowManager::Instance) UIWindowManager::Instance->Destory<UIHatLottery>();
  });
}

void UIHatLottery::RefreshHead() {
  const int32_t round = M::CurrentRound();
  const int32_t first = (std::max(round, 1) - 1) / 5 * 5 + 1;
  for (size_t i = 0; i < nums.size(); ++i) {
    if (nums[i]) nums[i]->SetText(std::to_string(first + static_cast<int32_t>(i)));
    if (numsAni[i]) numsAni[i]->SetText(std::to_string(first + 5 + static_cast<int32_t>(i)));
  }
  if (roundText) roundText->SetText(std::to_string(std::min(round, M::Setting() ? M::Setting()->MaxRound : round)));
}

void UIHatLottery::RefreshKept(const MergeRewardList& rewards, engine::Transform* parent, std::vector<Item>& items) {
  if (!parent) return;
  if (items.empty())
    for (engine::Transform* c : parent->children()) {
      Item it;
      it.obj = c->gameObject();
      it.icon = it.obj->GetComponentInChildren<engine::Image>(true);
      it.count = it.obj->GetComponentInChildren<engine::Text>(true);
      items.push_back(it);
    }
  for (size_t i = 0; i < items.size(); ++i) {
    const MergeReward* r = i < rewards.size() ? rewards[i].get() : nullptr;
    SetActive(items[i].obj, r != nullptr);
    if (!r) continue;
    if (items[i].icon) AppExtensions::SetSprite(items[i].icon, r->GetRewardIcon());
    if (items[i].count) items[i].count->SetText(r->GetCountStr());
  }
}

void UIHatLottery::RefreshNormal() {
  // Below round 3 there is little to lose: the quit button reads as leaving, later as claiming.
  if (quitImage) {
    const char* sprite = M::CurrentRound() < 3 ? "a_hatlottery_btn_quit"
                         : MergeProjectSetting::CurrentCode() == 305 ? "c_btn3"
                                                                     : "c_btn_blue";
    AppExtensions::SetSprite(quitImage, sprite);
  }
  RefreshKept(M::keepRewards, layout, keptItems);
}

void UIHatLottery::Prepare() {
  tmp_rewards = {};
  SetActive(bottom, true);
  const bool lucky = M::IsLuckyRound();
  for (Hat& h : hats) {
    SetActive(h.icon, false);
    SetActive(h.obj, true);
    SetActive(h.picture, true);
    if (h.picture) AppExtensions::SetSprite(h.picture, lucky ? "a_hatlottery_goldhat" : "a_hatlottery_hat");
    h.RefreshReward(nullptr);
  }
}

void UIHatLottery::OnClickHat(int k) {
  if (k < 0 || k >= 4 || currentType != BoardType::Hide || IsEventLocked()) return;
  const size_t kk = static_cast<size_t>(k);
  // A hat already opened this round (the empty one of a lost tap) is not taken again.
  if (hats[kk].picture && !hats[kk].picture->gameObject()->activeSelf()) return;
  LockEvent();
  if (isRetry) {
    isRetry = false;
    if (tmp_rewards[kk]) M::OnGetRetryReward(*tmp_rewards[kk]);
    else M::OnGetRetryReward(MergeReward());
  } else if (!M::OnLottery()) {
    MergeRewardList rewards = M::OnGetReward(false);
    size_t next = 0;
    for (size_t j = 0; j < 4; ++j)
      if (j != kk) tmp_rewards[j] = next < rewards.size() ? rewards[next++] : nullptr;
    for (size_t j = 0; j < 4; ++j) hats[j].RefreshReward(tmp_rewards[j].get());
    hats[kk].Reveal();
    if (pickTip) pickTip->SetActive(false);
    UnLockEvent();
    ChangeOtherBoardType(BoardType::Retry);
    return;
  } else {
    int32_t index = -1;
    MergeRewardList rewards = M::OnGetReward(true, index);
    if (index >= 0) {
      tmp_rewards[kk] = rewards[static_cast<size_t>(index)];
      rewards.erase(rewards.begin() + index);
    }
    size_t next = 0;
    for (size_t j = 0; j < 4; ++j)
      if (j != kk) tmp_rewards[j] = next < rewards.size() ? rewards[next++] : nullptr;
    for (size_t j = 0; j < 4; ++j) {
      if (j == kk) continue;
      const size_t m = static_cast<size_t>(engine::Random::Range(static_cast<int>(j), 4));
      if (m != kk) std::swap(tmp_rewards[j], tmp_rewards[m]);
    }
    for (size_t j = 0; j < 4; ++j) hats[j].RefreshReward(tmp_rewards[j].get());
  }
  // Won (by the draw or a bought retry): the tapped hat opens, then the others.
  for (Hat& h : hats) h.Reveal();
  if (pickTip) pickTip->SetActive(false);
  auto token = AliveToken();
  Timer::AddDelayFunc(kRevealSeconds, [token, this] {
    if (StillAlive(token, this)) AfterWin();
  });
}

void UIHatLottery::AfterWin() {
  RefreshNormal();
  RefreshHead();
  UnLockEvent();
  if (M::IsFinish()) {
    ChangeOtherBoardType(BoardType::Win);
    return;
  }
  Prepare();
  if (pickTip) pickTip->SetActive(true);
}

void UIHatLottery::RefreshRetryBoard() {
  if (costText) costText->SetText(std::to_string(M::GetCost()));
  const bool ads = M::CanWatchAds();
  if (ads && KestrovaPlugin::Ads) KestrovaPlugin::Ads->TrackLogicPoint({M::kAdPoint});
  if (ads && KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsShow(M::kAdPoint);
  SetActive(adsRetryBtn, ads);
  SetActive(retryBtn, !ads);
}

void UIHatLottery::ChangeOtherBoardType(BoardType type) {
  if (type == currentType) return;
  currentType = type;
  SetActive(quitBoard, false);
  SetActive(retryBoard, false);
  SetActive(confirmBoard, false);
  SetActive(winBoard, false);
  SetActive(pickTip, false);
  const bool split = type == BoardType::Quit || type == BoardType::Retry || type == BoardType::SecondConfirm;
  if (split) {
    M::ProcessHalfRewards();
    RefreshKept(M::halfGetRewards, getLayout, getItems);
    RefreshKept(M::halfRewards, lossLayout, lossItems);
  }
  switch (type) {
    case BoardType::Hide:
      SetActive(pickTip, true);
      SetActive(bottom, true);
      break;
    case BoardType::Quit:
      SetActive(quitBoard, true);
      SetActive(bottom, false);
      break;
    case BoardType::Retry:
      RefreshRetryBoard();
      SetActive(retryBoard, true);
      SetActive(bottom, false);
      break;
    case BoardType::SecondConfirm:
      SetActive(confirmBoard, true);
      SetActive(bottom, false);
      break;
    case BoardType::Win:
      SetActive(winBoard, true);
      SetActive(bottom, false);
      break;
    case BoardType::None:
      break;
  }
}

void UIHatLottery::OnRetry() {
  const int32_t cost = M::GetCost();
  if (LocalUser::Current->UseDiamond(cost, "HatLottery")) {
    isRetry = true;
    ChangeOtherBoardType(BoardType::Hide);
    M::OnCostDiamond(cost);
    return;
  }
  GlobalVars::PurchaseSource = "HatLotteryRetry";
  if (IPopOffers* o = Seam<IPopOffers>::Find()) o->PopOffer(o->StarterGiftCanBuy() ? "UIStarterGift" : "UIShop", true);
}

void UIHatLottery::OnAdsRetry() {
  if (!KestrovaPlugin::Ads) return;
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsClick(M::kAdPoint);
  auto token = AliveToken();
  KestrovaPlugin::Ads->ShowAds(M::kAdPoint, [token, this] {
    if (!StillAlive(token, this)) return;
    isRetry = true;
    ChangeOtherBoardType(BoardType::Hide);
    M::OnWatchedAds();
  });
}

void UIHatLottery::End(bool success) {
  needDestory = true;
  M::OnFinsh(success);
  if (success) M::LogQuitWin();
  else M::LogQuitFail();
  GameRewardManager* pipeline = GameRewardManager::Instance;
  if (pipeline && pipeline->HasReward()) {
    pipeline->BoxType(0).BoxId(success ? 3 : 1).Show(UIWindowManager::WindowMode::Pop);
    return;
  }
  if (pipeline) pipeline->Finished();
  CurrentStateUI().ClosePop();
}

void UIHatLottery::QuitConfirm() { End(true); }
void UIHatLottery::QuitAndFail() { End(false); }

}  // namespace lk
