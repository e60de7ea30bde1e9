/*
 * Runs the hat lottery window: HatLotteryManager resolves a tapped hat, then animations reveal the
 * outcome, move the prize to the kept list and deal the next round. The manager holds the round
 * and the won rewards; the window holds what lies under the four hats in tmp_rewards and which
 * panel is up in currentType. A win goes through OnClickHatEnd back to Prepare, while a loss leads
 * to the retry panel, where the play is continued or given up. Both endings go through End. Input
 * is locked from an accepted tap until its outcome has played.
 */
#include "events/ui_hat_lottery.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "events/hat_lottery_manager.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "hud/pop_seams.h"
#include "hud/res_fly_anim.h"
#include "hud/ui_res_panel.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/windows/state_ui_access.h"
#include "ui/effect_base.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::PartObject;
using window_parts::SetActive;

using M = HatLotteryManager;

engine::Transform* Tr(engine::GameObject* g) { return g ? g->transform() : nullptr; }

double RealTime() { return engine::Clock::Get().RealtimeSinceStartup(); }

// Plays a named animation on the object when the content has it; without it the end comes at once.
void PlayIfPresent(engine::GameObject* target, std::string_view agile, std::function<void()> done) {
  if (target && ResFlyAnim::HasAgile(agile)) {
    ResFlyAnim::PlayAgile(target, agile, std::move(done));
    return;
  }
  // done must run on either path, because callers hang the next step of the play and the release
  // of the input lock on it.
  if (done) done();
}

void LockResPanel(bool locked) {
  auto* ui = UIWindowManager::Instance;
  if (ui && ui->HasLoad<UIResPanel>()) ui->Get<UIResPanel>()->SetLockEvent(locked);
}

// The template's fixed labels name their text keys.
void LocalizeLabels(engine::GameObject* root) {
  // A label whose text starts with the prefix is itself the key and is swapped for its
  // translation; other texts stay.
  if (!root) return;
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true))
    if (t->text().rfind("UIHatLottery_", 0) == 0) t->SetText(LocalizationManager::GetLocalizationStr(t->text()));
}

}  // namespace

