/*
 * Builds and drives the mail popups and the notice popup. Mail data is read from MailManager, and
 * a reward set becomes icons cloned from a hidden template. A tap on a list cell hands its mail to
 * the detail window, which redraws from the manager's accepted state, so a claim ends by running
 * the same redraw again. Claiming is asynchronous: while it runs a loading flag blocks a second
 * claim and the back key, and the callback pays the goods before it touches the display. The
 * notice popup works apart from this, from its own queue, and pays its rewards when it is closed.
 */
#include "account/ui_mail_windows.h"

#include "engine/clock.h"
#include "engine/datetime.h"
#include "engine/object.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/state.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/ui_res_panel.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/grey_image_group.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;

// MakeRewardEntries, SetReward and OnClaim all compare against this value and must agree: the
// first decides whether a single box is built, the second makes that box clickable, the third
// starts every fly-in from it.
constexpr int kBoxFrom = 5;  // five rewards or more show as one box

// Takes the copy from the current state's object pool, so without a running state there is none.
// Returns null then, and also for a missing template; callers have to check. The copy is switched
// on explicitly because the templates are kept inactive.
engine::GameObject* Clone(engine::Transform* tmpl, engine::Transform* parent) {
  if (!tmpl) return nullptr;
  engine::GameObject* copy = nullptr;
  if (App::Instance && App::Instance->CurentState())
    copy = App::Instance->CurentState()->Pool().CreateObject(tmpl->gameObject(), SceneObjectPool::CacheLevel::NoCache);
  if (!copy) return nullptr;
  if (parent && copy->transform()->parent() != parent) copy->transform()->SetParent(parent, false);
  copy->transform()->SetLocalScale({1, 1, 1});
  copy->SetActive(true);
  return copy;
}

// The grey component is added on first use, so the entry's icon need not carry one beforehand. An
// entry without a RewardIcon part is left as it is.
void Grey(engine::GameObject* entry, bool grey) {
  engine::Transform* icon = Part(entry->transform(), "RewardIcon");
  GreyImageGroup* group = icon ? icon->gameObject()->GetComponent<GreyImageGroup>() : nullptr;
  if (!group && icon) group = icon->gameObject()->AddComponent<GreyImageGroup>();
  if (!group) return;
  if (grey)
    group->ChangeToGrey();
  else
    group->ChangeToWhite();
}

void FillEntry(engine::GameObject* entry, const std::string& icon, const std::string& count) {
  if (auto* image = Part<engine::Image>(entry->transform(), "RewardIcon")) AppExtensions::SetSprite(image, icon);
  if (auto* text = Part<engine::Text>(entry->transform(), "RewardCount")) text->SetText(count);
}

// The entries of a reward set under `root` from `tmpl`: one a reward up to four, else one box.
std::vector<engine::GameObject*> MakeRewardEntries(const std::optional<MergeRewards>& rewards, engine::Transform* root,
                                                   engine::Transform* tmpl) {
  std::vector<engine::GameObject*> out;
  // The old entries go before new ones are made, so a recycled cell does not pile up rewards. The
  // template's name is passed as the exception because the template is cloned again below.
  if (root) AppExtensions::DestroyChildren(root, {tmpl ? tmpl->gameObject()->name() : std::string()});
  const bool none = !rewards || rewards->mergeRewards.empty();
  AppExtensions::SetActive(root, !none);
  if (!none) {
    // Four rewards give four entries, each with its own icon and count; five give one entry that
    // shows the icon and count of the set as a whole. Null rewards add no entry.
    if (static_cast<int>(rewards->mergeRewards.size()) < kBoxFrom) {
      for (const auto& r : rewards->mergeRewards)
        if (engine::GameObject* e = r ? Clone(tmpl, root) : nullptr) {
          FillEntry(e, r->GetRewardIcon(), r->GetCountStr());
          out.push_back(e);
        }
    } else if (engine::GameObject* e = Clone(tmpl, root)) {
      FillEntry(e, rewards->GetIconStr(), rewards->GetCountStr());
      out.push_back(e);
    }
  }
  // Hidden on every path, also when there are no rewards, so that the bare template does not show
  // beside the clones.
  AppExtensions::SetActive(tmpl, false);
  return out;
}

}  // namespace

