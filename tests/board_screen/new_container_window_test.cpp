// The generator popups over their shipped templates: the production shares against the level
// below, how many entries stand in each row, what an entry shows for a kept, a fallen and a new
// product, the counting press and the closing press, the back key that leaves the two level
// popups open, a generator with more products than entries, and the chain popups' hand-overs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "board_screen/windows/ui_new_container.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/ks_json.h"
#include "framework/scene_object_pool.h"
#include "tests/shell/system_windows_fixture.h"
#include "ui/number_effect.h"

namespace shelltest {
namespace {

using lk::MergeData;
using Item = lk::UINewContainerBase::GenerateItem;

// Builds a product list from pairs of merge id and weight, keeping their order. The tests rely on
// that order, since they look up shares and row entries by position.
MergeData::ProductList Products(std::vector<std::pair<int32_t, int32_t>> list) {
  MergeData::ProductList out;
  for (auto [id, weight] : list) {
    auto p = std::make_shared<MergeData::ProductItem>();
    p->mergeId = id;
    p->value = weight;
    out.push_back(p);
  }
  return out;
}

// Test double for the rewards waiting behind the new chain popup. ShowPop only counts and leaves
// pending set, so a test decides itself when the rewards run out.
class NewChainRewardsDouble : public lk::INewChainRewards {
 public:
  bool HasReward() override { return pending; }
  void ShowPop() override { ++shown; }
  bool pending = false;
  int shown = 0;
};

class NewContainerTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    for (const char* w : {"UINewContainer", "UINewContainerFirst", "UIMaxContainer", "UINewChain"})
      AddShipped("ui_game", w);
    // Prefabs come from the fixture's templates, with null for an unknown name. Sprites are made
    // on request and carry the name asked for, so a test can read from an image which resource the
    // window chose.
    lk::BundleAssets::SetSource(
        [this](const std::string& n) -> engine::GameObject* {
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        [](const std::string& n) {
          auto sp = std::make_shared<engine::Sprite>();
          sp->name = n;
          return sp;
        },
        {});
    // Container ids are the group times 100 plus the level: 6102 is group 61 at level 2. Both
    // groups share the prefix "gen_", so an icon's name shows only the level, as in "gen_2".
    MergeData d;
    MergeData::MergeGroup gen;
    gen.maxLevel = 5;
    gen.resName = "gen_";
    d.groupConfig.Add(61, gen);
    d.groupConfig.Add(60, gen);
    auto generator = [&](int32_t id, MergeData::ProductList products) {
      MergeData::ContainerItem c;
      c.products = std::move(products);
      d.containerConfig.Add(id, c);
    };
    // Level 2 keeps product 100 at half, halves 200 and brings in 300; level 3 changes nothing.
    generator(6101, Products({{100, 1}, {200, 1}}));
    // Level 1 gives 50 and 50. Here the weights 2, 1 and 1 out of 4 give 50, 25 and 25, so product
    // 100 keeps its share although its weight doubled.
    generator(6102, Products({{100, 2}, {200, 1}, {300, 1}}));
    generator(6103, Products({{100, 2}, {200, 1}, {300, 1}}));
    std::vector<std::pair<int32_t, int32_t>> eleven;
    // Ids 100 to 110 with equal weights, one product more than the ten entries the popup can show.
    for (int32_t i = 0; i < 11; ++i) eleven.push_back({100 + i, 1});
    generator(6104, Products(eleven));
    // The first generator level of chain 60, with seven products.
    generator(6001, Products({{100, 1}, {101, 1}, {102, 1}, {103, 1}, {104, 1}, {105, 1}, {106, 1}}));
    const std::string text = lk::KsJson::ToEngineJson(d);
    const std::string bag = lk::KsJson::ToEngineJson(lk::MergeBagConfig());
    // The manager reads its tables as JSON text through this lookup. The lambda holds its own
    // copies of both texts, so they outlast SetUp's locals; other names yield nothing.
    data = std::make_unique<lk::MergeDataManager>([text, bag](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return text;
      if (name == "MergeBagConfig") return bag;
      return std::nullopt;
    });
    data->LoadData();
  }
  void TearDown() override {
    // The running number counts are static state, cleared here so that none carries over into the
    // next test.
    lk::NumberEffect::Reset();
    data.reset();
    SystemWindowTest::TearDown();
  }
  // Hands over the generator before the popup is shown and then plays the show to its end, so the
  // caller gets a window that is ready for presses.
  template <typename W>
  W* Open(int32_t group, int32_t level) {
    W* w = lk::CurrentStateUI().Get<W>();
    w->SetData(group, level);
    lk::CurrentStateUI().Pop(w);
    FinishShow(w);
    return w;
  }
  // Tests the object's own flag and not its parents', so an entry under a hidden row can still
  // count as on. RowShown answers for the row itself.
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  static std::string Sprite(engine::Image* i) { return i && i->sprite ? i->sprite->name : ""; }
  // What an entry shows: "-" when hidden, else its visible part and percent, "new" and its background.
  static std::string Look(const Item& g) {
    if (!On(g.trans)) return "-";
    // The first active part wins, in the order up, down, normal. "plain" means that none of them
    // shows and there is no percent to read.
    std::string s = On(g.upTrans)       ? "up " + g.upText->text()
                    : On(g.downTrans)   ? "down " + g.downText->text()
                    : On(g.normalTrans) ? "normal " + g.normalText->text()
                                        : "plain";
    if (On(g.newTrans)) s += " new";
    return s + (Sprite(g.bg) == lk::UINewContainerBase::kNewBg ? " [new bg]" : "");
  }
  static int Shown(const lk::UINewContainerBase* w, int row) {
    int n = 0;
    for (const Item& g : w->Row(row)) n += On(g.trans);
    return n;
  }
  // Moves time on in steps of 0.05 seconds and updates the number effects by hand after each step,
  // so the counting percents pass through their values as they would over frames.
  void Count(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      Advance(0.05);
      lk::NumberEffect::OnUpdate();
    }
  }

