/*
 * Shows the player's point progress with its claimable rewards, and the leaderboard in a list that
 * reuses its cells. RefreshData draws both from RankingManager, and the ON_RANKING_CONNECTED
 * message redraws the leaderboard while the window is open. Filling a list cell asks for the
 * pinned own row to be placed again, which OnUpdate then does. Leaving after the end of the
 * ranking claims what is still due before the window closes. InstallRankingViews gives the manager
 * the callbacks through which it opens these windows.
 */
#include "competition/ui_ranking.h"

#include <algorithm>

#include "board/game_utils.h"
#include "board/merge_logic.h"
#include "board_screen/windows/ui_item_bar_flows.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/clock.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/state.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/agile_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::SetText;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Copies a template under the given parent, with scale 1 and switched on, so the template itself
// may be hidden. The result is null if the template is missing or the copy fails, and callers must
// check for that.
engine::GameObject* Clone(engine::Transform* tmpl, engine::Transform* parent) {
  if (!tmpl) return nullptr;
  engine::GameObject* copy = nullptr;
  if (App::Instance && App::Instance->CurentState())
    copy = App::Instance->CurentState()->Pool().CreateObject(tmpl->gameObject(), SceneObjectPool::CacheLevel::NoCache);
  // Without a game state (before the first one, or in tools) the copy is made in the scene.
  if (!copy) copy = engine::Scene::Main().Instantiate(tmpl->gameObject(), parent);
  if (!copy) return nullptr;
  // The call to the pool is not given the parent, so the copy may still have to be moved under it.
  if (parent && copy->transform()->parent() != parent) copy->transform()->SetParent(parent, false);
  copy->transform()->SetLocalScale({1, 1, 1});
  copy->SetActive(true);
  return copy;
}

void ShowToast(const std::string& text, float seconds) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, seconds);
}

}  // namespace

// ---- Rows

void UIRanking::RankingCellUI::Bind(engine::GameObject* cell) {
  root = cell;
  engine::Transform* t = cell ? cell->transform() : nullptr;
  bg = Part<engine::Image>(t, "Bg");
  scoreBg = Part<engine::Image>(t, "ScoreBg");
  rankBg = Part<engine::Image>(t, "RankBg");
  rankTxt = Part<engine::Text>(t, "RankTxt");
  headImg = Part<engine::Image>(t, "HeadImg");
  userNameTxt = Part<engine::Text>(t, "UserNameTxt");
  scoreTxt = Part<engine::Text>(t, "ScoreTxt");
  // ScoreTxt is looked up both as a plain text and as a NumberDrawer. Refresh writes through the
  // drawer if there is one and through the text otherwise.
  scoreDrawer = Part<NumberDrawer>(t, "ScoreTxt");
  scoreIcon = Part<engine::Image>(t, "ScoreIcon");
  boxImg = Part<engine::Image>(t, "BoxImg");
}

void UIRanking::RankingCellUI::Refresh(const RankingManager::RankingUser& row, int32_t rank,
                                       const std::optional<std::string>& box, bool isSelf, bool ranked,
                                       const std::string& icon) {
  // The place is kept counting from 1. The box buttons and the placing of the pinned row read it
  // from here later.
  index = rank;
  if (scoreIcon) AppExtensions::SetSprite(scoreIcon, icon);
  // Cells are reused for other rows, so each branch sets both the badge and the text; a switch
  // left out would keep the look of the previous row. An unranked row shows "300+", place 2 shows
  // the sprite "ranking_2", and place 17 shows the text "17".
  if (!ranked) {
    AppExtensions::SetActive(rankBg, false);
    AppExtensions::SetActive(rankTxt, true);
    SetText(rankTxt, "300+");
  } else if (rank >= 1 && rank <= 3) {
    AppExtensions::SetActive(rankBg, true);
    if (rankBg) AppExtensions::SetSprite(rankBg, "ranking_" + std::to_string(rank));
    AppExtensions::SetActive(rankTxt, false);
  } else {
    AppExtensions::SetActive(rankBg, false);
    AppExtensions::SetActive(rankTxt, true);
    SetText(rankTxt, std::to_string(rank));
  }
  if (headImg) AppExtensions::SetSprite(headImg, row.userHead());
  SetText(userNameTxt, row.userName());
  if (bg) AppExtensions::SetSprite(bg, isSelf ? "rank_score_bg" : "rank_score_bg_1");
  if (scoreBg) AppExtensions::SetSprite(scoreBg, isSelf ? "jifen" : "jifen_1");
  if (scoreDrawer)
    scoreDrawer->SetNumberRapid(row.userScore());
  else
    SetText(scoreTxt, std::to_string(row.userScore()));
  // A box name that is missing, empty or made only of spaces and tabs means no box, and the image
  // is hidden.
  const bool hasBox = box && !box->empty() && box->find_first_not_of(" \t") != std::string::npos;
  AppExtensions::SetActive(boxImg, hasBox);
  if (hasBox && boxImg) AppExtensions::SetSprite(boxImg, *box);
}

