/*
 * Looks up entries, groups and frame numbers in the dialog settings; the searches run front to
 * back, so with duplicates the first wins, and returned pointers last only while the vectors are
 * unchanged.
 */
#include "tutorial/dialog_setting_data.h"

#include "framework/game_debug.h"

namespace lk {

const DialogSettingData::DialogData* DialogSettingData::DialogGroup::FindDataByIndex(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(datas.size())) {
    GameDebug::Log(kTag,
                   "未找到指定索引的对话数据，groupId:" + std::to_string(groupId) + " index：" + std::to_string(index));
    return nullptr;
  }
  return &datas[static_cast<size_t>(index)];
}

int32_t DialogSettingData::DialogGroup::FindIndexByTrigger(TriggerType type, int32_t furnitureId) const {
  for (size_t i = 0; i < datas.size(); ++i) {
    const TriggerItem& t = datas[i].trigger;
    if (t.type != type) continue;
    // For BuildFurniture with id 7, an entry for 3 is passed over and the first for 7 is returned;
    // the other triggers ignore furnitureId.
    if (type == TriggerType::BuildFurniture && t.furnitureId != furnitureId) continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

const DialogSettingData::DialogGroup* DialogSettingData::FindGroupById(int32_t groupId) const {
  for (const DialogGroup& g : groups)
    if (g.groupId == groupId) return &g;
  return nullptr;
}

int32_t DialogSettingData::GetHeadBgID(const std::string& name) const {
  for (const HeadBg& h : headsBgs)
    if (h.name == name) return h.id;
  return 1;
}

}  // namespace lk