  std::unique_ptr<lk::MergeDataManager> data;
};

TEST_F(NewContainerTest, SharesAddUpToAHundredAndEarlierSharesComeFromTheLevelBelow) {
  namespace gs = lk::generator_shares;
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> products, below;
    bool hasBelow, fix;
    std::vector<int32_t> current, earlier;
  };
  // Shares are rounded up: three equal weights give 34 each, 102 in all. With fix set, the first
  // product takes the whole difference to 100 and ends at 32. The same step gives the first of two
  // zero weights 100.
  const Case cases[] = {
      {{{1, 1}, {2, 1}, {3, 1}}, {}, false, true, {32, 34, 34}, {0, 0, 0}},
      {{{1, 1}, {2, 1}, {3, 1}}, {}, false, false, {34, 34, 34}, {0, 0, 0}},
      // The level below lists two of the three: its shares there are 67 and 34, fixed to 66 and 34.
      {{{1, 2}, {2, 1}, {3, 1}}, {{1, 2}, {2, 1}}, true, true, {50, 25, 25}, {66, 34, 0}},
      // Products the level below does not list keep 0 and nothing is fixed.
      {{{1, 1}, {2, 3}}, {{7, 1}}, true, true, {25, 75}, {0, 0}},
      // Weights of 0 give no share and never divide by zero.
      {{{1, 0}, {2, 0}}, {}, false, true, {100, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    const auto below = Products(c.below);
    // Null stands for having no level below. The earlier shares line up with the current products
    // by position, not with the order of the level below.
    const gs::Shares s = gs::Compute(Products(c.products), c.hasBelow ? &below : nullptr, c.fix);
    EXPECT_EQ(s.current, c.current);
    EXPECT_EQ(s.earlier, c.earlier);
  }
  struct Split {
    int32_t n, first, second;
  };
  // Four products stay in one row. In the larger cases the first row takes the bigger half, so 5
  // splits into 3 and 2, and 7 into 4 and 3.
  for (const Split& r : {Split{4, 4, 0}, Split{5, 3, 2}, Split{7, 4, 3}, Split{8, 4, 4}, Split{10, 5, 5}})
    EXPECT_EQ(gs::Rows(r.n), std::make_pair(r.first, r.second)) << r.n;
}

TEST_F(NewContainerTest, EachProductShowsItsChangeAndTheFirstPressCountsToTheNewShares) {
  auto* w = Open<lk::UINewContainer>(61, 2);
  EXPECT_EQ(Sprite(w->Find<engine::Image>("ItemIcon")), "gen_2");
  // Before the press the entries show the level below's percents, while the arrows already tell
  // the direction: product 200 stands at 50 and will fall to 25, and 300 starts from 0.
  EXPECT_EQ(Look(w->Row(0)[0]), "normal 50");
  EXPECT_EQ(Look(w->Row(0)[1]), "down 50");
  EXPECT_EQ(Look(w->Row(0)[2]), "up 0 new [new bg]");
  EXPECT_EQ(Shown(w, 0), 3);
  EXPECT_FALSE(w->RowShown(1));

  Press(w, "UpBtn");
  EXPECT_TRUE(w->Clicked);
  EXPECT_TRUE(w->IsEventLocked()) << "locked while counting";
  // Long enough for the count to finish and release the event lock. Only the percents change; the
  // arrows and the new mark stay.
  Count(0.6);
  EXPECT_EQ(Look(w->Row(0)[1]), "down 25");
  EXPECT_EQ(Look(w->Row(0)[2]), "up 25 new [new bg]");
  EXPECT_FALSE(w->IsEventLocked());
  EXPECT_TRUE(lk::CurrentStateUI().IsActive<lk::UINewContainer>()) << "the first press only counts";
  Press(w, "UpBtn");
  FinishHide(w);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UINewContainer>());

  // Shown again for a level with nothing to count: the first press closes.
  w = Open<lk::UINewContainer>(61, 3);
  // The earlier press had set this flag, and showing the popup again must start from false.
  EXPECT_FALSE(w->Clicked);
  EXPECT_EQ(Look(w->Row(0)[0]), "normal 50");
  // Product 300 was new at level 2, but level 2 is now the level below and lists it with the same
  // share.
  EXPECT_EQ(Look(w->Row(0)[2]), "normal 25");
  Press(w, "UpBtn");
  FinishHide(w);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UINewContainer>());
}

