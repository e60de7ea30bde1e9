/*
 * Turns the tutorial asset's JSON text into tutorial objects. ParseTutorials walks the "Ftues"
 * list, reads each record's own fields and hands its two lists to ReadList, which looks up each
 * element's class name in a table of makers. The maker creates the object and fills it through
 * Fields. A wrong value at any depth throws BadElement, which picks up its position in ReadList
 * and is caught once per record in ParseTutorials, so one bad element costs one tutorial and not
 * the whole asset.
 */
#include "tutorial/ftue_factory.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "framework/game_debug.h"
#include "tutorial/ftue_steps.h"

namespace lk {

namespace {

using json = nlohmann::json;

struct BadElement : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Field readers: an absent field keeps its default; a field of the wrong kind spoils the element.
class Fields {
 public:
  // Keeps a reference and copies nothing, so the JSON element must outlive the reader; both users
  // build it on the stack beside the element.
  explicit Fields(const json& j) : j_(j) {}
  // T may be an enum as well as an integer type, which is why the value is read as a 64-bit number
  // and then cast. A number written as 3.0 is refused, since the JSON library keeps it as floating
  // point.
  template <typename T>
  void Int(const char* name, T& out) {
    if (const json* v = At(name)) {
      if (!v->is_number_integer()) throw BadElement(std::string(name) + " is not an integer");
      out = static_cast<T>(v->get<int64_t>());
    }
  }
  void Bool(const char* name, bool& out) {
    if (const json* v = At(name)) {
      if (!v->is_boolean()) throw BadElement(std::string(name) + " is not true or false");
      out = v->get<bool>();
    }
  }
  void Str(const char* name, std::string& out) {
    if (const json* v = At(name)) {
      if (!v->is_string()) throw BadElement(std::string(name) + " is not a text");
      out = v->get<std::string>();
    }
  }
  void Pos(const char* name, Position& out) {
    if (const json* v = At(name)) out = ReadPos(*v, name);
  }
  void PosList(const char* name, std::vector<Position>& out) {
    if (const json* v = At(name)) {
      if (!v->is_array()) throw BadElement(std::string(name) + " is not a list");
      // A list in the data replaces the default instead of adding to it, so an explicit empty list
      // clears a default one. If a later entry throws, the half-filled list goes away with its
      // step.
      out.clear();
      for (const json& e : *v) out.push_back(ReadPos(e, name));
    }
  }
  void IntList(const char* name, std::vector<int32_t>& out) {
    if (const json* v = At(name)) {
      if (!v->is_array()) throw BadElement(std::string(name) + " is not a list");
      out.clear();
      for (const json& e : *v) {
        if (!e.is_number_integer()) throw BadElement(std::string(name) + " holds a non-integer");
        out.push_back(e.get<int32_t>());
      }
    }
  }
  void StrList(const char* name, std::vector<std::string>& out) {
    if (const json* v = At(name)) {
      if (!v->is_array()) throw BadElement(std::string(name) + " is not a list");
      out.clear();
      for (const json& e : *v) {
        if (!e.is_string()) throw BadElement(std::string(name) + " holds a non-text");
        out.push_back(e.get<std::string>());
      }
    }
  }
  void Vec2(const char* name, engine::Vector2& out) {
    if (const json* v = At(name)) {
      out.x = Num(*v, "x", name);
      out.y = Num(*v, "y", name);
    }
  }
  void Vec3(const char* name, engine::Vector3& out) {
    if (const json* v = At(name)) {
      out.x = Num(*v, "x", name);
      out.y = Num(*v, "y", name);
      // Only z may be left out, and it then becomes 0 and not the field's default: {"x": 1, "y":
      // 2} gives (1, 2, 0). A missing x or y is an error in Num.
      out.z = v->contains("z") ? Num(*v, "z", name) : 0.0f;
    }
  }