const UIRanking::RankingCellUI* UIRanking::RowOf(engine::GameObject* cell) const {
  auto it = m_rows.find(cell);
  return it == m_rows.end() ? nullptr : &it->second;
}

// ---- Creation and showing

void UIRanking::OnCreate() {
  m_manager = RankingManager::Instance;
  m_progressRoot = Find<engine::Transform>("ProgressRoot");
  m_weeklyGrid = Find<engine::Transform>("WeeklyGrid");
  m_weeklyCell = Find<engine::Transform>("WeeklyCell");
  m_placeholder = Find<engine::Transform>("Placeholder");
  m_bar = Find<engine::Image>("Progerss");
  m_barText = Find<engine::Text>("ProgerssTxt");
  m_progressIcon = Find<engine::Image>("ProgressIcon");
  // The progress cells are built once, at creation. Later refreshes only change their claim marks.
  BuildProgress();

  m_list = Find<engine::RecyclingScrollRect>("TaskRootScroll");
  if (m_list) {
    m_pool = std::make_unique<ScrollCellPool>();
    if (engine::Transform* cell = Find("TaskCell", m_list->transform())) {
      m_pool->Serve(*m_list, cell->gameObject(), 8);
      cell->gameObject()->SetActive(false);
    } else {
      LogError("the leaderboard has no row template TaskCell");
    }
    // The list calls this for a cell each time it is to show a row, so the work per row is in
    // OnScrollRankingCell.
    m_list->fillCell = [this](engine::GameObject* c, int i) { OnScrollRankingCell(c, i); };
  }
  if (engine::Transform* self = Find<engine::Transform>("TaskCellSelf")) {
    m_self.Bind(self->gameObject());
    // The place is read from m_self at the click, so one handler is enough although the pinned row
    // is refreshed with new places.
    if (auto* box = Part<engine::Button>(self, "ButtonBox"))
      AddClickEvent(
          box, [this] { OnClickRankingReward(m_self.index, m_self.boxImg ? m_self.boxImg->transform() : nullptr); });
  }
  m_selfTop = Find<engine::Transform>("TaskCellSelf_PosTop");
  m_selfBottom = Find<engine::Transform>("TaskCellSelf_PosBottom");
  m_rankingRoot = Find<engine::Transform>("RankingRoot");
  m_noRankingRoot = Find<engine::Transform>("NoRankingRoot");
  m_waitingRoot = Find<engine::Transform>("WaittingRoot");
  m_title = Find<engine::Text>("TitleTxt");
  m_refreshCd = Find<engine::Text>("TextRefreshCd");
  m_cdFinish = Find<engine::Text>("TextCdFinish");
  m_tipsRoot = Find<engine::Transform>("ProgressRewardRoot");
  m_tipsDetail = Find<engine::Transform>("RewardDetailRoot");
  m_tipsGrid = Find<engine::Transform>("TipsRewardGrid");
  m_tipsCell = Find<engine::Transform>("TipsRewardCell");
  AddClickEvent(Find<engine::Button>("ButtonClose"), [this] { OnBackKey(); });
  AddClickEvent(Find<engine::Button>("ButtonMask"), [this] { OnBackKey(); });
  AddClickEvent(Find<engine::Button>("BtnTips"), [this] { OnHelp(); });
  AddClickEvent(Find<engine::Button>("TipsMask"), [this] { HideTips(); });
  // The panel gets three callbacks: one stores the name and head, one shows a tip for a text key,
  // and one fills the window, which OnPreShow has left undrawn while the name was missing.
  m_namePanel.Bind(
      *this, Find<engine::Transform>("UIChangeName"),
      [](const std::string& name, int32_t head) {
        if (RankingManager::Instance) RankingManager::Instance->SetPlayerNameAndHead(name, head);
      },
      [](std::string_view key) {
        RankingManager* m = RankingManager::Instance;
        if (m && m->views.ShowTips) m->views.ShowTips(LocalizationManager::GetLocalizationStr(key), 2);
      },
      [this] { RefreshData(); });
  m_namePanel.Hide();
  // Kept as a member because adding and removing the listener must use the same delegate.
  m_onConnected = MessageCenter::MessageNoParam(this, &UIRanking::RefreshRanking);
}