void UIHatLottery::Hat::RefreshReward(const MergeReward* reward) {
  // nullItem remembers an empty hat for the reveal, since the icon is hidden here even when there
  // is a reward; opening the hat shows it later.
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

void UIHatLottery::ItemBoard::Refresh(const MergeRewardList& rewards, bool show) {
  if (!defaultItem) return;
  for (size_t i = 0; i < rewards.size(); ++i) {
    // Entries are reused by position and cloned from the template when the list grows; when it
    // shrinks they are hidden, not destroyed.
    if (i >= items.size()) {
      Item it;
      it.obj = engine::Scene::Main().Instantiate(defaultItem, defaultItem->transform()->parent());
      it.icon = Part<engine::Image>(it.obj->transform(), "Icon");
      it.count = Part<engine::Text>(it.obj->transform(), "Count");
      // A newly won kind stays invisible until its flight lands.
      if (auto* group = it.obj->GetComponent<engine::CanvasGroup>())
        group->alpha = show ? 1.0f : 0.0f;
      else if (!show)
        it.obj->SetActive(false);
      items.push_back(it);
    }
    Item& it = items[i];
    it.reward = rewards[i];
    const bool has = it.reward != nullptr;
    if (has && it.icon) AppExtensions::SetSprite(it.icon, it.reward->GetRewardIcon());
    if (has && it.count) it.count->SetText(it.reward->GetCountStr());
    // With a CanvasGroup the object can be active while an alpha of 0 hides it. Without one and
    // with show false, the entry is left as it is, so kinds already visible stay and a new one
    // waits for ShowKeptItem.
    if (!has)
      it.obj->SetActive(false);
    else if (show || it.obj->GetComponent<engine::CanvasGroup>())
      it.obj->SetActive(true);
  }
  // A list that got shorter (a give-up split whose single rewards moved over) leaves no old entry.
  for (size_t i = rewards.size(); i < items.size(); ++i) {
    items[i].reward = nullptr;
    items[i].obj->SetActive(false);
  }
}

void UIHatLottery::RewardBoard::Refresh(const MergeRewardList& rewards) {
  for (size_t i = 0; i < img.size(); ++i) {
    const MergeReward* r = i < rewards.size() ? rewards[i].get() : nullptr;
    SetActive(img[i], r != nullptr);
    if (!r) continue;
    if (img[i]) AppExtensions::SetSprite(img[i], r->GetRewardIcon());
    if (count[i]) count[i]->SetText(r->GetCountStr());
  }
}

bool UIHatLottery::RewardBoard::Shown() const { return obj && obj->activeSelf(); }

void UIHatLottery::RewardBoard::Show(bool withTime) {
  // Set before the early return, so a second tap on the tip button restarts the time of a board
  // already up. It also saves a board in the middle of its hide animation, which is still active:
  // Hide's callback finds showTime no longer 0 and leaves it up.
  if (withTime) showTime = RealTime();
  if (!obj || Shown()) return;
  obj->SetActive(true);
  engine::GameObject* mask = maskBtn;
  PlayIfPresent(obj, "SubWindow_Show_Common", [this, mask, withTime] {
    // The mask that closes the board on a tap comes up after the animation, and not if the board
    // was closed meanwhile.
    if (withTime && Shown()) SetActive(mask, true);
  });
}

void UIHatLottery::RewardBoard::ShowWithoutBtn() {
  if (!obj || Shown()) return;
  showTime = RealTime();
  obj->SetActive(true);
  PlayIfPresent(obj, "SubWindow_Show_Common", nullptr);
}

void UIHatLottery::RewardBoard::Hide() {
  // Zero stops the timeout in OnUpdate and marks the board as going down for the callback below,
  // so it is set before the early return.
  showTime = 0;
  SetActive(maskBtn, false);
  if (!Shown()) return;
  engine::GameObject* board = obj;
  PlayIfPresent(obj, "SubWindow_Hide_Common", [this, board] {
    // A show that came in while it was hiding keeps the board up.
    if (showTime == 0) SetActive(board, false);
  });
}

void UIHatLottery::OnCreate() {
  LocalizeLabels(gameObject());
  engine::Transform* root = transform();
  engine::Transform* top = Part(root, "Top");
  head = top ? top->gameObject() : nullptr;
  // The order matters: RefreshHead takes rows 2 and 3 as the animation rows that hold the next
  // block of five.
  static constexpr const char* kRows[] = {"ProgressItems", "ProgressItems_Framed", "ProgressItems_Ani",
                                          "ProgressItems_Framed_Ani"};
  for (size_t r = 0; r < rows.size(); ++r) {
    rowTransforms[r] = Part(top, kRows[r]);
    for (size_t i = 0; i < rows[r].size(); ++i)
      rows[r][i] = Part<engine::Text>(Part(rowTransforms[r], "Item_" + std::to_string(i)), "ProgressIndex");
  }
  roundCount = Part<engine::Text>(top, "RoundCount");
  frame = PartObject(top, "Frame");
  rewardBoard.obj = PartObject(top, "ShowRewardBoard");
  rewardBoard.maskBtn = PartObject(Tr(rewardBoard.obj), "MaskBtn");
  for (size_t i = 0; i < rewardBoard.img.size(); ++i) {
    engine::Transform* item = Part(Tr(rewardBoard.obj), "Item_" + std::to_string(i));
    rewardBoard.img[i] = item ? item->gameObject()->GetComponent<engine::Image>() : nullptr;
    rewardBoard.count[i] = Part<engine::Text>(item, "Count");
  }
  SetActive(rewardBoard.obj, false);
  if (auto* b = Part<engine::Button>(top, "TipBtn")) AddClickEvent(b, [this] { rewardBoard.Show(true); });
  if (rewardBoard.maskBtn)
    if (auto* b = rewardBoard.maskBtn->GetComponent<engine::Button>()) AddClickEvent(b, [this] { rewardBoard.Hide(); });

  engine::Transform* mid = Part(root, "MidImg");
  midObj = mid ? mid->gameObject() : nullptr;
  emptyBoard = PartObject(mid, "Empty");
  itemBoard.obj = PartObject(mid, "LotBoard");
  itemBoard.defaultItem = PartObject(Tr(itemBoard.obj), "DefaultItem");
  doubleLineBoard = PartObject(mid, "DoubleLineBoard");
  getItemBoard.obj = PartObject(Tr(doubleLineBoard), "GetBoard");
  getItemBoard.defaultItem = PartObject(Tr(getItemBoard.obj), "DefaultItem");
  lossItemBoard.obj = PartObject(Tr(doubleLineBoard), "LoseBoard");
  lossItemBoard.defaultItem = PartObject(Tr(lossItemBoard.obj), "DefaultItem");
  for (ItemBoard* b : {&itemBoard, &getItemBoard, &lossItemBoard}) SetActive(b->defaultItem, false);
  outSide = PartObject(mid, "OutSide");
  quitBtn = Part<engine::Button>(mid, "QuitBtn");
  quitImage = Part<engine::Image>(mid, "QuitBtn");
  pickTip = PartObject(root, "PickTip");
  engine::Transform* others = Part(root, "OtherBoards");
  otherBoards = others ? others->gameObject() : nullptr;
  quitBoard = PartObject(others, "QuitBoard");
  retryBoard = PartObject(others, "RetryBoard");
  confirmBoard = PartObject(others, "SecondConfirmBoard");
  winBoard = PartObject(others, "WinBoard");
  retryBtn = Part<engine::Button>(Tr(retryBoard), "RetryBtn");
  adsRetryBtn = Part<engine::Button>(Tr(retryBoard), "AdsRetryBtn");
  costText = Part<engine::Text>(Tr(retryBoard), "Cost");
  bottom = PartObject(root, "Bottom");
  flash = PartObject(Tr(bottom), "Effect_HatFlash");
  for (size_t k = 0; k < hats.size(); ++k) {
    Hat& h = hats[k];
    h.obj = PartObject(Tr(bottom), "Hat_" + std::to_string(k));
    h.button = h.obj ? h.obj->GetComponent<engine::Button>() : nullptr;
    h.picture = Part<engine::Image>(Tr(h.obj), "Hat");
    h.icon = Part<engine::Image>(Tr(h.obj), "HideItem");
    h.count = Part<engine::Text>(Tr(h.obj), "Count");
    if (h.button) AddClickEvent(h.button, [this, k] { OnClickHat(static_cast<int>(k)); });
  }
  if (quitBtn) AddClickEvent(quitBtn, [this] { OnClickQuit(); });
  if (auto* b = Part<engine::Button>(Tr(quitBoard), "ClaimBtn")) AddClickEvent(b, [this] { QuitConfirm(); });
  if (auto* b = Part<engine::Button>(Tr(quitBoard), "ContinueBtn"))
    AddClickEvent(b, [this] { ChangeOtherBoardType(BoardType::Hide); });
  if (auto* b = Part<engine::Button>(Tr(winBoard), "WinBtn")) AddClickEvent(b, [this] { QuitConfirm(); });
  // Giving up takes two steps: this opens the confirm panel, whose own buttons either end the play
  // or return to the retry panel.
  if (auto* b = Part<engine::Button>(Tr(retryBoard), "GiveUpBtn"))
    AddClickEvent(b, [this] { ChangeOtherBoardType(BoardType::SecondConfirm); });
  if (retryBtn) AddClickEvent(retryBtn, [this] { OnRetry(); });
  if (adsRetryBtn) AddClickEvent(adsRetryBtn, [this] { OnAdsRetry(); });
  if (auto* b = Part<engine::Button>(Tr(confirmBoard), "GiveUpBtn")) AddClickEvent(b, [this] { QuitAndFail(); });
  if (auto* b = Part<engine::Button>(Tr(confirmBoard), "ContinueBtn"))
    AddClickEvent(b, [this] { ChangeOtherBoardType(BoardType::Retry); });
}

void UIHatLottery::OnPreShow() {
  // A play starts on the first show; a later show of the same window must not restart it or deal
  // new hats. StartPlay goes first because the refreshes read the manager's state, and the reward
  // board goes last because the change to Hide would close it.
  if (!inited) {
    inited = true;
    M::StartPlay();
    ChangeOtherBoardType(BoardType::Hide);
    RefreshHead();
    RefreshNormal();
    Prepare();
    SetActive(pickTip, true);
    // The coming lucky round's rewards show for a few seconds.
    rewardBoard.ShowWithoutBtn();
  }
  // The play has its own music; the currency panel keeps still while it runs.
  GameAudioManager::StopMusic(0.2f);
  Timer::AddDelayFunc(0.2f, [token = AliveToken(), this] {
    if (StillAlive(token, this)) GameAudioManager::PlayMusic(kMusic);
  });
  LockResPanel(true);
}

void UIHatLottery::OnUpdate() {
  // A showTime of 0 means no timeout is running; Hide sets it to 0, so this fires once per timed
  // showing.
  if (rewardBoard.showTime > 0 && RealTime() - rewardBoard.showTime >= RewardBoard::kShowDuration) rewardBoard.Hide();
}

void UIHatLottery::OnHideOver() {
  // Runs for a passing hide too: music and currency panel are given back, and OnPreShow takes them
  // again at the next show. The window is destroyed just when End has set needDestory.
  GameAudioManager::StopMusic(0.2f);
  Timer::AddDelayFunc(0.2f, [] { GameAudioManager::AutoPlayMusic(); });
  LockResPanel(false);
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
  // The block of five the round is in; the animation rows hold the next block for the slide.
  const int32_t first = (std::max(round, 1) - 1) / 5 * 5 + 1;
  // Round 7 gives first = 6: the still rows read 6 to 10 and the animation rows 11 to 15. Round 0
  // counts as 1.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t i = 0; i < rows[r].size(); ++i)
      if (rows[r][i]) rows[r][i]->SetText(std::to_string(first + (r >= 2 ? 5 : 0) + static_cast<int32_t>(i)));
  // The rows return to their resting heights, the animation pair parked 118 units below the still
  // pair.
  for (size_t r = 0; r < rowTransforms.size(); ++r)
    if (rowTransforms[r]) rowTransforms[r]->SetLocalPosition({0, r >= 2 ? -125.0f : -7.0f, 0});
  if (roundCount && M::Setting()) roundCount->SetText(std::to_string(M::Setting()->MaxRound));
  if (frame) {
    // The marker has five stops 160 apart: round 6 stands at -320, round 7 at -160 and round 10 at
    // 320.
    const engine::Vector3 at = frame->transform()->localPosition();
    frame->transform()->SetLocalPosition(
        {-320.0f + 160.0f * static_cast<float>((std::max(round, 1) - 1) % 5), at.y, at.z});
  }
  if (M::Setting()) rewardBoard.Refresh(M::Setting()->GetRewards(PreviewRound(first)));
}

void UIHatLottery::RefreshNormal() {
  // Below round 3 there is little to lose: the quit button reads as leaving, later as claiming.
  if (quitImage) {
    const char* sprite = M::CurrentRound() < 3                       ? "a_hatlottery_btn_quit"
                         : MergeProjectSetting::CurrentCode() == 305 ? "c_btn3"
                                                                     : "c_btn_blue";
    AppExtensions::SetSprite(quitImage, sprite);
  }
  if (!M::keepRewards.empty()) itemBoard.Refresh(M::keepRewards, false);
}

void UIHatLottery::RefreshDoubleLine() {
  // Must come first, because the two boards below show the lists as this call leaves them.
  M::ProcessHalfRewards();
  // What was won so far, and the part of it a give-up loses.
  getItemBoard.Refresh(M::keepRewards, true);
  lossItemBoard.Refresh(M::halfRewards, true);
}

void UIHatLottery::OnClickQuit() {
  // Stopping claims every kept reward: only a play whose hats can be tapped may stop. After a
  // lost round the play either buys a retry or gives up for the smaller half.
  if (currentType != BoardType::Hide) return;
  ChangeOtherBoardType(BoardType::Quit);
}

void UIHatLottery::SetView(bool isNormal) {
  // One of the three middle boards is on at a time: the kept rewards, the empty board or the
  // two-part split.
  SetActive(itemBoard.obj, isNormal && !M::keepRewards.empty());
  SetActive(emptyBoard, isNormal && M::keepRewards.empty());
  SetActive(doubleLineBoard, !isNormal);
}

namespace {
// Orders the four panels among themselves in the slots they hold, so that what the template puts
// before them (the backdrop) or after them (the hint) stays where it is.
void SortPanels(std::initializer_list<engine::GameObject*> order) {
  // base becomes the lowest slot the panels hold. If they stand at 1, 2, 3 and 4, the first of
  // order goes to 1 and the last to 4; this relies on the panels being neighbours. A missing panel
  // uses up no slot.
  int base = -1;
  for (engine::GameObject* g : order)
    if (g) base = base < 0 ? g->transform()->GetSiblingIndex() : std::min(base, g->transform()->GetSiblingIndex());
  for (engine::GameObject* g : order)
    if (g) g->transform()->SetSiblingIndex(base++);
}
}  // namespace

void UIHatLottery::NormalLayoutSort() { SortPanels({head, midObj, bottom, otherBoards}); }
void UIHatLottery::OtherBoardSort() { SortPanels({bottom, otherBoards, midObj, head}); }

void UIHatLottery::Prepare() {
  tmp_rewards = {};
  // A win leaves the flash under the tapped hat's icon; it returns to bottom before the icons are
  // hidden.
  if (flash && bottom) flash->transform()->SetParent(bottom->transform(), false);
  SetActive(flash, false);
  SetActive(bottom, true);
  const bool lucky = M::IsLuckyRound();
  if (lucky) GameAudioManager::PlaySound("sound_updategoldenha");
  for (Hat& h : hats) {
    SetActive(h.icon, false);
    SetActive(h.obj, true);
    // An active picture is what lets OnClickHat accept the hat again.
    SetActive(h.picture, true);
    if (h.picture) AppExtensions::SetSprite(h.picture, lucky ? "a_hatlottery_goldhat" : "a_hatlottery_hat");
    h.RefreshReward(nullptr);
  }
}

void UIHatLottery::OnClickHat(int k) {
  // currentType and the lock together keep taps out while a panel is up or an earlier tap still
  // plays; OnClickHatEnd or the animations it starts release the lock.
  if (k < 0 || k >= 4 || currentType != BoardType::Hide || IsEventLocked()) return;
  const size_t kk = static_cast<size_t>(k);
  // A hat already opened this round (the empty one of a lost tap) is not taken again.
  if (hats[kk].picture && !hats[kk].picture->gameObject()->activeSelf()) return;
  LockEvent();
  // A granted retry does not draw again. The three unopened hats still hold what the lost tap
  // dealt, so whichever is tapped pays its own tmp_rewards entry, or an empty reward if it has
  // none.
  if (isRetry) {
    isRetry = false;
    if (tmp_rewards[kk])
      M::OnGetRetryReward(*tmp_rewards[kk]);
    else
      M::OnGetRetryReward(MergeReward());
  } else if (!M::OnLottery()) {
    // Lost: the tapped hat stays empty and the others take the rewards in order. With hat 1
    // tapped, rewards 0, 1 and 2 go to hats 0, 2 and 3. The entries are kept for a retry, and just
    // the tapped hat opens.
    MergeRewardList rewards = M::OnGetReward(false);
    size_t next = 0;
    for (size_t j = 0; j < 4; ++j)
      if (j != kk) tmp_rewards[j] = next < rewards.size() ? rewards[next++] : nullptr;
    for (size_t j = 0; j < 4; ++j) hats[j].RefreshReward(tmp_rewards[j].get());
    GameAudioManager::PlaySound("sound_hatchoosefailed");
    PlayIfPresent(hats[kk].obj, "UIHatLottery_HatClick", [token = AliveToken(), this, kk] {
      if (!StillAlive(token, this)) return;
      SetActive(hats[kk].picture, false);
      OnClickHatEnd(false, -1);
    });
    return;
  } else {
    // index tells which reward was won. It is taken out of the list, so the rest can fill the
    // other hats without placing it twice; at -1 the tapped hat is given none.
    int32_t index = -1;
    MergeRewardList rewards = M::OnGetReward(true, index);
    if (index >= 0) {
      tmp_rewards[kk] = rewards[static_cast<size_t>(index)];
      rewards.erase(rewards.begin() + index);
    }
    size_t next = 0;
    for (size_t j = 0; j < 4; ++j)
      if (j != kk) tmp_rewards[j] = next < rewards.size() ? rewards[next++] : nullptr;
    // Mixes the other hats. The tapped one is skipped as source and as target, so the prize stays
    // put: with hat 1 tapped, hat 0 may swap with 2 or 3, and hat 2 with 3.
    for (size_t j = 0; j < 4; ++j) {
      if (j == kk) continue;
      const size_t m = static_cast<size_t>(engine::Random::Range(static_cast<int>(j), 4));
      if (m != kk) std::swap(tmp_rewards[j], tmp_rewards[m]);
    }
    for (size_t j = 0; j < 4; ++j) hats[j].RefreshReward(tmp_rewards[j].get());
  }
  // Won (by the draw or a bought retry): the tapped hat opens under the flash, then the others.
  SetActive(hats[kk].icon, !hats[kk].nullItem);
  if (flash && hats[kk].icon) {
    flash->transform()->SetParent(hats[kk].icon->transform(), false);
    flash->transform()->SetLocalPosition({0, 0, 0});
    flash->SetActive(true);
  }
  GameAudioManager::PlaySound("sound_hatchooseright");
  PlayIfPresent(hats[kk].obj, "UIHatLottery_HatClick", [token = AliveToken(), this, kk] {
    if (!StillAlive(token, this)) return;
    SetActive(hats[kk].picture, false);
    // Shared by the callbacks of the other hats: whichever finishes first ends the round, and the
    // rest find the flag set, so OnClickHatEnd runs once.
    auto ended = std::make_shared<bool>(false);
    bool any = false;
    for (size_t j = 0; j < hats.size(); ++j) {
      if (j == kk || !hats[j].obj || !hats[j].obj->activeSelf()) continue;
      any = true;
      SetActive(hats[j].icon, !hats[j].nullItem);
      PlayIfPresent(hats[j].obj, "UIHatLottery_HatClick", [token, this, j, kk, ended] {
        if (!StillAlive(token, this)) return;
        if (!*ended) {
          *ended = true;
          OnClickHatEnd(true, static_cast<int>(kk));
        }
        SetActive(hats[j].picture, false);
      });
    }
    // Without another hat on the desk no callback would come, and the input lock would stay.
    if (!any) OnClickHatEnd(true, static_cast<int>(kk));
  });
}

void UIHatLottery::OnClickHatEnd(bool win, int k) {
  SetActive(pickTip, false);
  // Prepare is not run after a loss, so the opened hat stays open and the dealt rewards wait for a
  // retry.
  if (!win) {
    UnLockEvent();
    ChangeOtherBoardType(BoardType::Retry);
    return;
  }
  // Runs before the flight, because FlyToKept looks for its target among the entries this creates.
  RefreshNormal();
  // A new block of five begins: the head slides back to its first round and shows the next
  // lucky round's rewards; otherwise the marker steps on.
  if (M::CurrentRound() % 5 == 1) {
    // The round has already moved on: 6 % 5 is 1, so winning round 5 lands here. The labels are
    // rewritten after the slide, which still needs the animation rows with the next block.
    PlayIfPresent(head, "UIHatLottery_Head_MoveBack", [token = AliveToken(), this] {
      if (!StillAlive(token, this)) return;
      rewardBoard.ShowWithoutBtn();
      RefreshHead();
    });
  } else {
    RefreshHead();
    PlayIfPresent(frame, "UIHatLottery_Head_Move", nullptr);
  }
  const bool finished = M::IsFinish();
  auto landed = [token = AliveToken(), this, finished] {
    if (!StillAlive(token, this)) return;
    ShowKeptItem();
    // After the last round nothing is dealt again, so the lock is released here and not after the
    // desk animation.
    if (finished) {
      UnLockEvent();
      ChangeOtherBoardType(BoardType::Win);
    }
  };
  const size_t kk = static_cast<size_t>(std::clamp(k, 0, 3));
  FlyToKept(hats[kk], landed);
  if (finished) return;
  SetView(true);
  GameAudioManager::PlaySound("sound_updatehat");
  // The hats are reset between the two desk animations, and taps are accepted again once the
  // second one has ended.
  PlayIfPresent(bottom, "UIHatLottery_DeskHide", [token = AliveToken(), this] {
    if (!StillAlive(token, this)) return;
    Prepare();
    SetActive(pickTip, true);
    PlayIfPresent(bottom, "UIHatLottery_DeskShow", [token, this] {
      if (StillAlive(token, this)) UnLockEvent();
    });
  });
}

// Falls back to the last filled entry when no kind matches or there is no reward to match, and to
// null when the list holds nothing.
engine::GameObject* UIHatLottery::KeptItemFor(const MergeReward* reward) const {
  const Item* last = nullptr;
  for (const Item& it : itemBoard.items) {
    if (!it.reward) continue;
    if (reward && it.reward->IsSame(reward)) return it.obj;
    last = &it;
  }
  return last ? last->obj : nullptr;
}

void UIHatLottery::ShowKeptItem() {
  engine::GameObject* item = KeptItemFor(M::lastReward.get());
  if (!item) return;
  // Undoes both ways ItemBoard::Refresh hides a new kind: an inactive object or an alpha of 0.
  item->SetActive(true);
  if (auto* group = item->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
  for (Item& it : itemBoard.items)
    if (it.obj == item) it.PlayEffect();
}

void UIHatLottery::Item::PlayEffect() {
  if (!EffectManager::Instance || !icon) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(kCollectEffect);
  effect->SetTarget(icon->gameObject(), true, false).SetLocalPosition({0, 0, 0}).SetScale({130, 130, 1});
  effect->Play();
}

void UIHatLottery::FlyToKept(Hat& hat, std::function<void()> landed) {
  engine::GameObject* target = KeptItemFor(M::lastReward.get());
  // landed runs on this path as well; without it the last round would not reach the win panel.
  if (!hat.icon || hat.nullItem || !target || !ResFlyAnim::HasAgile("CoinFlyEffect")) {
    landed();
    return;
  }
  FlySpec fly;
  fly.kind = FlySpec::Kind::Carrier;
  fly.agile = "CoinFlyEffect";
  fly.sprite = hat.icon->sprite ? hat.icon->sprite->name : std::string();
  fly.move = true;
  fly.from = hat.icon->transform()->position();
  fly.to = target->transform()->position();
  fly.sound = "sound_hatrewardfly";
  engine::Image* icon = hat.icon;
  // The icon goes as the flight starts, so the prize is not seen in two places.
  fly.onStart = [icon] { SetActive(icon, false); };
  fly.onComplete = std::move(landed);
  ResFlyAnim::Play(std::move(fly));
}

void UIHatLottery::RefreshRetryBoard() {
  if (costText) costText->SetText(std::to_string(M::GetCost()));
  // The ad button and the diamond button replace each other. An available ad is reported whenever
  // the panel opens, so coming back from the confirm panel reports it again.
  const bool ads = M::CanWatchAds();
  if (ads && KestrovaPlugin::Ads) KestrovaPlugin::Ads->TrackLogicPoint({M::kAdPoint});
  if (ads && KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsShow(M::kAdPoint);
  SetActive(adsRetryBtn, ads);
  SetActive(retryBtn, !ads);
}

void UIHatLottery::ChangeOtherBoardType(BoardType type) {
  // The same type again is ignored, so its sounds and ad reports do not repeat.
  if (type == currentType) return;
  currentType = type;
  SetActive(quitBoard, false);
  SetActive(retryBoard, false);
  SetActive(confirmBoard, false);
  SetActive(winBoard, false);
  SetActive(pickTip, false);
  SetActive(head, true);
  // The middle panel sits up with the hats; over an overlay it moves down beside it.
  const engine::Vector2 midAt = type == BoardType::Hide ? engine::Vector2{0, 450} : engine::Vector2{0, 370};
  switch (type) {
    case BoardType::Hide:
      SetView(true);
      SetActive(pickTip, true);
      SetActive(outSide, true);
      SetActive(bottom, true);
      // Closes a preview that the quit or confirm panel opened without a time of its own.
      rewardBoard.Hide();
      NormalLayoutSort();
      break;
    case BoardType::Quit:
      RefreshDoubleLine();
      // Stopping here claims all kept rewards, so the single list stays in view and not the split.
      SetView(true);
      SetActive(outSide, false);
      SetActive(quitBoard, true);
      rewardBoard.Show(false);
      SetActive(bottom, false);
      OtherBoardSort();
      break;
    case BoardType::Retry:
      RefreshDoubleLine();
      // From here a give-up is possible, so the split shows what would be kept and what lost.
      SetView(false);
      SetActive(outSide, false);
      SetActive(head, false);
      SetActive(bottom, false);
      RefreshRetryBoard();
      SetActive(retryBoard, true);
      OtherBoardSort();
      break;
    case BoardType::SecondConfirm:
      RefreshDoubleLine();
      SetView(false);
      SetActive(outSide, false);
      rewardBoard.Show(false);
      GameAudioManager::PlaySound("sound_hatsecondtip");
      SetActive(confirmBoard, true);
      SetActive(bottom, false);
      OtherBoardSort();
      break;
    case BoardType::Win:
      SetView(true);
      SetActive(outSide, false);
      SetActive(head, false);
      SetActive(bottom, false);
      GameAudioManager::PlaySound("sound_hatfinish");
      SetActive(winBoard, true);
      OtherBoardSort();
      break;
    case BoardType::None:
      // None leaves the panels off and skips the move below.
      return;
  }
  if (midObj) midObj->transform()->SetAnchoredPosition(midAt);
}

void UIHatLottery::OnRetry() {
  const int32_t cost = M::GetCost();
  if (LocalUser::Current->UseDiamond(cost, "HatLottery")) {
    // isRetry must be set before the hats can be tapped again, or the next tap would be a new
    // draw. When the diamonds do not reach, it stays unset, the retry panel remains and an offer
    // is asked for.
    isRetry = true;
    GameAudioManager::PlaySound("sound_hatpay");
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
    // The ad can outlast the window, hence the token. The retry is given in this callback and not
    // at the click.
    if (!StillAlive(token, this)) return;
    isRetry = true;
    GameAudioManager::PlaySound("sound_hatpay");
    ChangeOtherBoardType(BoardType::Hide);
    M::OnWatchedAds();
  });
}

void UIHatLottery::End(bool success) {
  // Set before anything closes the window, because OnHideOver reads it to decide whether to
  // destroy it.
  needDestory = true;
  M::OnFinsh(success);
  if (success)
    M::LogQuitWin();
  else
    M::LogQuitFail();
  GameRewardManager* pipeline = GameRewardManager::Instance;
  if (pipeline && pipeline->HasReward()) {
    pipeline->BoxType(0).BoxId(success ? 3 : 1).Show(UIWindowManager::WindowMode::Pop);
    return;
  }
  // With no reward waiting, no reward box is shown, so the window has to be closed from here.
  if (pipeline) pipeline->Finished();
  CurrentStateUI().ClosePop();
}

void UIHatLottery::QuitConfirm() { End(true); }
void UIHatLottery::QuitAndFail() { End(false); }

}  // namespace lk