 private:
  // Gives null both for an absent key and for an explicit JSON null, so writing null in the data
  // means the same as leaving the field out. The pointer leads into the parsed document and is not
  // to be kept.
  const json* At(const char* name) const {
    auto it = j_.find(name);
    return it == j_.end() || it->is_null() ? nullptr : &*it;
  }
  static Position ReadPos(const json& v, const char* name) {
    // The contains checks must stay in front of the index reads: on a const JSON object,
    // operator[] with an absent key is undefined and does not insert one. Both coordinates must be
    // integers, so {"x": 2.5, "y": 1} is refused.
    if (!v.is_object() || !v.contains("x") || !v.contains("y") || !v["x"].is_number_integer() ||
        !v["y"].is_number_integer())
      throw BadElement(std::string(name) + " is not a cell {x, y}");
    return Position(v["x"].get<int32_t>(), v["y"].get<int32_t>());
  }
  static float Num(const json& v, const char* key, const char* name) {
    if (!v.is_object() || !v.contains(key) || !v[key].is_number())
      throw BadElement(std::string(name) + " is not a vector");
    return v[key].get<float>();
  }
  const json& j_;
};

template <typename T>
using Maker = std::function<std::unique_ptr<T>(Fields&)>;

// For classes that read nothing from the data. Extra fields in such an element are ignored, as no
// reader asks for them.
template <typename C>
std::unique_ptr<Behaviour> Plain(Fields&) {
  return std::make_unique<C>();
}

// Maps the class names used in the data to makers. A new step class must be entered here, or a
// tutorial naming it is dropped. Names have to match the data letter for letter, odd spellings
// included: a changed class name drops the tutorial, while a changed field name goes unnoticed and
// the field keeps its default.
const std::unordered_map<std::string, Maker<Behaviour>>& Steps() {
  static const std::unordered_map<std::string, Maker<Behaviour>> table = {
      {"FTUESeparator",
       [](Fields& f) {
         // A separator is not run: FtueManager::Ftue::Start passes over it, and it does not count
         // as a step in the check at the end of ParseTutorials.
         auto s = std::make_unique<FTUESeparator>();
         f.Str("desc", s->desc);
         return s;
       }},
      {"StartFtue", Plain<StartFtue>},
      {"EndFtue", Plain<EndFtue>},
      {"HideMask", Plain<HideMask>},
      {"HideFinger", Plain<HideFinger>},
      {"HideFtueDialog", Plain<HideFtueDialog>},
      {"OpenShopView", Plain<OpenShopView>},
      {"ShowMaskForTask", Plain<ShowMaskForTask>},
      {"PopBoosterInfo", Plain<PopBoosterInfo>},
      {"ChangeBoosterMode", Plain<ChangeBoosterMode>},
      {"FirstNoHeart", Plain<FirstNoHeart>},
      {"FirstNoHeartShowMask", Plain<FirstNoHeartShowMask>},
      {"PopContainerBasketInfo", Plain<PopContainerBasketInfo>},
      {"PopSpContainerInfo", Plain<PopSpContainerInfo>},
      {"SortUIMergeTask", Plain<SortUIMergeTask>},
      {"ShowUnlockContainerStore", Plain<ShowUnlockContainerStore>},
      {"HideUnlockContainerStore", Plain<HideUnlockContainerStore>},
      {"WaitIfGlobalFlowRunning", Plain<WaitIfGlobalFlowRunning>},
      {"ShowMaskForTaskItem", Plain<ShowMaskForTaskItem>},
      {"StopTaskLoopAgile", Plain<StopTaskLoopAgile>},
      {"DragItemToBag", Plain<DragItemToBag>},
      {"ShowMask",
       [](Fields& f) {
         auto s = std::make_unique<ShowMask>();
         f.Int("mask", s->mask);
         f.PosList("itemPosList", s->itemPosList);
         f.IntList("itemMergeIdList", s->itemMergeIdList);
         f.StrList("uiItemPahtList", s->uiItemPahtList);
         return s;
       }},
      {"UpdateMask",
       [](Fields& f) {
         auto s = std::make_unique<UpdateMask>();
         f.PosList("itemPosList", s->itemPosList);
         f.StrList("uiItemPahtList", s->uiItemPahtList);
         f.IntList("itemMergeIdList", s->itemMergeIdList);
         return s;
       }},
      {"UpdateMaskFurniture",
       [](Fields& f) {
         auto s = std::make_unique<UpdateMaskFurniture>();
         f.StrList("uiItemPahtList", s->uiItemPahtList);
         f.Bool("isFirstFtue", s->isFirstFtue);
         return s;
       }},
      {"ShowDragFinger",
       [](Fields& f) {
         auto s = std::make_unique<ShowDragFinger>();
         f.Pos("from", s->from);
         f.Pos("to", s->to);
         return s;
       }},
      {"ShowClickFinger",
       [](Fields& f) {
         auto s = std::make_unique<ShowClickFinger>();
         f.Bool("forMergeArea", s->forMergeArea);
         f.Pos("pos", s->pos);
         f.Int("id", s->id);
         f.Str("aimObjPath", s->aimObjPath);
         f.Vec3("offSet", s->offSet);
         f.Bool("doubleClick", s->doubleClick);
         return s;
       }},
      {"ShowClickFingerFurniture",
       [](Fields& f) {
         auto s = std::make_unique<ShowClickFingerFurniture>();
         f.Str("aimObjPath", s->aimObjPath);
         f.Vec3("offSet", s->offSet);
         f.Bool("isFirstFtue", s->isFirstFtue);
         return s;
       }},
      {"ShowFtueDialog",
       [](Fields& f) {
         auto s = std::make_unique<ShowFtueDialog>();
         f.Str("content", s->content);
         f.Int("anchor", s->anchor);
         f.Vec2("offset", s->offset);
         return s;
       }},
      {"ShowFtueDialogAB",
       [](Fields& f) {
         auto s = std::make_unique<ShowFtueDialogAB>();
         f.Str("content", s->content);
         f.Int("anchor", s->anchor);
         f.Vec2("offset", s->offset);
         return s;
       }},
      {"DelayFrame",
       [](Fields& f) {
         auto s = std::make_unique<DelayFrame>();
         f.Int("frameCount", s->frameCount);
         // DelayFrame counts down before it compares with 0, so a start of 0 would go to -1 and
         // miss the end. The check also covers an absent field, whose default has just been kept.
         if (s->frameCount < 1) throw BadElement("frameCount is below 1");
         return s;
       }},
      {"PopTutorial",
       [](Fields& f) {
         auto s = std::make_unique<PopTutorial>();
         f.Int("type", s->type);
         f.Int("itemId", s->itemId);
         return s;
       }},
      {"ShowDialog",
       [](Fields& f) {
         auto s = std::make_unique<ShowDialog>();
         f.Int("groupId", s->groupId);
         f.Int("index", s->index);
         return s;
       }},
      {"WaitingMerge",
       [](Fields& f) {
         auto s = std::make_unique<WaitingMerge>();
         f.Pos("from", s->from);
         f.Pos("to", s->to);
         return s;
       }},
      {"WaittingGenerate",
       [](Fields& f) {
         auto s = std::make_unique<WaittingGenerate>();
         f.Pos("pos", s->pos);
         return s;
       }},
      {"WaitingDoubleClickItem",
       [](Fields& f) {
         auto s = std::make_unique<WaitingDoubleClickItem>();
         // Here id is a list, while WaitingSelectMergeItem reads a single number under the same
         // key; a bare number in this place is refused.
         f.IntList("id", s->id);
         return s;
       }},
      {"WaitingSelectMergeItem",
       [](Fields& f) {
         auto s = std::make_unique<WaitingSelectMergeItem>();
         f.Pos("pos", s->pos);
         f.Int("id", s->id);
         return s;
       }},
      {"WaitingSelectBagGrid",
       [](Fields& f) {
         auto s = std::make_unique<WaitingSelectBagGrid>();
         f.Pos("pos", s->pos);
         return s;
       }},
      {"WaitingClick",
       [](Fields& f) {
         auto s = std::make_unique<WaitingClick>();
         f.Int("click", s->click);
         f.Str("objectPath", s->objectPath);
         return s;
       }},
      {"WaitingClickTask",
       [](Fields& f) {
         auto s = std::make_unique<WaitingClickTask>();
         f.Int("click", s->click);
         f.Str("objectPath", s->objectPath);
         f.PosList("pos", s->pos);
         return s;
       }},
      {"WaitingClickFurniture",
       [](Fields& f) {
         auto s = std::make_unique<WaitingClickFurniture>();
         f.Str("objectPath", s->objectPath);
         f.Bool("isFirstFtue", s->isFirstFtue);
         return s;
       }},
  };
  return table;
}

template <typename C>
std::unique_ptr<Trigger> PlainTrigger(Fields&) {
  return std::make_unique<C>();
}

// The triggers have a table of their own, so a step class named in the trigger list, or the
// reverse, counts as unknown and drops the tutorial.
const std::unordered_map<std::string, Maker<Trigger>>& Triggers() {
  static const std::unordered_map<std::string, Maker<Trigger>> table = {
      {"UITrigger",
       [](Fields& f) {
         auto t = std::make_unique<UITrigger>();
         f.Str("WindowName", t->WindowName);
         f.Int("Mode", t->Mode);
         return t;
       }},
      {"ItemUnlockTrigger",
       [](Fields& f) {
         auto t = std::make_unique<ItemUnlockTrigger>();
         f.Int("itemID", t->itemID);
         return t;
       }},
      {"EnterRoomTrigger",
       [](Fields& f) {
         auto t = std::make_unique<EnterRoomTrigger>();
         f.Int("roomIndex", t->roomIndex);
         return t;
       }},
      {"UnlockFurnitureTrigger",
       [](Fields& f) {
         auto t = std::make_unique<UnlockFurnitureTrigger>();
         f.Int("roomIndex", t->roomIndex);
         f.Int("furnitureId", t->furnitureId);
         return t;
       }},
      {"UnlockFurnitureTriggerAB",
       [](Fields& f) {
         auto t = std::make_unique<UnlockFurnitureTriggerAB>();
         f.Int("roomIndex", t->roomIndex);
         f.Bool("isFirstFtue", t->isFirstFtue);
         return t;
       }},
      {"GameChapterTrigger",
       [](Fields& f) {
         auto t = std::make_unique<GameChapterTrigger>();
         f.Int("chapterId", t->chapterId);
         f.Int("id", t->id);
         return t;
       }},
      {"FirstTimeCanBuildTrigger", PlainTrigger<FirstTimeCanBuildTrigger>},
      {"FirstTimeCanRewardTrigger", PlainTrigger<FirstTimeCanRewardTrigger>},
      {"UnlockBagTrigger", PlainTrigger<UnlockBagTrigger>},
      {"EnterBagTrigger", PlainTrigger<EnterBagTrigger>},
      {"DailyRewardTrigger", PlainTrigger<DailyRewardTrigger>},
      {"EnergyUseUp", PlainTrigger<EnergyUseUp>},
      {"OpenBoosterTrigger", PlainTrigger<OpenBoosterTrigger>},
      {"CloseTrigger", PlainTrigger<CloseTrigger>},
      {"ContainerBagOnStackTrigger", PlainTrigger<ContainerBagOnStackTrigger>},
      {"ContainerStoreTrigger", PlainTrigger<ContainerStoreTrigger>},
  };
  return table;
}

// Builds the objects of one list in the order of the data, which is also the order the steps are
// queued in. On bad data it throws, so a partial list is not returned.
template <typename T>
std::vector<std::unique_ptr<T>> ReadList(const json& ftue, const char* listName,
                                         const std::unordered_map<std::string, Maker<T>>& table) {
  std::vector<std::unique_ptr<T>> out;
  auto it = ftue.find(listName);
  // A missing or null list is no error here: it comes back empty, and Ftue::Validate then keeps
  // the tutorial from being charged.
  if (it == ftue.end() || it->is_null()) return out;
  if (!it->is_array()) throw BadElement(std::string(listName) + " is not a list");
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    const std::string where = std::string(listName) + "[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("class") || !e["class"].is_string()) throw BadElement(where + " names no class");
    const std::string cls = e["class"].get<std::string>();
    auto maker = table.find(cls);
    if (maker == table.end()) throw BadElement(where + " names the unknown class " + cls);
    Fields fields(e);
    // The inner error knows the field but not the place, so it is thrown again with both: a
    // frameCount of 0 in the third step becomes "Behaviours[2] (DelayFrame): frameCount is below
    // 1".
    try {
      out.push_back(maker->second(fields));
    } catch (const BadElement& bad) {
      throw BadElement(where + " (" + cls + "): " + bad.what());
    }
  }
  return out;
}

}  // namespace