void UIRanking::BuildProgress() {
  m_progressCells.clear();
  if (!m_weeklyGrid || !m_weeklyCell) return;
  // The names of the two templates are passed along because both are still cloned below.
  AppExtensions::DestroyChildren(m_weeklyGrid, {m_weeklyCell->gameObject()->name(),
                                                m_placeholder ? m_placeholder->gameObject()->name() : std::string()});
  if (m_placeholder) {
    // The copy goes in front of the reward cells, and the placeholder itself is then hidden.
    if (engine::GameObject* p = Clone(m_placeholder, m_weeklyGrid)) p->transform()->SetAsFirstSibling();
    m_placeholder->gameObject()->SetActive(false);
  }
  RankingManager* manager = m_manager;
  const int32_t levels = manager ? static_cast<int32_t>(manager->GetProgressExps().size()) : 0;
  const int32_t rewarded = manager ? manager->RewardedLevelCount() : 0;
  // Cells exist only for levels with a reward. With 6 levels and 4 rewarded ones the log names
  // levels 5 to 6, and the loop below makes 4 cells.
  if (rewarded < levels)
    LogError("progress levels " + std::to_string(rewarded + 1) + " to " + std::to_string(levels) +
             " have no reward and no cell");
  for (int32_t i = 0; i < rewarded; ++i) {
    engine::GameObject* cell = Clone(m_weeklyCell, m_weeklyGrid);
    if (!cell) break;
    ProgressCellUI ui;
    ui.root = cell;
    ui.index = i;
    engine::Transform* t = cell->transform();
    if (engine::Transform* icon = Part(t, "ImageIcon")) {
      ui.icon = icon->gameObject()->GetComponent<CutAlphaImage>();
      ui.iconImage = icon->gameObject()->GetComponent<engine::Image>();
    }
    ui.rewardCount = Part<engine::Text>(t, "TxtRewardCount");
    ui.needClaim = Part(t, "NeedClaim");
    ui.hasClaimed = Part(t, "HasClaimed");
    // The manager is not null here, since without one the rewarded count is 0 and the loop does
    // not run.
    if (const MergeRewards* r = manager->GetProgressReward(i)) {
      if (ui.icon)
        ui.icon->SetSprite(r->GetIconStr());
      else if (ui.iconImage)
        AppExtensions::SetSprite(ui.iconImage, r->GetIconStr());
      SetText(ui.rewardCount, r->GetCountStr());
    }
    if (auto* bg = Part<engine::Button>(t, "Bg")) AddClickEvent(bg, [this, i] { OnClickProgressReward(i); });
    m_progressCells.push_back(ui);
  }
  m_weeklyCell->gameObject()->SetActive(false);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_weeklyGrid);
}

void UIRanking::OnPreShow() {
  m_manager = RankingManager::Instance;
  if (!m_manager) return;
  SetText(m_title,
          LocalizationManager::GetLocalizationStr("UI_Ranking_Title_" + Lower(m_manager->GetCurrentIdentifier())));
  // A time of 0 makes the next OnUpdate write the countdown at once instead of up to a second
  // later.
  m_time = 0;
  // While the name or head is missing only the panel is opened; its last callback calls
  // RefreshData.
  if (m_manager->IsEmptyNameOrHead())
    m_namePanel.Show();
  else
    RefreshData();
  MessageCenter::AddListener("ON_RANKING_CONNECTED", m_onConnected);
}

