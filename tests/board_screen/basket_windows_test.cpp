// The basket window, its help page, the store's unlock panel and the translator's help page over
// their shipped templates: each entry's look by what it holds, the selected entry, entries cloned
// for a bigger basket and hidden for a smaller one, the help page over the basket, the unlock
// panel's effect, and the translator page that returns to the window beneath it.
#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board_screen/windows/ui_container_bag.h"
#include "board_screen/windows/ui_translator_help.h"
#include "engine/material.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/ks_json.h"
#include "framework/scene_object_pool.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using lk::MergeData;
using Bag = lk::UserMergeData::ContainerBag;

// SetUp serves four shipped templates and two item groups from memory, Open brings the basket up
// until its entrance is over, and Look turns an entry into one line of text, so a test compares
// strings instead of reaching into the transforms.
class BasketWindowsTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_game", "UIContainerBag");
    AddShipped("ui_game", "UIContainerBagInfo");
    AddShipped("ui_game", "UITranslatorHelp");
    AddShipped("ui_containerstore", "UIUnlockContainerStore");
    // A prefab missing from the templates comes back as null, while every sprite name yields a
    // blank sprite carrying that name. The tests therefore tell which picture was chosen by the
    // name alone, with no image loaded.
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
    // The group variable is reused, so both groups have five levels and differ only in the prefix
    // of their pictures: level 2 of group 61 is drawn as "gen_2", level 3 of group 70 as "mat_3".
    MergeData d;
    MergeData::MergeGroup group;
    group.maxLevel = 5;
    group.resName = "gen_";
    d.groupConfig.Add(61, group);
    group.resName = "mat_";
    d.groupConfig.Add(70, group);
    // Item ids are group times 100 plus level. Only levels 1 and 2 of group 61 get a container
    // row; group 70 has none, so its items are the ones that are not generators.
    d.containerConfig.Add(6101, MergeData::ContainerItem{});
    d.containerConfig.Add(6102, MergeData::ContainerItem{});
    const std::string text = lk::KsJson::ToEngineJson(d);
    const std::string bag = lk::KsJson::ToEngineJson(lk::MergeBagConfig());
    // Both texts are captured by value because the reader outlives SetUp's locals. Any table name
    // besides these two is answered with no text.
    data = std::make_unique<lk::MergeDataManager>([text, bag](std::string_view name) -> std::optional<std::string> {
      if (name == "MergeData") return text;
      if (name == "MergeBagConfig") return bag;
      return std::nullopt;
    });
    data->LoadData();
  }
  void TearDown() override {
    data.reset();
    SystemWindowTest::TearDown();
  }
  // An item with fewer products than refillProducts can be refilled, and one with both lists empty
  // stands for a charging generator when its group and level have a container row.
  static lk::UserMergeData::MergeItemPtr Item(int32_t group, int32_t level, std::vector<int32_t> products = {},
                                              std::vector<int32_t> refill = {}) {
    auto item = std::make_shared<lk::UserMergeData::MergeItem>();
    item->groupId = group;
    item->mergeLevel = level;
    item->products = std::move(products);
    item->refillProducts = std::move(refill);
    return item;
  }
  // The window is returned only after its show has run to the end, so the tests read the settled
  // entries and can press buttons straight away.
  lk::UIContainerBag* Open(std::shared_ptr<Bag> bag) {
    lk::UIContainerBag::PopWindow(std::move(bag));
    auto* w = lk::CurrentStateUI().Get<lk::UIContainerBag>();
    FinishShow(w);
    return w;
  }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  // A missing image or an image without a sprite gives an empty string, so a wrong lookup fails as
  // a text mismatch and not as a crash.
  static std::string Sprite(engine::Image* i) { return i && i->sprite ? i->sprite->name : ""; }
  // What an entry shows: "-" hidden, else its icon, "refill n" / "clock grey" and "selected".
  static std::string Look(const lk::UIContainerBag::ContainerObject& o) {
    if (!On(o.trans)) return "-";
    // The parts are appended in a fixed order, so an expected text must keep it: icon, refill
    // count, clock, grey, selected.
    std::string s = Sprite(o.icon);
    if (On(o.addTrans)) s += " refill " + o.addText->text();
    if (On(o.cdTrans)) s += " clock";
    if (o.icon->material == engine::Material::GreyImage()) s += " grey";
    if (Sprite(o.bg) == lk::UIContainerBag::kSelectedBg) s += " selected";
    return s;
  }
  std::unique_ptr<lk::MergeDataManager> data;
};

