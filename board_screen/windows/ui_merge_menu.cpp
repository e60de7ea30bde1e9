#include "board_screen/windows/ui_merge_menu.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/windows/balloon_flight_seams.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/menu_tip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_container_store.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/legacy_animation.h"
#include "engine/material.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/count_down_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
MergeLogic* Logic() { return MergeLogic::Instance; }
bool BagOpen() { return Logic() && Logic()->IsBagOpen(); }
IMenuFeatures* Features() { return Seam<IMenuFeatures>::Find(); }
// A toast of an already localised text.
void ToastText(const std::string& text) {
  if (auto* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, 2);
}
// A localised format with the opening level in "{0}".
std::string WithLevel(const char* key, int32_t level) {
  std::string text = LocalizationManager::GetLocalizationStr(key);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(level));
  return text;
}
void Grey(engine::Image* image, bool grey) {
  if (image) image->material = grey ? engine::Material::GreyImage() : nullptr;
}
void ShowButton(engine::Button* b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}
IMenuTips* Tips() { return Seam<IMenuTips>::Find(); }
double Now() { return engine::Clock::Get().RealtimeSinceStartup(); }
bool PopupOpen() {
  auto* ui = UIWindowManager::Instance;
  return ui && ui->CurrentPopWindow();
}
std::string ItemIcon(int32_t mergeId) {
  const MergeDataManager* data = MergeDataManager::Instance;
  return data ? data->GetItemIcon(mergeId) : std::string();
}
constexpr int32_t kGridWidth = 7, kGridHeight = 9;
}  // namespace

void UIMergeMenu::OnCreate() {
  buttonBack = Find<engine::Button>("ButtonBack");
  buttonBag = Find<engine::Button>("ButtonMenuBag");
  if (buttonBag) m_bagAnim = buttonBag->gameObject()->GetComponent<engine::LegacyAnimation>();
  imgBag = Find<engine::Image>("ImageBag");
  if (imgBag) m_imgBagAnim = imgBag->gameObject()->GetComponent<engine::LegacyAnimation>();
  bagProgress = Find<engine::Text>("BagProgress");
  auto tip = [this](const char* name, const char* picture, engine::GameObject*& obj, engine::Image*& img) {
    if (auto* t = Find<engine::Transform>(name)) {
      obj = t->gameObject();
      obj->SetActive(false);
      img = template_parts::ChildComponent<engine::Image>(t, picture);
    }
  };
  tip("BagTip", "BagTipItem", m_bagTip, m_bagTipImg);
  tip("ShopTip", "ShopTipItem", m_shopTip, m_shopTipImg);
  tip("InfiniteTip", "InfiniteReward", m_infiniteTip, m_infiniteTipImg);
  tip("MasterTaskTip", "MasterTaskItem", m_masterTaskTip, m_masterTaskImg);
  if (engine::Transform* dot = template_parts::Child(transform(), "BackDot")) m_backDot = dot->gameObject();
  m_textBackDot = template_parts::ChildComponent<engine::Text>(transform(), "TextBackDot");
  if (IMenuTips* tips = Tips()) m_manualListener = tips->AddManualListener([this] { RefreshBackDot(); });
  AddClickEvent(buttonBack, [this] { BackHome(); });
  AddClickEvent(buttonBag, [this] { OnClickBag(); });
  buttonShop = template_parts::ChildComponent<engine::Button>(transform(), "ButtonShop");
  buttonInfinite = template_parts::ChildComponent<engine::Button>(transform(), "ButtonInfinite");
  imgInfinite = template_parts::ChildComponent<engine::Image>(transform(), "InfiniteIcon");
  buttonMasterTask = template_parts::ChildComponent<engine::Button>(transform(), "ButtonMasterTask");
  imgMasterTask = template_parts::ChildComponent<engine::Image>(transform(), "MasterTaskIcon");
  if (buttonShop) AddClickEvent(buttonShop, [this] { OnClickShop(); });
  if (buttonInfinite) AddClickEvent(buttonInfinite, [this] { OnClickInfinite(); });
  if (buttonMasterTask) AddClickEvent(buttonMasterTask, [this] { OnClickMasterTask(); });
  if (engine::Transform* store = Find("ButtonContainerStore", transform())) {
    buttonContainerStore = store->gameObject()->GetComponent<engine::Button>();
    m_containerStoreIcon = template_parts::ChildComponent<engine::Image>(store, "ImageIcon");
    if (engine::Transform* dot = template_parts::Child(store, "ContainerStoreDot"))
      m_containerStoreDot = dot->gameObject();
    m_textContainerStoreDot = template_parts::ChildComponent<engine::Text>(store, "TextContainerStoreDot");
    if (engine::Transform* dot = template_parts::Child(transform(), "MenuBagDot")) m_bagDot = dot->gameObject();
    m_textBagDot = template_parts::ChildComponent<engine::Text>(transform(), "TextMenuBagDot");
    AddClickEvent(buttonContainerStore, [this] { OnClickContainerStore(); });
  }
}

