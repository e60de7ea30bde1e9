/*
 * Decides which story dialog to show and keeps how far the player has read, one number per group.
 * The three room triggers pass through Trigger, which finds the entry, compares it with the mark
 * and opens the window; the mark moves only in the window's completion callback, so an unfinished
 * entry can show again. Marks change in memory and reach the DB only through SaveUserData.
 * Tutorial dialogs skip those tests but share the marks, and the voice part keeps one line playing
 * at a time.
 */
#include "tutorial/dialog_manager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/audio.h"
#include "engine/object.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/windows/state_ui_access.h"
#include "tutorial/ui_dialog.h"

namespace lk {

namespace {

using Mode = UIWindowManager::WindowMode;

State* MapStateIfEntered() {
  if (!App::Instance) return nullptr;
  // A map state that is not there is reported by an exception; here it becomes null, so the room
  // bundle calls simply do nothing.
  try {
    return App::Instance->GetState<MapState>();
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

UIDialog* Window() { return CurrentStateUI().Get<UIDialog>(); }

// Opens the window for one entry; false when it cannot open (the window logs why).
bool Open(const DialogSettingData::DialogGroup* group, int32_t index, bool showAll, std::function<void()> onComplete) {
  UIDialog* w = Window();
  if (!w) {
    GameDebug::Log(DialogManager::kTag, "no UIDialog window in this state");
    return false;
  }
  // The callback is in place before the window shows; when the show fails it is taken back below,
  // or it could fire at the end of a later dialog.
  w->SetOnComplete(std::move(onComplete));
  if (w->ShowDialog(group, index, Mode::Pop, showAll)) return true;
  w->SetOnComplete(nullptr);
  return false;
}

}  // namespace

DialogManager::DialogManager() {
  if (Instance) throw std::runtime_error("重复的单例：DialogManager");
  Instance = this;
  Init();
}

DialogManager::~DialogManager() {
  if (Instance == this) Instance = nullptr;
}

// Also serves the reload after a sync, so marks set since the last save give way to the stored
// ones. The group cache is emptied too.
void DialogManager::Init() {
  m_finishedGroup = DictFinishedGroup();
  m_hasTemp = false;
  const std::string text = DB::GetString(kKey, "");
  if (KsJson::IsBlank(text)) return;
  try {
    if (auto stored = KsJson::FromEngineJson<DictFinishedGroup>(text)) m_finishedGroup = *stored;
  } catch (const std::exception& e) {
    // A damaged progress text reads as no progress: the stories show again, nothing is lost
    // that the next save would not rewrite.
    GameDebug::LogError(kTag, std::string("unreadable ") + kKey + ", read as empty: " + e.what());
    m_finishedGroup = DictFinishedGroup();
  }
}

void DialogManager::SaveUserData() const { DB::SetString(kKey, KsJson::ToEngineJson(m_finishedGroup)); }

void DialogManager::SetFinishGroup(int32_t groupId, int32_t index) { m_finishedGroup[groupId] = index; }

int32_t DialogManager::GetGroupFinishIndex(int32_t groupId) const {
  auto it = m_finishedGroup.find(groupId);
  return it == m_finishedGroup.end() ? -1 : it->second;
}

// Keeps the last lookup, a miss included. The settings object's address is part of the key, so
// another settings object is searched anew instead of answering with a pointer into the old one.
const DialogManager::DialogGroup* DialogManager::GetGroup(int32_t groupId) {
  const DialogSettingData* data = DialogSettingData::Instance.get();
  if (m_hasTemp && m_tempGroupId == groupId && m_tempSource == data) return m_tempGroup;
  m_tempGroup = data ? data->FindGroupById(groupId) : nullptr;
  m_tempGroupId = groupId;
  m_tempSource = data;
  m_hasTemp = true;
  return m_tempGroup;
}

// Holds only for code 351: there order indices 0 to 4 pass, and 5 and up are limited.
bool DialogManager::BuildLimited(int32_t orderIndex) {
  return MergeProjectSetting::CurrentCode() == 351 && orderIndex >= 5;
}

// For order index 2 the group is 3; if its first entry with this trigger is 1, a mark of -1 or 0
// lets it show and a mark of 1 or more does not. Building furniture is not held back by the build
// limit.
bool DialogManager::Trigger(int32_t r, TriggerType type, int32_t furnitureId, std::function<void()> before) {
  const int32_t g = r + 1;
  const DialogGroup* group = GetGroup(g);
  if (!group) return false;
  const int32_t i = group->FindIndexByTrigger(type, furnitureId);
  if (i == -1) return false;
  if (GetGroupFinishIndex(g) >= i) return false;
  if (type != TriggerType::BuildFurniture && BuildLimited(r)) return false;
  return Open(group, i, false, [this, g, i, before = std::move(before)] {
    if (before) before();
    SetFinishGroup(g, i);
  });
}

void DialogManager::TriggerOnEnterRoom(int32_t orderIndex) { Trigger(orderIndex, TriggerType::EnterRoom, 0, nullptr); }

// The completion must run whether or not a dialog shows, so both copies of `run` share one holder:
// the window's copy fires on completion, the other at once when Trigger returns false.
void DialogManager::TriggerOnFinishRoom(int32_t orderIndex, std::function<void()> completion) {
  auto shared = std::make_shared<std::function<void()>>(std::move(completion));
  auto run = [shared] {
    if (*shared) {
      // Emptied before the call, so a second run, even from inside `c`, finds nothing.
      auto c = std::move(*shared);
      *shared = nullptr;
      c();
    }
  };
  if (!Trigger(orderIndex, TriggerType::FinishRoom, 0, run)) run();
}

void DialogManager::TriggerOnBuildFurniture(int32_t orderIndex, int32_t furnitureId) {
  Trigger(orderIndex, TriggerType::BuildFurniture, furnitureId, nullptr);
}

// `completion` is copied into `done` because it is needed again below if Open fails; in that case
// the mark is left alone. With the mark at 4, a replay of entry 2 keeps 4.
void DialogManager::ShowFtueDialog(int32_t groupId, int32_t index, std::function<void()> completion) {
  const DialogGroup* group = GetGroup(groupId);
  auto done = [this, groupId, index, completion] {
    if (completion) completion();
    // The tutorial may replay an earlier entry: the mark never goes down.
    SetFinishGroup(groupId, std::max(GetGroupFinishIndex(groupId), index));
  };
  if (Open(group, index, false, done)) return;
  GameDebug::Log(kTag, "tutorial dialog " + std::to_string(groupId) + "/" + std::to_string(index) +
                           " cannot show: its step goes on at once");
  if (completion) completion();
}

bool DialogManager::HasRoomDialog(int32_t orderIndex) {
  const int32_t g = orderIndex + 1;
  return GetGroupFinishIndex(g) >= 0 && GetGroup(g) && !BuildLimited(orderIndex);
}

// Opens at the last finished entry with showAll set and no completion, so a replay does not change
// the mark.
void DialogManager::ShowRoomDialog(int32_t orderIndex) {
  const int32_t g = orderIndex + 1;
  const int32_t row = GetGroupFinishIndex(g);
  const DialogGroup* group = GetGroup(g);
  if (row == -1 || !group) return;
  Open(group, row, true, nullptr);
}

// Order index 0 subscribes "dialogroom/room1". A room without a group requests nothing.
void DialogManager::PrepareLoadRoom(int32_t orderIndex) {
  if (!ModuleSwitch::IsOn(&ModuleSwitch::Dialog)) return;
  const DialogSettingData* data = DialogSettingData::Instance.get();
  if (!data || !data->FindGroupById(orderIndex + 1)) return;
  if (State* map = MapStateIfEntered()) map->SubscribeBundle(kRoomBundlePrefix + std::to_string(orderIndex + 1), true);
}

// Builds the same bundle name as PrepareLoadRoom; the two must change together, or the
// subscription stays held.
void DialogManager::PrepareUnLoadRoom(int32_t orderIndex) {
  if (!ModuleSwitch::IsOn(&ModuleSwitch::Dialog)) return;
  const DialogSettingData* data = DialogSettingData::Instance.get();
  if (!data || !data->FindGroupById(orderIndex + 1)) return;
  if (State* map = MapStateIfEntered())
    map->UnLoadSubscribeBundle(kRoomBundlePrefix + std::to_string(orderIndex + 1), true);
}

std::string DialogAudioManager::GetDialogAudiosBundle(GameLanguage language) {
  switch (language) {
    case GameLanguage::French:
      return "audio/aidialogfr";
    case GameLanguage::German:
      return "audio/aidialogde";
    case GameLanguage::Portuguese:
      return "audio/aidialogpt";
    default:
      return "audio/aidialogen";
  }
}

namespace {
// The voice clips join the engine's clips under their own prefix, apart from the sound effects.
std::string VoiceClip(const std::string& name) { return "dialog_voice/" + name; }
}  // namespace

void DialogAudioManager::PlayDialogAudio(const std::string& name, GameLanguage language) {
  if (!m_init) {
    // The one scene lives for the whole run, so the source object does too.
    engine::Scene::Main().Create("DialogAudioSource");
    m_init = true;
  }
  // The line before is stopped even when the new clip is missing, so a line without a voice is
  // silent and does not keep the old one.
  StopDialogAudio();
  const std::string bundle = GetDialogAudiosBundle(language);
  auto clip = clipLookup ? clipLookup(bundle, name) : GameBundleManager::GetAsset<AudioClip>(bundle, name);
  if (!clip || !clip->bytes) return;
  engine::Audio::Get().AddClip(VoiceClip(name), *clip->bytes);
  engine::Audio::Get().PlaySound(VoiceClip(name));
  m_playing = name;
}

void DialogAudioManager::StopDialogAudio() {
  if (!m_init || m_playing.empty()) return;
  engine::Audio::Get().StopSound(VoiceClip(m_playing));
  m_playing.clear();
}

void DialogAudioManager::ResetForTests() {
  m_init = false;
  clipLookup = nullptr;
  m_playing.clear();
}

}  // namespace lk