TEST_F(BasketWindowsTest, EachEntryShowsWhatItsItemHoldsAndTheSelectedOneStandsOut) {
  auto bag = std::make_shared<Bag>();
  bag->bagGroupId = 61;
  // One item for each look: one product left of a refill of two, a generator with nothing left, a
  // generator with a product and no refill, and a plain material. The selected index counts from
  // zero, so 1 marks the second.
  bag->mergeItemList = {Item(61, 1, {100}, {100, 101}), Item(61, 2), Item(61, 1, {100}), Item(70, 3)};
  bag->curSelectIndex = 1;
  auto* w = Open(bag);
  ASSERT_EQ(w->Entries().size(), 4u);
  EXPECT_EQ(Look(w->Entries()[0]), "gen_1 refill 2");
  EXPECT_EQ(Look(w->Entries()[1]), "gen_2 clock grey selected") << "a charging generator";
  EXPECT_EQ(Look(w->Entries()[2]), "gen_1");
  EXPECT_EQ(Look(w->Entries()[3]), "mat_3") << "not a generator";
  EXPECT_FALSE(Active(w, "ContainerObject")) << "the template stays hidden";
  // The window has to be hidden completely before the second Open, which shows the same window
  // again with its entries from the first basket.
  lk::CurrentStateUI().ClosePop();
  FinishHide(w);

  // A smaller basket hides the surplus entries; a selection beyond the items marks none.
  auto small = std::make_shared<Bag>();
  small->bagGroupId = 61;
  small->mergeItemList = {Item(61, 1, {100})};
  small->curSelectIndex = 5;
  w = Open(small);
  // The entries made for the four items are kept between openings: one item fills entry 0 and
  // entries 1 to 3 are switched off. Index 5 matches none of them, so no entry reads "selected".
  ASSERT_EQ(w->Entries().size(), 4u) << "nothing cloned again";
  EXPECT_EQ(Look(w->Entries()[0]), "gen_1");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(Look(w->Entries()[i]), "-");
}

TEST_F(BasketWindowsTest, TheInfoButtonOpensTheHelpPageOverTheBasket) {
  auto bag = std::make_shared<Bag>();
  bag->mergeItemList = {Item(61, 1, {100})};
  auto* w = Open(bag);
  Press(w, "InfoBtn");
  auto* info = lk::CurrentStateUI().Get<lk::UIContainerBagInfo>();
  // The windows take turns: the basket finishes hiding before the help page finishes showing, and
  // closing the page runs the same two steps the other way round.
  FinishHide(w);
  FinishShow(info);
  EXPECT_TRUE(Active(info, "Booster_1"));
  Press(info, "UIContainerBagInfo_Mask");
  FinishHide(info);
  FinishShow(w);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UIContainerBagInfo>());
  EXPECT_TRUE(lk::CurrentStateUI().IsActive<lk::UIContainerBag>()) << "back on the basket";
  Press(w, "CloseBtn");
  FinishHide(w);
  EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UIContainerBag>());
}

TEST_F(BasketWindowsTest, TheUnlockPanelsEffectShowsOnlyOnceThePanelIsIn) {
  auto* w = lk::CurrentStateUI().Show<lk::UIUnlockContainerStore>();
  ASSERT_NE(w, nullptr);
  // Checked before FinishShow, while the panel is still coming in. The last check likewise follows
  // Hide directly, without FinishHide, so the effect must go off as the hiding starts.
  EXPECT_FALSE(Active(w, "UIEffect_container_Idle"));
  FinishShow(w);
  EXPECT_TRUE(Active(w, "UIEffect_container_Idle"));
  lk::CurrentStateUI().Hide<lk::UIUnlockContainerStore>();
  EXPECT_FALSE(Active(w, "UIEffect_container_Idle"));
}

TEST_F(BasketWindowsTest, TheTranslatorPageShowsItsMaterialAndReturnsToTheWindowBeneath) {
  // An empty basket is enough here, as it only serves as the window to return to.
  auto* beneath = Open(std::make_shared<Bag>());
  MergeData::TranslatorItem config;
  config.material = std::make_shared<MergeData::ProductItem>();
  config.material->mergeId = 7002;
  // Group 61 at level 3 gives "gen_3" for the translator, and material id 7002 splits into group
  // 70 and level 2, which gives "mat_2".
  lk::UITranslatorHelp::PopOver(61, 3, config);
  auto* help = lk::CurrentStateUI().Get<lk::UITranslatorHelp>();
  FinishHide(beneath);
  FinishShow(help);
  for (const char* i : {"m_imageIcon", "m_imageTranslator"}) EXPECT_EQ(Sprite(help->Find<engine::Image>(i)), "gen_3");
  for (const char* i : {"m_imageMaterialIcon", "m_imageMaterial"})
    EXPECT_EQ(Sprite(help->Find<engine::Image>(i)), "mat_2");
  // Each of the three buttons must close the page by itself, so the page is opened again at the
  // end of each round for the next button.
  for (const char* b : {"m_buttonOK", "m_buttonClose", "m_buttonMask"}) {
    Press(help, b);
    FinishHide(help);
    FinishShow(beneath);
    EXPECT_TRUE(lk::CurrentStateUI().IsActive<lk::UIContainerBag>()) << b;
    EXPECT_FALSE(lk::CurrentStateUI().IsActive<lk::UITranslatorHelp>()) << b;
    lk::UITranslatorHelp::PopOver(61, 3, config);
    FinishHide(beneath);
    FinishShow(help);
  }
}

}  // namespace
}  // namespace shelltest
