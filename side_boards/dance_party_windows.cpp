/*
 * Shows the event's screens and links the board's rules to them. The rules know only a small
 * interface, which passes their calls to the HUD while it is up; button clicks go the other way,
 * into the manager and the board. The HUD keeps the item button, task icons and progress bar in
 * step with the saved run, and a filled bar is what triggers the showing of the final reward.
 * Leaving the board goes through the HUD's OnBackKey, which a flag lets run once per showing. The
 * start and help windows hand over to each other or to the board, and the end window pays the
 * leftover rewards as it appears.
 */
#include "side_boards/dance_party_windows.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/merge_logic.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/haptics.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/res_fly_anim.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/dance_party_manager.h"
#include "side_boards/merge_view_mini_game.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/sub_game_setting_data.h"
#include "side_boards/window_parts.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_window_manager.h"

namespace lk::sideboards {

namespace {

constexpr const char* kTag = "DancePartyWindows";
constexpr float kDoneScale = 0.7f;
constexpr float kProcessSeconds = 0.5f;

using namespace window_parts;

DancePartyManager* Party() { return DancePartyManager::Instance; }
MiniGameLogic* Board() { return MiniGameLogic::Instance; }

// Null while no state is current, so callers must be ready to do without pooled objects.
State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

// Returns the HUD only while it is active; calls that arrive after it has closed find null and are
// dropped.
UIDancingParty* ShownHud() {
  State::StateUI& ui = CurrentStateUI();
  return ui.IsActive<UIDancingParty>() ? ui.Get<UIDancingParty>() : nullptr;
}

float RealNow() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }

// A board-space world point as the windows' camera sees it.
engine::Vector3 BoardToUi(engine::Vector3 world) {
  // The two cameras share only the screen, so the point goes from board world to screen pixels and
  // from there to the windows' world. The depth left over from the conversion is set to 0.
  engine::Camera* board = GlobalVars::cameraGame ? GlobalVars::cameraGame : &engine::Camera::Main();
  engine::Camera* ui = GlobalVars::cameraUI ? GlobalVars::cameraUI : &engine::Camera::Main();
  engine::Vector3 p = ui->ScreenToWorldPoint(board->WorldToScreenPoint(world));
  p.z = 0;
  return p;
}

void ShowRewardPopup(int32_t boxType, int32_t boxId, bool withBox) {
  GameRewardManager* rewards = GameRewardManager::Instance;
  // An empty pipeline opens no popup.
  if (!rewards || !rewards->HasReward()) return;
  if (withBox) rewards->BoxType(boxType).BoxId(boxId);
  rewards->Show(UIWindowManager::WindowMode::Pop);
}

}  // namespace

// Three rewards fit in a row: 1 to 3 need one row, 4 needs two, 7 needs three. Zero still gives
// one row, so the window keeps a background.
int32_t DancePartyEndRows(int32_t n) { return n <= 0 ? 1 : (n - 1) / 3 + 1; }

// ---- the HUD over the board ----