void UIRanking::OnPreHide() {
  if (m_namePanel.IsShown()) m_namePanel.Hide();
  MessageCenter::RemoveListener("ON_RANKING_CONNECTED", m_onConnected);
}

// Covers a window that is destroyed without having been hidden first, when the listener would
// still point to it.
void UIRanking::OnDestroy() { MessageCenter::RemoveListener("ON_RANKING_CONNECTED", m_onConnected); }

void UIRanking::OnHideOver() {
  if (RankingManager::Instance) RankingManager::Instance->OnRankingWindowHidden();
}

void UIRanking::RefreshData() {
  RefreshProgressRewards();
  RefreshRanking();
  HideTips();
}

// ---- Progress

void UIRanking::SetBar() {
  // At the highest level the bar is full and the text gives the total points. Below it, each of
  // the n levels takes an equal share of the bar, however many points it needs. With n 4, level 1,
  // 150 points and level bounds 100 and 200, the fill is 1/4 + 50/400 = 0.375 and the text reads
  // "50/100". Without levels, or with a span of 0, the fill stays 0 and nothing is divided by
  // zero.
  RankingManager* m = m_manager;
  if (!m) return;
  if (m->IsMaxExp()) {
    if (m_bar) m_bar->SetFillAmount(1);
    SetText(m_barText, std::to_string(m->GetCurrentExp()));
  } else {
    const int32_t n = static_cast<int32_t>(m->GetProgressExps().size());
    const int32_t level = m->GetCurrentLevel();
    const int32_t p = m->GetCurrentExp(), a = m->GetLastLevelExp(), b = m->GetCurrentLevelExp();
    const float span = static_cast<float>(b - a);
    float value = 0;
    if (n > 0 && span > 0)
      value = static_cast<float>(level) / static_cast<float>(n) +
              static_cast<float>(p - a) / (static_cast<float>(n) * span);
    if (m_bar) m_bar->SetFillAmount(value);
    SetText(m_barText, std::to_string(p - a) + "/" + std::to_string(b - a));
  }
  if (m_progressIcon) AppExtensions::SetSprite(m_progressIcon, "itembar_icon_" + Lower(m->GetCurrentIdentifier()));
}

void UIRanking::RefreshProgressRewards() {
  SetBar();
  if (!m_manager) return;
  // A cell shows at most one of the two marks; a level not reached yet has neither.
  for (ProgressCellUI& cell : m_progressCells) {
    const auto state = m_manager->GetProgressRewardState(cell.index);
    AppExtensions::SetActive(cell.hasClaimed, state == RankingManager::RewardState::HasClaimed);
    AppExtensions::SetActive(cell.needClaim, state == RankingManager::RewardState::NeedClaim);
  }
}

// What a click does depends on the state: a due reward is handed out, marked as claimed and shown,
// a claimed one does nothing, and one not yet reached only shows its contents in the bubble.
void UIRanking::OnClickProgressReward(int32_t index) {
  if (!m_manager) return;
  const MergeRewards* reward = m_manager->GetProgressReward(index);
  if (!reward || index >= m_manager->RewardedLevelCount()) return;
  switch (m_manager->GetProgressRewardState(index)) {
    case RankingManager::RewardState::NeedClaim:
      reward->Accept(RankingManager::kRewardSource);
      m_manager->ClaimProgressReward(index);
      // Redrawn before the popup opens, so the cell behind it already shows the reward as claimed.
      RefreshProgressRewards();
      if (GameRewardManager::Instance && GameRewardManager::Instance->HasReward())
        GameRewardManager::Instance->Show(UIWindowManager::WindowMode::Normal);
      break;
    case RankingManager::RewardState::HasClaimed:
      break;
    case RankingManager::RewardState::NoNeedClaim:
      // The bubble opens only for rewards with an icon id of at least 1.
      if (reward->iconId >= 1) {
        FillBubble(reward->mergeRewards);
        const ProgressCellUI* cell = nullptr;
        for (const auto& c : m_progressCells)
          if (c.index == index) cell = &c;
        // The bubble is placed at the icon if the cell has one, otherwise at the cell itself.
        engine::Transform* at = nullptr;
        if (cell) at = cell->iconImage ? cell->iconImage->transform() : cell->root->transform();
        OpenBubble(at);
      }
      break;
  }
}

