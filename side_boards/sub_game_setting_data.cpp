/*
 * Cleans the loaded side-board record and judges its dance-party tables before they are used. The
 * load hook drops null entries from the three ladders, and Get hands out one shared record. The
 * first call of DancePartyUsable runs CheckDanceParty with the bundled text, and m_danceChecked
 * keeps the verdict. Failing remote tables are overwritten in place, so later readers of the same
 * record see the bundled ones.
 */
#include "side_boards/sub_game_setting_data.h"

#include <algorithm>

#include "framework/cloud_flag.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk::sideboards {

void SubGameSettingData::OnRuntimeLoadComplete() {
  // Null tasks go first, because the inner loop dereferences each task that is left.
  // DancePartyItemRewards is not cleaned here, which is why DancePartyProblems tests its entries
  // for null.
  for (TaskList* list : {&JewelMinerTask, &MasterBuilderTask, &DancePartyTask}) {
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    for (auto& task : *list) {
      task->collects.erase(std::remove(task->collects.begin(), task->collects.end(), nullptr), task->collects.end());
      task->rewards.erase(std::remove(task->rewards.begin(), task->rewards.end(), nullptr), task->rewards.end());
    }
  }
}

const SubGameSettingData& SubGameSettingData::Get() {
  if (!Instance) Instance = KsSetting::RuntimeLoadOrDefaults<SubGameSettingData>();
  return *Instance;
}

// Gathers all problems instead of stopping at the first, so one log shows them together. The
// bounds are inclusive: ten ladder steps or a probability of 1 pass, eleven steps or 1.5 do not.
std::vector<std::string> SubGameSettingData::DancePartyProblems() const {
  std::vector<std::string> out;
  if (DancePartyClickCount < 1)
    out.push_back("DancePartyClickCount " + std::to_string(DancePartyClickCount) + " is below 1");
  if (DancePartyGenLevel.empty()) out.push_back("DancePartyGenLevel is empty");
  for (int32_t level : DancePartyGenLevel)
    if (level < 1) out.push_back("DancePartyGenLevel holds the level " + std::to_string(level));
  // The ladder's progress divides by its length, and the party's window has ten slots.
  if (DancePartyTask.empty()) out.push_back("DancePartyTask is empty");
  if (DancePartyTask.size() > 10) out.push_back("DancePartyTask has more than 10 steps");
  for (const auto& entry : DancePartyItemRewards)
    if (entry && (entry->genProbability < 0 || entry->genProbability > 1))
      out.push_back("DancePartyItemRewards of level " + std::to_string(entry->mergeLevel) + " has the probability " +
                    std::to_string(entry->genProbability));
  return out;
}

void SubGameSettingData::CheckDanceParty(const std::optional<std::string>& bundledText, bool fromRemote) {
  constexpr const char* kTag = "DancePartyManager";
  const std::vector<std::string> problems = DancePartyProblems();
  if (problems.empty()) {
    m_danceChecked = 1;
    return;
  }
  for (const std::string& p : problems) GameDebug::LogError(kTag, "SubGameSettingData: " + p);
  m_danceChecked = 0;
  if (!fromRemote) {
    GameDebug::LogError(kTag, "the dance party stays closed");
    return;
  }
  // The record came from the remote text: the bundled one may still hold sound tables.
  std::shared_ptr<SubGameSettingData> bundled;
  try {
    if (bundledText) bundled = KsJson::FromEngineJson<SubGameSettingData>(*bundledText);
    // The bundled record needs the same clean-up before it is judged: a ladder holding only nulls
    // would otherwise count as filled.
    if (bundled) bundled->OnRuntimeLoadComplete();
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the bundled SubGameSettingData does not read: ") + e.what());
    bundled = nullptr;
  }
  if (!bundled || !bundled->DancePartyProblems().empty()) {
    GameDebug::LogError(kTag, "the bundled dance-party tables fail too; the dance party stays closed");
    return;
  }
  GameDebug::LogError(kTag, "the remote dance-party tables are refused; the bundled ones stand in");
  // The dance-party fields are replaced as one set, so tables of two records are not mixed. The
  // levels and ladders of the other two sub-games stay as loaded.
  DancePartyOpenDay = bundled->DancePartyOpenDay;
  DancePartyOpenLevel = bundled->DancePartyOpenLevel;
  DancePartyBaseMergeId = bundled->DancePartyBaseMergeId;
  DancePartyTask = bundled->DancePartyTask;
  DancePartyClickCount = bundled->DancePartyClickCount;
  DancePartyGenLevel = bundled->DancePartyGenLevel;
  DancePartyMaxReward = bundled->DancePartyMaxReward;
  DancePartyItemRewards = bundled->DancePartyItemRewards;
  DancePartyBasicItems = bundled->DancePartyBasicItems;
  m_danceChecked = 1;
}

bool SubGameSettingData::DancePartyUsable() const {
  // A negative value means not checked yet, 0 closed and 1 usable. The const_cast is needed
  // because the check may replace tables of this record.
  if (m_danceChecked < 0) {
    auto* self = const_cast<SubGameSettingData*>(this);
    const std::optional<TextAsset> asset = self->GetTextAsset("SubGameSettingData");
    self->CheckDanceParty(asset ? std::optional<std::string>(asset->text) : std::nullopt,
                          !CloudFlag::GetString("SubGameSettingData").empty());
  }
  return m_danceChecked == 1;
}

}  // namespace lk::sideboards
