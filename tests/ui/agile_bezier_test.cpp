/*
 * Checks the curve and circle point lists of BezierUtils against values worked out by hand. The
 * curve tests fix which ends of the curve are in the list, the circle tests the number of points,
 * the turning direction and the centre handed back through the last argument. Points are compared
 * per axis within 0.001, since they come from float arithmetic.
 */
#include <gtest/gtest.h>

#include "ui/bezier_utils.h"

namespace lk {
namespace {

void ExpectNear(engine::Vector3 a, engine::Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST(AgileBezierTest, CurvePointsLeaveOutTheStartAndEndAtTheEnd) {
  auto pts = BezierUtils::GetBeizerList({0, 0, 0}, {0, 10, 0}, {10, 10, 0}, 10);
  ASSERT_EQ(pts.size(), 10u);
  // With ten points the first lies at t = 0.1: x = 0.01 * 10 = 0.1 and y = 2 * 0.1 * 0.9 * 10 +
  // 0.01 * 10 = 1.9.
  ExpectNear(pts.front(), {0.1f, 1.9f, 0}, "first");
  ExpectNear(pts.back(), {10, 10, 0}, "last");
  // Index 4 is t = 0.5, where the weights are 1/4, 1/2 and 1/4: x = 10 / 4 = 2.5, y = 10 / 2 + 10
  // / 4 = 7.5.
  ExpectNear(pts[4], BezierUtils::GetBeizerCenter({0, 0, 0}, {0, 10, 0}, {10, 10, 0}), "middle");
  ExpectNear(BezierUtils::GetBeizerCenter({0, 0, 0}, {0, 10, 0}, {10, 10, 0}), {2.5f, 7.5f, 0}, "centre");
  EXPECT_TRUE(BezierUtils::GetBeizerList({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, 0).empty());
  EXPECT_TRUE(BezierUtils::GetBeizerList({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, -3).empty());
}

TEST(AgileBezierTest, CirclesStartAtThePointAndTurnEitherWay) {
  struct Case {
    float dir;
    engine::Vector3 centre, at9, at18;
  } cases[] = {
      {1, {-10, 0, 0}, {-10, 10, 0}, {-20, 0, 0}},
      {-1, {10, 0, 0}, {10, 10, 0}, {20, 0, 0}},
  };
  for (const auto& c : cases) {
    engine::Vector3 centre;
    auto pts = BezierUtils::GetCirclePoint({0, 0}, 0, c.dir, 10, 1, centre);
    // One turn gives a point every 10 degrees plus the closing one, 360 / 10 + 1 = 37, so index 9
    // is a quarter turn and index 18 a half.
    ASSERT_EQ(pts.size(), 37u);
    ExpectNear(centre, c.centre, "centre");
    ExpectNear(pts.front(), {0, 0, 0}, "first");
    ExpectNear(pts.back(), {0, 0, 0}, "last");
    ExpectNear(pts[9], c.at9, "index 9");
    ExpectNear(pts[18], c.at18, "index 18");
  }
}

TEST(AgileBezierTest, TurnCountsAndOddDirections) {
  engine::Vector3 centre;
  auto none = BezierUtils::GetCirclePoint({3, 4}, 0, 1, 10, 0, centre);
  // No turns leave 0 * 36 + 1 points, the start itself.
  ASSERT_EQ(none.size(), 1u);
  ExpectNear(none[0], {3, 4, 0}, "start point");

  engine::Vector3 c2, cm2;
  auto two = BezierUtils::GetCirclePoint({0, 0}, 30, 1, 5, 2, c2);
  auto minusTwo = BezierUtils::GetCirclePoint({0, 0}, 30, 1, 5, -2, cm2);
  ASSERT_EQ(two.size(), 73u);
  ASSERT_EQ(minusTwo.size(), 73u);
  // The sign of the turn count has no effect; the direction argument alone decides which way the
  // points run.
  for (size_t i = 0; i < two.size(); ++i) ExpectNear(two[i], minusTwo[i], "same points");
  ExpectNear(two.front(), {0, 0, 0}, "starts at the point");

  // Any other direction fills nothing, but the centre is still computed with it.
  auto odd = BezierUtils::GetCirclePoint({0, 0}, 0, 2, 10, 1, centre);
  // The list is still sized from the turn count, so a caller gets 37 zero points and not an empty
  // list.
  ASSERT_EQ(odd.size(), 37u);
  for (const auto& p : odd) ExpectNear(p, {0, 0, 0}, "zero");
  ExpectNear(centre, {-20, 0, 0}, "centre with d = 20");
}

}  // namespace
}  // namespace lk