// ---- Bubble

void UIRanking::FillBubble(const MergeRewardList& rewards) {
  if (!m_tipsGrid || !m_tipsCell) return;
  AppExtensions::DestroyChildren(m_tipsGrid, {m_tipsCell->gameObject()->name()});
  m_tipsCell->gameObject()->SetActive(true);
  for (const auto& r : rewards) {
    if (!r) continue;
    engine::GameObject* e = Clone(m_tipsCell, m_tipsGrid);
    if (!e) continue;
    if (auto* icon = Part<engine::Image>(e->transform(), "ExpIcon")) AppExtensions::SetSprite(icon, r->GetRewardIcon());
    SetText(Part<engine::Text>(e->transform(), "ExpTxt"), r->GetCountStr());
  }
  m_tipsCell->gameObject()->SetActive(false);
  // The layout is rebuilt now, so the bubble opens with its entries already arranged.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_tipsGrid);
}

void UIRanking::OpenBubble(engine::Transform* at) {
  // OnBackKey reads this flag: while it is set, back closes the bubble and not the window.
  isShowTips = true;
  AppExtensions::SetActive(m_tipsRoot, true);
  if (m_tipsDetail && at) m_tipsDetail->SetPosition(at->position());
}

void UIRanking::HideTips() {
  isShowTips = false;
  AppExtensions::SetActive(m_tipsRoot, false);
}

void UIRanking::OnClickRankingReward(int32_t rank, engine::Transform* at) {
  if (!m_manager) return;
  // A place without a reward list opens no bubble.
  if (const MergeRewardList* list = m_manager->GetRankingReward(rank)) {
    FillBubble(*list);
    OpenBubble(at);
  }
}

// ---- Leaderboard

void UIRanking::RefreshRanking() {
  // One of three areas is shown: the notice for too few points, the waiting notice, or the list
  // once the users have arrived. The message that the ranking has connected runs this again.
  if (!m_manager) return;
  const bool enter = m_manager->CanEnterRank();
  const bool loaded = m_manager->HasGotRankingUsers();
  AppExtensions::SetActive(m_noRankingRoot, !enter);
  AppExtensions::SetActive(m_waitingRoot, enter && !loaded);
  AppExtensions::SetActive(m_rankingRoot, enter && loaded);
  // The pinned row is hidden first in every case; only PlacePinnedRow may show it again, once the
  // list has cells to compare with.
  if (m_self.root) m_self.root->SetActive(false);
  if (!enter || !loaded) {
    engine::Log::Info(enter ? "Ranking window: waiting for the leaderboard"
                            : "Ranking window: too few points for the leaderboard");
    return;
  }
  const int32_t rows = m_manager->GetRankingUsersCount();
  engine::Log::Info("Ranking window: the leaderboard with " + std::to_string(rows) + " rows");
  if (m_list) m_list->RefillCells(rows);
  isNeedRefreshSelf = true;
}