// The integer division drops a part day: 23 hours give 0 and read as today, 47 hours give 1. A
// negative age, or no manager at all, reads as today too. The suffix is appended without a space,
// so any space has to come from the localized string.
std::string MailAgeText(const MailCloudData::GameMailCloudObject& mail) {
  const int64_t pass = MailManager::Instance ? MailManager::Instance->GetPassTimeTicks(mail) : 0;
  const int64_t days = pass / engine::TimeSpan::kTicksPerDay;
  if (days <= 0) return LocalizationManager::GetLocalizationStr("UI_Mail_LeftTime_Today");
  return std::to_string(days) + LocalizationManager::GetLocalizationStr("UI_Mail_LeftTime_Before");
}

// ---- UIMailList

void UIMailList::OnCreate() {
  m_bg = Find<engine::Transform>("Bg");
  m_close = Find<engine::Button>("BtnClose");
  m_delete = Find<engine::Button>("DeleteBtn");
  m_tip = Find<engine::Text>("Tip");
  m_tip2 = Find<engine::Text>("Tip2");
  m_list = Find<engine::RecyclingScrollRect>("MailListView");
  AddClickEvent(m_close, [this] { OnBackKey(); });
  AddClickEvent(m_delete, [this] { OnClickDelele(); });
  if (m_list) {
    m_pool = std::make_unique<ScrollCellPool>();
    if (engine::Transform* cell = Find("MailCell", m_list->transform())) {
      m_pool->Serve(*m_list, cell->gameObject(), 4);
      // The template is hidden only after it has been handed to the pool; it serves as the model
      // for cells and is not a row itself.
      cell->gameObject()->SetActive(false);
    } else {
      LogError("the mail list has no cell template MailCell");
    }
    // Set here because OnPreShow's RefillCells depends on it to put mails into the cells.
    m_list->fillCell = [this](engine::GameObject* c, int i) { OnScrollMailCell(c, i); };
  }
}

void UIMailList::OnPreShow() {
  MailManager* mails = MailManager::Instance;
  auto setBg = [this](float h) {
    if (m_bg) m_bg->SetSizeDelta({m_bg->sizeDelta().x, h});
  };
  // The three outcomes are mails not loaded, no mails, and a list. Each one sets the tip, the
  // background height and the delete controls itself, since the window is reused and may still
  // have the look of an earlier show.
  if (!mails || !mails->IsLoadOK()) {
    AppExtensions::SetActive(m_tip, true);
    if (m_tip) m_tip->SetText(LocalizationManager::GetLocalizationStr("UI_Mail_ConnectError"));
    setBg(kShortBg);
    AppExtensions::SetActive(m_delete, false);
    AppExtensions::SetActive(m_tip2, false);
    return;
  }
  const int count = static_cast<int>(mails->GetMailList().size());
  if (count == 0) {
    AppExtensions::SetActive(m_tip, true);
    if (m_tip) m_tip->SetText(LocalizationManager::GetLocalizationStr("UI_Mail_NoData"));
    setBg(kShortBg);
    // After a delete the list can still hold cells from the previous fill; refilling with zero
    // removes them.
    if (m_list) m_list->RefillCells(0);
    AppExtensions::SetActive(m_delete, false);
    AppExtensions::SetActive(m_tip2, false);
    return;
  }
  // Must come before RefillCells: the cells look their mails up by index, so the order has to be
  // settled first.
  mails->SortGameMailList();
  AppExtensions::SetActive(m_tip, false);
  setBg(kLongBg);
  if (m_list) m_list->RefillCells(count);
  AppExtensions::SetActive(m_delete, true);
  AppExtensions::SetActive(m_tip2, true);
}

