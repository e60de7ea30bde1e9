// The grow animation of a furniture style (its parts from back to front) and the build effects
// placed around it.
#include "engine/log.h"
#include "engine/particle.h"
#include "room_scene_fixture.h"

namespace roomtest {
namespace {

using lk::BuildEffectMaker;
using lk::GrowAnimMaker;
using lk::GrowAnimSelector;

class GrowTest : public RoomSceneTest {
 protected:
  engine::GameObject* Style(const std::vector<int>& orders, bool maker = true) {
    engine::GameObject* tmpl = PutTemplate(StyleTemplate("style", orders, maker));
    return engine::Scene::Main().Instantiate(tmpl, room->transform());
  }
  // The moment each named part was first seen active, while frames run for `seconds`.
  std::map<std::string, float> WatchParts(engine::GameObject* obj, float seconds, const float start) {
    std::map<std::string, float> seen;
    const double end = engine::Clock::Get().Time() + seconds;
    while (engine::Clock::Get().Time() < end) {
      Frame();
      for (engine::Transform* part : obj->transform()->children())
        if (part->gameObject()->activeSelf() && !seen.count(part->gameObject()->name()))
          seen[part->gameObject()->name()] = Now() - start;
    }
    return seen;
  }
};

TEST_F(GrowTest, PartsGrowFromBackToFrontAndTheCompletionComesWithTheFrontOne) {
  engine::GameObject* obj = Style({5, 1, 3});
  float startedAt = -1, completedAt = -1;
  const float start = Now();
  obj->GetComponent<GrowAnimMaker>()->PlayGrowAgile(
      1, [&] { startedAt = Now() - start; }, [&] { completedAt = Now() - start; }, false);
  for (engine::Transform* part : obj->transform()->children()) EXPECT_FALSE(part->gameObject()->activeSelf());
  const auto seen = WatchParts(obj, 2.5f, start);
  const float frame = lktest::kFrame + 1e-3f;
  EXPECT_NEAR(seen.at("P1"), 1.0f, frame);
  EXPECT_NEAR(seen.at("P3"), 1.25f, frame);
  EXPECT_NEAR(seen.at("P5"), 1.5f, frame);
  EXPECT_NEAR(startedAt, 1.0f, frame);
  EXPECT_NEAR(completedAt, 1.5f + kGrow, 2 * frame);
}

TEST_F(GrowTest, PartsOfEqualOrderKeepTheirOrderOfDiscovery) {
  PutTemplate(R"({"name": "twins", "components": [{"type": "GrowAnimMaker"}], "children": [
    {"name": "First", "components": [{"type": "GrowAnimSelector"}, {"type": "SpriteRenderer", "sortingOrder": 2}]},
    {"name": "Second", "components": [{"type": "GrowAnimSelector"}, {"type": "SpriteRenderer", "sortingOrder": 2}]},
    {"name": "Back", "components": [{"type": "GrowAnimSelector"}, {"type": "SpriteRenderer", "sortingOrder": 0}]}]})");
  engine::GameObject* obj = engine::Scene::Main().Instantiate(templates["twins"], room->transform());
  const float start = Now();
  obj->GetComponent<GrowAnimMaker>()->PlayGrowAgile(0, nullptr, nullptr, false);
  const auto seen = WatchParts(obj, 1.5f, start);
  EXPECT_LT(seen.at("Back"), seen.at("First"));
  EXPECT_LT(seen.at("First"), seen.at("Second"));
}

TEST_F(GrowTest, TheEndEffectPlaysAtTheMakerAlsoWithoutACompletion) {
  engine::GameObject* obj = Style({0, 1});
  obj->GetComponent<GrowAnimMaker>()->PlayGrowAgile(0, nullptr, nullptr, true);
  Run(0.5f);
  EXPECT_TRUE(ClonesOf(obj->transform(), "Effect_RoomBuildEnd").empty()) << "not before the last part has finished";
  Run(0.4f);
  const auto ends = ClonesOf(obj->transform(), "Effect_RoomBuildEnd");
  ASSERT_EQ(ends.size(), 1u);
  engine::Transform* fx = ends[0]->transform();
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(fx->localScale().x, 1);
}

