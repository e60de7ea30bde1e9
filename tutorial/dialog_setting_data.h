// The story dialogs' configuration record: per room of the player's order (group id = order index
// + 1) the entries of its story, each with the trigger that shows it and its lines (a speaker's
// line, a task card or a picture), the opening pictures and the closing picture with its texts,
// and the frame style of each speaker.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/setting_records.h"

namespace lk {

class DialogSettingData : public KsSetting {
  LK_FEATURE_RECORD(DialogSettingData)

  static constexpr const char* kTag = "DialogSettingData";

  struct HeadBg {
    std::string name;
    int32_t id = 0;
    LK_JSON_FIELDS(HeadBg, name, id)
  };

  enum class TriggerType : uint8_t { Ftue = 0, EnterRoom = 1, BuildFurniture = 2, FinishRoom = 3 };
  enum class DialogType : uint8_t { Dialog = 0, Task = 1, Picture = 2 };
  enum class HeadAnchor : uint8_t { Left = 0, Right = 1 };

  struct TriggerItem {
    TriggerType type = TriggerType::EnterRoom;
    int32_t furnitureId = 0;
    LK_JSON_FIELDS(TriggerItem, type, furnitureId)
  };

  struct DialogItem {
    DialogType type = DialogType::Dialog;
    std::string head;
    HeadAnchor anchor = HeadAnchor::Left;
    std::string content;
    int32_t taskId = 0;
    std::string picture;
    LK_JSON_FIELDS(DialogItem, type, head, anchor, content, taskId, picture)
  };

  struct DialogData {
    std::string title;
    TriggerItem trigger;
    std::vector<DialogItem> contents;
    LK_JSON_FIELDS(DialogData, title, trigger, contents)
  };

  struct DialogGroup {
    struct DialogBeginData {
      std::string image1, image2, image3;
      LK_JSON_FIELDS(DialogBeginData, image1, image2, image3)
    };
    struct DialogFinishData {
      std::string finishImg;
      std::vector<std::string> finishTexts;
      LK_JSON_FIELDS(DialogFinishData, finishImg, finishTexts)
    };

    int32_t groupId = 0;
    std::string describe;
    std::string title;
    std::vector<DialogData> datas;
    DialogBeginData beginData;
    DialogFinishData finishData;
    LK_JSON_FIELDS(DialogGroup, groupId, describe, title, datas, beginData, finishData)

    // The entry at `index`; outside the list logged and none.
    const DialogData* FindDataByIndex(int32_t index) const;
    // The first entry of that trigger (for BuildFurniture, of that furniture); -1 when none.
    int32_t FindIndexByTrigger(TriggerType type, int32_t furnitureId) const;
  };

  std::vector<std::string> heads;
  std::vector<HeadBg> headsBgs;
  std::vector<DialogGroup> groups;
  LK_JSON_FIELDS(DialogSettingData, heads, headsBgs, groups)

  const DialogGroup* FindGroupById(int32_t groupId) const;
  // The frame number of a speaker; 1 for one not listed.
  int32_t GetHeadBgID(const std::string& name) const;
};

}  // namespace lk