// Shows the mail at `index` in a cell object that the list reuses while scrolling. The parts are
// looked up once per cell object and kept in m_mailCells; everything that depends on the mail is
// set again on each call.
void UIMailList::OnScrollMailCell(engine::GameObject* cell, int index) {
  MailManager* mails = MailManager::Instance;
  if (!mails || !cell || !m_list || index < 0 || index >= m_list->totalCount()) return;
  const auto& list = mails->GetMailList();
  // The mail list may have shrunk since the last refill. With 6 cells announced and 4 mails left,
  // index 5 passes the check above and is stopped here.
  if (index >= static_cast<int>(list.size())) return;
  auto [it, made] = m_mailCells.try_emplace(cell);
  MailItem& item = it->second;
  if (made) {
    engine::Transform* t = cell->transform();
    item.cell = cell;
    item.cellBg = Part<engine::Image>(t, "CellBg");
    item.iconMail = Part(t, "IconMail");
    item.iconMailOpen = Part(t, "IconMailOpen");
    item.iconNew = Part(t, "IconNew");
    item.title = Part<engine::Text>(t, "Title");
    item.leftTime = Part<engine::Text>(t, "LeftTime");
    item.rewardRoot = Part(t, "RewardRoot");
    item.rewardItem = Part(t, "RewardItem");
    // The handler is attached once per cell and captures the cell, not the mail. It looks up the
    // mail at click time, otherwise a recycled cell would open the mail it showed first.
    if (auto* button = Part<engine::Button>(t, "CellBg"))
      AddClickEvent(button, [this, cell] {
        if (auto found = m_mailCells.find(cell); found != m_mailCells.end() && found->second.mail)
          OnClickMail(found->second.mail);
      });
  }
  item.mail = list[static_cast<size_t>(index)];
  const bool accepted = mails->IsAccept(*item.mail);
  if (item.cellBg) AppExtensions::SetSprite(item.cellBg, accepted ? "c_board_inside" : "bg_youjian01");
  AppExtensions::SetActive(item.iconMailOpen, accepted);
  AppExtensions::SetActive(item.iconMail, !accepted);
  AppExtensions::SetActive(item.iconNew, !accepted);
  if (item.leftTime) item.leftTime->SetText(MailAgeText(*item.mail));
  MakeRewardEntries(GameMailManager::GetRewards(*item.mail), item.rewardRoot, item.rewardItem);
  if (MailTextPtr text = mails->GetMailLocalization(*item.mail); text && item.title) item.title->SetText(text->Title());
}

// The detail is filled before it is popped. For an unaccepted mail that is not of the accept type,
// RefreshMail starts the claim right away, so the tap alone is enough to claim it.
void UIMailList::OnClickMail(const GameMailPtr& mail) {
  UIMailDetail* detail = CurrentStateUI().Get<UIMailDetail>();
  if (!detail) return;
  detail->mail = mail;
  detail->RefreshMail();
  CurrentStateUI().PopSub<UIMailDetail>(detail);
}

void UIMailList::OnClickDelele() {
  if (MailManager::Instance) MailManager::Instance->DeleteAllAccept();
  // OnPreShow doubles as the refresh: it counts and sorts again, and changes to the empty layout
  // when no mail is left.
  OnPreShow();
}

void UIMailList::OnBackKey() {
  CurrentStateUI().ClosePop();
  HudManager::RefreshData();
}

// ---- UIMailDetail

void UIMailDetail::OnCreate() {
  m_iconMail = Find<engine::Image>("IconMail");
  m_title = Find<engine::Text>("MailTitle");
  m_detail = Find<engine::Text>("Detail");
  m_loading = Find<engine::Text>("Loading");
  m_leftTime = Find<engine::Text>("LeftTime");
  m_rewardRoot = Find<engine::Transform>("RewardRoot");
  m_rewardItem = Find<engine::Transform>("RewardItem");
  m_claim = Find<engine::Button>("ClaimButton");
  m_delete = Find<engine::Button>("DeleteButton");
  m_close = Find<engine::Button>("BtnClose");
  m_boxTip = Find<engine::Transform>("BoxTip");
  // The item is searched below BoxTip, not in the whole window. It stays null when the tip is
  // missing, and InitBoxReward then builds nothing.
  m_boxItem = m_boxTip ? Find("Item", m_boxTip) : nullptr;
  AppExtensions::SetActive(m_boxItem, false);
  AppExtensions::SetActive(m_boxTip, false);
  AddClickEvent(m_claim, [this] { OnClaim(); });
  AddClickEvent(m_delete, [this] { OnDelete(); });
  AddClickEvent(m_close, [this] { OnBackKey(); });
}

void UIMailDetail::SetMail(GameMailPtr value) {
  mail = std::move(value);
  RefreshMail();
}