TEST_F(GrowTest, APartWithEveryTickOffWarnsAndStillPlays) {
  engine::GameObject* obj = Style({0});
  auto* part = obj->transform()->Find("P0")->gameObject()->GetComponent<GrowAnimSelector>();
  part->alpha = part->scale = part->position = part->rotation = part->color = false;
  EXPECT_TRUE(part->NoChannelChosen());
  int completed = 0;
  obj->GetComponent<GrowAnimMaker>()->PlayGrowAgile(
      0, nullptr, [&] { ++completed; }, false);
  EXPECT_TRUE(LogHas("<GrowAnimSelector>"));
  EXPECT_TRUE(LogHas("至少要勾选一个动画播放类型!"));
  Run(kGrow + 0.1f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(part->gameObject()->activeSelf());

  // Rotation and colour do not count for the basic kind: alone they are no channel either.
  part->rotation = part->color = true;
  EXPECT_TRUE(part->NoChannelChosen());
  part->alpha = true;
  EXPECT_FALSE(part->NoChannelChosen());
}

TEST_F(GrowTest, AGrowthThatCannotPlayRunsBothCallbacksAfterItsDelay) {
  struct Case {
    const char* what;
    std::vector<int> parts;
    bool unknownAgile;
  };
  for (const Case& c : {Case{"a maker without parts", {}, false}, Case{"an agile kind without animation", {0}, true}}) {
    engine::GameObject* obj = Style(c.parts);
    if (c.unknownAgile)
      obj->transform()->Find("P0")->gameObject()->GetComponent<GrowAnimSelector>()->agile =
          static_cast<GrowAnimSelector::SelectAgile>(7);
    std::vector<std::string> calls;
    obj->GetComponent<GrowAnimMaker>()->PlayGrowAgile(
        0.5f, [&] { calls.push_back("start"); }, [&] { calls.push_back("complete"); }, true);
    Run(0.4f);
    EXPECT_TRUE(calls.empty()) << c.what;
    Run(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"})) << c.what;
    if (c.unknownAgile) EXPECT_TRUE(obj->transform()->Find("P0")->gameObject()->activeSelf()) << c.what;
  }
}

class BuildEffectTest : public RoomSceneTest {
 protected:
  engine::Transform* Layer() { return lk::RoomManager::GetEffectDepthLayer(); }
  std::vector<engine::GameObject*> Effects() { return ClonesOf(Layer(), "Effect_RoomBuild"); }
  static engine::Vector3 Shape(engine::GameObject* fx, const char* child) {
    engine::GameObject* g = child ? fx->transform()->Find(child)->gameObject() : fx;
    return g->GetComponent<engine::ParticleSystem>()->shape.scale;
  }
};

TEST_F(BuildEffectTest, EachEntryBurstsAtItsPartScaledByItsSizeAndStaysInTheEffectLayer) {
  engine::GameObject* obj = engine::Scene::Main().Create("Chair", room->transform());
  obj->transform()->SetLocalPosition({100, 50, 0});
  engine::GameObject* leg =
      engine::Scene::Main().Create("Leg", engine::Scene::Main().Create("Seat", obj->transform())->transform());
  leg->transform()->SetLocalPosition({0, -20, 0});
  auto* maker = obj->AddComponent<BuildEffectMaker>();
  BuildEffectMaker::BuildEffect self;
  self.parent = "Chair";  // the maker's own name: the object itself, not a search below it
  self.size = {2, 3};
  self.offset = {5, 6};
  BuildEffectMaker::BuildEffect onLeg;
  onLeg.parent = "Leg";
  onLeg.scale = 0.5f;
  maker->effectList = {self, onLeg};
  maker->PlayEffect();

  const auto fx = Effects();
  ASSERT_EQ(fx.size(), 2u);
  const engine::Vector3 scaled = Shape(fx[0], nullptr);
  EXPECT_FLOAT_EQ(scaled.x, 2);
  EXPECT_FLOAT_EQ(scaled.y, 3);
  EXPECT_FLOAT_EQ(scaled.z, 0);
  const engine::Vector3 smoke = Shape(fx[0], "SmokeB");
  EXPECT_FLOAT_EQ(smoke.x, 2.4f);
  EXPECT_FLOAT_EQ(smoke.y, 3.6f);
  const engine::Vector3 still = Shape(fx[0], "Still");
  EXPECT_FLOAT_EQ(still.x, 1) << "a system with its shape module off is left alone";
  EXPECT_FLOAT_EQ(still.y, 1);
  const engine::Vector3 at = fx[0]->transform()->position();
  EXPECT_FLOAT_EQ(at.x, obj->transform()->position().x + 5);
  EXPECT_FLOAT_EQ(at.y, obj->transform()->position().y + 6);
  EXPECT_FLOAT_EQ(fx[1]->transform()->position().y, leg->transform()->position().y);
  EXPECT_TRUE(fx[0]->activeSelf());

  // The effect does not follow the furniture.
  obj->transform()->SetLocalPosition({400, 400, 0});
  EXPECT_FLOAT_EQ(fx[0]->transform()->position().x, at.x);
}

// The room display names a built furniture's object "Obj<id>_<template>"; an entry that names
// the template names the maker's own object, not a part to look for below it (which logged a
// false error at every build).
TEST_F(BuildEffectTest, AnEntryNamingTheTemplateOfARenamedFurnitureBurstsAtTheFurniture) {
  engine::GameObject* obj = engine::Scene::Main().Create("Obj1_room1_f1_s1", room->transform());
  obj->transform()->SetLocalPosition({100, 50, 0});
  auto* maker = obj->AddComponent<BuildEffectMaker>();
  BuildEffectMaker::BuildEffect self;
  self.parent = "room1_f1_s1";
  BuildEffectMaker::BuildEffect missing;
  missing.parent = "f1_s1";  // only the end of the template's name: a part, and there is none
  maker->effectList = {self, missing};
  std::vector<std::string> errors;
  auto before = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  maker->PlayEffect();
  engine::Log::SetSink(before);
  const auto fx = Effects();
  ASSERT_EQ(fx.size(), 2u);
  EXPECT_FLOAT_EQ(fx[0]->transform()->position().x, obj->transform()->position().x);
  ASSERT_EQ(errors.size(), 1u) << "only the part that is not there is an error";
  EXPECT_NE(errors[0].find("has no part f1_s1"), std::string::npos) << errors[0];
}

TEST_F(BuildEffectTest, AFurnitureWithoutAMakerGetsTheRoomsDefaultBurst) {
  engine::GameObject* obj = engine::Scene::Main().Create("Table", room->transform());
  obj->transform()->SetLocalPosition({-30, 40, 0});
  lk::UserRoomManager::EffectMakerPlay(obj->transform());
  const auto fx = Effects();
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0]->transform()->localScale(), (engine::Vector3{100, 100, 0}));
  EXPECT_FLOAT_EQ(fx[0]->transform()->localPosition().x, -30);
  EXPECT_FLOAT_EQ(fx[0]->transform()->localPosition().y, 40);
  EXPECT_EQ(JournalCount("sound sound_furaudiowithpartical"), 1);
}

}  // namespace
}  // namespace roomtest