void UIMergeMenu::OnDestroy() {
  // The book outlives the map state; a listener left behind would call a destroyed menu.
  if (m_manualListener < 0) return;
  if (IMenuTips* tips = Tips()) tips->RemoveManualListener(m_manualListener);
  m_manualListener = -1;
}

void UIMergeMenu::OnPreShow() {
  RefreshBackDot();
  SetBagImg();
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE,
                             MessageCenter::MessageNoParam(this, &UIMergeMenu::SetBagImg));
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE,
                             MessageCenter::MessageNoParam(this, &UIMergeMenu::RefreshMasterTask));
  MessageCenter::AddListener(MessageName::ON_INFINITEREWARD_CHANGE,
                             MessageCenter::MessageNoParam(this, &UIMergeMenu::RefreshInfinite));
  RefreshBagCount();
  RefreshInfinite();
  RefreshMasterTask();
  RefreshContainerStore();
  RefreshButtons();
}

void UIMergeMenu::OnHideOver() {
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE,
                                MessageCenter::MessageNoParam(this, &UIMergeMenu::SetBagImg));
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE,
                                MessageCenter::MessageNoParam(this, &UIMergeMenu::RefreshMasterTask));
  MessageCenter::RemoveListener(MessageName::ON_INFINITEREWARD_CHANGE,
                                MessageCenter::MessageNoParam(this, &UIMergeMenu::RefreshInfinite));
}

void UIMergeMenu::OnUpdate() {
  auto* ui = UIWindowManager::Instance;
  const bool popup = ui && ui->CurrentPopWindow();
  // The back key reaches the menu only when nothing above the board would take it.
  if (engine::Input::Get().GetBackKeyDown()) {
    IMenuFeatures* f = Features();
    if (!(f && f->TutorialIsRunning()) && !popup) {
      OnBackKey();
      return;
    }
  }
  if (popup) return;
  UpdateBalloon(engine::Clock::Get().DeltaTime());
  UpdateTips();
}

void UIMergeMenu::UpdateTips() {
  const double now = Now();
  const double t = now - m_showTipTime;
  if (m_showingTips && t >= kShowTipDuration) {
    HideTips(true);
    m_showTipTime = now;
  } else if (!m_showingTips && t >= kShowTipInterval) {
    ShowTips();
    m_showTipTime = now;
  }
}

void UIMergeMenu::RefreshBackDot() {
  IMenuTips* tips = Tips();
  const int32_t count = tips ? tips->ManualTotalCount() : 0;
  if (m_backDot) m_backDot->SetActive(count >= 1);
  if (m_textBackDot && count >= 1) m_textBackDot->SetText(std::to_string(count));
}