// Redraws the window from the manager's state. An unread notice runs through here twice: the first
// pass starts the claim and returns, and the pass after a successful claim finds the mail accepted
// and goes on to the icon, buttons and texts.
void UIMailDetail::RefreshMail() {
  MailManager* mails = MailManager::Instance;
  if (!mails || !mail) return;
  // The accepted state and the rewards have to be set before SetReward, which builds the entries
  // from `rewards` and greys them by m_isAccept.
  m_isAccept = mails->IsAccept(*mail);
  rewards = GameMailManager::GetRewards(*mail);
  SetReward();
  // Opening a notice reads it and pays its rewards; the claim's completion shows it read.
  if (!m_isAccept && !MailManager::IsAcceptTypeMail(*mail)) {
    OnClaim();
    return;
  }
  if (m_iconMail) AppExtensions::SetSprite(m_iconMail, m_isAccept ? "mail_open" : "mail_cloes");
  AppExtensions::SetActive(m_claim, !m_isAccept);
  AppExtensions::SetActive(m_delete, m_isAccept);
  if (MailTextPtr text = mails->GetMailLocalization(*mail)) {
    if (m_title) m_title->SetText(text->Title());
    if (m_detail) m_detail->SetText(text->Content());
  }
  if (m_leftTime) m_leftTime->SetText(MailAgeText(*mail));
  SetLoading(false);
}

void UIMailDetail::SetReward() {
  m_entries = MakeRewardEntries(rewards, m_rewardRoot, m_rewardItem);
  for (engine::GameObject* e : m_entries) Grey(e, m_isAccept);
  const bool box = rewards && static_cast<int>(rewards->mergeRewards.size()) >= kBoxFrom;
  // In the box case the front entry is the box itself, and tapping it toggles the tip with the
  // single rewards.
  if (box && !m_entries.empty())
    if (auto* button = m_entries.front()->GetComponent<engine::Button>())
      AddClickEvent(button, [this] { ShowBoxTip(); });
  if (box) InitBoxReward();
}

void UIMailDetail::InitBoxReward() {
  // Tip entries are kept and reused between mails, so all are hidden first. After a mail with 7
  // rewards, one with 5 switches five back on and the last two stay hidden.
  for (engine::GameObject* e : m_boxEntries) e->SetActive(false);
  if (!m_boxItem || !rewards) return;
  for (size_t i = 0; i < rewards->mergeRewards.size(); ++i) {
    // The list grows by one entry at a time, exactly when `i` equals its size, so the new entry
    // lands at index `i`.
    if (i >= m_boxEntries.size()) {
      engine::GameObject* e = Clone(m_boxItem, m_boxItem->parent());
      if (!e) return;
      m_boxEntries.push_back(e);
    }
    engine::GameObject* e = m_boxEntries[i];
    if (!rewards->mergeRewards[i]) continue;
    const MergeReward& r = *rewards->mergeRewards[i];
    // The tip is filled while it is hidden: its entries' parts are found inactive too.
    if (auto* image = e->GetComponentInChildren<engine::Image>(true))
      AppExtensions::SetSprite(image, r.GetRewardIcon());
    if (auto* text = e->GetComponentInChildren<engine::Text>(true)) text->SetText(r.GetCountStr());
    e->SetActive(true);
  }
}

bool UIMailDetail::BoxTipShown() const { return m_boxTip && m_boxTip->gameObject()->activeSelf(); }

// A second tap on the box while the tip is open closes it. OnUpdate closes it otherwise, once
// m_boxTime has passed.
void UIMailDetail::ShowBoxTip() {
  if (BoxTipShown()) {
    HideBoxTip();
    return;
  }
  AppExtensions::SetActive(m_boxTip, true);
  m_boxTime = engine::Clock::Get().Time() + kBoxTipSeconds;
}

void UIMailDetail::HideBoxTip() { AppExtensions::SetActive(m_boxTip, false); }

// Works only about once a second, so the tip can outlast its 3 seconds by up to roughly one more.
// Opened at 10.5 it is due at 13.5; with checks near 13 and 14 it closes at 14.
void UIMailDetail::OnUpdate() {
  const double now = engine::Clock::Get().Time();
  if (now < m_time) return;
  m_time = now + 1;
  if (BoxTipShown() && now >= m_boxTime) HideBoxTip();
}

void UIMailDetail::SetLoading(bool loading) {
  m_isLoading = loading;
  AppExtensions::SetActive(m_loading, loading);
}

