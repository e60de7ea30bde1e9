// The room on the map: its fit to the screen, the furniture objects of its slots, its pictures and
// effects, the map state's entry into a room, and the room-complete replay.
#include "room_scene_fixture.h"

namespace roomtest {
namespace {

using lk::AdaptationRoom;
using lk::RoomManager;

// Drives the room's AdaptationRoom component directly. The screen is always 2000 pixels high, so
// the aspect alone (width divided by height) decides which fit is expected.
class RoomFit : public RoomSceneTest {
 protected:
  AdaptationRoom* Fit() { return room->GetComponent<AdaptationRoom>(); }
  void Aspect(float aspect) {
    // The width is rounded, not truncated, so 0.5625 gives 1125 pixels and float error cannot cost
    // a column.
    engine::Screen::SetSize(static_cast<int>(std::lround(aspect * 2000)), 2000);
    // Setting the size alone is not relied on: RefreshScreen makes the adaption take in the new
    // size, and through it the room refits.
    lk::ScreenAdaption::Instance().RefreshScreen();
  }
};

// The fixture's design size is 1080 by 2400 and the unscaled room measures 1440 by 2340. At aspect
// 0.8 the view is 0.8 * 2400 = 1920 units wide, so the scale is 1920 / 1440 = 1.333 and the room
// becomes 1920 by 3120, filling both directions. At 0.45 the height decides instead: 2400 / 2340.
TEST_F(RoomFit, TheDefaultRoomCoversEveryScreenShape) {
  ASSERT_NE(Fit(), nullptr);
  struct Case {
    float aspect, scale;
  };
  for (Case c :
       {Case{0.45f, 2400.0f / 2340}, Case{0.5f, 1200.0f / 1080}, Case{0.5625f, 1.25f}, Case{0.8f, 1920.0f / 1440}}) {
    Aspect(c.aspect);
    // The record is set again after each size change, so every case tests a direct fit and not the
    // refit that a screen change triggers.
    Fit()->SetRoomAdaptation(lk::RoomAdaptation{});
    EXPECT_NEAR(room->transform()->localScale().x, c.scale, 1e-3) << c.aspect;
    EXPECT_NEAR(room->transform()->localScale().z, c.scale, 1e-3) << c.aspect;
    EXPECT_NEAR(Fit()->GetRoomWidth(), 1440 * c.scale, 0.5) << c.aspect;
    EXPECT_NEAR(Fit()->GetRoomHeight(), 2340 * c.scale, 0.5) << c.aspect;
  }
}

TEST_F(RoomFit, AScreenChangeRefitsWithTheStoredRecordAndIsIgnoredWithoutOne) {
  Aspect(0.5f);
  // Scale 3 is a marker: the fits tested here lie between about 1.03 and 1.33, so a refit at the
  // next screen change could not leave it standing.
  room->transform()->SetLocalScale({3, 3, 3});
  Aspect(0.8f);
  EXPECT_FLOAT_EQ(room->transform()->localScale().x, 3) << "no record: the screen change is ignored";
  // The width stays 0 until a record has been fitted.
  EXPECT_EQ(Fit()->GetRoomWidth(), 0);

  // This call both fits the room and stores the record. The two screen changes below pass no
  // record, so they can only refit with the stored one.
  Fit()->SetRoomAdaptation(lk::RoomAdaptation{});
  Aspect(0.5f);
  EXPECT_NEAR(room->transform()->localScale().x, 1200.0f / 1080, 1e-3);
  Aspect(0.8f);  // a rotation to a wide screen
  EXPECT_NEAR(room->transform()->localScale().x, 1920.0f / 1440, 1e-3);
}

TEST_F(RoomSceneTest, FurnitureObjectsAreNamedByTheirViewAndReusedForTheSameView) {
  // Slots 1 and 3 are built and slot 2 has only a base object, so one entry shows both kinds of
  // name, "Obj<slot>_<view>".
  Home(3, {1, 3}, {2});
  users->EnterAvaliableRoom(0, true);
  ASSERT_NE(Obj(1), nullptr);
  EXPECT_EQ(Obj(1)->name(), "Obj1_s1");
  EXPECT_EQ(Obj(2)->name(), "Obj2_b2") << "an unbuilt slot shows its base object";
  EXPECT_EQ(Obj(3)->name(), "Obj3_s3");
  // Home gives each slot a depth equal to its id, so slot 1 hangs in depth layer 1.
  EXPECT_EQ(Obj(1)->transform()->parent(), RoomManager::GetDepthLayer(1, false));
  EXPECT_FLOAT_EQ(Obj(3)->transform()->localPosition().x, 30);

  // The same view again: the same object, only placed anew.
  engine::GameObject* first = Obj(1);
  // Position and scale are spoilt on purpose. Values of 10 and 1 afterwards prove that the refresh
  // placed the kept object again and did not merely skip it.
  first->transform()->SetLocalPosition({7, 7, 7});
  first->transform()->SetLocalScale({2, 2, 2});
  users->RefreshFurniture(Slot(1), Slot(1).iconDatas[0].view, false, false, false, 0, nullptr);
  EXPECT_EQ(Obj(1), first);
  EXPECT_FLOAT_EQ(first->transform()->localPosition().x, 10);
  EXPECT_FLOAT_EQ(first->transform()->localScale().x, 1);
  EXPECT_FALSE(first->IsPendingDestroy());
}

TEST_F(RoomSceneTest, AnotherViewReplacesTheOldObjectAtOnceOrWhenItHasGrownIn) {
  Home(2, {1}, {2});
  users->EnterAvaliableRoom(0, true);
  engine::GameObject* base = Obj(2);
  ASSERT_EQ(base->name(), "Obj2_b2");

  // Without animation the base goes at once.
  users->RefreshFurniture(Slot(2), Slot(2).iconDatas[0].view, false, false, false, 0, nullptr);
  // Destroying is deferred to a frame. No frame has run since the refresh, so the raw pointer can
  // still be read and shows the pending mark.
  EXPECT_TRUE(base->IsPendingDestroy());
  EXPECT_EQ(Obj(2)->name(), "Obj2_s2");

  // With animation the old object stays until the new one has grown in; the callback runs once.
  engine::Ref<engine::GameObject> old = Obj(1);
  lk::ViewData other = Slot(1).iconDatas[0].view;
  // The slot stays 1 and only the template changes, to one that Home already made for slot 2. The
  // new name is therefore Obj1_s2.
  other.resName = "s2";
  int done = 0;
  users->RefreshFurniture(Slot(1), other, false, true, false, 0, [&] { ++done; });
  EXPECT_EQ(Obj(1)->name(), "Obj1_s2");
  // 0.3 s falls inside the 0.5 s growth of kGrow. The further 1.0 s below brings the total to 1.3
  // s, well past its end.
  Run(0.3f);
  EXPECT_TRUE(old && !old->IsPendingDestroy()) << "the old object shows while the new one grows";
  EXPECT_EQ(done, 0);
  Run(1.0f);
  EXPECT_FALSE(old && !old->IsPendingDestroy());
  EXPECT_EQ(done, 1);
  // Both sounds are counted over the whole journal, so the room entry and the refresh without
  // animation must not have added either of them.
  EXPECT_EQ(JournalCount("sound sound_changefurniture"), 1);
  EXPECT_EQ(JournalCount("sound sound_furaudiowithpartical"), 1);
}

TEST_F(RoomSceneTest, ABaseObjectRefreshedTwiceDrawsTwoStepsLowerAndAMissingSpriteIsReportedOncePerSave) {
  // Both children lack their sprite, so the template gives two reasons to report.
  PutTemplate(R"({"name": "holey", "components": [{"type": "GrowAnimMaker"}], "children": [
    {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "missing"}]},
    {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "missing"}]}]})");
  Home(1, {}, {1});
  users->EnterAvaliableRoom(0, true);
  // The part is looked up on every call because a refresh may change the slot's object. Its name
  // P2 records the template's order 2 and stays when sortingOrder is lowered.
  auto order = [&] {
    return Obj(1)->transform()->Find("P2")->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder;
  };
  // Entering the room was the first refresh and took the order from 2 to 1; the explicit one below
  // takes it to 0.
  EXPECT_EQ(order(), 1);
  users->RefreshFurniture(Slot(1), Slot(1).baseView, true, false, false, 0, nullptr);
  EXPECT_EQ(order(), 0);

  lk::ViewData holey = Slot(1).iconDatas[0].view;
  holey.resName = "holey";
  users->RefreshFurniture(Slot(1), holey, false, false, false, 0, nullptr);
  // The flag is kept in the save under "FurnitureError" plus the template name, which is what
  // silences later reports.
  EXPECT_EQ(lk::DB::GetInt("FurnitureErrorholey"), 1);
  const int lines = LogCount("holey");
  EXPECT_GE(lines, 1);
  EXPECT_TRUE(LogHas("A")) << "the renderer's object is named";
  // Another placement of the same template says nothing more.
  users->ClearFurnitures();
  users->RefreshFurniture(Slot(1), holey, false, false, false, 0, nullptr);
  EXPECT_EQ(LogCount("holey"), lines);
}

