// The container store's window over its shipped template: what each row shows for its entry's
// state, what its buttons do (only the touched row is redrawn), the failure answers, and that the
// list makes row objects per recycled cell, not per group.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "board_screen/windows/container_store_seams.h"
#include "board_screen/windows/ui_container_store.h"
#include "engine/legacy_animation.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "shell/setting_records.h"
#include "tests/board_screen/board_view_fixture.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using IS = lk::IContainerStoreWindow::ItemState;
using RS = lk::IContainerStoreWindow::RewardState;

// An in-memory store that applies the real transitions: NewGrid or OutStore goes to InStore,
// InStore to OutStore, WaitClaim to Claimed. The listing order is kept apart from the entries, so
// a test can change what is listed without touching the states.
class FakeStore : public lk::IContainerStoreWindow {
 public:
  std::vector<int32_t> order;
  std::map<int32_t, Entry> entries;
  bool active = true;
  // Setting one of these to false makes the matching move fail whatever state the entry is in.
  bool storeWorks = true, outWorks = true;
  std::vector<std::string> calls;
  void Set(int32_t group, IS s, RS r) {
    // The check has to come before the assignment below, which creates the key. Setting a group
    // again replaces its entry and does not list it twice.
    if (!entries.count(group)) order.push_back(group);
    entries[group] = {s, r};
  }
  bool IsActive() override { return active; }
  int32_t GetNewItemCount() override {
    int32_t n = 0;
    for (auto& [g, e] : entries) n += e.itemState == IS::NewGrid;
    return n;
  }
  std::vector<int32_t> GetAllStoreGroups() override { return order; }
  bool GetEntry(int32_t g, Entry& e) override {
    auto it = entries.find(g);
    if (it == entries.end()) return false;
    e = it->second;
    return true;
  }
  bool MoveToStore(int32_t g) override {
    // Logged before the state check, so a refused attempt also leaves its line in calls.
    calls.push_back("in " + std::to_string(g));
    auto& e = entries[g];
    if (!storeWorks || (e.itemState != IS::NewGrid && e.itemState != IS::OutStore)) return false;
    e.itemState = IS::InStore;
    // Only an Unlock reward becomes claimable here. An entry that is {OutStore, Claimed} goes to
    // {InStore, Claimed}, so storing it again offers no second reward.
    if (e.rewardState == RS::Unlock) e.rewardState = RS::WaitClaim;
    return true;
  }
  bool MoveToArea(int32_t g) override {
    calls.push_back("out " + std::to_string(g));
    auto& e = entries[g];
    if (!outWorks || e.itemState != IS::InStore) return false;
    e.itemState = IS::OutStore;
    return true;
  }
  bool ClaimReward(int32_t g) override {
    calls.push_back("claim " + std::to_string(g));
    auto& e = entries[g];
    // A second claim finds Claimed instead of WaitClaim and returns false, which is how the
    // pay-once test gets its refusal.
    if (e.rewardState != RS::WaitClaim) return false;
    e.rewardState = RS::Claimed;
    return true;
  }
};

class ContainerStoreWindowTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_containerstore", "UIContainerStore");
    lk::Seam<lk::IContainerStoreWindow>::Replace(&store);
    lk::Seam<lk::IBoardScreenParts>::Replace(&parts);
    auto chains = std::make_shared<lk::ChainSettingData>();
    // The claim test expects this 7 back in its journal line "PlayCollectEffect 7".
    chains->inStoreReward = 7;
    lk::ChainSettingData::Instance = chains;
  }
  void TearDown() override {
    // The instance is static, so without the reset the next test would see these settings.
    lk::ChainSettingData::Instance.reset();
    SystemWindowTest::TearDown();
  }
  lk::UIContainerStore* Open() { return Popped<lk::UIContainerStore>(); }
  // Null counts as not shown: a missing component fails an EXPECT_TRUE without a crash, but also
  // passes an EXPECT_FALSE. The object's own flag is read, not whether its parents are active.
  static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool On(engine::GameObject* g) { return g && g->activeSelf(); }
  void Tap(engine::Button* b) { Press(b); }
  std::vector<std::string> Journal() const { return journal.lines; }

  FakeStore store;
  // Declared before parts, which gets its address, so it is built first and destroyed last.
  lk::test::Journal journal;
  lk::test::RecordingParts parts{&journal};
};

