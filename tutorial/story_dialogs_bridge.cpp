/*
 * Connects the home and shell code to the story dialogs through registration: a settings record, a
 * save callback and two seam adapters. The room adapter and the save callback look up
 * DialogManager::Instance at each call, so registration can run before the manager exists.
 */
#include "tutorial/story_dialogs_bridge.h"

#include "home/home_seams.h"
#include "shell/game_setting_loader.h"
#include "shell/local_user.h"
#include "shell/step_table.h"
#include "shell/windows/ui_change_language.h"
#include "tutorial/dialog_manager.h"
#include "tutorial/dialog_setting_data.h"

namespace lk {

namespace {

class RoomDialogs : public lk::IRoomDialogs {
 public:
  bool HasRoomDialog(int32_t roomIndex) override {
    return lk::DialogManager::Instance && lk::DialogManager::Instance->HasRoomDialog(roomIndex);
  }
  void ShowRoomDialog(int32_t roomIndex) override {
    if (lk::DialogManager::Instance) lk::DialogManager::Instance->ShowRoomDialog(roomIndex);
  }
  // With no manager the completion runs at once, so a caller waiting on it still goes on.
  void TriggerOnFinishRoom(int32_t roomIndex, std::function<void()> onComplete) override {
    if (lk::DialogManager::Instance)
      lk::DialogManager::Instance->TriggerOnFinishRoom(roomIndex, std::move(onComplete));
    else if (onComplete)
      onComplete();
  }
};

class DialogAudio : public lk::IDialogAudio {
 public:
  std::string GetDialogAudiosBundle(lk::GameLanguage language) override {
    return lk::DialogAudioManager::GetDialogAudiosBundle(language);
  }
};

}  // namespace

void RegisterStoryDialogs() {
  lk::GameSettingLoader::RegisterExternal<lk::DialogSettingData>();
  lk::LocalUser::SetSaveParticipant(lk::LocalUser::SaveParticipant::Dialogs, [] {
    if (lk::DialogManager::Instance) lk::DialogManager::Instance->SaveUserData();
  });
  // Function statics, so both adapters outlive this call and can be reached through their seams
  // later.
  static RoomDialogs rooms;
  lk::Seam<lk::IRoomDialogs>::Install(rooms);
  static DialogAudio audio;
  lk::Seam<lk::IDialogAudio>::Install(audio);
}

}  // namespace lk