void UIDancingParty::OnCreate() {
  // Parts are found by name, and one that is missing leaves a null pointer. The methods below test
  // for that, so a layout lacking a part still opens.
  engine::Transform* root = transform();
  infoBtn = Child<engine::Button>(root, "InfoBtn");
  closeBtn = Child<engine::Button>(root, "CloseBtn");
  itemBtn = Child<engine::Button>(root, "ItemBtn");
  if (itemBtn) {
    itemIcon = itemBtn->gameObject()->GetComponent<engine::Image>();
    itemCountText = Child<engine::Text>(itemBtn->transform(), "ItemCountText");
  }
  playBtn = Child<engine::Button>(root, "PlayBtn");
  // The progress bar fills its "Fill" part, or itself without one.
  if (engine::Transform* bar = Part(root, "Process")) {
    process = Child<engine::Image>(bar, "Fill");
    if (!process) process = bar->gameObject()->GetComponent<engine::Image>();
  }
  timeText = Child<engine::Text>(root, "TimeText");
  for (int32_t i = 0; i < kSlots; ++i) {
    TaskItem& slot = taskItems[static_cast<size_t>(i)];
    slot.trans = Part(root, "TaskItem_" + std::to_string(i));
    // The slot stays empty but keeps its index, so the later slots still match their task numbers.
    if (!slot.trans) continue;
    slot.icon = Child<engine::Image>(slot.trans, "Icon");
    slot.finishIcon = Child<engine::Image>(slot.trans, "FinishIcon");
    slot.anim = slot.trans->gameObject()->GetComponent<engine::LegacyAnimation>();
  }
  giftBoxBtn = Child<engine::Button>(root, "GiftBoxBtn");
  giftBoxBoard = Part(root, "TipBoard");
  TipsRoot = Part(root, "TipsRoot");
  TipsReward = Part(root, "TipsReward");
  TipsAdd = Part(root, "TipsAdd");
  TipsButton = Child<engine::Button>(root, "TipsButton");
  // The merge root is searched first and the whole scene only if that fails; without the anchor
  // the full-board tip is not shown.
  if (GlobalVars::mergeRoot) tipTrans = AppExtensions::FindTransform(GlobalVars::mergeRoot->transform(), "GenItemPos");
  if (!tipTrans)
    if (engine::GameObject* g = engine::Scene::Main().FindByName("GenItemPos")) tipTrans = g->transform();
  TakeCollectBtn();

  if (infoBtn) AddClickEvent(infoBtn, [this] { OnInfo(); });
  if (closeBtn) AddClickEvent(closeBtn, [this] { OnBackKey(); });
  if (playBtn) AddClickEvent(playBtn, [this] { OnBackKey(); });
  if (itemBtn) AddClickEvent(itemBtn, [this] { AddBasicItemToArea(); });
  if (giftBoxBtn) AddClickEvent(giftBoxBtn, [this] { ShowRewardInfo(); });
  if (TipsButton) AddClickEvent(TipsButton, [this] { HideRewardInfo(); });
  Reveal(TipsRoot, false);
}

// The collect button sits on a canvas of its own and not under the HUD, so hiding the HUD does not
// hide it. SetCollectBtnActive has to switch it on and off.
void UIDancingParty::TakeCollectBtn() {
  engine::GameObject* canvas = engine::Scene::Main().FindByName("ActivityCanvas");
  State::StateObjectPool* pool = Pool();
  engine::GameObject* btn = pool ? pool->CreatePrefab("DancingPartyCollectBtn", canvas ? canvas->transform() : nullptr,
                                                      SceneObjectPool::CacheLevel::NoRelease)
                                 : nullptr;
  if (!btn) {
    GameDebug::LogError(kTag, "DancingPartyCollectBtn is missing; board items are collected by a double tap only");
    return;
  }
  collectBtn = btn->transform();
  if (canvas) collectBtn->SetParent(canvas->transform(), false);
  if (auto* button = btn->GetComponent<engine::Button>()) AddClickEvent(button, [this] { ClickCollectBtn(); });
  // Stays off until a cell to collect from has been chosen.
  btn->SetActive(false);
}

// The window object is reused, so whatever the last showing left behind is reset here, above all
// clickBackKey: if it stayed set, OnBackKey would ignore each press.
void UIDancingParty::OnPreShow() {
  m_hiding = false;
  clickBackKey = false;
  taskBaseMergeId = SubGameSettingData::Get().DancePartyBaseMergeId;
  RefreshBtn(false);
  const float progress = Party() ? Party()->GetTaskProcess() : 0;
  // A negative time means the bar is not moving. It is set straight to the saved progress, with no
  // animation on opening.
  m_processTime = -1;
  if (process) process->SetFillAmount(progress);
  SetTaskItemIcon(Party() && Party()->CurrentData() ? Party()->CurrentData()->completeTaskCount : 0);
  SetCollectBtnActive(false, Position::UnAvailablePos);
  // Once the final reward has been paid, there is nothing left for the gift box to announce.
  if (giftBoxBtn) AppExtensions::SetActive(giftBoxBtn, !(Party() && Party()->IsFinishAllTask()));
  Reveal(TipsRoot, false);
}

void UIDancingParty::OnPreHide() {
  m_hiding = true;
  // However the window gets hidden, the board is still unloaded. If OnBackKey was the cause, the
  // flag stops a second round.
  if (!clickBackKey) OnBackKey();
}

