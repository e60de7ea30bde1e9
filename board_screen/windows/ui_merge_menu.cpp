#include "board_screen/windows/ui_merge_menu.h"

#include <algorithm>

#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/balloon_flight_seams.h"
#include "board_screen/windows/item_bar_seams.h"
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
}  // namespace

void UIMergeMenu::OnCreate() {
  buttonBack = Find<engine::Button>("ButtonBack");
  buttonBag = Find<engine::Button>("ButtonMenuBag");
  if (buttonBag) m_bagAnim = buttonBag->gameObject()->GetComponent<engine::LegacyAnimation>();
  imgBag = Find<engine::Image>("ImageBag");
  if (imgBag) m_imgBagAnim = imgBag->gameObject()->GetComponent<engine::LegacyAnimation>();
  bagProgress = Find<engine::Text>("BagProgress");
  for (const char* tip : {"BagTip", "ShopTip", "InfiniteTip", "MasterTaskTip"})
    if (auto* t = Find<engine::Transform>(tip)) AppExtensions::SetActive(t->gameObject(), false);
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
    if (engine::Transform* dot = template_parts::Child(store, "ContainerStoreDot")) m_containerStoreDot = dot->gameObject();
    m_textContainerStoreDot = template_parts::ChildComponent<engine::Text>(store, "TextContainerStoreDot");
    if (engine::Transform* dot = template_parts::Child(transform(), "MenuBagDot")) m_bagDot = dot->gameObject();
    m_textBagDot = template_parts::ChildComponent<engine::Text>(transform(), "TextMenuBagDot");
    AddClickEvent(buttonContainerStore, [this] { OnClickContainerStore(); });
  }
}

void UIMergeMenu::OnPreShow() {
  SetBagImg();
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE, MessageCenter::MessageNoParam(this, &UIMergeMenu::SetBagImg));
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
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE, MessageCenter::MessageNoParam(this, &UIMergeMenu::SetBagImg));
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
}

void UIMergeMenu::OnBackKey() {
  UIWindow::OnBackKey();
  BackHome();
}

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
}

void UIMergeMenu::OnClickInfinite() {
  IMenuFeatures* f = Features();
  if (f && f->InfiniteRewardActive()) {
    f->PopInfiniteReward();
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
