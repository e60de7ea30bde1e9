/*
 * Runs the windows of both sub-games from one set of shared classes. Opening goes through the
 * installed seams or ShowPanel, and ForGame turns a SubGame value into the matching window type.
 * The windows keep little state: they read the ladder from the settings, the waiting rewards from
 * SubGameManager and the board through SubGameLogic::Instance. With a board open, the popups
 * report back by changing its flow. Without one, the settlement popup hands over to the reward
 * window or closes itself.
 */
#include "side_boards/sub_game_windows.h"

#include <map>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/windows/ui_level_up.h"
#include "engine/input.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/window_service.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/side_board_view.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"
#include "side_boards/sub_game_setting_data.h"
#include "side_boards/window_parts.h"
#include "tutorial/ftue_manager.h"
#include "ui/ui_window_manager.h"

namespace lk::sideboards {

namespace {

constexpr const char* kTag = "SubGameWindows";
// The side-game page of the HUD's pager.
constexpr int32_t kSubGamePage = 3;

using namespace window_parts;

// Reads the object's own active flag, so a hidden parent does not count. A null component counts
// as not shown.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }

bool PopupShown() {
  IWindowService* service = IWindowService::Current();
  return service && service->CurrentPopWindow() != nullptr;
}
bool TutorialRunning() { return FtueManager::Instance && FtueManager::Instance->IsRunning(); }
SubGameLogic* OpenBoard() { return SubGameLogic::Instance; }

// Fills the first "{0}" of the localised text; a text without that mark is returned unchanged.
std::string Format(std::string_view key, const std::string& arg) {
  std::string text = LocalizationManager::GetLocalizationStr(key);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

void TurnToSubGamePage() {
  if (HudManager::pageView) HudManager::pageView->pageTo(kSubGamePage);
}

// Passes a null pointer as a type tag: the callback reads only its static type and must not
// dereference it. A SubGame value other than these two runs nothing.
template <typename Jewel, typename Builder, typename Fn>
void ForGame(SubGame game, Fn&& fn) {
  if (game == SubGame::JewelMiner)
    fn(static_cast<Jewel*>(nullptr));
  else if (game == SubGame::MasterBuilder)
    fn(static_cast<Builder*>(nullptr));
}

}  // namespace

// ---- reward slots ----

void SubGameRewardSlots::Bind(engine::Transform* root) {
  for (size_t i = 0; i < items.size(); ++i) {
    items[i] = Part(root, "Item_" + std::to_string(i));
    icons[i] = Child<engine::Image>(items[i], "ItemIcon");
  }
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = Part(root, "LayOutGroup_" + std::to_string(i));
}

// Rows and slots are all hidden first, since an earlier showing may have left more of them
// visible. With three rewards, index 0 opens the first row and index 2 the second, and slot 3
// stays hidden. A null reward leaves its slot hidden.
void SubGameRewardSlots::Show(const MergeRewardList* rewards) {
  for (auto* r : rows) Reveal(r, false);
  for (auto* t : items) Reveal(t, false);
  if (!rewards) return;
  for (size_t k = 0; k < rewards->size() && k < items.size(); ++k) {
    const auto& reward = (*rewards)[k];
    if (!reward) continue;
    if (k == 0) Reveal(rows[0], true);
    if (k == 2) Reveal(rows[1], true);
    if (icons[k]) AppExtensions::SetSprite(icons[k], reward->GetRewardIcon());
    Reveal(items[k], true);
  }
}

// The result points into the shared settings record, so callers must not free it. An empty ladder
// gives null, which the callers show as no requirements or no rewards.
const MergeTask::TaskItem* FinalTask(SubGame game) {
  const SubGameSettingData& s = SubGameSettingData::Get();
  const SubGameSettingData::TaskList& ladder = game == SubGame::MasterBuilder ? s.MasterBuilderTask : s.JewelMinerTask;
  return ladder.empty() ? nullptr : ladder.back().get();
}

// ---- board panel ----

void UISubGamePanel::OnCreate() {
  engine::Transform* root = transform();
  timeText = Child<engine::Text>(root, "TimeText");
  for (size_t i = 0; i < taskItem.size(); ++i) {
    TaskItem& t = taskItem[i];
    t.trans = Part(root, "TaskItem_" + std::to_string(i));
    // A slot whose object is missing keeps null parts, and RefreshCollect and GetCollectPos test
    // for that.
    if (!t.trans) continue;
    t.icon = t.trans->gameObject()->GetComponent<engine::Image>();
    t.finish = Child<engine::Image>(t.trans, "FinishIcon");
    t.anim = t.trans->gameObject()->GetComponent<engine::LegacyAnimation>();
  }
  quitBtn = Child<engine::Button>(root, "QuitBtn");
  npc = Child<engine::Image>(root, "Npc");
  if (quitBtn) AddClickEvent(quitBtn, [this] { OnQuit(); });
}

// Matches requirements with board items in slot order, counting per id in "given". If the task
// asks for 101, 101 and 205 while the board holds one 101 and one 205, the first slot is ticked (0
// < 1), the second is not (1 < 1 fails) and the third is.
void UISubGamePanel::RefreshCollect() {
  const MergeTask::TaskItem* task = FinalTask(game);
  const MergeDataManager* config = MergeDataManager::Instance;
  // How many board items each requirement id has already been matched with.
  std::map<int32_t, int32_t> given;
  for (size_t k = 0; k < taskItem.size(); ++k) {
    TaskItem& slot = taskItem[k];
    const bool required = task && k < task->collects.size() && task->collects[k];
    RevealC(slot.icon, required);
    if (!required) continue;
    const int32_t id = task->collects[k]->mergeId;
    if (slot.icon && config) AppExtensions::SetSprite(slot.icon, config->GetItemIcon(id));
    const int32_t onBoard = OpenBoard() ? OpenBoard()->GetAreaItemCount(id) : 0;
    int32_t& ticks = given[id];
    const bool tick = ticks < onBoard;
    if (tick) ++ticks;
    // Must run before the finish icon is revealed: the animation plays only when the slot turns
    // from unticked to ticked, not on each refresh.
    if (tick && !Shown(slot.finish) && slot.anim) slot.anim->Play("AniUI_Time_wupin_enter");
    RevealC(slot.finish, tick);
  }
}

engine::Vector3 UISubGamePanel::GetCollectPos(int32_t collectIndex) const {
  // An index outside the three slots, or a slot without an icon, gives the origin instead of
  // reading past the array.
  if (collectIndex < 0 || collectIndex >= static_cast<int32_t>(taskItem.size())) return {};
  const TaskItem& slot = taskItem[static_cast<size_t>(collectIndex)];
  return slot.icon ? slot.icon->transform()->position() : engine::Vector3{};
}

void UISubGamePanel::OnUpdate() {
  if (timeText) timeText->SetText(Format("UI_SubGame_CloseAfter", SubGameManager::GetTimeStr(game)));
  // The back key closes the board only while no tutorial runs and no popup is open, so one press
  // does not act on a popup and the board together.
  if (engine::Input::Get().GetBackKeyDown() && !TutorialRunning() && !PopupShown()) OnBackKey();
}

void UISubGamePanel::OnBackKey() {
  if (SubGameLogic* board = OpenBoard()) board->UnloadGame();
}

// Virtual because the master builder's set overrides it to go through OnBackKey. A change to one
// of the two paths here has to be weighed against the other.
void UISubGamePanel::OnQuit() {
  if (SubGameLogic* board = OpenBoard()) board->UnloadGame();
}

// ---- guide ----

void UISubGameGuide::OnCreate() {
  engine::Transform* root = transform();
  btnPlay = Child<engine::Button>(root, "PlayBtn");
  btnClose = Child<engine::Button>(root, "CloseBtn");
  if (btnPlay) AddClickEvent(btnPlay, [this] { OnPlay(); });
  if (btnClose) AddClickEvent(btnClose, [this] { OnBackKey(); });
}

bool UISubGameGuide::Invited(SubGame game) {
  return SubGameManager::IsActive(game) && !SubGameManager::PopedToday(game);
}

// The day is marked as soon as the guide is about to show, so closing it without playing also uses
// up the day's invitation.
void UISubGameGuide::OnPreShow() { SubGameManager::SetPopedToday(game, true); }

void UISubGameGuide::OnBackKey() { CurrentStateUI().ClosePop(); }

// Leads to the side-game page by one of two routes. While the main board is being played, the turn
// is passed as a callback to HideMergeArea; otherwise the page turns at once. The guide itself is
// closed first in both cases.
void UISubGameGuide::OnPlay() {
  CurrentStateUI().ClosePop();
  MergeLogic* main = MergeLogic::Instance;
  if (main && main->IsPlaying()) {
    // The page turns only once the main board has gone and the HUD is back.
    main->HideMergeArea(true, [] { TurnToSubGamePage(); });
    return;
  }
  TurnToSubGamePage();
}

// ---- the popups ----

void UISubGamePopup::OnCreate() {
  collectBtn = Child<engine::Button>(transform(), "ContinueBtn");
  // The click calls the virtual OnBackKey, so a derived popup defines both its continue button and
  // its back key with one override.
  if (collectBtn) AddClickEvent(collectBtn, [this] { OnBackKey(); });
}

void UISubGameRewardPopup::OnCreate() {
  // The base call wires the continue button; a derived OnCreate that leaves it out loses that
  // click.
  UISubGamePopup::OnCreate();
  slots.Bind(transform());
}

// ---- win ----

void UISubGameWin::OnPreShow() {
  const MergeTask::TaskItem* task = FinalTask(game);
  slots.Show(task ? &task->rewards : nullptr);
}

void UISubGameWin::OnBackKey() {
  if (SubGameLogic* board = OpenBoard()) board->ChangeFlow(SubGameLogic::GameFlow::GetReward);
}

// ---- end of the run ----

void UISubGameEventEnd::OnBackKey() {
  // Waiting rewards take precedence over unloading: the settlement popup opens in place of this
  // one, and its own back key then moves the board on. Only without rewards does this popup send
  // the board to WaittingUnload.
  if (SubGameManager::HasReward(game)) {
    ForGame<UIJewelMinerSettlement, UIMasterBuilderSettlement>(game, [](auto* tag) {
      using W = std::remove_pointer_t<decltype(tag)>;
      CurrentStateUI().ClosePop();
      CurrentStateUI().Pop<W>();
    });
    return;
  }
  CurrentStateUI().ClosePop();
  if (SubGameLogic* board = OpenBoard()) board->ChangeFlow(SubGameLogic::GameFlow::WaittingUnload);
}

// ---- settlement ----

void UISubGameSettlement::OnPreShow() {
  // The slots have to be filled before AcceptReward, because accepting removes the waiting entry
  // that GetRewards reads from.
  slots.Show(SubGameManager::GetRewards(game));
  SubGameManager::AcceptReward(game);
}

// Three ways out, tried in order: an open board continues with its GetReward flow, otherwise
// credited rewards are presented in the reward window, and with none left the popup just closes.
void UISubGameSettlement::OnBackKey() {
  if (SubGameLogic* board = OpenBoard()) {
    board->ChangeFlow(SubGameLogic::GameFlow::GetReward);
    return;
  }
  GameRewardManager* rewards = GameRewardManager::Instance;
  if (rewards && rewards->HasReward()) {
    rewards->BoxType(0).BoxId(3);
    rewards->NeedPlayFlyEffect(false).Show(UIWindowManager::WindowMode::Pop);
    return;
  }
  CurrentStateUI().ClosePop();
}

// ---- opening them ----

UISubGamePanel* ShownPanel(SubGame game) {
  UISubGamePanel* panel = nullptr;
  ForGame<UIJewelMiner, UIMasterBuilder>(game, [&panel](auto* tag) {
    using W = std::remove_pointer_t<decltype(tag)>;
    // IsActive is asked before Get, so callers receive null for a panel that exists but is not on
    // screen.
    if (CurrentStateUI().IsActive<W>()) panel = CurrentStateUI().Get<W>();
  });
  return panel;
}

void ShowPanel(SubGame game) {
  ForGame<UIJewelMiner, UIMasterBuilder>(
      game, [](auto* tag) { CurrentStateUI().Show<std::remove_pointer_t<decltype(tag)>>(); });
}

void HidePanel(SubGame game) {
  ForGame<UIJewelMiner, UIMasterBuilder>(
      game, [](auto* tag) { CurrentStateUI().Hide<std::remove_pointer_t<decltype(tag)>>(); });
}

namespace {

class SubGameWindowOpener : public ISubGameWindows {
 public:
  // Names must match exactly, including the sub-game prefix. An unknown name is logged and opens
  // nothing, so a new window needs its own line here.
  void Pop(std::string_view name) override {
    if (name == "UIJewelMinerWin") return Open<UIJewelMinerWin>();
    if (name == "UIMasterBuilderWin") return Open<UIMasterBuilderWin>();
    if (name == "UIJewelMinerEventEnd") return Open<UIJewelMinerEventEnd>();
    if (name == "UIMasterBuilderEventEnd") return Open<UIMasterBuilderEventEnd>();
    if (name == "UIJewelMinerSettlement") return Open<UIJewelMinerSettlement>();
    if (name == "UIMasterBuilderSettlement") return Open<UIMasterBuilderSettlement>();
    if (name == "UIJewelMinerGuide") return Open<UIJewelMinerGuide>();
    if (name == "UIMasterBuilderGuide") return Open<UIMasterBuilderGuide>();
    GameDebug::LogError(kTag, "no sub-game window is called " + std::string(name));
  }
  engine::Vector3 GetCollectPos(int32_t subGame, int32_t collectIndex) override {
    UISubGamePanel* panel = ShownPanel(static_cast<SubGame>(subGame));
    return panel ? panel->GetCollectPos(collectIndex) : engine::Vector3{};
  }

