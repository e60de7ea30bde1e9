// The map camera's zoom onto a furniture being built and back to the whole room.
#include "room_scene_fixture.h"

namespace roomtest {
namespace {

using lk::FocusBuildingCamera;

class FocusCamera : public RoomSceneTest {
 protected:
  void SetUp() override {
    RoomSceneTest::SetUp();
    // A camera of size 10 on a screen of aspect 0.5, over a room of 12 × 24 world units.
    engine::Screen::SetSize(500, 1000);
    engine::Camera::Main().orthographicSize = 10;
    lk::RoomAdaptation a;
    a.realWidth = 1200;
    a.realHeight = 2400;
    a.activeWidth = 1080;
    a.activeHeight = 1920;
    auto* fit = room->GetComponent<lk::AdaptationRoom>();
    fit->SetRoomAdaptation(a);
    room->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  }
  static lk::FurnitureData At(engine::Vector3 style, engine::Vector3 base = {}) {
    lk::FurnitureData f;
    f.id = 4;
    lk::FurnitureData::Item item;
    item.id = 1;
    item.view.pos = style;
    f.iconDatas.push_back(item);
    f.baseView.pos = base;
    return f;
  }
  engine::Camera& Cam() { return engine::Camera::Main(); }
};

TEST_F(FocusCamera, TheZoomedViewStaysInsideTheRoomAndTheCompletionComesWithTheSize) {
  FocusBuildingCamera::Init();
  FocusBuildingCamera::RefreshFocusData();
  EXPECT_FLOAT_EQ(FocusBuildingCamera::cameraLimitTop, 4);
  EXPECT_FLOAT_EQ(FocusBuildingCamera::cameraLimitBottom, -4);
  EXPECT_FLOAT_EQ(FocusBuildingCamera::cameraLimitLeft, -2);
  EXPECT_FLOAT_EQ(FocusBuildingCamera::cameraLimitRight, 2);

  int done = 0;
  float doneAt = -1;
  const float start = Now();
  EXPECT_TRUE(FocusBuildingCamera::FocusFurniture(At({5, -7, 0}), 0, [&] {
    ++done;
    doneAt = Now() - start;
  }));
  Run(0.25f);
  EXPECT_GT(Cam().orthographicSize, 8);
  EXPECT_LT(Cam().orthographicSize, 10);
  Run(0.35f);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(doneAt, 0.5f, lktest::kFrame + 1e-3f);
  EXPECT_FLOAT_EQ(Cam().orthographicSize, 8);
  EXPECT_FLOAT_EQ(Cam().position.x, 2);
  EXPECT_FLOAT_EQ(Cam().position.y, -4);
  EXPECT_FLOAT_EQ(Cam().position.z, -10);

  // A second focus before the return is refused without moving the camera; its completion runs.
  int refused = 0;
  EXPECT_FALSE(FocusBuildingCamera::FocusFurniture(At({-1, 1, 0}), 0, [&] { ++refused; }));
  EXPECT_EQ(refused, 1);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Cam().position.x, 2);

  int back = 0;
  EXPECT_TRUE(FocusBuildingCamera::FocusRoomCenter([&] { ++back; }));
  Run(0.6f);
  EXPECT_EQ(back, 1);
  EXPECT_FLOAT_EQ(Cam().orthographicSize, 10);
  EXPECT_FLOAT_EQ(Cam().position.x, 0);
  EXPECT_FLOAT_EQ(Cam().position.y, 0);
  // Accepted again after the return.
  EXPECT_TRUE(FocusBuildingCamera::FocusFurniture(At({0, 0, 0}, {1, 1, 0}), 0, nullptr));
  Run(0.6f);
  EXPECT_FLOAT_EQ(Cam().position.x, 1) << "a first style at the origin looks at the base object";
  EXPECT_FLOAT_EQ(Cam().position.y, 1);
}

TEST_F(FocusCamera, AReturnWithoutAFocusOrACameraWithoutCurvesIsRefusedAndStillCallsBack) {
  FocusBuildingCamera::RefreshFocusData();
  Cam().orthographicSize = 7;  // differs from the default, yet no focus is on
  int calls = 0;
  EXPECT_FALSE(FocusBuildingCamera::FocusRoomCenter([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Cam().orthographicSize, 7);

  mapCamera->RemoveComponent(curves);
  Cam().orthographicSize = 10;
  FocusBuildingCamera::RefreshFocusData();
  EXPECT_FALSE(FocusBuildingCamera::FocusFurniture(At({1, 1, 0}), 0, [&] { ++calls; }));
  EXPECT_EQ(calls, 2);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Cam().orthographicSize, 10);
}

TEST_F(FocusCamera, TheLimitsFollowAScreenChange) {
  FocusBuildingCamera::Init();
  FocusBuildingCamera::RefreshFocusData();
  engine::Screen::SetSize(250, 1000);  // aspect 0.25: the zoomed view is 4 wide
  lk::ScreenAdaption::Instance().RefreshScreen();
  // The room refits to the new screen; the limits follow its new size and the new aspect.
  const float W = room->GetComponent<lk::AdaptationRoom>()->GetRoomWidth();
  EXPECT_FLOAT_EQ(FocusBuildingCamera::cameraLimitRight, (W - 4) / 2);
  EXPECT_FLOAT_EQ(FocusBuildingCamera::cameraLimitLeft, (4 - W) / 2);
}

}  // namespace
}  // namespace roomtest