// Returns the tutorials that could be read, or an empty list when the text as a whole does not
// parse. The data's order is kept, which matters because FtueManager::TryCharge takes the first
// eligible one.
std::vector<std::unique_ptr<FtueManager::Ftue>> FtueFactory::ParseTutorials(std::string_view text) {
  std::vector<std::unique_ptr<FtueManager::Ftue>> out;
  // With exceptions turned off the parser marks bad text as discarded instead of throwing, so the
  // result has to be tested before use.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("Ftues") || !doc["Ftues"].is_array()) {
    GameDebug::LogError(FtueManager::TAG, std::string("tutorial data ") + FtueManager::kAssetName +
                                              " does not read (no list \"Ftues\"): no tutorial runs");
    return out;
  }
  // Ids of the tutorials accepted so far. They must be unique, since the save remembers a tutorial
  // by its id alone. Records without an id share the default 0, so only one of them can load.
  std::set<int32_t> ids;
  const json& list = doc["Ftues"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    auto ftue = std::make_unique<FtueManager::Ftue>();
    try {
      if (!e.is_object()) throw BadElement("not a record");
      Fields f(e);
      f.Int("id", ftue->id);
      f.Str("nickName", ftue->nickName);
      f.Bool("hangOn", ftue->hangOn);
      f.Bool("saveFtue", ftue->saveFtue);
      if (ftue->id < 0) throw BadElement("negative id");
      if (ids.count(ftue->id)) throw BadElement("repeated id " + std::to_string(ftue->id));
      ftue->Triggers = ReadList(e, "Triggers", Triggers());
      ftue->Behaviours = ReadList(e, "Behaviours", Steps());
      // A list holding nothing but separators would queue no step at all; an empty list is let
      // through here because Validate refuses it.
      bool hasStep = false;
      for (const auto& b : ftue->Behaviours) hasStep = hasStep || !dynamic_cast<FTUESeparator*>(b.get());
      // The sequencer refuses a run without steps; such a tutorial is never charged anyway.
      if (!ftue->Behaviours.empty() && !hasStep) throw BadElement("only separators");
    } catch (const BadElement& bad) {
      GameDebug::LogError(FtueManager::TAG, std::string(FtueManager::kAssetName) + ": tutorial " + std::to_string(i) +
                                                " is dropped: " + bad.what());
      continue;
    }
    // The id is taken only once the whole tutorial has been read. If the first record with id 7 is
    // dropped for an unknown class, a later record with id 7 can still load.
    ids.insert(ftue->id);
    out.push_back(std::move(ftue));
  }
  return out;
}

}  // namespace lk