void UIMergeMenu::DecideTips() {
  IMenuTips* tips = Tips();
  IMenuFeatures* features = Features();
  // Bag.
  needShowBag = false;
  m_bagTipType = BagTipType::None;
  if (!BagOpen()) {
    int32_t id = GetBagAddItemId();
    m_bagTipType = BagTipType::AddItem;
    if (id < 0) {
      id = GetBagCanMergeID();
      m_bagTipType = id < 0 ? BagTipType::Max : BagTipType::CanMerge;
    }
    needShowBag = id >= 0;
    if (needShowBag) AppExtensions::SetSprite(m_bagTipImg, ItemIcon(id));
  }
  // Shop.
  if (tips && tips->DailyDealsActive() && tips->DailyEnergyClaimable()) {
    m_shopTipType = ShopTipType::Item;
    needShowShop = true;
    AppExtensions::SetSprite(m_shopTipImg, ItemIcon(2500));
  } else if (tips && tips->DailyDealsActive() && tips->DailyPackClaimable()) {
    m_shopTipType = ShopTipType::Item;
    needShowShop = true;
    AppExtensions::SetSprite(m_shopTipImg, ItemIcon(3700));
  } else {
    const int32_t id = GetShowFlashSaleId();
    m_shopTipType = id < 0 ? ShopTipType::Max : ShopTipType::FlashSale;
    needShowShop = id >= 0;
    if (needShowShop) AppExtensions::SetSprite(m_shopTipImg, ItemIcon(id));
  }
  // Infinite reward: an inactive reward keeps its last decision.
  if (features && features->InfiniteRewardActive()) {
    if (tips && tips->InfiniteFirstStepFree()) {
      m_infiniteTipType = InfiniteTipType::Free;
      AppExtensions::SetSprite(m_infiniteTipImg, tips->InfiniteFirstStepIcon());
    } else if (tips && !tips->InfiniteAdWatchedToday()) {
      m_infiniteTipType = InfiniteTipType::NotWatchAdYet;
      AppExtensions::SetSprite(m_infiniteTipImg, "c_diamond_1");
    } else if (tips && tips->Hearts() == 0) {
      m_infiniteTipType = InfiniteTipType::Energy;
      AppExtensions::SetSprite(m_infiniteTipImg, "c_energy");
    } else {
      m_infiniteTipType = InfiniteTipType::Max;
    }
    needShowInfinite = m_infiniteTipType != InfiniteTipType::Max;
  }
  // Side boards.
  needShowMasterTask = true;
  if (tips && tips->JewelMinerNeedsTip())
    AppExtensions::SetSprite(m_masterTaskImg, "crossdig_0");
  else if (tips && tips->MasterBuilderNeedsTip())
    AppExtensions::SetSprite(m_masterTaskImg, "shovel_0");
  else if (features && features->TimeMergeActive() && tips && tips->TimeMergeNeverPlayed())
    AppExtensions::SetSprite(m_masterTaskImg, "booster_2");
  else
    needShowMasterTask = false;
}

void UIMergeMenu::ShowTips() {
  DecideTips();
  auto show = [](engine::GameObject* tip, bool need) {
    if (!tip) return;
    // A tip still shrinking from the last hide and not wanted now goes; its hide's end keeps
    // every tip while tips show.
    if (!need) {
      tip->SetActive(false);
      return;
    }
    tip->SetActive(true);
    if (BoardViewQueries::HasAgile("UIMergeMenu_ShowTips")) AgileManager::Mode2("UIMergeMenu_ShowTips", tip).Play();
  };
  show(m_bagTip, needShowBag);
  show(m_shopTip, needShowShop);
  show(m_infiniteTip, needShowInfinite);
  show(m_masterTaskTip, needShowMasterTask);
  m_showingTips = true;
}

void UIMergeMenu::HideTips(bool withAnim) {
  m_showingTips = false;
  const bool anim = withAnim && BoardViewQueries::HasAgile("UIMergeMenu_HideTips");
  for (engine::GameObject* tip : {m_bagTip, m_shopTip, m_infiniteTip, m_masterTaskTip}) {
    if (!tip || !tip->activeSelf()) continue;
    if (!anim) {
      tip->SetActive(false);
      continue;
    }
    engine::Ref<engine::GameObject> held(tip);
    AgileManager::Mode2("UIMergeMenu_HideTips", tip)
        .OnAllComplete([held, this, alive = AliveToken()] {
          // A tip shown again before its hiding ended stays.
          if (engine::GameObject* g = held.get(); g && !alive.expired() && !m_showingTips) g->SetActive(false);
        })
        .Play();
  }
}

