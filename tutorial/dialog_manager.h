// The story dialogs' progress and rules. Each room of the player's order has a dialog group (id =
// order index + 1); the player's progress through it is one high-water mark per group, the index
// of the last entry seen to the end, saved under "Key_DialogGroup" with the profile. Entering a
// room, finishing it or building one of its slots shows the first entry of that trigger unless it
// or a later one was seen; a tutorial step shows any entry; the build window replays the story so
// far. The voiced lines come from a voice bundle per language.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/game_bundle_manager.h"
#include "framework/localization_manager.h"
#include "framework/serializable.h"
#include "tutorial/dialog_setting_data.h"

namespace lk {

class DialogManager {
 public:
  static constexpr const char* kTag = "DialogManager";
  static constexpr const char* kKey = "Key_DialogGroup";
  static constexpr const char* kRoomBundlePrefix = "dialogroom/room";

  using DialogGroup = DialogSettingData::DialogGroup;
  using TriggerType = DialogSettingData::TriggerType;
  struct DictFinishedGroup : SerializableDictionary<int32_t, int32_t> {};

  static inline DialogManager* Instance = nullptr;

  // Throws on a second instance; reads the saved progress.
  DialogManager();
  ~DialogManager();
  DialogManager(const DialogManager&) = delete;
  DialogManager& operator=(const DialogManager&) = delete;

  void Init();
  void ReloadOnSyncToClient() { Init(); }
  void SaveUserData() const;
  void SetFinishGroup(int32_t groupId, int32_t index);
  int32_t GetGroupFinishIndex(int32_t groupId) const;
  const DialogGroup* GetGroup(int32_t groupId);

  bool HasRoomDialog(int32_t orderIndex);
  void ShowRoomDialog(int32_t orderIndex);
  // The tutorial's dialog; `completion` runs once the window has closed, or at once (logged) when
  // the entry cannot be shown, so the step waiting on it moves on.
  void ShowFtueDialog(int32_t groupId, int32_t index, std::function<void()> completion);
  void TriggerOnEnterRoom(int32_t orderIndex);
  void TriggerOnFinishRoom(int32_t orderIndex, std::function<void()> completion);
  void TriggerOnBuildFurniture(int32_t orderIndex, int32_t furnitureId);

  // The room's dialog bundle, held by the map state while it shows the room.
  static void PrepareLoadRoom(int32_t orderIndex);
  static void PrepareUnLoadRoom(int32_t orderIndex);

  const DictFinishedGroup& FinishedGroups() const { return m_finishedGroup; }

 private:
  // The showing rule of the three triggers; false when nothing shows.
  bool Trigger(int32_t orderIndex, TriggerType type, int32_t furnitureId, std::function<void()> before);
  static bool BuildLimited(int32_t orderIndex);

  DictFinishedGroup m_finishedGroup;
  const DialogGroup* m_tempGroup = nullptr;
  int32_t m_tempGroupId = 0;
  const DialogSettingData* m_tempSource = nullptr;
  bool m_hasTemp = false;
};

class DialogAudioManager {
 public:
  static std::string GetDialogAudiosBundle(GameLanguage language);
  // Stops the line playing and plays the clip `name` of the language's voice bundle; silent when
  // the bundle or the clip is not there.
  static void PlayDialogAudio(const std::string& name, GameLanguage language);
  static void StopDialogAudio();
  // The line playing, "" when none (tests).
  static const std::string& Playing() { return m_playing; }
  static void ResetForTests();
  // Where clips come from: the loaded bundles unless replaced (tests).
  using ClipLookup =
      std::function<std::shared_ptr<const AudioClip>(const std::string& bundle, const std::string& name)>;
  static inline ClipLookup clipLookup;

 private:
  static inline bool m_init = false;
  static inline std::string m_playing;
};

}  // namespace lk