void UIRanking::OnScrollRankingCell(engine::GameObject* cell, int32_t index) {
  // Both the list's row count and the user list are checked, because the users may have changed
  // since the list was last filled.
  if (!m_manager || !cell || !m_list || index < 0 || index >= m_list->totalCount()) return;
  const auto& users = m_manager->GetRankingUsers();
  if (index >= static_cast<int32_t>(users.size())) return;
  // A cell object is bound and gets its click handler only the first time it is seen. Doing so at
  // every fill would add a further handler each time the cell is reused.
  auto [it, made] = m_rows.try_emplace(cell);
  RankingCellUI& row = it->second;
  if (made) {
    row.Bind(cell);
    if (auto* box = Part<engine::Button>(cell->transform(), "ButtonBox"))
      AddClickEvent(box, [this, cell] {
        // The handler looks the row up by its cell at the click, so it finds the place the cell
        // shows now and not the one it had when it was bound.
        if (auto found = m_rows.find(cell); found != m_rows.end())
          OnClickRankingReward(found->second.index, found->second.boxImg ? found->second.boxImg->transform() : nullptr);
      });
  }
  const auto& user = *users[static_cast<size_t>(index)];
  // An empty own id matches no row; without this test a user with an empty id would be drawn as
  // the player.
  const bool isSelf = !m_manager->CloudUserId().empty() && user.userId() == m_manager->CloudUserId();
  // Other users in the list always count as ranked. The own row does so only if the manager says
  // it is in the ranking, and shows "300+" otherwise.
  const bool ranked = !isSelf || m_manager->IsInRanking();
  // List index 0 is place 1, for the place shown as well as for the box.
  row.Refresh(user, index + 1, m_manager->GetBox(index + 1), isSelf, ranked,
              "itembar_icon_" + Lower(m_manager->GetCurrentIdentifier()));
  // Scrolling changes which places are in view, so the pinned row is placed again in the next
  // update, once for all cells filled until then.
  isNeedRefreshSelf = true;
}

// Shows the own row at the edge of the list while its place is out of view. If the cells cover
// places 5 to 12, place 3 is pinned at the top, place 40 at the bottom, and place 8 is not pinned
// because the list already shows it.
void UIRanking::PlacePinnedRow() {
  isNeedRefreshSelf = false;
  if (!m_self.root || !m_manager) return;
  // Hidden before the checks, so each early return below leaves no outdated row on the screen.
  m_self.root->SetActive(false);
  RankingManager::RankingUserPtr self = m_manager->GetSelf();
  if (!self || !m_list || !m_rankingRoot || !m_rankingRoot->gameObject()->activeSelf()) return;
  const int32_t rank = m_manager->GetLocalRanking();
  m_self.Refresh(*self, rank, m_manager->GetBox(rank), true, m_manager->IsInRanking(),
                 "rankingicon_" + Lower(m_manager->GetCurrentIdentifier()));
  // The first and last rows that have a cell now.
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < m_list->totalCount(); ++i)
    if (m_list->CellAt(i)) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return;
  const RankingCellUI* top = RowOf(m_list->CellAt(first));
  const RankingCellUI* bottom = RowOf(m_list->CellAt(last));
  if (!top || !bottom) return;
  engine::Transform* anchor = nullptr;
  if (rank < top->index)
    anchor = m_selfTop;
  else if (rank > bottom->index)
    anchor = m_selfBottom;
  if (!anchor) return;
  m_self.root->transform()->SetPosition(anchor->position());
  m_self.root->SetActive(true);
}

void UIRanking::OnUpdate() {
  // Runs ahead of the one-second limit below, so the pinned row follows scrolling without delay.
  if (isNeedRefreshSelf) PlacePinnedRow();
  const double now = engine::Clock::Get().Time();
  if (now < m_time || !m_manager) return;
  // The countdown is written about once a second. When no time is left, the finish text takes its
  // place.
  m_time = now + 1.0;
  const engine::TimeSpan left = m_manager->GetLeftTime();
  const bool running = left.ticks > 0;
  AppExtensions::SetActive(m_refreshCd, running);
  AppExtensions::SetActive(m_cdFinish, !running);
  if (running) SetText(m_refreshCd, GameUtils::GetTimeSpanStr(left));
}

// ---- Closing

void UIRanking::Close() { CurrentStateUI().ClosePop(); }

void UIRanking::OnBackKey() {
  // With a bubble open, the first back only closes it; a second one goes on to leave the window.
  if (isShowTips) {
    HideTips();
    return;
  }
  if (m_manager && m_manager->IsFinish()) {
    // After the end the window closes through this callback, which may run only after the reward
    // popup is done.
    TryAutoClaimAllRewards([this] { Close(); });
    return;
  }
  // Claims made here change the item bar's ranking tab and panel and the task strip's gift
  // button of a board being played.
  if (MergeLogic::Instance && MergeLogic::Instance->IsPlaying() && UIWindowManager::Instance) {
    UIWindowManager& ui = *UIWindowManager::Instance;
    if (ui.HasLoad<UIMergeItemBar>())
      if (ItemBarEvents* bar = ui.Get<UIMergeItemBar>()->events.get()) bar->RankingChange();
    if (ui.HasLoad<UIMergeTask>())
      if (auto* strip = ui.Get<UIMergeTask>(UIWindowManager::GetWindowName<UIMergeTask>()))
        strip->RefreshGiftBtn(false);
  }
  Close();
}