int32_t UIMergeMenu::GetBagAddItemId() const {
  MergeLogic* logic = Logic();
  if (!logic) return -1;
  bool waiting = false;
  for (int32_t x = 0; x < kGridWidth && !waiting; ++x)
    for (int32_t y = 0; y < kGridHeight && !waiting; ++y) {
      auto item = logic->GetAreaItem(x, y);
      waiting = item && !item->containerCdPart.empty() && item->products.empty() && item->refillProducts.empty();
    }
  if (!waiting) return -1;
  for (int32_t x = 0; x < kGridWidth; ++x)
    for (int32_t y = 0; y < kGridHeight; ++y)
      if (auto item = logic->GetBagItem(x, y); item && item->groupId == 32) return item->MergeId();
  return -1;
}

int32_t UIMergeMenu::GetBagCanMergeID() const {
  MergeLogic* logic = Logic();
  if (!logic) return -1;
  auto asked = [](int32_t mergeId) {
    if (!MergeTaskManager::Instance) return false;
    for (const auto& task : MergeTaskManager::Instance->currentTasks)
      if (task)
        for (const auto& collect : task->collects)
          if (collect && collect->mergeId == mergeId) return true;
    return false;
  };
  auto inBag = [logic](int32_t mergeId) {
    for (int32_t x = 0; x < kGridWidth; ++x)
      for (int32_t y = 0; y < kGridHeight; ++y)
        if (auto item = logic->GetBagItem(x, y);
            item && item->MergeId() == mergeId && item->GetMergeItemType() != UserMergeData::MergeItemType::Bubble)
          return true;
    return false;
  };
  for (int32_t x = 0; x < kGridWidth; ++x)
    for (int32_t y = 0; y < kGridHeight; ++y) {
      auto item = logic->GetAreaItem(x, y);
      if (!item || item->groupId < 0) continue;
      const int32_t id = item->MergeId();
      if (inBag(id) && !asked(id)) return id;
    }
  return -1;
}

int32_t UIMergeMenu::GetShowFlashSaleId() const {
  IMenuTips* tips = Tips();
  if (!tips || !tips->FlashSalesActive() || !MergeTaskManager::Instance) return -1;
  std::vector<int32_t> groups;
  for (const auto& task : MergeTaskManager::Instance->currentTasks)
    if (task)
      for (const auto& collect : task->collects)
        if (collect) groups.push_back(collect->mergeId / 100);
  for (int32_t slot = 0; slot < 6; ++slot) {
    if (tips->FlashSaleCanBuyCount(slot) <= 0) continue;
    const int32_t item = tips->FlashSaleItem(slot);
    for (int32_t g : groups)
      if (item >= 0 && item / 100 == g) return item;
  }
  return -1;
}

void UIMergeMenu::OnBackKey() { BackHome(); }

void UIMergeMenu::SetBagImg() {
  if (imgBag) {
    std::string sprite = "c_package";
    if (BagOpen()) sprite = MergeProjectSetting::CurrentCode() == 351 ? "m_btn_home" : "c_back";
    AppExtensions::SetSprite(imgBag, sprite);
    const bool locked = !Logic() || !Logic()->IsBagUnlock();
    imgBag->material = locked ? engine::Material::GreyImage() : nullptr;
  }
  RefreshBagCount();
  RefreshContainerStore();
  RefreshButtons();
}