TEST_F(NewContainerTest, TheBackKeyLeavesBothLevelPopupsOpen) {
  lk::UIWindow* level = Open<lk::UINewContainer>(61, 2);
  level->TriggerBackKey();
  EXPECT_TRUE(lk::CurrentStateUI().IsActive<lk::UINewContainer>());
  // The back key did nothing, so the popup is closed directly before the next one opens.
  lk::CurrentStateUI().ClosePop();
  FinishHide(level);
  lk::UIWindow* first = Open<lk::UINewContainerFirst>(60, 1);
  first->TriggerBackKey();
  EXPECT_TRUE(lk::CurrentStateUI().IsActive<lk::UINewContainerFirst>());
}

TEST_F(NewContainerTest, TheFirstLevelShowsEveryProductAsNewInRowsOfFourAndItsButtonCloses) {
  auto* w = Open<lk::UINewContainerFirst>(60, 1);
  EXPECT_EQ(Shown(w, 0), 4);
  EXPECT_EQ(Shown(w, 1), 3);
  // This popup has four entries in a row, where UINewContainer has five.
  EXPECT_EQ(w->Row(0).size(), 4u);
  for (int row = 0; row < 2; ++row)
    for (const Item& g : w->Row(row))
      if (On(g.trans)) {
        EXPECT_EQ(Look(g), "plain new [new bg]");
      }
  // There are no percents to count here, so a single press closes.
  Press(w, "UpBtn");
  FinishHide(w);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UINewContainerFirst>());
}

TEST_F(NewContainerTest, AGeneratorWithMoreProductsThanEntriesShowsTheFirstTenAndIsLogged) {
  auto* w = Open<lk::UINewContainer>(61, 4);
  EXPECT_EQ(Shown(w, 0), 5);
  EXPECT_EQ(Shown(w, 1), 5);
  EXPECT_EQ(CountLines(errors, "generator 6104 has 11 products"), 1);
}

TEST_F(NewContainerTest, TheTopGeneratorLeadsToTheNewChainWhichHandsOverToWaitingRewards) {
  NewChainRewardsDouble rewards;
  // Declared after the double, so it is destroyed first and the override never outlives the object
  // it points to.
  lk::Seam<lk::INewChainRewards>::Override o(&rewards);
  auto* max = Open<lk::UIMaxContainer>(61, 2);
  EXPECT_EQ(Sprite(max->Find<engine::Image>("ItemIcon")), "gen_2");
  // Not a generator: the template stays as it is.
  max->TriggerBackKey();
  FinishHide(max);
  auto* chain = lk::CurrentStateUI().Get<lk::UINewChain>();
  EXPECT_TRUE(lk::CurrentStateUI().IsActive<lk::UINewChain>()) << "the back key turns it into the new chain";
  FinishShow(chain);
  // Closing the chain directly goes past its buttons, so no rewards are asked for here.
  lk::CurrentStateUI().ClosePop();
  FinishHide(chain);
  // Group 40 is in neither the group table nor the generator table.
  max = Open<lk::UIMaxContainer>(40, 1);
  EXPECT_EQ(Sprite(max->Find<engine::Image>("ItemIcon")), "gen_2") << "a non-generator leaves the last icon";

  // The icons are set before the press because the press itself brings up the chain. The first
  // pair is for OldContainer, the second for ItemImg.
  chain->SetIcon(61, 3, 60, 1);
  Press(max, "UpBtn");
  FinishHide(max);
  FinishShow(chain);
  EXPECT_EQ(Sprite(chain->Find<engine::Image>("OldContainer")), "gen_3");
  EXPECT_EQ(Sprite(chain->Find<engine::Image>("ItemImg")), "gen_1");
  rewards.pending = true;
  // Pending stays true throughout, so each of the three buttons hands over to the rewards once.
  for (const char* b : {"ButtonClose", "UnderBtn", "ClaimBtn"}) Press(chain, b);
  EXPECT_EQ(rewards.shown, 3);
  rewards.pending = false;
  // With nothing waiting, the same button closes the window and the count stays at three.
  Press(chain, "ClaimBtn");
  FinishHide(chain);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UINewChain>());
  EXPECT_EQ(rewards.shown, 3);
}

}  // namespace
}  // namespace shelltest
