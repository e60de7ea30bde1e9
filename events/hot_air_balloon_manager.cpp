/*
 * Sends a balloon over the merge board that offers items a current task still lacks. OnUpdate
 * tries at intervals; GenerateBalloon passes the gates of CanGenerate, lets GetItemId choose a
 * task and its items, starts the next wait and hands the ids to a BalloonObject. That object
 * handles the pooled clone and its taps, while the flight is steered through UIMergeMenu. A tap
 * opens the offer or pops one of three balloons, the third ending in CrashBalloon. The saved
 * appearedTaskId list limits the balloons per task until PerDayLogic empties it.
 */
#include "events/hot_air_balloon_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "events/ui_hot_air_balloon.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/state.h"
#include "progression/values/item_value_manager.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "tutorial/ftue_manager.h"
#include "ui/effect_base.h"
#include "ui/effect_manager.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

using CountDownType = CountDownManager::CountDownType;

// Null for a missing record and for one that failed its checks, so both keep the balloon away.
const HotAirBloonSettingData* Setting() {
  const auto& s = HotAirBloonSettingData::Instance;
  return s && s->usable ? s.get() : nullptr;
}

// Seconds since startup; the check interval and the first balloon's delay are measured in it.
float RealTime() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }

bool BoardPlaying() { return MergeLogic::Instance && MergeLogic::Instance->IsPlaying(); }