void UIMergeMenu::RefreshContainerStore() {
  if (!buttonContainerStore) return;
  IContainerStoreWindow* store = Seam<IContainerStoreWindow>::Find();
  const bool active = store && store->IsActive();
  if (m_containerStoreIcon) m_containerStoreIcon->material = active ? nullptr : engine::Material::GreyImage();
  const int32_t count = active ? store->GetNewItemCount() : 0;
  const std::string text = std::to_string(count);
  if (m_containerStoreDot) m_containerStoreDot->SetActive(count > 0);
  if (m_textContainerStoreDot && count > 0) m_textContainerStoreDot->SetText(text);
  const bool bagDot = count > 0 && !BagOpen();
  if (m_bagDot) m_bagDot->SetActive(bagDot);
  if (m_textBagDot && bagDot) m_textBagDot->SetText(text);
}

void UIMergeMenu::RefreshButtons() {
  if (!buttonContainerStore) return;
  const bool open = BagOpen();
  buttonContainerStore->gameObject()->SetActive(open);
  ShowButton(buttonShop, !open);
  ShowButton(buttonInfinite, !open);
  ShowButton(buttonMasterTask, !open);
}

void UIMergeMenu::RefreshInfinite() {
  IMenuFeatures* f = Features();
  Grey(imgInfinite, !f || !f->InfiniteRewardActive());
}

void UIMergeMenu::RefreshMasterTask() {
  IMenuFeatures* f = Features();
  Grey(imgMasterTask, !f || !f->TimeMergeActive());
}

void UIMergeMenu::OnClickShop() {
  GlobalVars::PurchaseSource = "InGame";
  if (IMenuFeatures* f = Features()) f->PopShop();
  HideTips(true);
}

void UIMergeMenu::OnClickInfinite() {
  IMenuFeatures* f = Features();
  if (f && f->InfiniteRewardActive()) {
    f->PopInfiniteReward();
    HideTips(true);
    return;
  }
  ToastText(WithLevel("UIMergeMenu_InfiniteRewardTip", f ? f->InfiniteRewardOpenLevel() : 0));
}

void UIMergeMenu::OnClickMasterTask() {
  IMenuFeatures* f = Features();
  if (!f || (!f->SideBoardActive() && !f->TimeMergeActive())) {
    ToastText(WithLevel("UI_UnlockAtLevel", f ? f->TimeMergeOpenLevel() : 0));
    return;
  }
  MergeLogic* logic = Logic();
  if (!logic) return;
  logic->HideMergeArea(true, [] {
    if (IMenuFeatures* features = Features()) features->TurnHudToPage(kSideGamePage);
  });
}

void UIMergeMenu::OnClickContainerStore() {
  IContainerStoreWindow* store = Seam<IContainerStoreWindow>::Find();
  if (!store || !store->IsActive()) {
    if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->ShowLocalizationTips("UI_ContainerStore_Locked", 2);
    return;
  }
  CurrentStateUI().Pop<UIContainerStore>();
}

void UIMergeMenu::RefreshBagCount() {
  if (!bagProgress) return;
  MergeLogic* logic = Logic();
  if (logic && logic->IsBagUnlock())
    bagProgress->SetText(std::to_string(logic->GetBagItemCount()) + "/" + std::to_string(logic->GetBagGridCount()));
  else
    bagProgress->SetText(LocalizationManager::GetLocalizationStr("UI_Btn_Locked"));
}

void UIMergeMenu::OnPushToBag(bool success) {
  if (m_bagAnim) m_bagAnim->Play(success ? "Ani_Knapsack" : "Ani_KnapsackFull");
  if (!success) return;
  RefreshBagCount();
  RefreshContainerStore();
}

void UIMergeMenu::OnAreaFull() {
  if (m_imgBagAnim) m_imgBagAnim->Play();
  GameAudioManager::PlaySound("sound_bagtip");
}

void UIMergeMenu::OnAreaNotFull() {
  if (m_imgBagAnim) m_imgBagAnim->Stop();
  if (imgBag) imgBag->transform()->SetLocalPosition({0, 10, 0});
}

engine::Vector3 UIMergeMenu::GetBagBtnPos() const {
  return buttonBag ? buttonBag->transform()->position() : engine::Vector3{};
}