void UIDancingParty::OnUpdate() {
  if (Party()) Write(timeText, Party()->GetCountdownStr());
  if (m_processTime < 0 || !process) return;
  // Moves linearly over half a second: from 0.2 to 0.3, a quarter second in, t is 0.5 and the bar
  // stands at 0.25. The clamp to 1 keeps a late frame from overshooting.
  const float t = std::min(1.0f, (RealNow() - m_processTime) / kProcessSeconds);
  process->SetFillAmount(m_processFrom + (m_processTo - m_processFrom) * t);
  if (t < 1) return;
  // Marked as finished before the check, which may close the board; otherwise the next frame would
  // end the same movement again.
  m_processTime = -1;
  CheckTaskFinish();
}

void UIDancingParty::OnBackKey() {
  if (clickBackKey) return;
  // Set before the board is left, so a hide caused by the steps below does not come back in here.
  clickBackKey = true;
  SetCollectBtnActive(false, Position::UnAvailablePos);
  // The board is saved and cleared, and play returns to where the party was entered from.
  if (DancePartyManager* party = Party())
    party->LeaveGame();
  else if (MiniGameLogic* board = Board())
    board->UnloadGame();
  // The party hid the map's HUD while it was up: with no board coming back, the map needs it.
  MergeLogic* main = MergeLogic::Instance;
  // LeaveGame shows the main board without setting it playing when the party was entered from the
  // HUD, so IsPlaying alone would not tell that it is on its way back.
  const bool mainComing = main && Party() && Party()->isHudOpen;
  if (!mainComing && !(main && main->IsPlaying()) && !HudManager::IsAcitve()) HudManager::ShowWithoutAnim();
}

// Falls back from the icon to the slot and then to the origin, so an animation gets a target even
// with an incomplete layout or an index out of range.
engine::Vector3 UIDancingParty::GetCollectPos(int32_t i) const {
  if (i < 0 || i >= kSlots) return {};
  const TaskItem& slot = taskItems[static_cast<size_t>(i)];
  if (slot.icon) return slot.icon->transform()->position();
  return slot.trans ? slot.trans->position() : engine::Vector3{};
}

void UIDancingParty::SetTaskItemIcon(int32_t n) {
  for (int32_t i = 0; i < kSlots; ++i) {
    TaskItem& slot = taskItems[static_cast<size_t>(i)];
    if (!slot.icon) continue;
    // With n = 3, slots 0 to 2 are done and slot 3 onwards still shows the "s_" icon. Done icons
    // are also drawn smaller.
    const bool done = i < n;
    AppExtensions::SetSprite(slot.icon, (done ? "" : "s_") + DancePartyManager::GetIconStr(i));
    // Follows the sprite change because the native size is that of the sprite now set.
    slot.icon->SetNativeSize();
    const float s = done ? kDoneScale : 1.0f;
    slot.icon->transform()->SetLocalScale({s, s, 1});
  }
}

void UIDancingParty::RefreshBtn(bool isAddMergeItem) {
  // Each call takes a new number, which makes a delayed swap from an earlier call invalid. Without
  // it, an item that arrives during the delay would see its button replaced by the play button.
  const uint64_t generation = ++m_btnGeneration;
  const int32_t count = Party() ? Party()->GetStoreCount() : 0;
  if (count > 0) {
    RevealC(playBtn, false);
    RevealC(itemBtn, true);
    // Icon names start at 0 and store levels at 1, so level 1 shows "dancing_0".
    if (itemIcon)
      AppExtensions::SetSprite(itemIcon, DancePartyManager::GetIconStr(Party()->GetCurrentMergeLevel() - 1));
    Write(itemCountText, "X" + std::to_string(count));
    return;
  }
  if (!isAddMergeItem) {
    RevealC(playBtn, true);
    RevealC(itemBtn, false);
    return;
  }
  // The last item has just left for the board: its button stays for a moment with a count of zero,
  // then gives way to the play button.
  Write(itemCountText, "X0");
  Timer::AddDelayFunc(kPlayBtnDelay, [this, alive = std::weak_ptr<int>(m_life), generation] {
    // The life token is tested first, because the generation is a member and must not be read once
    // the window is gone.
    if (alive.expired() || generation != m_btnGeneration) return;
    RevealC(playBtn, true);
    RevealC(itemBtn, false);
  });
}

