// The stand-alone room viewer: its own copy of the room far from the map, the room's bundles, the
// replay of the room's building and the close button.
#include "home/room_view.h"
#include "engine/ui_button.h"
#include "room_scene_fixture.h"

namespace roomtest {
namespace {

using lk::RoomView;

// Bundle requests the test answers by hand, in the order it likes.
class HeldBundles : public RoomView::Bundles {
 public:
  // These three lists record calls in the order they arrive, so a test can compare whole
  // sequences, duplicates included.
  std::vector<std::string> requested, atlases, unloaded;
  // Holds one callback for each bundle name. A second request for a bundle that is still waiting
  // replaces the first callback.
  std::map<std::string, std::function<void()>> waiting;
  void Load(const std::string& bundle, std::function<void()> done) override {
    requested.push_back(bundle);
    waiting[bundle] = std::move(done);
  }
  void LoadAtlas(const std::string& bundle, const std::string& atlas) override {
    atlases.push_back(bundle + ":" + atlas);
  }
  void UnLoad(const std::string& bundle) override { unloaded.push_back(bundle); }
  // Plays the arrival of one bundle. The callback is moved out and its entry erased before it
  // runs, so a callback that requests the same bundle again keeps its new entry. A bundle that is
  // not waiting makes at() throw.
  void Complete(const std::string& bundle) {
    auto done = std::move(waiting.at(bundle));
    waiting.erase(bundle);
    done();
  }
};

class RoomViewTest : public RoomSceneTest {
 protected:
  void SetUp() override {
    RoomSceneTest::SetUp();
    PutTemplate(ReadText("content/ui/ui_prefab/RoomView.prefab"));
    // The viewer gets the address of a member, so a test may assign a fresh HeldBundles to that
    // member without registering it again.
    RoomView::SetBundles(&bundles);
  }
  void TearDown() override {
    // The viewer is reset while the held bundles are still registered. They are detached
    // afterwards because the member dies with the test.
    RoomView::Reset();
    RoomView::SetBundles(nullptr);
    RoomSceneTest::TearDown();
  }
  engine::GameObject* ViewObj(int id) { return RoomView::FurnitureObject(id); }
  // False both when there is no button object yet and when the button exists but is inactive.
  bool CloseShown() { return RoomView::CloseButton() && RoomView::CloseButton()->activeSelf(); }
  HeldBundles bundles;
};

TEST_F(RoomViewTest, InitMakesTheHiddenViewerFarFromTheMapOnce) {
  RoomView::Init();
  ASSERT_NE(RoomView::Root(), nullptr);
  EXPECT_EQ(RoomView::Root()->transform()->localPosition(), (engine::Vector3{50000, 5000, 0}));
  EXPECT_FALSE(RoomView::Root()->activeSelf());
  // The pointer is kept to show that a second Init leaves the first viewer in place and builds no
  // other.
  engine::GameObject* first = RoomView::Root();
  RoomView::Init();
  EXPECT_EQ(RoomView::Root(), first);
  for (int n = 1; n <= 30; ++n) EXPECT_NE(RoomView::GetDepthLayer(n, false), nullptr) << n;
  EXPECT_EQ(RoomView::GetDepthLayer(3, true)->gameObject()->name(), "DepthCustom");
}

TEST_F(RoomViewTest, TheRoomShowsOnceAfterBothBundlesInEitherOrder) {
  Home(2, {1, 2}, {2});
  RoomView::Init();
  for (bool mainFirst : {true, false}) {
    // Clears the records of the previous pass in place. Without this the exact comparisons of the
    // second pass would also see the first pass's requests and unloads.
    bundles = HeldBundles{};
    int shown = 0;
    // The argument is an index from zero: index 0 asks for the bundles of room1.
    RoomView::LoadRoom(0, [&] { ++shown; });
    ASSERT_EQ(bundles.requested, (std::vector<std::string>{"room/room1", "room/room1_initial"}));
    bundles.Complete(mainFirst ? "room/room1" : "room/room1_initial");
    EXPECT_EQ(shown, 0) << mainFirst;
    EXPECT_FALSE(RoomView::Root()->activeSelf());
    bundles.Complete(mainFirst ? "room/room1_initial" : "room/room1");
    EXPECT_EQ(shown, 1) << mainFirst;
    EXPECT_TRUE(RoomView::Root()->activeSelf());
    EXPECT_EQ(bundles.atlases,
              (std::vector<std::string>{"room/room1:room1_atlas", "room/room1_initial:room1_atlas_initial"}));
    EXPECT_EQ(ViewObj(2)->name(), "Obj2_b2") << "the base object shows first";
    // Hiding gives back both bundles and also prepares the second pass, which expects the root to
    // be inactive until its own bundles are in.
    RoomView::Hide();
    EXPECT_EQ(bundles.unloaded, (std::vector<std::string>{"room/room1", "room/room1_initial"}));
  }
  // Without base objects only the main bundle is asked for.
  Home(2, {1, 2});
  bundles = HeldBundles{};
  int shown = 0;
  RoomView::LoadRoom(0, [&] { ++shown; });
  EXPECT_EQ(bundles.requested, (std::vector<std::string>{"room/room1"}));
  bundles.Complete("room/room1");
  EXPECT_EQ(shown, 1);
}

TEST_F(RoomViewTest, TheReplayGrowsOneFurnitureAfterAnotherAndThenOffersTheCloseButton) {
  Home(3, {1, 2, 3}, {2});
  RoomView::Init();
  RoomView::LoadRoom(0, nullptr);
  bundles.Complete("room/room1");
  bundles.Complete("room/room1_initial");
  // Time counts from the arrival of the second bundle, since the replay cannot begin before the
  // room shows.
  const float start = Now();
  std::map<int, float> created;
  // The limit of three seconds ends the loop if the close button never appears; the assertion
  // after it then reports the failure.
  while (Now() < start + 3 && !CloseShown()) {
    Frame();
    // Notes the first frame in which each slot holds its built object. Slot 2 starts as Obj2_b2,
    // which does not match, so its base is not taken for the built furniture.
    for (int id = 1; id <= 3; ++id)
      if (!created.count(id) && ViewObj(id) &&
          ViewObj(id)->name() == "Obj" + std::to_string(id) + "_s" + std::to_string(id))
        created[id] = Now() - start;
  }
  // Objects are looked at once per frame, so a time can be off by one frame; the small extra
  // absorbs float rounding. The expected times step by 0.35 s: 0.5, 0.85, 1.2.
  const float frame = lktest::kFrame + 1e-3f;
  EXPECT_NEAR(created[1], 0.5f, frame);
  EXPECT_NEAR(created[2], 0.85f, frame);
  EXPECT_NEAR(created[3], 1.2f, frame);
  ASSERT_TRUE(CloseShown());
  // The third growth (two parts, 0.25 s apart) ends the replay.
  EXPECT_GE(Now() - start, 1.2f + 0.25f + kGrow - frame);
  EXPECT_EQ(ClonesOf(lk::RoomView::GetDepthLayer(1, true), "Effect_RoomCom").size(), 1u);
  EXPECT_EQ(JournalCount("sound sound_buildfinish"), 1);
  // The base object went once its furniture had grown.
  EXPECT_EQ(ViewObj(2)->name(), "Obj2_s2");
  // A destroyed object can stay in the child list for a while, so a leftover base is accepted only
  // if it is already marked for destruction.
  for (engine::Transform* c : RoomView::GetDepthLayer(2, false)->children())
    EXPECT_TRUE(c->gameObject()->IsPendingDestroy() || c->gameObject()->name() == "Obj2_s2");

  // The close button hides the viewer.
  RoomView::CloseButton()->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(RoomView::Root()->activeSelf());
  EXPECT_EQ(ViewObj(1), nullptr);
}

TEST_F(RoomViewTest, ClosingMidReplayStopsAtTheNextWait) {
  Home(3, {1, 2, 3});
  RoomView::Init();
  RoomView::LoadRoom(0, nullptr);
  bundles.Complete("room/room1");
  // 0.6 s lies between the first creation at 0.5 s and the second at 0.85 s, so the replay is
  // caught waiting.
  Run(0.6f);
  ASSERT_NE(ViewObj(1), nullptr);
  EXPECT_FALSE(CloseShown()) << "the close button waits for the end of the replay";
  RoomView::Hide();
  EXPECT_FALSE(RoomView::Root()->activeSelf());
  EXPECT_TRUE(RoomView::Stopped());
  // Long enough for the creations due at 0.85 s and 1.2 s, had the replay gone on.
  Run(2);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(ViewObj(id), nullptr) << id;
  EXPECT_FALSE(CloseShown());
}

TEST_F(RoomViewTest, TheViewerSortsACopyAndLeavesTheCatalogueOrderAlone) {
  Home(4, {1, 2, 3, 4});
  lk::RoomData r = *lk::RoomManager::GetRoomById(1);
  // Given to ids 1 to 4 in turn. Id 2 has priority 1 and id 4 has 2, then ids 1 and 3 tie at 3 and
  // keep their order: 2, 4, 1, 3.
  const std::vector<int> priorities = {3, 1, 3, 2};
  for (size_t i = 0; i < r.furnitures.size(); ++i) r.furnitures[i].unlockPriority = priorities[i];
  lk::RoomManager::SetCatalogue({r});
  RoomView::Init();
  // No bundle is completed here: the sorted list is ready as soon as LoadRoom returns.
  RoomView::LoadRoom(0, nullptr);
  std::vector<int> viewer, catalogue;
  for (const auto& f : RoomView::Furnitures()) viewer.push_back(f.id);
  for (const auto& f : lk::RoomManager::GetRoomById(1)->furnitures) catalogue.push_back(f.id);
  EXPECT_EQ(viewer, (std::vector<int>{2, 4, 1, 3})) << "by priority, ties in catalogue order";
  EXPECT_EQ(catalogue, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RoomViewTest, AnUnbuiltFurnitureOrAnUnknownStyleKeepsItsBaseAndStillEndsTheReplay) {
  // Slot 3, the last, is not built; slot 2 shows its base.
  Home(3, {1}, {2});
  RoomView::Init();
  RoomView::LoadRoom(0, nullptr);
  bundles.Complete("room/room1");
  bundles.Complete("room/room1_initial");
  Run(2.5f);
  EXPECT_TRUE(CloseShown());
  EXPECT_EQ(ViewObj(2)->name(), "Obj2_b2");
  // With neither a built style nor a base to show, the slot has no object at all, yet the replay
  // reached its end.
  EXPECT_EQ(ViewObj(3), nullptr);
}

TEST_F(RoomViewTest, ABundleTheBundleManagerCannotLoadIsLoggedAndTheRoomStillShows) {
  // The game's bundle manager knows no room bundle in this process: both requests fail at once.
  RoomView::SetBundles(nullptr);
  Home(2, {1}, {2});
  RoomView::Init();
  int shown = 0;
  RoomView::LoadRoom(0, [&] { ++shown; });
  // No frame has run, so the callback came from inside LoadRoom, and two failures still led to a
  // single call.
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(RoomView::Root()->activeSelf());
  EXPECT_TRUE(LogHas("room/room1 cannot be loaded"));
  EXPECT_TRUE(LogHas("room/room1_initial cannot be loaded"));
}

}  // namespace
}  // namespace roomtest
