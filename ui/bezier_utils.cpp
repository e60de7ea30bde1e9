/*
 * Computes the point lists in closed form. The curve list omits its start point, whereas the
 * circle list begins with it.
 */
#include "ui/bezier_utils.h"

#include <cmath>
#include <cstdlib>

namespace lk {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

engine::Vector3 BezierUtils::CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                       engine::Vector3 p2) {
  // The three weights add up to 1 for each t, so t = 0 gives p0 and t = 1 gives p2.
  float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

std::vector<engine::Vector3> BezierUtils::GetBeizerList(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                                        engine::Vector3 endPoint, int segmentNum) {
  std::vector<engine::Vector3> points;
  if (segmentNum <= 0) return points;
  points.reserve(segmentNum);
  for (int k = 1; k <= segmentNum; ++k)
    points.push_back(CalculateCubicBezierPoint(float(k) / float(segmentNum), startPoint, controlPoint, endPoint));
  return points;
}

engine::Vector3 BezierUtils::GetBeizerCenter(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                             engine::Vector3 endPoint) {
  // The same curve at t = 0.5, with its weights worked out.
  return startPoint * 0.25f + controlPoint * 0.5f + endPoint * 0.25f;
}

std::vector<engine::Vector3> BezierUtils::GetCirclePoint(engine::Vector2 localPos, float defaultAngle, float circleDir,
                                                         float r, int circleCount, engine::Vector3& circlePoint) {
  const float a = 360 - defaultAngle;
  const float d = circleDir * r;
  const float ar = a * kDegToRad;
  // Puts the centre where the first point falls on localPos. For localPos (0, 0), defaultAngle 90,
  // direction 1 and r = 50, a is 270 and the centre (0, 50).
  const engine::Vector3 c{localPos.x - d * std::cos(ar), localPos.y - d * std::sin(ar), 0};
  circlePoint = c;
  const int e = std::abs(circleCount * 360);
  // One turn gives 37 points, the last closing the circle on the first.
  std::vector<engine::Vector3> points(e / 10 + 1);
  for (size_t k = 0; k < points.size(); ++k) {
    if (circleDir == 1) {
      float th = (a + 10.0f * float(k)) * kDegToRad;
      points[k] = {c.x + r * std::cos(th), c.y + r * std::sin(th), 0};
    } else if (circleDir == -1) {
      // Counts down from the end angle. d is negative here, matching the centre; r would start on
      // the opposite side.
      float th = (a + float(e) - 10.0f * float(k)) * kDegToRad;
      points[k] = {c.x + d * std::cos(th), c.y + d * std::sin(th), 0};
    }
  }
  return points;
}

}  // namespace lk