void UIMailDetail::OnClaim() {
  MailManager* mails = MailManager::Instance;
  // Reached from the button and from RefreshMail. The loading flag stops a second request while
  // one is under way, and the accepted check stops a claim on a mail already claimed.
  if (!mails || !mail || m_isLoading || mails->IsAccept(*mail)) return;
  HideBoxTip();
  SetLoading(true);
  // The callback holds on to the mail it was started for, because the member `mail` may point to
  // another one by the time the answer comes.
  GameMailPtr claimed = mail;
  mails->AcceptMail(claimed, [this, claimed](bool ok) {
    // Cleared first on success and failure alike, since OnBackKey refuses to close while it is
    // set.
    SetLoading(false);
    if (!ok) {
      if (auto* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips("UI_Claim_Failed", 2);
      return;
    }
    // The goods owed for the claim, credited here once and never again (a claim accepted before
    // owes nothing).
    const std::optional<MergeRewards> paid =
        MailManager::Instance ? MailManager::Instance->PayClaim(claimed->Id()) : std::nullopt;
    // The payment above does not depend on what is shown. Only the display work is skipped when
    // the window has moved on to another mail.
    if (mail != claimed) return;
    if (!paid || paid->mergeRewards.empty()) {
      RefreshMail();
      return;
    }
    UIResPanel* panel = UIWindowManager::Instance ? UIWindowManager::Instance->Get<UIResPanel>() : nullptr;
    // The flag is shared because each effect gets its own copy of refreshOnce. With three fly-ins,
    // the first to finish redraws the window and the other two find the flag set.
    auto refreshed = std::make_shared<bool>(false);
    auto refreshOnce = [this, refreshed, claimed] {
      if (*refreshed) return;
      *refreshed = true;
      // Checked again because a fly-in ends later, and the window may show another mail by then.
      if (mail == claimed) RefreshMail();
    };
    const bool box = static_cast<int>(paid->mergeRewards.size()) >= kBoxFrom;
    // Only stars, diamonds, hearts, experience and coins complete a fly-in; a mail paying none of
    // them shows its claimed state at once.
    bool completes = false;
    // A copy, since RefreshMail, reached through refreshOnce, replaces m_entries.
    const std::vector<engine::GameObject*> entries = m_entries;
    for (size_t i = 0; i < paid->mergeRewards.size(); ++i) {
      if (!paid->mergeRewards[i]) continue;
      const MergeReward& r = *paid->mergeRewards[i];
      using T = MergeReward::RewardType;
      const bool flies =
          r.type == T::Star || r.type == T::Diamond || r.type == T::Heart || r.type == T::Exp || r.type == T::Coin;
      completes = completes || (flies && panel);
      // Where the fly-in starts: with 3 rewards each leaves from its own entry, with 6 all leave
      // from the one box. Null when there is no such entry.
      engine::GameObject* from =
          box ? (entries.empty() ? nullptr : entries.front()) : (i < entries.size() ? entries[i] : nullptr);
      if (panel)
        panel->PlayCollectEffect(from ? from->transform() : nullptr, r.type, r.count, refreshOnce, false, 0, false);
    }
    // Also the way out when there is no resource panel, as no effect would then call back.
    if (!completes) refreshOnce();
  });
}

void UIMailDetail::OnDelete() {
  if (MailManager::Instance && mail) MailManager::Instance->DeleteMail(mail);
  OnBackKey();
}

void UIMailDetail::OnBackKey() {
  // Closing is refused during a claim, whose callback still works on this window.
  if (m_isLoading) return;
  CurrentStateUI().ClosePop();
}

}  // namespace lk