// Claims the progress rewards first, then the ranking reward. If no ranking reward is due,
// onFinish runs at once; otherwise it is handed to the reward popup and runs when that has
// finished.
void UIRanking::TryAutoClaimAllRewards(const std::function<void()>& onFinish) {
  RankingManager* m = m_manager;
  if (!m) return;
  if (m->IsNeedClaimProgressReward()) {
    for (int32_t i = 0; i < m->RewardedLevelCount(); ++i)
      if (m->GetProgressRewardState(i) == RankingManager::RewardState::NeedClaim) {
        if (const MergeRewards* r = m->GetProgressReward(i)) r->Accept(RankingManager::kRewardSource);
        m->ClaimProgressReward(i);
      }
  }
  // Points alone do not bring a ranking reward: the player must also be in the ranking.
  if (m->IsInRanking() && m->IsNeedClaimRankingReward()) {
    m->ClaimRankingReward();
    if (const MergeRewardList* list = m->GetRankingReward(m->GetLocalRanking())) {
      for (const auto& r : *list)
        if (r) r->Accept(RankingManager::kRewardSource);
      if (GameRewardManager::Instance && GameRewardManager::Instance->HasReward()) {
        // The return matters here, because falling through would close the window under the popup
        // and call onFinish a second time.
        GameRewardManager::Instance->OnAllComplete(onFinish).Show(UIWindowManager::WindowMode::Normal);
        return;
      }
    }
    // Nothing to show: the claim stands and the window stays; the next close finds nothing due.
    RefreshProgressRewards();
    return;
  }
  if (onFinish) onFinish();
}

void UIRanking::OnHelp() {
  // Help is offered only while the ranking is running.
  if (m_manager && !m_manager->IsFinish()) m_manager->ShowHelp(true);
}

// ---- Help

void UIRankingInfo::OnCreate() {
  AddClickEvent(Find<engine::Button>("UnderBtn"), [this] { OnBackKey(); });
  if (engine::Transform* t = Find<engine::Transform>("ContinueText")) m_continue = t->gameObject();
  m_info1 = Find<engine::Image>("Image_Info1");
  m_info2 = Find<engine::Image>("Image_Info2");
}

// Called before the window is shown, with the pictures chosen by the manager.
void UIRankingInfo::SetData(const std::string& img1, const std::string& img2) {
  if (m_info1) AppExtensions::SetSprite(m_info1, img1);
  if (m_info2) AppExtensions::SetSprite(m_info2, img2);
}

void UIRankingInfo::OnPreShow() {
  // Started at each showing, not once at creation.
  if (m_continue) AgileManager::Mode2("UIGameWin_TextAlpha", m_continue).Play();
}

void UIRankingInfo::OnBackKey() { CurrentStateUI().ClosePop(); }

// ---- The manager's windows

void InstallRankingViews(RankingManager& manager) {
  manager.views.PopRanking = [] { CurrentStateUI().Pop<UIRanking>(); };
  manager.views.IsRankingShown = [] {
    return UIWindowManager::Instance && UIWindowManager::Instance->IsActive<UIRanking>();
  };
  manager.views.PopHelp = [](const std::string& img1, const std::string& img2, bool isSub) {
    UIRankingInfo* info = CurrentStateUI().Get<UIRankingInfo>();
    if (!info) return;
    // The pictures are set before the window opens, and the same object is then passed to the pop
    // call.
    info->SetData(img1, img2);
    if (isSub)
      CurrentStateUI().PopSub<UIRankingInfo>(info);
    else
      CurrentStateUI().Pop<UIRankingInfo>(info);
  };
  manager.views.ShowTips = [](const std::string& text, float seconds) { ShowToast(text, seconds); };
  manager.views.RefreshHud = [] { HudManager::RefreshData(); };
}

}  // namespace lk
