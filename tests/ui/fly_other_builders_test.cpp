// Target, clone and complex builders, and the groups.
#include <algorithm>

#include "tests/ui/agile_player_support.h"

namespace lk::test {
namespace {

using AM = AgileManager;
using Args = AM::ModeGroup::GroupEventArgs;

// Covers the builders that animate an existing object (Mode2), a copy of it (Mode3) or a set of
// parts from a table (Mode4), and the groups that run several builders with shared callbacks.
// SetUp adds the complex agile Burst to the tables before the base fixture starts, then
// initialises the manager. Tests play a builder, step time with Run and look at the scene, the
// playing set and the pools. Builders and groups are pooled and handed out by reference, so one
// that has finished may be given to a later caller.
class OtherBuilders : public AgilePlayerFixture {
 protected:
  void SetUp() override {
    // Five parts in groups 0, 0, 1, 1, 2, each with its own agile so the test can tell them apart.
    tables["AgileComplex"] = R"({"values": [{"name": "Burst", "datas": [
      {"agileName": "One", "group": 0, "img": "c_build_1", "atlas": 1, "depth": 7},
      {"agileName": "Half", "group": 0, "img": "c_build_1", "atlas": 1, "depth": 8},
      {"agileName": "Three", "group": 1, "img": "c_build_1", "atlas": 1, "depth": 9},
      {"agileName": "Two", "group": 1, "img": "c_build_1", "atlas": 1, "depth": 10},
      {"agileName": "Fly", "group": 2, "img": "c_build_1", "atlas": 1, "depth": 11}]}]})";
    AgilePlayerFixture::SetUp();
    AM::Init();
  }
  engine::GameObject* Make(const std::string& name) { return engine::Scene::Main().Create(name); }
};

TEST_F(OtherBuilders, TargetGetsAComponentAndIsActivated) {
  engine::GameObject* t = Make("T");
  t->SetActive(false);
  int done = 0;
  auto& b = AM::Mode2("Half", t).OnAllComplete([&] { ++done; });
  b.Play();
  EXPECT_TRUE(t->activeSelf());
  // The target was made without a UIAgileObject, so Play has to add one before it can run the
  // agile.
  ASSERT_NE(t->GetComponent<UIAgileObject>(), nullptr);
  EXPECT_EQ(t->GetComponent<UIAgileObject>()->m_agileName, "Half");
  Run(0.6f);
  EXPECT_EQ(done, 1);
  EXPECT_NE(std::find(AM::m_mode2Pool.begin(), AM::m_mode2Pool.end(), &b), AM::m_mode2Pool.end());
}

TEST_F(OtherBuilders, ChangeTargetOnlyFromOnStart) {
  engine::GameObject* a = Make("A");
  auto& b = AM::Mode2("Half", a);
  // Outside the start callback the call is refused, even with the target the builder already has.
  EXPECT_EQ(Thrown([&] { b.ChangeTarget(a); }), "ChangeTarget只能在OnStart的 回调 中调用!");

  struct Case {
    bool toOther;
  };
  // With an object the agile moves over to it; with null the call is harmless and the first target
  // plays on.
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.toOther);
    engine::GameObject* first = Make("First");
    engine::GameObject* other = Make("Other");
    engine::GameObject* icon = Make("Icon");
    auto& d = AM::Mode2("Half", first);
    d.MoveFromTo({10, 20, 0}, {30, 40, 0}).OpenEndTrigger().SetTriggers("One", icon, false);
    // The callback runs inside Play and refers to d, the builder being played. The switch
    // therefore comes before the start position is applied, and (10, 20, 0) must show up on the
    // new target.
    d.OnStart([&](engine::GameObject*) { d.ChangeTarget(c.toOther ? other : nullptr); });
    d.Play();
    engine::GameObject* played = c.toOther ? other : first;
    engine::GameObject* idle = c.toOther ? first : other;
    EXPECT_EQ(played->transform()->position(), engine::Vector3(10, 20, 0));
    ASSERT_NE(played->GetComponent<UIAgileObject>(), nullptr);
    EXPECT_TRUE(UIAgileObject::IsInPlayingSet(played->GetComponent<UIAgileObject>()));
    UIAgileObject* idleAgile = idle->GetComponent<UIAgileObject>();
    // The unused object may or may not have been given the component, so both are accepted as long
    // as it is not playing.
    EXPECT_TRUE(!idleAgile || !UIAgileObject::IsInPlayingSet(idleAgile));
    // Half has ended by now and its end trigger has started One on the icon, which shows that the
    // trigger survives a change of target.
    Run(0.55f);
    ASSERT_NE(icon->GetComponent<UIAgileObject>(), nullptr);
    EXPECT_EQ(icon->GetComponent<UIAgileObject>()->m_agileName, "One");
    Run(1.1f);
  }
}

