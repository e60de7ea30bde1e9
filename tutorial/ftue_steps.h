// The tutorial's steps and triggers. Their class names and stored fields are the vocabulary of the
// tutorial asset; run-time fields are never stored.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/position.h"
#include "engine/math.h"
#include "framework/game_debug.h"
#include "tutorial/ftue_manager.h"
#include "tutorial/ui_ftue.h"

namespace lk {

using Behaviour = FtueManager::IFtueBehaviour;
using Trigger = FtueManager::IFtueTrigger;
using GoOn = std::function<void()>;

// The stringised class name is a literal with static storage, so the returned view never dangles.
// Renaming a class that uses this macro silently changes the name it reports, with no compile
// error to warn that the asset must follow. The macro is not undefined at the end of the header,
// so files that include it can use it too.
#define LK_FTUE_CLASS(Name) \
  std::string_view ClassName() const override { return #Name; }

// The furniture id the build tutorial points at: the player's room variant row, else 7 or 19.
int32_t RoomVariantFurnitureId(bool isFirstFtue);
// The tutorial overlay of the window manager, made on first use; none without a window manager.
UIFtue* FtueOverlay();

// ---- Steps that act on their own (they complete at once unless said otherwise).
class FTUESeparator : public Behaviour {
 public:
  LK_FTUE_CLASS(FTUESeparator)
  void Execute(GoOn goOn) override { SafeCall::Call(goOn); }
  // Execute does not read this text, so changing it has no effect on how the step runs.
  std::string desc;
};

// Declares a step that has no settings of its own. Execute is only declared here, so each name
// listed below needs its own definition in a source file. A step that needs a stored field cannot
// use this macro and has to be written out as a class.
#define LK_FTUE_SIMPLE_STEP(Name)     \
  class Name : public Behaviour {     \
   public:                            \
    LK_FTUE_CLASS(Name)               \
    void Execute(GoOn goOn) override; \
  };
LK_FTUE_SIMPLE_STEP(StartFtue)
LK_FTUE_SIMPLE_STEP(EndFtue)
LK_FTUE_SIMPLE_STEP(HideMask)
LK_FTUE_SIMPLE_STEP(HideFinger)
LK_FTUE_SIMPLE_STEP(HideFtueDialog)
LK_FTUE_SIMPLE_STEP(OpenShopView)
LK_FTUE_SIMPLE_STEP(ShowMaskForTask)
LK_FTUE_SIMPLE_STEP(PopBoosterInfo)
LK_FTUE_SIMPLE_STEP(ChangeBoosterMode)
LK_FTUE_SIMPLE_STEP(FirstNoHeart)
LK_FTUE_SIMPLE_STEP(FirstNoHeartShowMask)
LK_FTUE_SIMPLE_STEP(PopContainerBasketInfo)
LK_FTUE_SIMPLE_STEP(PopSpContainerInfo)
LK_FTUE_SIMPLE_STEP(SortUIMergeTask)
LK_FTUE_SIMPLE_STEP(ShowUnlockContainerStore)
LK_FTUE_SIMPLE_STEP(HideUnlockContainerStore)
LK_FTUE_SIMPLE_STEP(StopTaskLoopAgile)
#undef LK_FTUE_SIMPLE_STEP

class ShowMask : public Behaviour {
 public:
  // The numbers are written out, so adding another name leaves the existing ones unchanged.
  enum class MaskType : int32_t { FullScreen = 0, GameArea = 1 };
  LK_FTUE_CLASS(ShowMask)
  void Execute(GoOn goOn) override;
  MaskType mask = MaskType::FullScreen;
  std::vector<Position> itemPosList;
  std::vector<int32_t> itemMergeIdList;
  // ShowMask, UpdateMask and UpdateMaskFurniture share this spelling, and it belongs to the stored
  // vocabulary. A rename therefore has to be made in the asset at the same time.
  std::vector<std::string> uiItemPahtList;
};

class UpdateMask : public Behaviour {
 public:
  LK_FTUE_CLASS(UpdateMask)
  void Execute(GoOn goOn) override;
  std::vector<Position> itemPosList;
  std::vector<std::string> uiItemPahtList;
  std::vector<int32_t> itemMergeIdList;
};

class UpdateMaskFurniture : public Behaviour {
 public:
  LK_FTUE_CLASS(UpdateMaskFurniture)
  void Execute(GoOn goOn) override;
  // The path raised: each path's {0} receives the previous result, the first the furniture id.
  std::string ResolvedPath() const;
  // The order of the entries matters. With furniture id 7 and the entries "a/{0}" and "{0}/b", the
  // chain gives "a/7" and then "a/7/b".
  std::vector<std::string> uiItemPahtList;
  bool isFirstFtue = false;
};

class ShowDragFinger : public Behaviour {
 public:
  LK_FTUE_CLASS(ShowDragFinger)
  void Execute(GoOn goOn) override;
  Position from, to;
};

class ShowClickFinger : public Behaviour {
 public:
  LK_FTUE_CLASS(ShowClickFinger)
  void Execute(GoOn goOn) override;
  bool forMergeArea = false;
  Position pos{-1, -1};
  int32_t id = -1;
  std::string aimObjPath;
  engine::Vector3 offSet{};
  bool doubleClick = false;
};

class ShowClickFingerFurniture : public Behaviour {
 public:
  LK_FTUE_CLASS(ShowClickFingerFurniture)
  void Execute(GoOn goOn) override;
  std::string aimObjPath;
  engine::Vector3 offSet{};
  bool isFirstFtue = false;
};

class ShowFtueDialog : public Behaviour {
 public:
  LK_FTUE_CLASS(ShowFtueDialog)
  void Execute(GoOn goOn) override;
  // This is the point where variants of the dialog step differ. It returns by value, so an
  // override can build a key instead of handing out a stored one.
  virtual std::string Key() const { return content; }
  std::string content;
  UIFtue::DialogAnchor anchor = UIFtue::DialogAnchor::Center;
  engine::Vector2 offset{};
};

// Inherits Execute, the anchor and the offset unchanged. Apart from its class name, only the
// choice of key is its own.
class ShowFtueDialogAB : public ShowFtueDialog {
 public:
  LK_FTUE_CLASS(ShowFtueDialogAB)
  std::string Key() const override;
};

class DelayFrame : public Behaviour {
 public:
  LK_FTUE_CLASS(DelayFrame)
  void Execute(GoOn goOn) override;
  void Update() override;
  int32_t frameCount = 1;
  int32_t m_frame = 0;
  // Update takes no argument, so the callback given to Execute has to be kept here until the wait
  // is over.
  GoOn m_goOn;
};

// Execute only stores the callback, so the step is still open when it returns. Completion has to
// come from a later Update.
class WaitIfGlobalFlowRunning : public Behaviour {
 public:
  LK_FTUE_CLASS(WaitIfGlobalFlowRunning)
  void Execute(GoOn goOn) override { m_goOn = std::move(goOn); }
  void Update() override;
  GoOn m_goOn;
};

class ShowMaskForTaskItem : public Behaviour {
 public:
  LK_FTUE_CLASS(ShowMaskForTaskItem)
  void Execute(GoOn goOn) override;
  std::vector<Position> pos;
};

class PopTutorial : public Behaviour {
 public:
  enum class TutorialType : int32_t { Item = 0, OpenTreasure = 1, Bag = 2, Merge = 3 };
  LK_FTUE_CLASS(PopTutorial)
  void Execute(GoOn goOn) override;
  TutorialType type = TutorialType::Item;
  int32_t itemId = 0;
};

// Plays a story dialog; without a story dialog window it completes at once (a dialog that cannot
// open would hold the run, and with it every save, for ever).
class ShowDialog : public Behaviour {
 public:
  LK_FTUE_CLASS(ShowDialog)
  void Execute(GoOn goOn) override;
  int32_t groupId = 0;
  int32_t index = 0;
};

// ---- Steps that wait for the player on a board or a window. The boards ask them.
class WaitingStep : public Behaviour {
 public:
  // Storing the callback without calling it is what holds the run at this step. A subclass that
  // overrides Execute must still set m_goOn, because Finish has nothing else to call.
  void Execute(GoOn goOn) override { m_goOn = std::move(goOn); }
  // DoMerge, DoClick, CallBack, OnSelected and OnDragEnd below all end here. None of them checks
  // the cell again, so the matching Can question has to be asked before the action is reported.
  void Finish() { SafeCall::Call(m_goOn); }
  GoOn m_goOn;
};

// Fixes the direction of the drag as well as the two cells. With from at (2,3) and to at (2,4),
// CanMove accepts (2,3) and refuses (2,4), so the player cannot drag the second item onto the
// first.
class WaitingMerge : public WaitingStep {
 public:
  LK_FTUE_CLASS(WaitingMerge)
  bool CanMove(Position cell) const { return cell == from; }
  bool CanMerge(Position cell) const { return cell == to; }
  void DoMerge() { Finish(); }
  Position from, to;
};

// Accepts exactly one cell. Unlike WaitingSelectMergeItem, it has no value that stands for any
// cell.
class WaittingGenerate : public WaitingStep {
 public:
  LK_FTUE_CLASS(WaittingGenerate)
  bool CanClick(Position cell) const { return cell == pos; }
  void DoClick() { Finish(); }
  Position pos;
};

class WaitingDoubleClickItem : public WaitingStep {
 public:
  LK_FTUE_CLASS(WaitingDoubleClickItem)
  void Execute(GoOn goOn) override;
  bool CanClick(Position cell) const;
  void CallBack() { Finish(); }
  std::vector<int32_t> id;
  std::vector<Position> m_pos;
};

// Holds two independent filters, one by cell and one by merge id, and neither looks at the other.
// With pos (3,2) and id -1, CanClick accepts only (3,2) while CanClickId accepts every id, so a
// caller that wants both limits has to ask both.
class WaitingSelectMergeItem : public WaitingStep {
 public:
  LK_FTUE_CLASS(WaitingSelectMergeItem)
  bool CanClick(Position cell) const { return pos.x < 0 || cell == pos; }
  bool CanClickId(int32_t mergeId) const { return id < 0 || mergeId == id; }
  void OnSelected() { Finish(); }
  // Only a negative x lifts the cell filter; y is not consulted for that.
  Position pos{-1, -1};
  // Any negative id lifts the filter, but 0 does not: it matches merge id 0 alone.
  int32_t id = -1;
};

class DragItemToBag : public WaitingStep {
 public:
  LK_FTUE_CLASS(DragItemToBag)
  void Execute(GoOn goOn) override;
  bool CanMove(Position cell) const { return cell == m_pos; }
  void OnDragEnd() { Finish(); }
  // Until a real cell is stored here, CanMove matches nothing except this marker value.
  Position m_pos = Position::UnAvailablePos;
};

// Uses the same rule as WaitingSelectMergeItem: a negative x accepts any slot, otherwise the slot
// must be equal to pos.
class WaitingSelectBagGrid : public WaitingStep {
 public:
  LK_FTUE_CLASS(WaitingSelectBagGrid)
  bool CanClick(Position slot) const { return pos.x < 0 || slot == pos; }
  void OnSelected() { Finish(); }
  Position pos{-1, -1};
};

// Gets its input from OnTap as a raw gesture, whereas the steps above are asked about a cell and
// then told of the result.
class WaitingClick : public WaitingStep {
 public:
  enum class ClickType : int32_t { ClickAny = 0, ClickObject = 1 };
  LK_FTUE_CLASS(WaitingClick)
  void Execute(GoOn goOn) override;
  void OnTap(const engine::Gesture& gesture) override;
  ClickType click = ClickType::ClickAny;
  std::string objectPath;
  ClickType m_tmpClick = ClickType::ClickAny;

 protected:
  // The marker under the finger on any camera, or none.
  static FtueObjectTag* HitMarker(engine::Vector2 screen);
  // Presses the marked object as the player would, then locks the windows again.
  void PressMarker(FtueObjectTag* tag);
  // WaitingClickTask does not override this, so it reports the same tag as its base.
  virtual const char* TapTag() const { return "WaitingClick"; }
  std::string m_missingPath;
};

// Takes OnTap and the marker helpers from WaitingClick unchanged, so a change to tap handling
// there affects this step too.
class WaitingClickTask : public WaitingClick {
 public:
  LK_FTUE_CLASS(WaitingClickTask)
  void Execute(GoOn goOn) override;
  void KeepData();
  std::vector<Position> pos;
};

// Derives from WaitingStep rather than WaitingClick, so it needs its own OnTap and cannot reach
// the protected marker helpers.
class WaitingClickFurniture : public WaitingStep {
 public:
  LK_FTUE_CLASS(WaitingClickFurniture)
  void Execute(GoOn goOn) override;
  void OnTap(const engine::Gesture& gesture) override;
  std::string objectPath;
  bool isFirstFtue = false;
  bool jump = false;
  std::string m_path;
};

// ---- Triggers: they only read game state.
class UITrigger : public Trigger {
 public:
  enum class TriggerMode : int32_t { OnShow = 0, OnHide = 1 };
  LK_FTUE_CLASS(UITrigger)
  bool Validate() override;
  std::string WindowName;
  TriggerMode Mode = TriggerMode::OnShow;
};
class ItemUnlockTrigger : public Trigger {
 public:
  LK_FTUE_CLASS(ItemUnlockTrigger)
  bool Validate() override;
  int32_t itemID = 0;
};
class EnterRoomTrigger : public Trigger {
 public:
  LK_FTUE_CLASS(EnterRoomTrigger)
  bool Validate() override;
  int32_t roomIndex = 0;
};
class UnlockFurnitureTrigger : public Trigger {
 public:
  LK_FTUE_CLASS(UnlockFurnitureTrigger)
  bool Validate() override;
  int32_t roomIndex = 0;
  int32_t furnitureId = 0;
};
// Stores a flag instead of a furniture id. The id is worked out again on each Validate, so it
// follows the player's room variant.
class UnlockFurnitureTriggerAB : public Trigger {
 public:
  LK_FTUE_CLASS(UnlockFurnitureTriggerAB)
  bool Validate() override;
  int32_t roomIndex = 0;
  bool isFirstFtue = false;
};
class GameChapterTrigger : public Trigger {
 public:
  LK_FTUE_CLASS(GameChapterTrigger)
  bool Validate() override;
  // A lower bound, not an exact match: later chapters also qualify. The id below must match
  // exactly.
  int32_t chapterId = 0;
  int32_t id = 0;
};

// Declares a trigger without settings, so its condition lies wholly in the body of its Validate.
#define LK_FTUE_SIMPLE_TRIGGER(Name) \
  class Name : public Trigger {      \
   public:                           \
    LK_FTUE_CLASS(Name)              \
    bool Validate() override;        \
  };
LK_FTUE_SIMPLE_TRIGGER(FirstTimeCanBuildTrigger)
LK_FTUE_SIMPLE_TRIGGER(FirstTimeCanRewardTrigger)
LK_FTUE_SIMPLE_TRIGGER(UnlockBagTrigger)
LK_FTUE_SIMPLE_TRIGGER(EnterBagTrigger)
LK_FTUE_SIMPLE_TRIGGER(DailyRewardTrigger)
LK_FTUE_SIMPLE_TRIGGER(EnergyUseUp)
LK_FTUE_SIMPLE_TRIGGER(OpenBoosterTrigger)
LK_FTUE_SIMPLE_TRIGGER(CloseTrigger)
LK_FTUE_SIMPLE_TRIGGER(ContainerBagOnStackTrigger)
LK_FTUE_SIMPLE_TRIGGER(ContainerStoreTrigger)
#undef LK_FTUE_SIMPLE_TRIGGER

}  // namespace lk