 private:
  template <typename W>
  static void Open() {
    if (!CurrentStateUI().Pop<W>()) GameDebug::LogError(kTag, "a sub-game window cannot be opened");
  }
};

// Adapts one guide to the level-up window's seam. The Guide parameter supplies the interface to
// implement and the window to open, while kGame selects the calendar and bundle that are asked.
template <typename Guide, SubGame kGame>
class GuideOpener : public Guide::Iface {
 public:
  // The guide comes with the sub-game's bundle, which the map loads once the player has the level:
  // on the level-up that reaches it the guide waits for a later one.
  bool Due() override { return UISubGameGuide::Invited(kGame) && SubGameManager::IsBundleReady(kGame); }
  void Pop() override { CurrentStateUI().Pop<typename Guide::Window>(); }
};

struct JewelGuide {
  using Iface = ILevelUpJewelMiner;
  using Window = UIJewelMinerGuide;
};
struct BuilderGuide {
  using Iface = ILevelUpMasterBuilder;
  using Window = UIMasterBuilderGuide;
};

}  // namespace

void ProvideSubGameWindows() {
  // The objects are static because the seams go on using them after this call returns. Calling the
  // function again installs the same objects.
  static SubGameWindowOpener windows;
  static GuideOpener<JewelGuide, SubGame::JewelMiner> jewelGuide;
  static GuideOpener<BuilderGuide, SubGame::MasterBuilder> builderGuide;
  Seam<ISubGameWindows>::Install(windows);
  Seam<ILevelUpJewelMiner>::Install(jewelGuide);
  Seam<ILevelUpMasterBuilder>::Install(builderGuide);
}

}  // namespace lk::sideboards