TEST_F(OtherBuilders, ClonePlayHidesTheTargetAndDestroysTheCopyAfterwards) {
  engine::GameObject* parent = Make("Parent");
  engine::GameObject* t = engine::Scene::Main().Create("Reward", parent->transform());
  t->transform()->SetPosition({40, 50, 0});
  t->transform()->SetLocalScale({2, 2, 1});
  AM::Mode3("Fly", t).Play();
  EXPECT_FALSE(t->activeSelf());
  // The copy is found by its name, Agile_ plus the target's name plus (Clone), and takes over
  // parent, position and scale so that it covers the hidden original.
  engine::GameObject* copy = engine::Scene::Main().FindByName("Agile_Reward(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_EQ(copy->transform()->position(), engine::Vector3(40, 50, 0));
  EXPECT_EQ(copy->transform()->localScale(), engine::Vector3(2, 2, 1));
  // A waiting builder holds the batch back.
  AM::Mode2("One", Make("Other")).Delay(0.7f).Play();
  // At 0.6 the target is visible again, but the copy still exists because the other builder waits
  // until 0.7. After 0.2 more, at 0.8, nothing is waiting and the copy is gone. Copies are thus
  // cleaned up as a batch, not one by one.
  Run(0.6f);
  EXPECT_TRUE(t->activeSelf());
  EXPECT_NE(engine::Scene::Main().FindByName("Agile_Reward(Clone)"), nullptr);
  Run(0.2f);
  EXPECT_EQ(engine::Scene::Main().FindByName("Agile_Reward(Clone)"), nullptr);
}

TEST_F(OtherBuilders, ComplexPartsRideByGroup) {
  EXPECT_THROW(AM::Mode4("Nope"), std::runtime_error);
  auto& m = AM::Mode4("Burst");
  // The first part of the table entry becomes the main one, and its depth of 7 becomes the sorting
  // order.
  EXPECT_EQ(m.m_agileName, "One");
  m.Play();
  ASSERT_NE(m.m_agileObj.get(), nullptr);
  engine::Transform* mainFly = m.m_agileObj->transform();
  EXPECT_EQ(m.m_agileObj->m_agileName, "One");
  EXPECT_EQ(m.m_agileObj->m_sortingOrder, 7);
  std::map<std::string, engine::Transform*> parts;
  // The other parts are not reachable from the builder here, so they are picked out of the scene
  // as playing agiles and told apart by agile name.
  engine::Scene::Main().ForEachObject([&](engine::GameObject* g) {
    auto* a = g->GetComponent<UIAgileObject>();
    if (a && UIAgileObject::IsInPlayingSet(a) && a != m.m_agileObj.get()) parts[a->m_agileName] = g->transform();
  });
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts["Half"]->parent(), mainFly);
  EXPECT_EQ(parts["Three"]->parent(), mainFly);
  EXPECT_EQ(parts["Two"]->parent(), mainFly);
  // Parts of a group hang on the first part of the group before it. Group 1 (Three, Two) rides on
  // One, the first of group 0, and group 2 (Fly) on Three, the first of group 1. Half, in group 0
  // itself, rides on One as well.
  EXPECT_EQ(parts["Fly"]->parent(), parts["Three"]);
  int done = 0;
  m.OnAllComplete([&] { ++done; });
  Run(1.1f);
  EXPECT_FALSE(mainFly->gameObject()->activeSelf());
  EXPECT_FALSE(AM::IsPlaying());
  // A nested part must also return to the panel, or it would stay attached to another pooled
  // object.
  EXPECT_EQ(parts["Fly"]->parent(), AM::m_agileGamePanel->transform());
}

TEST_F(OtherBuilders, GroupBasePlayThrows) {
  // The qualified call reaches the base class version, which exists to be replaced and throws if
  // used directly.
  auto& g = AM::Mode1s("Fly", 1);
  EXPECT_EQ(Thrown([&] { g.ModeGroup::Play(); }), "不要调用基类的Play方法!");
}

TEST_F(OtherBuilders, FlyGroupStaggersItsBuilders) {
  const float t = Now();
  std::vector<Args> starts, completes;
  std::vector<float> startedAt;
  auto& g = AM::Mode1s("Fly", 3);
  // A spacing of 0.2 gives the builders waits of 0, 0.2 and 0.4. The callbacks are set once on the
  // group and are called for every builder, with its index and a flag on the last.
  g.DelySapce(0.2f)
      .OnStart([&](Args e) {
        starts.push_back(e);
        startedAt.push_back(Now() - t);
      })
      .OnComplete([&](Args e) { completes.push_back(e); });
  g.Play();
  // With callbacks set, the group stays taken after Play, because the reports still to come need
  // it.
  EXPECT_FALSE(g.m_isfree);
  Run(1.2f);
  ASSERT_EQ(starts.size(), 3u);
  const float waits[] = {0, 0.2f, 0.4f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(starts[i].index, i);
    EXPECT_EQ(starts[i].IsOmega, i == 2);
    EXPECT_NE(starts[i].obj, nullptr);
    EXPECT_GE(startedAt[i], waits[i] - 1e-4f);
    // Two frames of slack, since both the wait and the start are noticed in a tick.
    EXPECT_LE(startedAt[i], waits[i] + 2 * lktest::kFrame);
  }
  ASSERT_EQ(completes.size(), 3u);
  // A completed fly reports no object, as the pooled fly object is no longer the caller's to use.
  // The target group below does report its objects, since those belong to the caller.
  EXPECT_EQ(completes[0].obj, nullptr);
  // Back in its pool once the last report has arrived.
  EXPECT_TRUE(g.m_isfree);
  // The freed group is handed out again even for a different count, 1 instead of 3, so a caller
  // must not hold on to a group after its last report.
  EXPECT_EQ(&AM::Mode1s("Fly", 1), &g);
}

TEST_F(OtherBuilders, TargetGroupReportsItsObjects) {
  std::vector<engine::GameObject*> objs{Make("O0"), Make("O1")};
  std::vector<Args> starts, completes;
  auto& g = AM::Mode2s("Half", objs);
  g.OnStart([&](Args e) { starts.push_back(e); }).OnComplete([&](Args e) { completes.push_back(e); }).Play();
  Run(0.6f);
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(completes.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(starts[i].obj, objs[i]);
    EXPECT_EQ(completes[i].obj, objs[i]);
    EXPECT_EQ(completes[i].IsOmega, i == 1);
  }
  // Without callbacks a group is free at the end of its Play.
  auto& quiet = AM::Mode2s("Half", objs);
  quiet.Play();
  EXPECT_TRUE(quiet.m_isfree);
}

}  // namespace
}  // namespace lk::test