TEST_F(ContainerStoreWindowTest, EachRowShowsWhatItsEntryAllows) {
  // An alpha is compared only where its icon or button is expected to show; the zeros elsewhere
  // are fillers.
  struct Case {
    IS state;
    RS reward;
    bool icon, unknown, tip, newMark, storeBtn, rewardBtn;
    float iconAlpha, rewardAlpha;
  };
  const std::vector<Case> cases = {
      {IS::Using, RS::Locked, false, true, false, false, false, false, 0, 0},
      {IS::Disused, RS::Locked, false, true, false, false, false, false, 0, 0},
      {IS::Unlock, RS::Locked, false, true, false, false, false, false, 0, 0},
      {IS::NewGrid, RS::Unlock, true, false, true, true, true, true, 0.5f, 0.5f},
      {IS::OutStore, RS::Claimed, true, false, true, false, true, false, 0.5f, 0},
      {IS::InStore, RS::WaitClaim, true, false, true, false, false, true, 1.0f, 1.0f},
  };
  // The case index doubles as the group id, so RowOf(i) below finds the row of cases[i].
  for (size_t i = 0; i < cases.size(); ++i) store.Set(static_cast<int32_t>(i), cases[i].state, cases[i].reward);
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const Case& c = cases[i];
    auto* row = w->RowOf(static_cast<int32_t>(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(On(row->m_imageIcon), c.icon);
    EXPECT_EQ(On(row->m_imageUnknow), c.unknown);
    EXPECT_EQ(On(row->m_buttonTip), c.tip);
    EXPECT_EQ(On(row->m_imageNew), c.newMark);
    EXPECT_EQ(On(row->m_buttonIn), c.storeBtn);
    EXPECT_EQ(On(row->m_buttonReward), c.rewardBtn);
    if (c.icon) EXPECT_FLOAT_EQ(row->m_imageIcon->color.a, c.iconAlpha);
    if (c.rewardBtn) {
      EXPECT_FLOAT_EQ(row->m_imageReward->color.a, c.rewardAlpha);
      auto* anim = row->m_buttonReward->gameObject()->GetComponent<engine::LegacyAnimation>();
      ASSERT_NE(anim, nullptr);
      // The clip marks a reward that can be claimed now. Row 3 (NewGrid, Unlock) shows the button
      // at half alpha with the clip still, row 5 (InStore, WaitClaim) at full alpha with it
      // playing.
      EXPECT_EQ(anim->IsPlaying(lk::UIContainerStore::kRewardClip), c.reward == RS::WaitClaim);
    }
  }
}

TEST_F(ContainerStoreWindowTest, StoringThenClaimingRedrawsOnlyThatRowAndPaysOnce) {
  store.Set(0, IS::NewGrid, RS::Unlock);
  store.Set(1, IS::NewGrid, RS::Unlock);
  auto* w = Open();
  auto* row = w->RowOf(0);
  auto* other = w->RowOf(1);
  ASSERT_TRUE(row && other);
  // The other row's entry changes behind the window: it must not be redrawn by row 0's action.
  store.entries[1] = {IS::InStore, RS::WaitClaim};

  // The fake turns {NewGrid, Unlock} into {InStore, WaitClaim}, so the store button and the new
  // mark go and both alphas rise from 0.5 to 1.
  Tap(row->m_buttonIn);
  EXPECT_FALSE(On(row->m_buttonIn));
  EXPECT_FALSE(On(row->m_imageNew));
  EXPECT_FLOAT_EQ(row->m_imageIcon->color.a, 1.0f);
  EXPECT_FLOAT_EQ(row->m_imageReward->color.a, 1.0f);
  // Row 1's entry is InStore by now, so a redraw would have hidden this button. That it still
  // shows proves the row was left alone.
  EXPECT_TRUE(On(other->m_buttonIn)) << "only the touched row is redrawn";

  Tap(row->m_buttonReward);
  EXPECT_FALSE(On(row->m_buttonReward)) << "the reward button is gone for good";
  EXPECT_EQ(Journal(), (std::vector<std::string>{"PlayCollectEffect 7"}));
  // A claim the store refuses answers with the toast and flies nothing.
  journal.lines.clear();
  // The reward button is hidden by now, so the handler is called directly. The entry is already
  // Claimed and the store refuses.
  row->OnClickReward();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"tips UIContainerStoreTip_RewardCantClaim"}));
  EXPECT_EQ(store.entries[0].rewardState, RS::Claimed);
}

TEST_F(ContainerStoreWindowTest, FailuresAnswerWithTheirToastOrNothing) {
  store.Set(0, IS::NewGrid, RS::Unlock);
  store.Set(1, IS::OutStore, RS::Claimed);
  store.storeWorks = false;
  auto* w = Open();
  Tap(w->RowOf(0)->m_buttonIn);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"tips UI_NotFindContainer"}));
  // The refusal left the entry at NewGrid, so storing is still offered.
  EXPECT_TRUE(On(w->RowOf(0)->m_buttonIn));
  // Tapping a row that is not stored asks the store and shows nothing.
  journal.lines.clear();
  Tap(w->RowOf(1)->m_buttonOut);
  // The window does not filter the tap by state itself: the request reaches the store, which
  // refuses because the entry is OutStore.
  EXPECT_EQ(store.calls.back(), "out 1");
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(store.entries[1].itemState, IS::OutStore);
}

TEST_F(ContainerStoreWindowTest, TheListKeepsOneRowObjectPerCellAndRereadsTheGroupsAtEachShow) {
  // 60 groups are more than the list has cells, as the check below confirms, so rows have to be
  // shared.
  for (int32_t g = 0; g < 60; ++g) store.Set(g, IS::Using, RS::Locked);
  auto* w = Open();
  ASSERT_NE(w->ListView(), nullptr);
  const size_t cells = static_cast<size_t>(w->ListView()->cellCount());
  EXPECT_GT(cells, 0u);
  EXPECT_LT(cells, 60u);
  EXPECT_LE(w->RowObjectCount(), cells + 1);
  // The window has to be closed and fully hidden first, so that the next Open is a new show.
  lk::CurrentStateUI().ClosePop();
  FinishHide(w);
  store.Set(60, IS::NewGrid, RS::Unlock);
  // The old 60 entries stay in the store and only the listing shrinks, so Items() can match only
  // if the window asks for the groups again.
  store.order = {60};
  w = Open();
  EXPECT_EQ(w->Items(), (std::vector<int32_t>{60}));
  ASSERT_NE(w->RowOf(60), nullptr);
  EXPECT_TRUE(On(w->RowOf(60)->m_imageNew));
  // The cell count is the one from the first opening, so the bound holds for the row objects of
  // both openings together.
  EXPECT_LE(w->RowObjectCount(), cells + 1) << "rows are reused, not made again";
}

}  // namespace
}  // namespace shelltest
