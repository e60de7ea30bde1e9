// Point lists for the curved and circular moves of the agile objects: a quadratic Bezier curve
// through one control point, and circles in the x-y plane through a given start point. Pure and
// stateless; results are new arrays owned by the caller.
#pragma once
#include <vector>

#include "engine/math.h"

namespace lk {

class BezierUtils {
 public:
  BezierUtils() = default;
  // The quadratic curve at t (one control point, whatever the name says).
  static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
  // `segmentNum` points at t = k / segmentNum, k = 1..segmentNum: the start point is left out and
  // the last point is the end point. Zero or fewer segments give no points.
  static std::vector<engine::Vector3> GetBeizerList(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                                    engine::Vector3 endPoint, int segmentNum);
  static engine::Vector3 GetBeizerCenter(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                         engine::Vector3 endPoint);
  // Points every 10 degrees along `circleCount` full turns of a circle of radius `r` that starts at
  // `localPos`; `circleDir` 1 runs counter-clockwise, -1 clockwise, anything else fills nothing
  // (the points stay at zero). The centre is written to `circlePoint`.
  static std::vector<engine::Vector3> GetCirclePoint(engine::Vector2 localPos, float defaultAngle, float circleDir,
                                                     float r, int circleCount, engine::Vector3& circlePoint);
};

}  // namespace lk