void UIDancingParty::AddBasicItemToArea() {
  DancePartyManager* party = Party();
  if (!party || party->GetStoreCount() <= 0) return;
  // With a base of 12, level 3 gives 1202, as in StoreMergeId. It is kept in a member because
  // PlayAddMergeItemAnim later picks the flying sprite by it.
  mergeId = taskBaseMergeId * 100 + (party->GetCurrentMergeLevel() - 1);
  MiniGameLogic* board = Board();
  if (board && board->AddRewardToArea(mergeId)) return;
  // A full board keeps the item in the store and says so at the store.
  if (!EffectManager::Instance || !tipTrans) return;
  auto effect = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  engine::GameObject* obj = effect->EffectObj();
  if (!obj) return;
  if (auto* icon = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Icon"))
    AppExtensions::SetSprite(icon, "tip_boardisfull");
  effect->SetTarget(tipTrans->gameObject(), true, false);
  effect->SetScale({100, 100, 1});
  effect->SetLocalPosition({0, 0, 0});
  effect->Play();
}

// The callback runs at once when there is no button or flight animation, and otherwise when the
// flight lands, so the caller gets its answer either way.
void UIDancingParty::PlayAddMergeItemAnim(engine::Vector3 toPos, std::function<void()> flyCallBack) {
  // The rules have already taken the item from the store; the flight only shows it landing.
  auto done = SafeCall::Once(std::move(flyCallBack));
  const MergeDataManager* cfg = MergeDataManager::Instance;
  if (!itemBtn || !ResFlyAnim::HasAgile("TreasureBoxFly")) {
    if (done) done();
  } else {
    FlySpec fly;
    fly.kind = FlySpec::Kind::Carrier;
    fly.agile = "TreasureBoxFly";
    fly.sprite = cfg ? cfg->GetItemIcon(mergeId) : std::string();
    fly.move = true;
    fly.from = itemBtn->transform()->position();
    // The target is a point of the board's world, while the flight is drawn among the windows.
    fly.to = BoardToUi(toPos);
    fly.startTrigger = "";
    fly.endTrigger = "ItemFly_Icon";
    fly.triggerObj = itemBtn->gameObject();
    fly.onComplete = [done] {
      engine::Haptics::Play(engine::HapticType::LightImpact);
      if (done) done();
    };
    ResFlyAnim::Play(std::move(fly));
  }
  // Passing true keeps the item button up for a while even if the store is now empty.
  RefreshBtn(true);
}

void UIDancingParty::PlayCollectAnim() {
  DancePartyManager* party = Party();
  const int32_t completed = party && party->CurrentData() ? party->CurrentData()->completeTaskCount : 0;
  // The count already includes the step just finished, so its slot is one lower: a count of 3
  // plays the effect on slot 2.
  if (completed >= 1 && completed <= kSlots && EffectManager::Instance) {
    const TaskItem& slot = taskItems[static_cast<size_t>(completed - 1)];
    engine::Transform* at = slot.icon ? slot.icon->transform() : slot.trans;
    auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_DancingParty");
    if (at && effect->EffectObj()) {
      effect->SetTarget(at->gameObject(), true, false);
      effect->SetLocalPosition({0, 0, 0});
      effect->SetScale({100, 100, 1});
      effect->Play();
    }
  }
  SetTaskItemIcon(completed);
  // The bar's arrival, not this call, runs the check for the final reward.
  MoveProcess(party ? party->GetTaskProcess() : 0);
}

void UIDancingParty::MoveProcess(float target) {
  if (!process) {
    // OnUpdate returns early without a bar and would never reach the check, so it is made here.
    CheckTaskFinish();
    return;
  }
  // Starts from what is shown now, so a step finished while the bar still moves carries on without
  // a jump.
  m_processFrom = process->fillAmount();
  m_processTo = target;
  m_processTime = RealNow();
}

void UIDancingParty::CheckTaskFinish() {
  // The last step paid the final reward already; the filled ladder shows it and leaves the board.
  DancePartyManager* party = Party();
  // The answer is true once and is cleared by asking, so later bar movements end here.
  if (!party || !party->TakeFinalRewardToShow()) return;
  // The board is left first, so the popup opens over the place the player returns to.
  OnBackKey();
  ShowRewardPopup(0, 4, true);
}

void UIDancingParty::SetCollectBtnActive(bool active, Position position) {
  if (!collectBtn) return;
  // An unavailable position changes only the visibility; the last chosen cell is kept.
  if (Position::IsAvailable(position.x, position.y)) {
    clickPos = position;
    if (MiniGameLogic* board = Board()) {
      const engine::Vector3 cell = board->GetGridPos(position.x, position.y);
      // Shifted 15 to the right and 150 up so the button stands above the cell and does not cover
      // it.
      collectBtn->SetPosition(BoardToUi(cell) + engine::Vector3{15, 150, 0});
    }
  }
  collectBtn->gameObject()->SetActive(active);
}

void UIDancingParty::ClickCollectBtn() {
  // Ignores a click as long as no valid cell has been given.
  if (!Position::IsAvailable(clickPos.x, clickPos.y)) return;
  if (MiniGameLogic* board = Board()) board->DancePartyCollectRewardItem(clickPos);
}

void UIDancingParty::OnInfo() {
  // The board is closed before the help opens. The help window opens it again when it closes,
  // which is what isStart = false tells it.
  if (MiniGameLogic* board = Board(); board && board->IsPlaying()) OnBackKey();
  State::StateUI& ui = CurrentStateUI();
  if (UIDancingPartyInfo* info = ui.Get<UIDancingPartyInfo>()) {
    info->isStart = false;
    ui.Pop(info);
  }
}

// ---- the final reward's tip ----

void UIDancingParty::ShowRewardInfo() { ShowTipsBox(SubGameSettingData::Get().DancePartyMaxReward); }

void UIDancingParty::HideRewardInfo() { Reveal(TipsRoot, false); }

// Up to four rewards go on one line. From five on, the first three take the upper line and the
// rest the lower: five rewards are split into indexes 0 to 2 and 3 to 4.
void UIDancingParty::ShowTipsBox(const MergeRewards& rewards) {
  if (!TipsRoot) return;
  GameAudioManager::PlaySound("sound_window_show");
  Reveal(TipsRoot, true);
  if (giftBoxBtn) TipsRoot->SetPosition(giftBoxBtn->transform()->position());
  engine::Transform* rt = Part(TipsRoot, "RT");
  Reveal(rt, true);
  engine::Transform* root = Part(rt, "Root");
  engine::Transform* one = Part(root, "ItemsRoot_OneLine");
  engine::Transform* two = Part(root, "ItemsRoot_TwoLine");
  const size_t n = rewards.mergeRewards.size();
  const bool twoLines = n >= 5;
  Reveal(one, !twoLines);
  Reveal(two, twoLines);
  // Must come before the calls below: n is unsigned, so n - 1 would wrap to a huge index for an
  // empty list.
  if (n == 0) return;
  if (!twoLines) {
    AddRewardAndPlus(Part(one, "LineOne"), rewards, 0, n - 1);
  } else {
    AddRewardAndPlus(Part(two, "LineOne"), rewards, 0, 2);
    AddRewardAndPlus(Part(two, "LineTwo"), rewards, 3, n - 1);
  }
}

// Fills the line with entries from through to, both included, with a plus sign between neighbours.
// The children of the last showing are removed first, or each opening would add another set.
void UIDancingParty::AddRewardAndPlus(engine::Transform* root, const MergeRewards& rewards, size_t from, size_t to) {
  if (!root || !TipsReward || !TipsAdd) return;
  // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
  // "BgArrow" belongs to the line's own background and stays.
  for (engine::Transform* child : std::vector<engine::Transform*>(root->children()))
    if (child && child->gameObject()->name() != "BgArrow") engine::Scene::Main().Destroy(child->gameObject());
  engine::Scene& scene = engine::Scene::Main();
  for (size_t i = from; i <= to && i < rewards.mergeRewards.size(); ++i) {
    const auto& reward = rewards.mergeRewards[i];
    if (!reward) continue;
    engine::GameObject* item = scene.Instantiate(TipsReward->gameObject(), root);
    // The template is hidden at the end of each call, so a clone may start hidden and has to be
    // switched on.
    item->SetActive(true);
    if (auto* icon = Child<engine::Image>(item->transform(), "RewardIcon"))
      AppExtensions::SetSprite(icon, reward->GetRewardIcon());
    Write(Child<engine::Text>(item->transform(), "RewardCount"), reward->GetCountStr());
    // No plus after the last entry: three rewards get two signs.
    if (i == to) continue;
    scene.Instantiate(TipsAdd->gameObject(), root)->SetActive(true);
  }
  Reveal(TipsReward, false);
  Reveal(TipsAdd, false);
}

// ---- start window ----

void UIDancingPartyStart::OnCreate() {
  engine::Transform* root = transform();
  infoBtn = Child<engine::Button>(root, "InfoBtn");
  closeBtn = Child<engine::Button>(root, "CloseBtn");
  playBtn = Child<engine::Button>(root, "PlayBtn");
  tipText = Child<engine::Text>(root, "TipText");
  tipText2 = Child<engine::Text>(root, "TipText2");
  timeText = Child<engine::Text>(root, "TimeText");
  if (infoBtn) AddClickEvent(infoBtn, [this] { OnInfo(); });
  if (closeBtn) AddClickEvent(closeBtn, [this] { OnBackKey(); });
  if (playBtn) AddClickEvent(playBtn, [this] { OnPlay(); });
}

void UIDancingPartyStart::OnPreShow() {
  // Recorded as the window appears and not on a button, so closing it in whatever way counts as
  // having seen it.
  if (Party()) Party()->MarkStartShown();
}

void UIDancingPartyStart::OnUpdate() {
  if (Party()) Write(timeText, Party()->GetCountdownStr());
}

void UIDancingPartyStart::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIDancingPartyStart::OnPlay() {
  CurrentStateUI().ClosePop();
  DancePartyManager* party = Party();
  // With a board already open the button only closes this window.
  if (!party || Board()) return;
  // Read before the board opens, because the map's HUD is hidden while the party is up and would
  // then always look inactive.
  const bool fromHud = HudManager::IsAcitve();
  party->EnterGame();
  party->isHudOpen = fromHud;
}

void UIDancingPartyStart::OnInfo() {
  State::StateUI& ui = CurrentStateUI();
  UIDancingPartyInfo* info = ui.Get<UIDancingPartyInfo>();
  if (!info) return;
  // Tells the help window to come back to this one. This window closes before the help opens, so
  // the two are not stacked.
  info->isStart = true;
  ui.ClosePop();
  ui.Pop(info);
}

// ---- help window ----

void UIDancingPartyInfo::OnCreate() {
  underBtn = Child<engine::Button>(transform(), "UnderBtn");
  if (underBtn) AddClickEvent(underBtn, [this] { OnBackKey(); });
}

void UIDancingPartyInfo::OnBackKey() {
  // Returns to where help was asked for: the start window if isStart is set, otherwise the board,
  // which OnInfo closed and which is opened anew here.
  State::StateUI& ui = CurrentStateUI();
  ui.ClosePop();
  if (isStart) {
    ui.Pop<UIDancingPartyStart>();
    return;
  }
  DancePartyManager* party = Party();
  if (!party || Board()) return;
  // Back to the board it was asked from, which returns where it was entered from.
  const bool fromHud = party->isHudOpen;
  // The flag is written again after the board opens, so that leaving it later still goes back to
  // the original place.
  party->EnterGame();
  party->isHudOpen = fromHud;
}

// ---- end window ----

void UIDancingPartyEnd::OnCreate() {
  engine::Transform* root = transform();
  getBtn = Child<engine::Button>(root, "ClaimButton");
  for (int32_t i = 0; i < kSlots; ++i) {
    RewardItem& slot = items[static_cast<size_t>(i)];
    slot.trans = Part(root, "RewardItem_" + std::to_string(i));
    // A slot missing from the layout is skipped, and its null pointers are tested when the window
    // is filled.
    if (!slot.trans) continue;
    slot.icon = slot.trans->gameObject()->GetComponent<engine::Image>();
    slot.count = Child<engine::Text>(slot.trans, "Text");
  }
  for (int32_t r = 0; r < kRows; ++r) rewardBgs[static_cast<size_t>(r)] = Part(root, "RewardBg_" + std::to_string(r));
  if (getBtn) AddClickEvent(getBtn, [this] { OnBackKey(); });
}

void UIDancingPartyEnd::OnPreShow() {
  DancePartyManager* party = Party();
  const MergeRewardList empty;
  // Refers to the manager's own list, so the slots have to be filled before AcceptLoseRewards
  // empties it at the end.
  const MergeRewardList& rewards = party ? party->GetLostRewards().mergeRewards : empty;
  const int32_t n = static_cast<int32_t>(rewards.size());
  // Four rewards show two backgrounds and hide the others.
  const int32_t rows = DancePartyEndRows(n);
  for (int32_t r = 0; r < kRows; ++r) Reveal(rewardBgs[static_cast<size_t>(r)], r < rows);
  for (int32_t i = 0; i < kSlots; ++i) {
    RewardItem& slot = items[static_cast<size_t>(i)];
    // A null entry hides its slot and leaves a gap; the rewards after it keep their places.
    const bool shown = i < n && rewards[static_cast<size_t>(i)];
    Reveal(slot.trans, shown);
    if (!shown) continue;
    const MergeReward& reward = *rewards[static_cast<size_t>(i)];
    if (slot.icon) AppExtensions::SetSprite(slot.icon, reward.GetRewardIcon());
    Write(slot.count, reward.GetCountStr());
  }
  // Paid as the window shows; the stored copy goes only once they are credited.
  if (party) party->AcceptLoseRewards();
}

void UIDancingPartyEnd::OnBackKey() {
  GameRewardManager* rewards = GameRewardManager::Instance;
  // The rewards were credited when the window showed, so this only decides whether a popup
  // follows. It opens after this window has closed.
  const bool popup = rewards && rewards->HasReward();
  CurrentStateUI().ClosePop();
  if (popup) rewards->Show(UIWindowManager::WindowMode::Pop);
}

// ---- the rules' side ----

namespace {

// The rules' only way to the screens. Requests that merely draw something are dropped while the
// HUD is not up.
class DancePartyWindows : public IDancePartyWindows {
 public:
  void Pop(std::string_view name) override {
    State::StateUI& ui = CurrentStateUI();
    if (name == "UIDancingPartyStart") {
      if (!ui.Pop<UIDancingPartyStart>()) GameDebug::LogError(kTag, "UIDancingPartyStart cannot be opened");
      return;
    }
    if (name == "UIDancingPartyEnd") {
      if (!ui.Pop<UIDancingPartyEnd>()) GameDebug::LogError(kTag, "UIDancingPartyEnd cannot be opened");
      return;
    }
    // An unknown name is logged and opens nothing.
    GameDebug::LogError(kTag, "no dance-party window is called " + std::string(name));
  }
  engine::Vector3 GetCollectPos(int32_t index) override {
    UIDancingParty* hud = ShownHud();
    return hud ? hud->GetCollectPos(index) : engine::Vector3{};
  }
  void PlayCollectAnim() override {
    if (UIDancingParty* hud = ShownHud()) hud->PlayCollectAnim();
  }
  void SetCollectBtnActive(bool active, Position position) override {
    if (UIDancingParty* hud = ShownHud()) hud->SetCollectBtnActive(active, position);
  }
  void PlayAddMergeItemAnim(engine::Vector3 toPos, std::function<void()> flyCallBack) override {
    if (UIDancingParty* hud = ShownHud()) return hud->PlayAddMergeItemAnim(toPos, std::move(flyCallBack));
    // With no HUD there is no flight to wait for, but the caller still counts on its callback, so
    // it runs at once.
    if (flyCallBack) flyCallBack();
  }
};

}  // namespace

void RegisterDancePartyScreens() {
  // Static because the seam goes on using the object after this function has returned.
  static DancePartyWindows windows;
  Seam<IDancePartyWindows>::Install(windows);
  MergeViewMiniGame::Register();
}

}  // namespace lk::sideboards