TEST_F(RoomSceneTest, TheBackgroundAndTheRoomEffectsAreReplacedAndClearingEmptiesEverySlot) {
  Home(3, {1, 2, 3});
  // This is a copy of the room, not a reference, because SetCatalogue below replaces the list it
  // came from.
  lk::RoomData r = *RoomManager::GetRoomById(1);
  lk::ViewData fx;
  fx.resName = "Effect_Sparkle";
  fx.pos = {0, 300, 0};
  r.room_effect = {fx};
  PutTemplate(R"({"name": "Effect_Sparkle", "components": [{"type": "ParticleSystem"}]})");
  RoomManager::SetCatalogue({r});
  engine::Transform* custom = RoomManager::GetDepthLayer(0, true);
  // Two strangers are put into the effects' layer before the entry: Effect_Old must be cleared
  // away and Keeper must survive, so a refresh may not simply empty the layer.
  engine::Scene::Main().Create("Effect_Old", custom);
  engine::Scene::Main().Create("Keeper", custom);

  users->EnterAvaliableRoom(0, true);
  users->RefreshStaticRes(0);  // a second pass replaces, never doubles
  // The replaced objects leave their parents only when a frame carries out the destruction, so
  // counting children before it would include them.
  Frame();
  engine::Transform* bg = RoomManager::GetBgDepthLayer();
  ASSERT_EQ(bg->childCount(), 1);
  EXPECT_EQ(bg->children()[0]->gameObject()->name(), "ObjBg");
  std::vector<std::string> names;
  for (engine::Transform* c : custom->children()) names.push_back(c->gameObject()->name());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "Keeper");
  // Only the start of the name is compared, so a suffix on the clone does not matter.
  EXPECT_EQ(names[1].rfind("Effect_Sparkle", 0), 0u);
  EXPECT_FLOAT_EQ(custom->children()[1]->localPosition().y, 300);

  // A slot whose object the scene already destroyed is emptied too.
  engine::Scene::Main().Destroy(Obj(2));
  Frame();
  users->ClearFurnitures();
  // The loop runs well past the three slots of this room to show that no other slot holds an
  // object.
  for (int id = 1; id <= 30; ++id) EXPECT_EQ(Obj(id), nullptr) << id;
}

