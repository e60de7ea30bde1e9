/*
 * Runs one reward presentation from set-up to the last landing. The chained setters must run
 * before the window shows, because OnPreShow turns the stored RewardData into cells and uses it
 * up. Each cell has a placeholder twin under a row group; the layout places the twin, and the next
 * update copies that place to the cell. PlayRewardsAnimation takes the input and opens the box
 * while m_isFromBox is set, otherwise it claims. OnHideOver gives cells and placeholders back to
 * the pool, so the next show builds both lists anew.
 */
#include "hud/ui_new_item.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "framework/variant_atlas_utils.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "hud/res_fly_anim.h"
#include "hud/ui_res_panel.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "ui/effect_base.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_agile_object.h"

namespace lk {

namespace {
constexpr const char* kGiftAtlas = "ui/ui_giftboxes";
// Null when there is no app or no current state, so callers test the result before they use the
// pool or the UI.
lk::State* CurrentState() { return App::Instance ? App::Instance->CurentState() : nullptr; }
void PlaySound(const char* name) { GameAudioManager::PlaySound(name); }
}  // namespace

// Default and any value without a case of its own get the congratulations sprite.
const char* UINewItem::TitleSprite(ETitle title) {
  switch (title) {
    case ETitle::Reward:
      return "c_reward";
    case ETitle::VipPrivilege:
      return "c_vipprivilege";
    default:
      return "c_congratulations";
  }
}

// Cells.

UINewItem::NewItemObj::NewItemObj(engine::Transform* t) : trans(t) {
  // The count text is a child of the icon, so it is looked up through m_img and stays null when
  // the icon is missing.
  m_img = AppExtensions::FindComponent<engine::Image>(t, "Normal");
  if (m_img) m_text = AppExtensions::FindComponent<engine::Text>(m_img->transform(), "Count");
  AppExtensions::SetActive(m_text, true);
}

// Type and count are kept because PlayFlyEffect later routes the cell by rewardType and passes
// count to the currency panel. The text is switched on again since HideText turns it off at a
// claim.
void UINewItem::NewItemObj::Set(MergeReward::RewardType type, const std::string& sprite, int32_t c) {
  rewardType = type;
  AppExtensions::SetActive(m_img, true);
  if (m_img) AppExtensions::SetSprite(m_img, sprite);
  if (m_text) m_text->SetText("x" + std::to_string(c));
  AppExtensions::SetActive(m_text, true);
  count = c;
}

// The merge id is used for the icon and then dropped; the cell does not store it, so later steps
// have just the scene object and its sprite to work with.
void UINewItem::NewItemObj::SetItem(int32_t mergeId, int32_t c) {
  Set(MergeReward::RewardType::MergeItem,
      MergeDataManager::Instance ? MergeDataManager::Instance->GetItemIcon(mergeId) : std::string(), c);
}

void UINewItem::NewItemObj::SetActive(bool active) { AppExtensions::SetActive(trans, active); }
void UINewItem::NewItemObj::HideText() { AppExtensions::SetActive(m_text, false); }
void UINewItem::NewItemObj::SetParent(engine::Transform* parent) {
  if (trans) trans->SetParent(parent, false);
}
// Reads the cell's own switch and not that of its parents. PlayFlyEffect relies on it to decide
// which cells fly and how many landings to wait for.
bool UINewItem::NewItemObj::IsActive() const { return trans && trans->gameObject()->activeSelf(); }

// Layout rules.

std::vector<UINewItem::CellSpec> UINewItem::BuildCells(const RewardData& data) {
  // An amount of zero or less gets no cell, so an empty reward gives an empty list.
  std::vector<CellSpec> cells;
  if (data.exp >= 1) cells.push_back({MergeReward::RewardType::Exp, data.exp, 0});
  if (data.heart > 0) cells.push_back({MergeReward::RewardType::Heart, data.heart, 0});
  if (data.coins > 0) cells.push_back({MergeReward::RewardType::Coin, data.coins, 0});
  if (data.diamonds > 0) cells.push_back({MergeReward::RewardType::Diamond, data.diamonds, 0});
  if (data.star > 0) cells.push_back({MergeReward::RewardType::Star, data.star, 0});
  // Currency cells carry merge id 0, so the search for an equal id starts behind them; otherwise
  // an entry with id 0 would raise a currency amount. The start is kept as an index because
  // push_back may move the storage and void an iterator.
  const size_t firstItem = cells.size();
  for (int32_t id : data.items) {
    // Items {7, 9, 7} give two cells: 7 and 9 are added with count 1, then the second 7 raises the
    // first cell to 2.
    auto it = std::find_if(cells.begin() + static_cast<std::ptrdiff_t>(firstItem), cells.end(),
                           [id](const CellSpec& c) { return c.mergeId == id; });
    if (it == cells.end())
      cells.push_back({MergeReward::RewardType::MergeItem, 1, id});
    else
      ++it->count;
  }
  return cells;
}

// For 1 to 25 cells the row sizes add up to n and the fuller rows come first. Zero or less gives
// no rows.
std::vector<int> UINewItem::SplitRows(int n) {
  std::vector<int> rows;
  if (n <= 0) return rows;
  if (n <= 12) {
    // Up to 12 cells go into as few rows of at most four as will hold them, evened out: 5 gives r
    // = 2, per = 2, extra = 1, so rows of 3 and 2; 10 gives r = 3, per = 3, extra = 1, so 4, 3 and
    // 3.
    const int r = (n - 1) / 4 + 1;
    const int per = n / r;
    const int extra = n - r * per;
    for (int i = 0; i < r; ++i) rows.push_back(per + (i < extra ? 1 : 0));
  } else {
    // From 13 on, e counts the rows of five and the others hold four: 14 gives r = 3 and e = 2, so
    // 5, 5 and 4. The first term of max is needed when many rows are full: 20 gives r = 4 and
    // max(4, 0) = 4, while n % 4 alone would leave four cells without a place.
    const int r = (n - 1) / 5 + 1;
    const int e = std::max(n - 4 * r, n % 4);
    for (int i = 0; i < r; ++i) rows.push_back(i < e ? 5 : 4);
  }
  return rows;
}

// Set-up.

UINewItem& UINewItem::FlyBox(engine::Transform* flyBox) {
  // The pointer is borrowed: RefreshBox reads its position and scale while the window is being
  // shown, so it must live until then. Null means the box appears in place, without a flight.
  m_flyBoxTrans = flyBox;
  return *this;
}
UINewItem& UINewItem::BoxId(int32_t id) {
  // An id above 0 arms the box step. The first tap clears m_isFromBox, so a window used again
  // needs this call for each presentation with a box.
  m_boxId = id;
  m_isFromBox = id > 0;
  return *this;
}
UINewItem& UINewItem::BoxType(int32_t type) {
  // 0 picks the box under "Box", any other value the one under "FlyBox"; RefreshBox makes the
  // choice.
  boxType = type;
  return *this;
}
UINewItem& UINewItem::SetTitle(ETitle title) {
  m_title = title;
  return *this;
}
// The five amounts share one type, so a swapped pair compiles without complaint; exp and star come
// before energy, and energy is stored as heart. The new RewardData replaces one that has not been
// shown yet.
UINewItem& UINewItem::SetItems(int32_t coins, int32_t diamond, int32_t exp, int32_t star, int32_t energy,
                               const std::vector<int32_t>& rewards) {
  rewardData = std::make_unique<RewardData>();
  rewardData->coins = coins;
  rewardData->diamonds = diamond;
  rewardData->exp = exp;
  rewardData->star = star;
  rewardData->heart = energy;
  rewardData->items = rewards;
  rewardData->available = true;
  return *this;
}
// Replaces a callback set earlier. When cells fly, PlayFlyEffect moves it out of the field, so it
// serves a single claim.
UINewItem& UINewItem::OnGetRewardComplete(std::function<void()> action) {
  m_onGetRewardComplete = std::move(action);
  return *this;
}
// Matters only to a claim without flights; when cells fly, Claim returns before it reads the flag.
UINewItem& UINewItem::RefreshResource(bool refreshRes) {
  m_refreshRes = refreshRes;
  return *this;
}
// The setting stays until the next call; a show does not reset it.
UINewItem& UINewItem::NeedFlyEffect(bool need) {
  m_needPlayFly = need;
  return *this;
}

engine::Vector2 UINewItem::GetRewardBoxPos() const {
  if (!m_box) return {0, 0};
  const engine::Vector3 p = m_box->position();
  return {p.x, p.y};
}

// Window hooks.

void UINewItem::OnCreate() {
  // The gift atlas is loaded before the sprites under the root are reloaded and before RefreshBox
  // sets a gift sprite.
  GameBundleManager::LoadBundleSpriteAtlas(kGiftAtlas);
  engine::Transform* root = transform();
  VariantAtlasUtils::ReloadAtlasSprites(root);
  getBtn = AppExtensions::FindComponent<engine::Button>(root, "Board");
  for (int i = 0; i < kRowGroups; ++i)
    m_horGroup[i] = AppExtensions::FindTransform(root, "HorLayOut_" + std::to_string(i));
  if (auto* t = AppExtensions::FindTransform(root, "ItemObj")) defaultObject = t->gameObject();
  if (auto* t = AppExtensions::FindTransform(root, "AimObj")) defauleAimObject = t->gameObject();
  tapToContinue = AppExtensions::FindComponent<engine::Text>(root, "ClaimText");
  if (auto* t = AppExtensions::FindTransform(root, "Mask")) m_mask = t->gameObject();
  m_box = AppExtensions::FindTransform(root, "Box");
  m_boxClose = AppExtensions::FindComponent<engine::Image>(m_box, "Box_Close");
  m_boxOpen1 = AppExtensions::FindComponent<engine::Image>(m_box, "Box_Open1");
  m_boxOpen2 = AppExtensions::FindComponent<engine::Image>(m_box, "Box_Open2");
  m_boxOpen3 = AppExtensions::FindComponent<engine::Image>(m_box, "Box_Open3");
  m_flyBox = AppExtensions::FindTransform(root, "FlyBox");
  m_flyBoxIcon = AppExtensions::FindComponent<engine::Image>(m_flyBox, "FlyBoxIcon");
  m_flyBoxOpen = AppExtensions::FindComponent<engine::Image>(m_flyBox, "FlyBoxOpen");
  m_flyBoxTop = AppExtensions::FindComponent<engine::Image>(m_flyBox, "FlyBoxTop");
  Title = AppExtensions::FindComponent<engine::Image>(root, "Title");
  idleEffect = AppExtensions::FindTransform(root, "UIEffect_NewItem_Idle");
  m_boxAnim = AppExtensions::FindComponent<engine::LegacyAnimation>(root, "BoxRoot");
  if (m_box)
    if (auto* t = AppExtensions::FindTransform(m_box, "UIEffect_NewItem_BoxIdle")) m_boxIdleEffect = t->gameObject();
  if (m_flyBox)
    if (auto* t = AppExtensions::FindTransform(m_flyBox, "UIEffect_NewItem_FlyBoxIdle"))
      m_flyBoxIdleEffect = t->gameObject();
  AddClickEvent(getBtn, [this]() { PlayRewardsAnimation(); });
  // Both are templates that CellAt and AimAt clone through the pool. They stay hidden, or each
  // would show up as one more cell.
  AppExtensions::SetActive(defaultObject, false);
  AppExtensions::SetActive(defauleAimObject, false);
}

void UINewItem::OnPreShow() {
  // RefreshRewardPos has to come first: it switches on the cells it fills, and RefreshBox then
  // hides them again when they are still inside a box. The other way round they would lie open
  // beside the closed box.
  RefreshRewardPos();
  RefreshBox();
  PlaySound("sound_show_reward");
  if (Title) {
    AppExtensions::SetSprite(Title, TitleSprite(m_title));
    Title->SetNativeSize();
  }
  // Without a box the rewards are open from the start, so this effect runs at once. The box
  // effects wait for the end of the opening in PlayRewardsAnimation.
  AppExtensions::SetActive(idleEffect, !m_isFromBox);
  AppExtensions::SetActive(m_boxIdleEffect, false);
  AppExtensions::SetActive(m_flyBoxIdleEffect, false);
  // The claim runs an animation on the mask, so its alpha is set afresh for a window that is shown
  // again.
  if (m_mask)
    if (auto* img = m_mask->GetComponent<engine::Image>()) AppExtensions::SetAlpha(img, 0.66f);
}

// Grows m_items up to index k. A failed clone still gets an entry with a null transform, which
// keeps cells and placeholders in step by index. The reference holds only until the next growth,
// because the vector may move; RefreshRewardPos fills one cell before it asks for the next.
UINewItem::NewItemObj& UINewItem::CellAt(size_t k) {
  while (m_items.size() <= k) {
    lk::State* state = CurrentState();
    engine::GameObject* obj = state && defaultObject
                                  ? state->Pool().CreateObject(defaultObject, SceneObjectPool::CacheLevel::NoRelease)
                                  : nullptr;
    // Cells hang beside the template and not under a row group of their own, so OnUpdate has to
    // place them.
    if (obj && defaultObject->transform()->parent())
      obj->transform()->SetParent(defaultObject->transform()->parent(), false);
    m_items.emplace_back(obj ? obj->transform() : nullptr);
  }
  m_items[k].SetActive(true);
  return m_items[k];
}

// Grows like CellAt. The result is null when no clone could be made, so the caller tests it before
// setting the parent.
engine::Transform* UINewItem::AimAt(size_t k) {
  while (m_aimObj.size() <= k) {
    lk::State* state = CurrentState();
    engine::GameObject* obj = state && defauleAimObject
                                  ? state->Pool().CreateObject(defauleAimObject, SceneObjectPool::CacheLevel::NoRelease)
                                  : nullptr;
    m_aimObj.push_back(obj ? obj->transform() : nullptr);
  }
  AppExtensions::SetActive(m_aimObj[k], true);
  return m_aimObj[k];
}

void UINewItem::RefreshRewardPos() {
  // One SetItems call serves one show: available is cleared below, so showing the window again
  // without new items logs this error and builds nothing.
  if (!rewardData || !rewardData->available) {
    GameDebug::LogError(kTag, "需要先调用SetItems方法");
    return;
  }
  PlaySound("sound_packagepop");
  m_totalGetCount = 0;
  std::vector<CellSpec> cells = BuildCells(*rewardData);
  if (cells.size() > static_cast<size_t>(kMaxCells)) {
    // Five row groups hold five cells each; the rest were credited all the same.
    std::string dropped;
    // Currencies come first and take at most five cells, so a cut at 25 falls on item cells and
    // the merge ids name what is left out.
    for (size_t i = kMaxCells; i < cells.size(); ++i)
      dropped += (dropped.empty() ? "" : ",") + std::to_string(cells[i].mergeId) + "x" + std::to_string(cells[i].count);
    GameDebug::LogError(kTag, "More than 25 reward cells, not shown: " + dropped);
    cells.resize(kMaxCells);
  }
  for (const CellSpec& c : cells) {
    NewItemObj& cell = CellAt(static_cast<size_t>(m_totalGetCount));
    switch (c.rewardType) {
      case MergeReward::RewardType::Exp:
        cell.SetExp(c.count);
        break;
      case MergeReward::RewardType::Heart:
        cell.SetHeart(c.count);
        break;
      case MergeReward::RewardType::Coin:
        cell.SetCoin(c.count);
        break;
      case MergeReward::RewardType::Diamond:
        cell.SetDiamond(c.count);
        break;
      case MergeReward::RewardType::Star:
        cell.SetStar(c.count);
        break;
      default:
        cell.SetItem(c.mergeId, c.count);
        break;
    }
    ++m_totalGetCount;
  }
  rewardData->available = false;
  // An earlier show may have used more rows than this one, so all groups go off first.
  for (auto* g : m_horGroup) AppExtensions::SetActive(g, false);
  size_t k = 0;
  const std::vector<int> rows = SplitRows(m_totalGetCount);
  for (size_t r = 0; r < rows.size() && r < m_horGroup.size(); ++r) {
    AppExtensions::SetActive(m_horGroup[r], true);
    // k runs on across the rows, so placeholder k belongs to cell k. With 5 cells, row 0 takes 0
    // to 2 and row 1 takes 3 and 4.
    for (int j = 0; j < rows[r]; ++j, ++k)
      if (engine::Transform* aim = AimAt(k)) aim->SetParent(m_horGroup[r], false);
  }
  m_nextFrameRebuild = true;
}

void UINewItem::OnUpdate() {
  // Does its work once per show. The forced rebuild settles the placeholders before their
  // positions are read. Hidden cells are moved too, which matters with a box: a cell's position is
  // where its jump will end.
  if (!m_nextFrameRebuild) return;
  m_nextFrameRebuild = false;
  AppExtensions::ForceRebuildLayout(transform());
  for (size_t k = 0; k < m_items.size() && k < m_aimObj.size(); ++k)
    if (m_items[k].trans && m_aimObj[k]) m_items[k].trans->SetPosition(m_aimObj[k]->position());
}

void UINewItem::RefreshBox() {
  if (!m_isFromBox) {
    AppExtensions::SetActive(m_box, false);
    AppExtensions::SetActive(m_flyBox, false);
    AppExtensions::SetActive(tapToContinue, true);
    return;
  }
  for (auto& cell : m_items) cell.SetActive(false);
  // Box 3 uses c_gift_3_close, c_gift_3_open1 and so on, so a new box id needs sprites under these
  // names.
  const std::string prefix = "c_gift_" + std::to_string(m_boxId);
  if (boxType == 0) {
    AppExtensions::SetActive(m_box, true);
    AppExtensions::SetActive(m_flyBox, false);
    if (m_boxClose) AppExtensions::SetSprite(m_boxClose, prefix + "_close");
    if (m_boxOpen1) AppExtensions::SetSprite(m_boxOpen1, prefix + "_open1");
    if (m_boxOpen2) AppExtensions::SetSprite(m_boxOpen2, prefix + "_open2");
    if (m_boxOpen3) AppExtensions::SetSprite(m_boxOpen3, prefix + "_open3");
  } else {
    AppExtensions::SetActive(m_box, false);
    AppExtensions::SetActive(m_flyBox, true);
    if (m_flyBoxIcon) AppExtensions::SetSprite(m_flyBoxIcon, prefix + "_close");
    if (m_flyBoxOpen) AppExtensions::SetSprite(m_flyBoxOpen, prefix + "_openbox");
    if (m_flyBoxTop) AppExtensions::SetSprite(m_flyBoxTop, prefix + "_opentop");
    if (m_boxAnim) AnimationExtensions::ResetAnimation(m_boxAnim, "AniUINewItem_BoxClose");
  }
  // With no starting transform there is no flight: the box goes to its closed pose and its idle
  // loop at once, and input stays open.
  if (!m_flyBoxTrans) {
    AppExtensions::SetActive(tapToContinue, true);
    if (m_boxAnim) {
      AnimationExtensions::ResetAnimation(m_boxAnim, "AniUINewItem_BoxClose");
      if (auto item = AnimationExtensions::CustomPlay(m_boxAnim, "AniUINewItem_BoxCloseIdle")) item->Start();
    }
    PlaySound("sound_rewardjump");
    return;
  }
  // Input is locked until landed runs, so a tap cannot open a box that is still on its way.
  LockEvent();
  m_isBoxFlying = true;
  AppExtensions::SetActive(tapToContinue, false);
  engine::GameObject* icon = m_flyBoxIcon ? m_flyBoxIcon->gameObject() : nullptr;
  // The flight can outlast the window, so the callback checks the alive token before it touches a
  // member.
  auto landed = [this, alive = AliveToken()]() {
    if (!StillAlive(alive, this)) return;
    m_isBoxFlying = false;
    UnLockEvent();
    AppExtensions::SetActive(tapToContinue, true);
    // The popup may be closed and destroyed within the half second; its parts go with it.
    Timer::AddDelayFunc(0.5f, [this, alive = AliveToken()]() {
      if (!StillAlive(alive, this)) return;
      if (m_boxAnim)
        if (auto item = AnimationExtensions::CustomPlay(m_boxAnim, "AniUINewItem_BoxCloseIdle")) item->Start();
    });
  };
  FlySpec flySpec;
  flySpec.agile = "UI_BoxFly";
  flySpec.object = icon;
  flySpec.scale = true;
  // The icon goes from the borrowed transform's place and size to its own present place at scale
  // 1. Both ends are read before Play is given the icon to move.
  flySpec.scaleFrom = m_flyBoxTrans->localScale();
  flySpec.scaleTo = {1, 1, 1};
  flySpec.move = true;
  flySpec.from = m_flyBoxTrans->position();
  flySpec.to = icon ? icon->transform()->position() : engine::Vector3{0, 0, 0};
  flySpec.onComplete = landed;
  ResFlyAnim::Play(std::move(flySpec));
}

void UINewItem::OnShowOver() {
  // The show can end before the flight does; the lock is then set again so that taps keep waiting
  // for the landing.
  if (m_isBoxFlying) LockEvent();
  // OnPreShow has already drawn the title. The reset limits SetTitle to one show, and CurrentTitle
  // reads Default from here on.
  m_title = ETitle::Default;
}

void UINewItem::PlayRewardsAnimation() {
  GameAudioManager::StopSound("sound_rewardjump", 0);
  if (m_isFromBox) {
    LockEvent();
    if (m_boxAnim)
      if (auto item = AnimationExtensions::CustomPlay(m_boxAnim, "AniUINewItem_BoxOpen")) item->Start();
    PlaySound("sound_rewardopen");
    // Tells which of the two boxes is shown, not that one is in the air. It is kept for opened, so
    // the idle effect lights up on the box that was opened.
    const bool flying = m_flyBox && m_flyBox->gameObject()->activeSelf();
    engine::Transform* source = flying ? (m_flyBoxIcon ? m_flyBoxIcon->transform() : nullptr)
                                       : (m_boxClose ? m_boxClose->transform() : nullptr);
    const engine::Vector3 from = source ? source->position() : engine::Vector3{0, 0, 0};
    auto opened = [this, flying]() {
      UnLockEvent();
      AppExtensions::SetActive(flying ? m_flyBoxIdleEffect : m_boxIdleEffect, true);
      if (m_boxAnim)
        if (auto item = AnimationExtensions::CustomPlay(m_boxAnim, "AniUINewItem_BoxOpenIdle")) item->Start();
    };
    // From now on a tap means claim. The lock holds that tap back until opened runs.
    m_isFromBox = false;
    // With no cells there is no jump to wait for, so opened is called directly; otherwise nothing
    // would lift the lock.
    if (m_totalGetCount <= 0) {
      opened();
      return;
    }
    for (int i = 0; i < m_totalGetCount && i < static_cast<int>(m_items.size()); ++i) {
      NewItemObj& cell = m_items[static_cast<size_t>(i)];
      // The last index alone carries opened, so input is given back once: with 4 cells, by index
      // 3.
      std::function<void()> done = (i == m_totalGetCount - 1) ? std::function<void()>(opened) : nullptr;
      // A cell without a scene object cannot jump. If it is the last one, opened still has to run,
      // or input would stay locked.
      if (!cell.trans) {
        if (done) done();
        continue;
      }
      FlySpec flySpec;
      flySpec.agile = "Reward_Jump_Parent";
      flySpec.object = cell.trans->gameObject();
      flySpec.move = true;
      flySpec.from = from;
      flySpec.to = cell.trans->position();
      flySpec.delay = 0.2f;
      flySpec.onComplete = done;
      ResFlyAnim::Play(std::move(flySpec));
    }
    return;
  }
  AppExtensions::SetActive(tapToContinue, false);
  Claim();
}

// The lock is tested because m_isFromBox is already false while the box opens: a key press let
// through then would claim cells in mid-jump.
void UINewItem::OnBackKey() {
  // Without it the popup would hold the player, and whatever waits on the claim, until a tap.
  if (!IsEventLocked()) PlayRewardsAnimation();
}

void UINewItem::CloseWindow() {
  lk::State* state = CurrentState();
  if (!state) return;
  if (ShowMode == WindowMode::Normal)
    state->UI().Hide(this);
  else
    state->UI().ClosePop();
}

void UINewItem::Claim() {
  // When cells fly, the pipeline reset and the callback belong to the last landing, so Claim
  // returns without doing either.
  if (m_needPlayFly && PlayFlyEffect()) {
    if (!HudBoardIsPlaying() && Seam<IHudScreen>::Find()) Seam<IHudScreen>::Find()->Show(nullptr);
    return;
  }
  // With flights turned off the claim ends here. The callback comes last, so one that opens the
  // next reward finds this one reset and its window closed.
  if (GameRewardManager::Instance) GameRewardManager::Instance->Finished();
  CloseWindow();
  if (m_refreshRes) {
    // Zero is passed because the amounts were credited before the popup opened.
    LocalUser::RefreshAddCoin(0);
    LocalUser::RefreshAddDiamond(0);
    LocalUser::RefreshAddStar(0);
    MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE);
    if (HudBoardIsPlaying() && Seam<IHudTaskStrip>::Find()) Seam<IHudTaskStrip>::Find()->RefreshGiftBtn(false);
  }
  SafeCall::Call(m_onGetRewardComplete);
}