// A null parent yields null, which ChildComponent passes on, so the code using a template part has
// to test for it.
engine::Transform* ChildOf(engine::Transform* parent, std::string_view name) {
  return parent ? AppExtensions::FindTransform(parent, name) : nullptr;
}
template <typename T>
T* ChildComponent(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = ChildOf(parent, name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
void ShowImage(engine::Image* image, bool on) {
  if (image) image->gameObject()->SetActive(on);
}

// The main board's sell values and counts.
class BoardCounts : public HotAirBalloonManager::IItemCounts {
 public:
  // 0 without the manager, which leaves a task worth nothing and so not chosen.
  int32_t SellValue(int32_t mergeId) override {
    return MergeDataManager::Instance ? MergeDataManager::Instance->GetItemSellValue(mergeId) : 0;
  }
  int32_t HeldCount(int32_t mergeId) override {
    // 0 without the board, so the item counts as missing.
    return MergeLogic::Instance ? MergeLogic::Instance->GetAreaItemCount(mergeId) : 0;
  }
};

}  // namespace

// Looked up at each use; null when the window is absent or of another type.
UIMergeMenu* BalloonMenu() {
  UIWindowManager* ui = UIWindowManager::Instance;
  return ui ? dynamic_cast<UIMergeMenu*>(ui->Get("UIMergeMenu")) : nullptr;
}

HotAirBalloonManager::HotAirBalloonManager() {
  // A throw here means the destructor does not run, so the first instance stays registered.
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  // A countdown left from an earlier process does not delay the first balloon of this one.
  if (CountDownManager* c = CountDownManager::Instance) c->RemoveCountDown(GENERATE_TIME, CountDownType::Local);
}

HotAirBalloonManager::~HotAirBalloonManager() {
  if (Instance == this) Instance = nullptr;
}

bool HotAirBalloonManager::IsOpenAble() {
  const HotAirBloonSettingData* s = Setting();
  if (!s || !ModuleSwitch::Instance || !ModuleSwitch::Instance->HotAirBalloon.IsActive()) return false;
  return LocalUser::Current->MergeLevel >= s->openLevel;
}

void HotAirBalloonManager::OnUpdate() {
  if (!BoardPlaying() || !IsOpenAble()) return;
  const float now = RealTime();
  if (now - m_time <= checkInterval) return;
  // Stamped before the attempt, so a refused balloon also waits a full checkInterval and is not
  // retried every frame.
  m_time = now;
  GenerateBalloon();
}

bool HotAirBalloonManager::CanGenerate() const {
  if (!IsOpenAble()) return false;
  // The first balloon waits this many seconds after startup, independently of the spacing
  // countdown below.
  if (RealTime() <= static_cast<float>(CloudFlag::GetInt(kInitCdFlag, kDefaultInitCd))) return false;
  if (CountDownManager::Instance && CountDownManager::Instance->HasCountDown(GENERATE_TIME, CountDownType::Local))
    return false;
  // An open popup, a running tutorial or a pending level-up holds the balloon back. Nothing has
  // been used up by then, so a later check simply tries again.
  if (UIWindowManager::Instance && UIWindowManager::Instance->CurrentPop) return false;
  if (FtueManager::Instance && FtueManager::Instance->IsRunning()) return false;
  return !LocalUser::Current->WaittingShowLevelUp;
}

int32_t HotAirBalloonManager::Spacing(int32_t mergeLevel) {
  const HotAirBloonSettingData* s = Setting();
  if (!s) return 0;
  // Each level above openLevel takes kSpacingStep off the wait, but not below minInterval: three
  // levels up it is interval - 3 * kSpacingStep.
  return std::max(s->interval - kSpacingStep * (mergeLevel - s->openLevel), s->minInterval);
}

void HotAirBalloonManager::GenerateBalloon() {
  if (!CanGenerate()) return;
  // An empty list may just not have been loaded yet. This must come before GetItemId, which
  // appends and saves, and would otherwise overwrite the saved entries.
  if (appearedTaskId.empty()) LoadAppearedTaskId();
  const std::vector<int32_t>* ids = GetItemId();
  if (!ids || ids->empty()) return;
  // Started only once items are chosen, so a search without result does not cost the wait. From
  // here the wait and the task's turn are spent even if no balloon can be shown.
  if (CountDownManager* c = CountDownManager::Instance)
    c->StartCountDown(GENERATE_TIME, Spacing(LocalUser::Current->MergeLevel), CountDownType::Local);
  if (!balloon || !balloon->Exists()) balloon = std::make_unique<BalloonObject>();
  // Start picks the icons by the ids, so they have to be set first.
  balloon->SetData(*ids);
  balloon->Start();
  std::string carried;
  for (int32_t id : *ids) carried += (carried.empty() ? "" : ", ") + std::to_string(id);
  engine::Log::Info("Hot-air balloon: task " + std::to_string(lastTaskId) + " gets " + carried + " at " +
                    std::to_string(RealTime()) + " s" + (balloon->playing ? "" : " (no balloon on screen)"));
}

void HotAirBalloonManager::LoadAppearedTaskId() {
  const std::string text = DB::GetString(kAppearedKey, "");
  if (text.empty()) return;
  try {
    if (auto parsed = KsJson::FromEngineJson<AppearedTaskIds>(text)) appearedTaskId = parsed->values;
    return;
  } catch (const std::exception& e) {
    // Kept aside, and the key written anew, so the list is not read again at every attempt.
    DB::SetString(kAppearedCorruptKey, text);
    GameDebug::LogError(kTag,
                        std::string(kAppearedKey) + " unreadable, kept as " + kAppearedCorruptKey + ": " + e.what());
  }
  appearedTaskId.clear();
  SaveAppearedTaskId();
}

// The list holds one entry per balloon, repeats included, because ChooseTask counts how often a
// task's id occurs.
void HotAirBalloonManager::SaveAppearedTaskId() {
  AppearedTaskIds stored;
  stored.values = appearedTaskId;
  DB::SetString(kAppearedKey, KsJson::ToEngineJson(stored));
}

int32_t HotAirBalloonManager::ValueLine() {
  const HotAirBloonSettingData* s = Setting();
  const int32_t line = s ? s->valueLine : 0;
  IItemValueManager* values = ItemValueManager::Instance;
  const bool newValues = values && values->UseNewConfig();
  if (newValues || !MergeLogic::Instance) return line;
  const float difficulty = MergeLogic::Instance->GetDifficultTime();
  // Written as a negation so that NaN is caught along with zero and negative values before the
  // division.
  if (!(difficulty > 0)) return line;
  // A line of 100 at difficulty 1.5 gives 66.7, rounded up to 67.
  return static_cast<int32_t>(std::ceil(static_cast<float>(line) / difficulty));
}

// Returns the index of the task whose missing items sell for the most, with that sum in value, or
// -1 and 0 if there is none. An item is missing when none is held. The sum must exceed 0 and ties
// go to the earlier task: 40, 90, 90 gives index 1.
int32_t HotAirBalloonManager::ChooseTask(const std::vector<std::shared_ptr<MergeTask::TaskItem>>& tasks,
                                         const std::vector<int32_t>& appeared, int32_t lastTaskId, IItemCounts& counts,
                                         int32_t& value) {
  int32_t best = -1;
  value = 0;
  for (size_t i = 0; i < tasks.size(); ++i) {
    const MergeTask::TaskItem* task = tasks[i].get();
    if (!task || task->type == MergeTask::TaskType::Sub) continue;
    if (std::count(appeared.begin(), appeared.end(), task->id) >= kBalloonsPerTask) continue;
    // The last balloon's task is passed over unless it is the only entry in the list; entries of
    // type Sub count towards that size.
    if (task->id == lastTaskId && tasks.size() > 1) continue;
    int32_t worth = 0;
    for (const auto& c : task->collects)
      if (c && counts.HeldCount(c->mergeId) == 0) worth += counts.SellValue(c->mergeId);
    if (worth > value) {
      value = worth;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

// Expects the task and value from ChooseTask with the same counts, so at least one item is
// missing. Above the value line the balloon brings one item, based on the dearest missing one;
// otherwise it brings up to two missing items in task order.
void HotAirBalloonManager::ChooseItems(const MergeTask::TaskItem& task, int32_t taskValue, int32_t valueLine,
                                       IItemCounts& counts, std::vector<int32_t>& out) {
  out.clear();
  if (taskValue > valueLine) {
    int32_t id = 0, f = -1;
    for (const auto& c : task.collects) {
      if (!c || counts.HeldCount(c->mergeId) != 0) continue;
      const int32_t v = counts.SellValue(c->mergeId);
      if (v > f) {
        f = v;
        id = c->mergeId;
      }
    }
    if (f > valueLine) {
      // The last two digits of the id are the level. With a line of 100, item 1205 worth 250
      // becomes 1203, worth 150 it becomes 1204, and worth 90 it stays. The level tests keep the
      // id from sliding into the hundred below.
      const int32_t level = id % 100;
      if (f > 2 * valueLine) {
        if (level >= 2) id -= 2;
      } else if (level >= 1) {
        id -= 1;
      }
    }
    out.push_back(id);
    return;
  }
  for (const auto& c : task.collects) {
    // Start shows either one icon or a pair, so two items are the limit.
    if (out.size() == 2) break;
    if (c && counts.HeldCount(c->mergeId) == 0) out.push_back(c->mergeId);
  }
}

const std::vector<int32_t>* HotAirBalloonManager::GetItemId() {
  MergeTaskManager* tasks = MergeTaskManager::Instance;
  if (!tasks) return nullptr;
  // It has no state of its own, so one static object serves every call.
  static BoardCounts counts;
  int32_t value = 0;
  const int32_t index = ChooseTask(tasks->currentTasks, appearedTaskId, lastTaskId, counts, value);
  if (index < 0) return nullptr;
  const MergeTask::TaskItem& task = *tasks->currentTasks[static_cast<size_t>(index)];
  // Recorded and saved as soon as the task is chosen, so a restart does not give it extra
  // balloons. The returned ids live in m_ids and hold until the next call.
  appearedTaskId.push_back(task.id);
  lastTaskId = task.id;
  SaveAppearedTaskId();
  ChooseItems(task, value, ValueLine(), counts, m_ids);
  return &m_ids;
}

void HotAirBalloonManager::BalloonVanish() {
  if (balloon) balloon->Vanish();
}

void HotAirBalloonManager::OnClickBalloon() {
  if (balloon) balloon->OnClick();
}

void HotAirBalloonManager::SetBalloonPos(engine::Vector3 world) {
  if (balloon) balloon->SetPos(world);
}

// The zero vector stands for no balloon, so it cannot be told from a balloon at the origin.
engine::Vector3 HotAirBalloonManager::GetBalloonPos() const {
  return balloon && balloon->Exists() ? balloon->GetPos() : engine::Vector3{};
}

void HotAirBalloonManager::HideBalloon() {
  if (balloon && balloon->Exists()) balloon->Hide();
}

// A balloon hidden by HideBalloon comes back only while the board is playing.
void HotAirBalloonManager::RebackBalloon() {
  if (!BoardPlaying() || !balloon || !balloon->Exists()) return;
  balloon->Show();
}

// Static, so the saved list is dropped even when no manager exists.
void HotAirBalloonManager::PerDayLogic() {
  DB::DeleteKey(kAppearedKey);
  // A day that turns while the game runs gives every task its two balloons again too.
  if (Instance) Instance->appearedTaskId.clear();
}

// ---- The balloon object.

HotAirBalloonManager::BalloonObject::BalloonObject() { Create(); }

// Does nothing while the clone lives, so Start can call it again if the menu was not there at
// construction. Each early return without a clone leaves obj empty, which Start tests.
void HotAirBalloonManager::BalloonObject::Create() {
  if (obj.get()) return;
  UIMergeMenu* menu = BalloonMenu();
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  if (!menu || !menu->transform() || !state) return;
  engine::GameObject* clone =
      state->Pool().CreatePrefab(kTemplate, menu->transform(), SceneObjectPool::CacheLevel::NoRelease);
  if (!clone) return;  // the pool has logged the missing template
  obj = clone;
  // Hidden until the first SetPos, so it does not flash up at the place the pool gave it.
  clone->SetActive(false);
  engine::Transform* root = clone->transform();
  item = ChildComponent<engine::Image>(root, "BalloonItem");
  // The template's names count from 1, the arrays from 0: BalloonItems_1 is itemGroup[0].
  for (size_t i = 0; i < itemGroup.size(); ++i)
    itemGroup[i] = ChildComponent<engine::Image>(root, "BalloonItems_" + std::to_string(i + 1));
  button = ChildComponent<engine::Button>(root, "a_balloon_7");
  balloonBtn = ChildComponent<engine::Button>(root, "Button");
  aniTrans = ChildOf(root, "Ani");
  for (size_t i = 0; i < balloonImgs.size(); ++i) {
    balloonImgs[i] = ChildComponent<engine::Image>(root, "Balloon" + std::to_string(i + 1));
    effectTraget[i] = ChildOf(root, "Target" + std::to_string(i + 1));
  }
  // The pooled clone may carry the handlers of an earlier balloon object.
  if (button) {
    button->onClick.Clear();
    // Both handlers go through Instance and capture nothing, since the pooled clone can outlive
    // this object.
    button->onClick.Add([] {
      if (Instance && Instance->balloon) Instance->balloon->OnClick();
    });
  }
  if (balloonBtn) {
    balloonBtn->onClick.Clear();
    balloonBtn->onClick.Add([] {
      if (Instance && Instance->balloon) Instance->balloon->OnClickBalloon();
    });
  }
}

void HotAirBalloonManager::BalloonObject::Start() {
  // Set before StartDownBalloon, because SetPos ignores positions while playing is false.
  playing = true;
  balloonCount = 3;
  Create();
  if (!obj.get()) {
    playing = false;
    return;
  }
  // The clone is reused between flights, so the balloons popped and the Ani part hidden last time
  // are shown again.
  for (engine::Image* img : balloonImgs) ShowImage(img, true);
  if (aniTrans) aniTrans->gameObject()->SetActive(true);
  MergeDataManager* data = MergeDataManager::Instance;
  const bool two = id.size() > 1;
  ShowImage(item, !two);
  for (size_t i = 0; i < itemGroup.size(); ++i) {
    ShowImage(itemGroup[i], two);
    if (two && itemGroup[i] && data) AppExtensions::SetSprite(itemGroup[i], data->GetItemIcon(id[i]));
  }
  if (!two && item && data && !id.empty()) AppExtensions::SetSprite(item, data->GetItemIcon(id[0]));
  if (UIMergeMenu* menu = BalloonMenu()) menu->StartDownBalloon();
}

// Clearing playing matters as much as hiding the clone, or a late SetPos would show it again.
void HotAirBalloonManager::BalloonObject::Vanish() {
  playing = false;
  if (engine::GameObject* o = obj.get()) o->SetActive(false);
}

void HotAirBalloonManager::BalloonObject::SetPos(engine::Vector3 world) {
  engine::GameObject* o = obj.get();
  if (!playing || !o) return;
  o->SetActive(true);
  o->transform()->SetPosition(world);
}

engine::Vector3 HotAirBalloonManager::BalloonObject::GetPos() const {
  engine::GameObject* o = obj.get();
  return o ? o->transform()->position() : engine::Vector3{};
}

void HotAirBalloonManager::BalloonObject::OnClick() {
  if (!obj.get() || id.empty()) return;
  UIWindowManager* ui = UIWindowManager::Instance;
  UIHotAirBalloon* offer = ui ? ui->Get<UIHotAirBalloon>() : nullptr;
  if (!offer) return;
  // Filled before the pop, so the items are in place when the window opens.
  offer->itemList = id;
  CurrentStateUI().Pop(offer);
  engine::Log::Info("Hot-air balloon: the offer opens with " + std::to_string(id.size()) + " items");
}

// The count runs down while images and effects run up: at 3 a tap hides image 0 and plays effect
// 1, at 1 it hides image 2 and plays effect 3. Taps after the third are dropped, which also keeps
// the indices in range.
void HotAirBalloonManager::BalloonObject::OnClickBalloon() {
  const int32_t c = balloonCount;
  if (c < 1 || c > 3 || !obj.get()) return;
  ShowImage(balloonImgs[static_cast<size_t>(3 - c)], false);
  // Lowered at once and not when the effect ends, so a quick second tap takes the next balloon.
  balloonCount = c - 1;
  const std::string name = "Effect_BalloonExplode" + std::to_string(4 - c);
  const bool last = c == 1;
  // May run after this balloon object is gone, so it captures only the flag and looks the menu up
  // again.
  auto after = [last] {
    UIMergeMenu* menu = BalloonMenu();
    if (!menu) return;
    if (last)
      menu->CrashBalloon();
    else
      menu->SlowDownBalloon();
  };
  EffectManager* effects = EffectManager::Instance;
  std::shared_ptr<ParticleEffect> effect = effects ? effects->CreateEffect<ParticleEffect>(name) : nullptr;
  if (!effect || !effect->EffectObj()) {
    // Without its effect the pop still counts.
    after();
    return;
  }
  effect->SetAudio(kPopSound).SetScale({100, 100, 1});
  if (!last) {
    engine::Transform* target = effectTraget[static_cast<size_t>(3 - c)];
    effect->SetTarget(target ? target->gameObject() : obj.get(), true, false).SetLocalPosition({0, 0, 0});
  } else {
    // The last effect is attached to the clone's parent, so hiding the clone does not take it
    // along; the third target only supplies the position.
    engine::Transform* parent = obj.get()->transform()->parent();
    if (parent) effect->SetTarget(parent->gameObject(), true, true);
    if (effectTraget[2]) effect->SetPosition(effectTraget[2]->position());
  }
  effect->OnComplete(after).Play();
}

// Pauses the flight and hides the Ani part while the root stays as it is; Show reverses both
// steps.
void HotAirBalloonManager::BalloonObject::Hide() {
  if (UIMergeMenu* menu = BalloonMenu()) menu->PauseBalloon();
  // aniTrans points into the clone, so it is used only while obj still holds one.
  if (aniTrans && obj.get()) aniTrans->gameObject()->SetActive(false);
}

void HotAirBalloonManager::BalloonObject::Show() {
  if (UIMergeMenu* menu = BalloonMenu()) menu->ContinueBalloon();
  if (aniTrans && obj.get()) aniTrans->gameObject()->SetActive(true);
}

}  // namespace lk