TEST_F(RoomSceneTest, EnteringARoomShowsTheMapCameraAndResumesTheMusic) {
  Home(2, {1});
  // The camera is switched off first, so finding it active proves that the entry switched it on.
  mapCamera->SetActive(false);
  users->EnterAvaliableRoom(0, true);
  EXPECT_TRUE(mapCamera->activeSelf());
  EXPECT_NE(Obj(1), nullptr);
  EXPECT_EQ(Obj(2), nullptr) << "an unbuilt slot without a base object stays empty";
  // SetUp left the journal empty, so this exact comparison also rules out any further sound during
  // the entry.
  EXPECT_EQ(journal, (std::vector<std::string>{"UnPause 0.5", "AutoPlayMusic"}));

  // Without refresh the slots are left as they are.
  engine::GameObject* kept = Obj(1);
  users->EnterAvaliableRoom(0, false);
  EXPECT_EQ(Obj(1), kept);
}

TEST_F(RoomSceneTest, TheReplayGrowsSlotAfterSlotAndEndsWithTheRoomCompleteEffect) {
  std::vector<int> all;
  for (int id = 1; id <= 10; ++id) all.push_back(id);
  Home(10, all);
  users->EnterAvaliableRoom(0, true);
  // Drops the UnPause and music lines of the entry, so the lines checked below come from the
  // replay.
  journal.clear();
  users->HideAllFurniture(0);
  for (int id = 1; id <= 10; ++id) EXPECT_FALSE(Obj(id)->activeSelf()) << id;
  int finished = 0;
  float finishedAt = -1;
  const float start = Now();
  users->PlayNewCompleteEffect(0, [&] {
    ++finished;
    finishedAt = Now();
  });
  float lastShown = -1;
  // The 8 s limit ends the loop if the callback never comes; the assertion after it then reports
  // the failure.
  while (Now() < start + 8 && finished == 0) {
    Frame();
    // Records the first frame in which slot 10 is visible, which is when the last growth begins.
    if (lastShown < 0 && Obj(10)->activeSelf()) lastShown = Now() - start;
  }
  EXPECT_NEAR(lastShown, 3.15f, 0.05f);
  ASSERT_EQ(finished, 1);
  // The effect starts when the last growth has finished (its second part starts 0.25 s later).
  EXPECT_GE(finishedAt - start, 3.15f + 0.25f + kGrow);
  EXPECT_LT(finishedAt - start, 3.15f + 0.25f + kGrow + 1.5f);
  const int pause = JournalIndex("Pause 0.5");
  // Must stop the test here, because an index of -1 would make the next line read entry 0.
  ASSERT_GE(pause, 0);
  EXPECT_EQ(journal[pause + 1], "sound sound_buildfinish");
  EXPECT_EQ(journal.back(), "UnPause 0.5");
  // Two more seconds show that the callback is not repeated.
  Run(2);
  EXPECT_EQ(finished, 1);
}