namespace lk {

// ---- UIMail

void UIMail::OnCreate() {
  m_under = Find<engine::Button>("UnderBtn");
  m_close = Find<engine::Button>("ButtonClose");
  m_normalTitle = Find<engine::Text>("NormalTitle");
  m_normalTip = Find<engine::Text>("NormalTip");
  m_rewardTitle = Find<engine::Text>("RewardTitle");
  m_rewardTip = Find<engine::Text>("RewardTip");
  m_normalBoard = Find<engine::Transform>("NormalBoard");
  m_rewardBoard = Find<engine::Transform>("RewardBoard");
  m_rewardObj = Find<engine::Transform>("RewardObj");
  AppExtensions::SetActive(m_rewardObj, false);
  // Both buttons go through OnBackKey, because that is where the rewards are paid.
  AddClickEvent(m_under, [this] { OnBackKey(); });
  AddClickEvent(m_close, [this] { OnBackKey(); });
}

UIMail& UIMail::SetConfig(UIMailData config) {
  // Set even when the notice is not queued below, because PopImmediately shows this one without
  // looking at the queue. It is a copy, as `config` may be moved into the queue afterwards.
  m_currentConfig = config;
  const bool shownOnce = config.popOnce && DB::GetInt(ShownKey(config.id)) != 0;
  if (config.IsAvailable() && !shownOnce) m_configs.push_back(std::move(config));
  return *this;
}

void UIMail::PopImmediately() {
  // Set before Pop, since OnPreShow reads it to leave the queue alone and keep the current notice.
  popImmediately = true;
  CurrentStateUI().Pop(this);
}

void UIMail::OnPreShow() {
  if (!popImmediately) {
    if (m_configs.empty()) {
      // Nothing queued: the window has nothing to say and goes again.
      GameDebug::LogError("UIMail", "shown without a queued notice");
      // Blanked because SetConfig also stores notices it does not queue. Left in place, such a
      // notice would be shown here and its rewards paid on closing.
      m_currentConfig = UIMailData();
    } else {
      m_currentConfig = std::move(m_configs.front());
      m_configs.pop_front();
    }
  }
  ShowNotice();
}

void UIMail::ShowNotice() {
  for (engine::GameObject* icon : m_icons) icon->SetActive(false);
  m_icons.clear();
  const UIMailData& c = m_currentConfig;
  const bool withRewards = c.rewards && !c.rewards->mergeRewards.empty();
  AppExtensions::SetActive(m_normalBoard, !withRewards);
  AppExtensions::SetActive(m_rewardBoard, withRewards);
  if (!withRewards) {
    if (m_normalTip) m_normalTip->SetText(c.content);
    if (m_normalTitle) m_normalTitle->SetText(c.title);
    // A plain notice counts as shown as soon as it is displayed. One with rewards is marked only
    // in OnBackKey, after paying, so that quitting while it is open does not lose the rewards.
    // Notices without an id are not recorded, as they would all share the key "Mail_".
    if (!c.id.empty()) DB::SetInt(ShownKey(c.id), 1);
    return;
  }
  if (m_rewardTip) m_rewardTip->SetText(c.content);
  if (m_rewardTitle) m_rewardTitle->SetText(c.title);
  for (const auto& reward : c.rewards->mergeRewards) {
    if (!reward || !m_rewardObj) continue;
    engine::GameObject* icon = nullptr;
    if (App::Instance && App::Instance->CurentState())
      icon = App::Instance->CurentState()->Pool().CreateObject(m_rewardObj->gameObject(),
                                                               SceneObjectPool::CacheLevel::NoRelease);
    if (!icon) continue;
    if (icon->transform()->parent() != m_rewardObj->parent())
      icon->transform()->SetParent(m_rewardObj->parent(), false);
    icon->transform()->SetLocalScale({1, 1, 1});
    icon->SetActive(true);
    const bool diamond = reward->type == MergeReward::RewardType::Diamond;
    if (auto* image = icon->GetComponent<engine::Image>()) {
      AppExtensions::SetSprite(image, diamond ? "c_item_gems" : reward->GetRewardIcon());
      // The size is set for both kinds, so it does not depend on what a pooled icon showed before.
      const float side = diamond ? 150.f : 110.f;
      icon->transform()->SetSizeDelta({side, side});
    }
    if (auto* count = Part<engine::Text>(icon->transform(), "Count"))
      count->SetText("x" + std::to_string(reward->count));
    m_icons.push_back(icon);
  }
}

void UIMail::OnBackKey() {
  // The notice is taken out and the member blanked before anything is paid. A second call then
  // finds no rewards and merely closes the popup instead of paying again.
  UIMailData shown = std::move(m_currentConfig);
  m_currentConfig = UIMailData();
  const bool withRewards = shown.rewards && !shown.rewards->mergeRewards.empty();
  if (!withRewards) {
    CurrentStateUI().ClosePop();
    return;
  }
  for (const auto& reward : shown.rewards->mergeRewards)
    if (reward) reward->Accept("Mail");
  // The rewards are in the save now, so the notice counts as shown now: waiting for the reward
  // popup to finish would let a pop-once notice pay again after a quit during the popup.
  const std::string key = ShownKey(shown.id);
  if (!shown.id.empty()) DB::SetInt(key, 1);
  GameRewardManager* pipeline = GameRewardManager::Instance;
  // Without a reward manager only the reward popup is missed: the rewards were accepted above, so
  // closing is all that is left.
  if (!pipeline) {
    CurrentStateUI().ClosePop();
    return;
  }
  pipeline->Show(UIWindowManager::WindowMode::Pop);
}

}  // namespace lk
