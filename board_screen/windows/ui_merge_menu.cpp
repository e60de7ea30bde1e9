#include "board_screen/windows/ui_merge_menu.h"

#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/item_bar_seams.h"
#include "engine/legacy_animation.h"
#include "engine/material.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "shell/merge_project_setting.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
MergeLogic* Logic() { return MergeLogic::Instance; }
bool BagOpen() { return Logic() && Logic()->IsBagOpen(); }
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
}

void UIMergeMenu::OnPreShow() {
  SetBagImg();
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE, MessageCenter::MessageNoParam(this, &UIMergeMenu::SetBagImg));
  RefreshBagCount();
}

void UIMergeMenu::OnHideOver() { MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE, MessageCenter::MessageNoParam(this, &UIMergeMenu::SetBagImg)); }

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
  if (success) RefreshBagCount();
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

}  // namespace lk