void UIMergeMenu::BackHome() {
  MergeLogic* logic = Logic();
  if (!logic) return;
  if (logic->IsBagOpen()) {
    logic->CloseMergeBag();
    OnAreaNotFull();
    return;
  }
  logic->HideMergeArea(true, nullptr);
  HideTips(false);
  if (auto* cloud = Seam<IMenuCloudSync>::Find(); cloud && cloud->SyncDataToClient())
    GameDebug::Log(kTag, "server data has sync to client!");
}

void UIMergeMenu::OnClickBag() {
  MergeLogic* logic = Logic();
  if (!logic) return;
  if (!logic->IsBagUnlock()) {
    if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->ShowLocalizationTips("UI_BagNotUnlock", 2);
    return;
  }
  OnAreaNotFull();
  if (logic->IsBagOpen()) {
    logic->CloseMergeBag();
    return;
  }
  logic->OpenMergeBag();
  if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->HideAllFinger();
  if (m_bagTip && m_bagTip->activeSelf()) {
    if (!BoardViewQueries::HasAgile("UIMergeMenu_HideTips")) {
      m_bagTip->SetActive(false);
      return;
    }
    engine::Ref<engine::GameObject> held(m_bagTip);
    AgileManager::Mode2("UIMergeMenu_HideTips", m_bagTip)
        .OnAllComplete([held] {
          if (engine::GameObject* g = held.get()) g->SetActive(false);
        })
        .Play();
  }
}

namespace {
constexpr const char* kBalloonSpacing = "GenerateHotAirBloonTime";
engine::Vector3 MarkerPos(UIMergeMenu& menu, const char* name) {
  engine::Transform* t = menu.transform() ? template_parts::Child(menu.transform(), name) : nullptr;
  return t ? t->position() : engine::Vector3{};
}
IMenuBalloon* Balloon() { return Seam<IMenuBalloon>::Find(); }
}  // namespace

void UIMergeMenu::StartDownBalloon() {
  fromPos = MarkerPos(*this, "BalloonStart");
  toPos = MarkerPos(*this, "BalloonEnd");
  startTime = 0;
  const auto& setting = HotAirBloonSettingData::Instance;
  duration = setting ? static_cast<float>(setting->duration) : 0;
  playingBalloon = true;
  pauseBalloon = false;
}

void UIMergeMenu::SlowDownBalloon() {
  if (!playingBalloon) return;
  const auto& setting = HotAirBloonSettingData::Instance;
  const float slow = setting ? setting->slowTime : 1;
  if (IMenuBalloon* b = Balloon()) fromPos = b->GetBalloonPos();
  duration = (duration - startTime) * slow;
  startTime = 0;
}

void UIMergeMenu::CrashBalloon() {
  if (IMenuBalloon* b = Balloon()) fromPos = b->GetBalloonPos();
  toPos = MarkerPos(*this, "BalloonStart");
  startTime = 0;
  duration = kCrashSeconds;
  playingBalloon = true;
  // Starting a running countdown restarts it; a removal first would be applied at the next tick
  // and take the new countdown with it.
  if (CountDownManager* c = CountDownManager::Instance)
    c->StartCountDown(kBalloonSpacing, kCrashSpacingSeconds, CountDownManager::CountDownType::Local);
  needShowBalloonUI = true;
}

void UIMergeMenu::UpdateBalloon(float dt) {
  if (!playingBalloon || pauseBalloon) return;
  startTime += dt;
  IMenuBalloon* b = Balloon();
  if (startTime < duration) {
    const float t = std::clamp(startTime / duration, 0.0f, 1.0f);
    if (b) b->SetBalloonPos(fromPos + (toPos - fromPos) * t);
    return;
  }
  playingBalloon = false;
  if (b) b->BalloonVanish();
  if (!needShowBalloonUI) return;
  needShowBalloonUI = false;
  if (b) b->OnClickBalloon();
}

}  // namespace lk