void UINewItem::OnPreHide() {
  AppExtensions::SetActive(idleEffect, false);
  AppExtensions::SetActive(m_boxIdleEffect, false);
  AppExtensions::SetActive(m_flyBoxIdleEffect, false);
  if (m_boxAnim)
    if (auto item = AnimationExtensions::CustomPlay(m_boxAnim, "AniUINewItem_BoxHide")) item->Start();
}

void UINewItem::OnHideOver() {
  lk::State* state = CurrentState();
  // Hidden first: the pool may keep a disposed copy in the scene until its own tidy-up, and a
  // placeholder left shown under a row group would take a place in the next layout.
  for (auto& cell : m_items) {
    cell.SetActive(false);
    if (cell.trans && state) state->Pool().Dispose(cell.trans->gameObject());
  }
  for (auto* aim : m_aimObj) {
    AppExtensions::SetActive(aim, false);
    if (aim && state) state->Pool().Dispose(aim->gameObject());
  }
  // Emptied so that no entry points at an object the pool has taken back.
  m_items.clear();
  m_aimObj.clear();
}

// Launches one flight for each active cell, closes the window and returns whether anything flew.
// Landings can come after the window has gone, so their callbacks hold no this and no cell, just
// shared or copied values.
bool UINewItem::PlayFlyEffect() {
  if (m_mask) {
    FlySpec mask;
    mask.agile = "UINewItem_MaskAlpha";
    mask.object = m_mask;
    mask.autoOriginal = true;
    ResFlyAnim::Play(std::move(mask));
  }
  // One copy of the callback for this claim: the next presentation may set the field again while
  // these flights are still landing.
  auto complete = std::make_shared<std::function<void()>>(std::move(m_onGetRewardComplete));
  // A moved-from std::function has no specified content, so the field is emptied explicitly.
  m_onGetRewardComplete = nullptr;
  lk::State* state = CurrentState();
  UIResPanel* panel = UIWindowManager::Instance ? UIWindowManager::Instance->Get<UIResPanel>() : nullptr;
  // The claim ends at the last landing, counted: the cells fly at different speeds, so the cell
  // of the last index may land first. A cell that is not shown never flies and is not waited for.
  const int cells = std::min(m_totalGetCount, static_cast<int>(m_items.size()));
  // The full count is taken before the first launch. Without a currency panel a landing runs at
  // once inside the loop; if the count grew with the launches, that landing would bring it to zero
  // and end the claim early. Three cells count 2, 1, 0, and the third landing returns true.
  auto flying = std::make_shared<int>(0);
  for (int i = 0; i < cells; ++i) *flying += m_items[static_cast<size_t>(i)].IsActive() ? 1 : 0;
  auto lastLanding = [flying]() { return --*flying == 0; };
  bool flew = false;
  for (int i = 0; i < cells; ++i) {
    NewItemObj& cell = m_items[static_cast<size_t>(i)];
    if (!cell.IsActive()) continue;
    // The amount is hidden before the cell is copied below, so the flying icon carries no number.
    cell.HideText();
    cell.SetActive(false);
    flew = true;
    if (cell.rewardType != MergeReward::RewardType::MergeItem) {
      auto landing = [lastLanding, complete]() {
        PlaySound("sound_collect");
        if (!lastLanding()) return;
        if (GameRewardManager::Instance) GameRewardManager::Instance->Finished();
        SafeCall::Call(*complete);
      };
      // With no panel the landing is run directly: a cell that was counted but never landed would
      // hold back the callback for good.
      if (panel)
        panel->PlayCollectEffect(cell.trans, cell.rewardType, cell.count, landing, false, 4, false);
      else
        landing();
      continue;
    }
    // Read once and captured, so the landing uses the same answer as the launch even if the board
    // has ended in between.
    const bool playing = HudBoardIsPlaying();
    engine::Vector3 target{0, 0, 0};
    if (playing && Seam<IHudTaskStrip>::Find()) {
      target = Seam<IHudTaskStrip>::Find()->GetGiftBtnPos();
      Seam<IHudTaskStrip>::Find()->RefreshGiftBtn(true);
    } else if (Seam<IHudScreen>::Find()) {
      target = Seam<IHudScreen>::Find()->itemPos();
    }
    engine::Transform* start = Seam<IHudScreen>::Find() ? Seam<IHudScreen>::Find()->startBtn() : nullptr;
    // A copy flies because the cell itself goes back to the pool when the window has hidden.
    // Without a copy the flight gets the name of the icon's sprite instead.
    engine::GameObject* copy =
        state ? state->Pool().CreateObject(cell.trans->gameObject(), SceneObjectPool::CacheLevel::NoCache) : nullptr;
    FlySpec fly;
    fly.kind = FlySpec::Kind::Carrier;
    fly.agile = "ItemFly";
    fly.object = copy;
    if (!copy) fly.sprite = cell.m_img && cell.m_img->sprite ? cell.m_img->sprite->name : std::string();
    fly.move = true;
    fly.from = cell.trans->position();
    fly.to = target;
    fly.endTrigger = "ItemFly_Icon";
    fly.triggerObj = start ? start->gameObject() : nullptr;
    // The start button may be gone by the time the item lands, so the reference is checked again
    // there.
    engine::Ref<engine::GameObject> startRef(start ? start->gameObject() : nullptr);
    fly.onComplete = [playing, lastLanding, complete, startRef]() {
      PlaySound("sound_collect");
      if (playing && Seam<IHudTaskStrip>::Find()) Seam<IHudTaskStrip>::Find()->RefreshGiftBtn(false);
      // Only the last landing gets past this line, so the hit effect plays at most once for a
      // claim, and not at all when a currency lands last.
      if (!lastLanding()) return;
      if (GameRewardManager::Instance) GameRewardManager::Instance->Finished();
      SafeCall::Call(*complete);
      engine::GameObject* btn = startRef.get();
      if (!btn || !EffectManager::Instance) return;
      const int64_t code = MergeProjectSetting::CurrentCode();
      // For these three project codes the effect sits on the button's own point; for the rest it
      // is raised by 125.
      const bool noOffset = code == 319 || code == 351 || code == 3192;
      auto hit = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_HUDButton_Hit");
      hit->SetTarget(btn, true, false)
          .SetOffset(noOffset ? engine::Vector3{0, 0, 0} : engine::Vector3{0, 125, 0})
          .SetScale({100, 100, 100})
          .Play();
    };
    ResFlyAnim::Play(std::move(fly));
    PlaySound("sound_getreward");
  }
  // Closed after the launches, because OnHideOver empties m_items, which the loop reads.
  CloseWindow();
  return flew;
}

}  // namespace lk