TEST_F(RoomSceneTest, AReplayOfARoomWithNothingBuiltFinishesAtOnce) {
  Home(3, {});
  int finished = 0;
  // No frame runs between the call and the check, so the callback has to come from inside the
  // call. The music is not paused either.
  users->PlayNewCompleteEffect(0, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(JournalIndex("Pause 0.5"), -1);
}

TEST_F(RoomSceneTest, AGrowthThatCannotPlayStillCallsBack) {
  // A style template without a maker, and one whose template is not loaded at all.
  PutTemplate(StyleTemplate("plain", {0}, false));
  Home(2, {1, 2});
  users->EnterAvaliableRoom(0, true);
  engine::Ref<engine::GameObject> old = Obj(1);
  lk::ViewData plain = Slot(1).iconDatas[0].view;
  plain.resName = "plain";
  int done = 0;
  // The last flag adds the particle. The wait is 0.2 + 1 = 1.2 s, so nothing has happened after
  // 1.1 s and the callback has come by 1.3 s.
  users->RefreshFurniture(Slot(1), plain, false, true, true, 0.2f, [&] { ++done; });
  Run(1.1f);
  EXPECT_EQ(done, 0) << "the delay (0.2 s and the particle's 1 s) is waited";
  Run(0.2f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(old && !old->IsPendingDestroy()) << "the old object went";

  lk::ViewData absent = plain;
  // No template has this name, so the fixture's source answers null. The callback then comes
  // inside the call, although animation was asked for.
  absent.resName = "absent";
  users->RefreshFurniture(Slot(2), absent, false, true, false, 0, [&] { ++done; });
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Obj(2)->name(), "Obj2_s2") << "the slot keeps what it showed";
}

}  // namespace
}  // namespace roomtest
