// The engine's life cycle, modes, geometry and save.
#include "board/merge_logic.h"

#include "board/config/merge_data_manager.h"

#include <stdexcept>

#include "board/board_seams.h"
#include "engine/frame_notes.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/screen_adaption.h"
#include "shell/windows/ui_main_loading.h"

namespace lk {

// Instance is set before Init, so code that Init calls can already reach the engine through it.
MergeLogic::MergeLogic() {
  if (Instance) throw std::runtime_error("重复的单例：MergeLogic");
  Instance = this;
  try {
    Init();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the pointer has to be
    // cleared here or it would dangle.
    Instance = nullptr;
    throw;
  }
}

MergeLogic::~MergeLogic() {
  UnsubscribeTouchEvents();
  if (Instance == this) Instance = nullptr;
}

// The geometry and the save are ready before the main view is created and initialised; the item
// count follows once the view exists.
void MergeLogic::Init() {
  // Computed afresh each time rather than accumulated, so a map-state reload that makes a new
  // engine does not move the touch mapping by another offset.
  AREA_OFFSET = ScreenAdaption::Instance().FringeSize() > 0 ? engine::Vector3(0, -20, 0) : engine::Vector3(0, 20, 0);
  GameAreaOffset = kSceneRoot + AREA_OFFSET;
  BLOCKWIDTH = BLOCK_SCALE.x * BLOCK_SIZE;
  BLOCKHEIGHT = BLOCK_SCALE.y * BLOCK_SIZE;
  BLOCKWIDTHHALF = BLOCKWIDTH * 0.5f;
  BLOCKHEIGHTHALF = BLOCKHEIGHT * 0.5f;
  // Left edge of a board centred on 0. There is one gap fewer than columns: 7 blocks of 100 with
  // gaps of 10 are 760 wide, so the edge lies at -380. The next line does the same for the rows.
  gameAreaX = -0.5f * (BLOCKWIDTH * BlockCountX + BLOCK_SPACE * (BlockCountX - 1));
  gameAreaY = -0.5f * (BLOCKHEIGHT * BlockCountY + BLOCK_SPACE * (BlockCountY - 1));
  userMergeData = UserMergeData::LoadUserData();
  if (Seam<IBoardChains>::Find()) Seam<IBoardChains>::Find()->ItemManualLoadData();
  if (IMainViewFactory* views = Seam<IMainViewFactory>::Find()) mergeView = views->CreateMainView();
  if (mergeView) mergeView->Init();
  RefreshItemCount();
  if (mergeView) mergeView->ResetHelpPos();
}

// Replaces the save object and reloads the chains' item data, in the same order as Init. It
// neither redraws the view nor recounts the items.
void MergeLogic::LoadUserData() {
  userMergeData = UserMergeData::LoadUserData();
  if (Seam<IBoardChains>::Find()) Seam<IBoardChains>::Find()->ItemManualLoadData();
}

void MergeLogic::LoadAreaData() { userMergeData = UserMergeData::LoadAreaData(); }

// Leaves a fresh default object, not null, so code that reads the save still finds one.
void MergeLogic::ClearAreaData() { userMergeData = std::make_shared<UserMergeData>(); }

void MergeLogic::InitGame() {
  SubscribeTouchEvents();
  if (mergeView) mergeView->InitGame();
  m_selectPos = Position::UnAvailablePos;
  if (mergeView) mergeView->RefreshSelectFrame(Position::UnAvailablePos, false);
  // The stored mode is read back when the booster is available and the cloud flag is 1, which is
  // also its default. Otherwise m_isBoosterMode keeps the value it had.
  if (IsBoosterAvaliable() && CloudFlag::GetInt("KeepBoosterMode", 1) == 1)
    m_isBoosterMode = DB::GetInt("OpenBoosterMode", 0) == 1;
  if (Seam<IBoardAnalytics>::Find()) {
    Seam<IBoardAnalytics>::Find()->SetUser_cur_space(GetGameSpace());
    // The same level limit as in IsBagUnlock: storage space is reported from level 4 on.
    if (BoardShell::MergeLevel() > 3) Seam<IBoardAnalytics>::Find()->SetUser_cur_storage_space(UnlockedBagCount());
  }
}

// A lock value of 0 means the slot is open.
int32_t MergeLogic::UnlockedBagCount() const {
  int32_t n = 0;
  if (!userMergeData) return 0;
  const auto& locks = userMergeData->bagLockInfos;
  for (int32_t x = 0; x < locks.GridRows(); ++x)
    for (int32_t y = 0; y < locks.GridCols(); ++y)
      if (locks(x, y) == 0) ++n;
  return n;
}

void MergeLogic::StartGame() { RefreshItemCount(); }

void MergeLogic::RestartGame(bool showView) {
  // ClearGame has to come first: it unsubscribes the touch events that InitGame subscribes again,
  // and without it they would be subscribed twice.
  ClearGame();
  InitGame();
  RefreshItemCount();
  if (mergeView) {
    mergeView->RefreshArea();
    mergeView->RefreshBag();
    if (showView) mergeView->ShowView(nullptr);
  }
}

void MergeLogic::ClearGame() {
  UnsubscribeTouchEvents();
  if (mergeView) mergeView->ClearView();
}

// Gives up the Instance slot without destroying the object. Another engine can then be
// constructed, and the check in the destructor keeps this one from clearing the newer pointer.
void MergeLogic::UnloadGame() {
  ClearGame();
  if (Instance == this) Instance = nullptr;
}

bool MergeLogic::TablesUsable() { return MergeDataManager::Instance && MergeDataManager::Instance->TablesLoaded(); }

void MergeLogic::SaveUserData() {
  // Progress made on the board during a tutorial is not written by this call.
  if (BoardShell::IsTutorialRunning()) return;
  if (!TablesUsable()) {
    // The board was read without its item tables: the stored board stays exactly as it was.
    if (!m_refusedSaveLogged)
      GameDebug::LogError("MergeLogic", "the item tables are not loaded; the board is not saved");
    // Saves are requested repeatedly, so the refusal is logged once per engine.
    m_refusedSaveLogged = true;
    return;
  }
  UserMergeData::SaveUserData(userMergeData);
}

// Opens the board: checks the tables, clears the selection, then shows the view. What depends on a
// visible board waits in completion, which the view receives as a callback, or which runs at once
// when there is no view.
void MergeLogic::ShowMergeArea() {
  if (m_isPlaying) return;
  if (!TablesUsable()) {
    // A Play that does nothing is a dead end: the loading window's dialog names the damage instead.
    GameDebug::LogError("MergeLogic", "the item tables (record MergeData) are not loaded; the board is not opened");
    UIMainLoading::ShowError("the item tables MergeData do not read: the board cannot open");
    return;
  }
  m_selectPos = Position::UnAvailablePos;
  if (mergeView) mergeView->RefreshSelectFrame(m_selectPos, false);
  if (Seam<IBoardScreens>::Find()) Seam<IBoardScreens>::Find()->TrySortFinishedItem();
  OnItemCountChange();
  auto completion = [this] {
    m_isPlaying = true;
    // The frame report counts start-up to this frame.
    engine::FrameNotes::Add("board", "shown");
    OnItemCountChange();
    IBoardChains* chains = Seam<IBoardChains>::Find();
    // At most one of the two notices appears, and the end of a chain's retirement goes first.
    // StartPerDayLogic stands last in its condition, so it is not called on a day when the other
    // conditions fail.
    if (chains && !BoardShell::IsNewChainRule() && chains->WaittingPopDisuseChain()) {
      chains->OnEndDisuseChain();
    } else if (IsBoosterAvaliable() && !m_isBoosterMode && Seam<IBoardTutorial>::Find() &&
               Seam<IBoardTutorial>::Find()->IsFinishedFTUE(13) && App::StartPerDayLogic("TipBoosterMode")) {
      if (Seam<IBoardScreens>::Find()) Seam<IBoardScreens>::Find()->ShowEnergyBoosterTip();
    }
    if (Seam<IBoardScreens>::Find()) Seam<IBoardScreens>::Find()->RebackBalloon();
  };
  if (!mergeView) {
    completion();
    return;
  }
  try {
    // The handler covers what is thrown before ShowView returns. A completion that runs on a later
    // frame is outside this try.
    mergeView->ShowView(completion);
  } catch (const std::exception& e) {
    // A window of the board that cannot be made (its bundle did not load) leaves Play dead: the
    // dialog names it and what was found damaged before.
    std::string report = std::string("the board cannot open: ") + e.what();
    GameDebug::LogError("MergeLogic", report);
    for (const std::string& damage : GameDebug::Damage()) report += "; " + damage;
    UIMainLoading::ShowError(report);
  }
}

// Both flags drop before the view starts hiding, so the board stops counting as played at once and
// reopens on the board page. onComplete runs in either case, directly when there is no view.
void MergeLogic::HideMergeArea(bool showHud, std::function<void()> onComplete) {
  m_isBagOpen = false;
  m_isPlaying = false;
  if (mergeView)
    mergeView->HideView(showHud, std::move(onComplete));
  else if (onComplete)
    onComplete();
}

void MergeLogic::ChangePlayingState(bool state) {
  m_isPlaying = state;
  if (state && Seam<IBoardScreens>::Find()) Seam<IBoardScreens>::Find()->RefreshGiftBtn(false);
}

engine::Vector3 MergeLogic::GetGridPos(int32_t x, int32_t y) {
  return mergeView ? mergeView->GetGridPos(x, y) : engine::Vector3();
}

bool MergeLogic::IsBoosterAvaliable() const {
  if (!BoardShell::IsEnergyBoostOn()) return false;
  if (!Seam<IMergeTaskSource>::Find()) return false;
  const int32_t chapter = Seam<IMergeTaskSource>::Find()->GetCurrentChapterId();
  // Chapter 6 qualifies from group 9 on: 6 with group 8 does not, 6 with group 9 does, and so does
  // any group of chapter 7.
  return chapter > 6 || (chapter == 6 && Seam<IMergeTaskSource>::Find()->GetCurrentGroupId() > 8);
}

void MergeLogic::SetBoosterAcitve(bool active) {
  m_isBoosterMode = active;
  // Stored at once, because InitGame reads this key to restore the mode.
  DB::SetInt("OpenBoosterMode", active ? 1 : 0);
}

// The infinite-mode source wins over the chain manager, and both count only after the main
// chapters are finished. In all other cases the result is the neutral 1.
float MergeLogic::GetDifficultTime() const {
  if (IInfiniteDifficultTime* time = Seam<IInfiniteDifficultTime>::Find(); time && BoardShell::FinishedMainChapter())
    return time->GetDifficultTime();
  IBoardChains* chains = Seam<IBoardChains>::Find();
  if (BoardShell::FinishedMainChapter() && chains && chains->HasInfiniteTaskManager())
    return chains->GetDifficultTime();
  return 1;
}

void MergeLogic::SetSelectPos(Position position, bool hideFrame) {
  m_selectPos = position;
  if (mergeView) mergeView->RefreshSelectFrame(position, hideFrame);
}

// Moves the frame without touching m_selectPos, so the logical selection stays where SetSelectPos
// put it.
void MergeLogic::ShowSelectFrame(Position position) {
  if (mergeView) mergeView->RefreshSelectFrame(position, false);
}

void MergeLogic::RefreshArea() {
  if (mergeView) mergeView->RefreshArea();
}
void MergeLogic::RefreshBag() {
  if (mergeView) mergeView->RefreshBag();
}
void MergeLogic::SetFtueMaskActive(bool active) {
  if (mergeView) mergeView->SetMergeMaskActive(active);
}
void MergeLogic::ResetHelpPos() {
  if (mergeView) mergeView->ResetHelpPos();
}
void MergeLogic::PlayContainerHelp(Position pos, bool loop) {
  if (mergeView) mergeView->PlayContainerHelp(pos.x, pos.y, loop);
}
void MergeLogic::StopBlockAgile(Position pos) {
  if (mergeView) mergeView->StopBlockAgile(pos.x, pos.y);
}

std::vector<int32_t> MergeLogic::GetGiftProducts(int32_t groupId, int32_t mergeLevel) {
  // A missing table or entry gives an empty list, not an error.
  const MergeData::GiftItem* gift =
      MergeDataManager::Instance ? MergeDataManager::Instance->GetGiftConfig(groupId, mergeLevel) : nullptr;
  return gift ? GetGiftProducts(*gift) : std::vector<int32_t>{};
}

}  // namespace lk
