// Tween building of the agile objects: one paused tween per channel of the record being played.
// The object jumps to each channel's start value at once, so it stands at the start even while
// the tween waits for its delay.
#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/ui_canvas.h"
#include "framework/game_debug.h"
#include "ui/agile_manager_fields.h"
#include "ui/bezier_utils.h"
#include "ui/ui_agile_object.h"

namespace lk {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

bool IsZero(engine::Vector3 v) { return AgileVecEquals(v, engine::Vector3::zero()); }

// Also true for points beyond either border. With size 1920, c = 1915 leaves 5 and counts as edge,
// 1914 does not.
bool AtEdge(float c, float size) { return c <= 5 || size - c <= 5; }

float ScreenWidth() {
  return AgileManagerFields::screenWidth > 0 ? AgileManagerFields::screenWidth : float(engine::Screen::width());
}
float ScreenHeight() {
  return AgileManagerFields::screenHeight > 0 ? AgileManagerFields::screenHeight : float(engine::Screen::height());
}

}  // namespace

engine::Camera& UIAgileObject::AgileCamera() const {
  return AgileManagerFields::agileCamera ? *AgileManagerFields::agileCamera : engine::Camera::Main();
}

// An object without a parent works in world space.
engine::Vector3 UIAgileObject::ParentToWorld(engine::Vector3 local) const {
  engine::Transform* p = transform()->parent();
  return p ? p->TransformPoint(local) : local;
}

engine::Vector3 UIAgileObject::WorldToParent(engine::Vector3 world) const {
  engine::Transform* p = transform()->parent();
  return p ? p->InverseTransformPoint(world) : world;
}

// Adds moveOffset to `from`, but turns the offset round on an axis whose end point lands at a
// screen edge. With from.x = 100 and moveOffset.x = 30 the result is 130, or 70 when 130 projects
// to the edge. The z offset is kept in either case, and the turned value is not tested against its
// own axis again.
engine::Vector3 UIAgileObject::GetToLocalPos(engine::Vector3 from, engine::Vector3 moveOffset) const {
  const engine::Camera& cam = AgileCamera();
  const float w = ScreenWidth(), h = ScreenHeight();
  const engine::Vector3 n = from + moveOffset;
  const engine::Vector3 s = cam.WorldToScreenPoint(ParentToWorld(n));
  if (AtEdge(s.x, w)) {
    float x = from.x - moveOffset.x;
    // Projects again with the new x, since under a rotated parent a change of local x can also
    // shift the screen y.
    float sy = cam.WorldToScreenPoint(ParentToWorld({x, n.y, n.z})).y;
    float y = AtEdge(sy, h) ? from.y - moveOffset.y : n.y;
    return {x, y, n.z};
  }
  // Reached only when x was clear of the edges. Turning y can bring x to an edge, so x is tested
  // once more.
  if (AtEdge(s.y, h)) {
    float y = from.y - moveOffset.y;
    float sx = cam.WorldToScreenPoint(ParentToWorld({n.x, y, n.z})).x;
    float x = AtEdge(sx, w) ? from.x - moveOffset.x : n.x;
    return {x, y, n.z};
  }
  return n;
}

// Last step of the builders: timing and loop count are set, then the tween is left paused. Pass
// ease = false when the parts of a sequence already carry their own curves.
void UIAgileObject::ApplyCommon(engine::Tween& t, const TweenerData& d, bool ease) const {
  if (!t.IsActive()) return;
  t.SetDelay(d.dely);
  t.SetLoops(d.type == Style::Loop ? -1 : 1,
             d.type == Style::PingPong ? engine::LoopType::Yoyo : engine::LoopType::Restart);
  if (ease) t.SetEase(d.curve);
  t.Pause();
}

// Kills the old tweens first, then builds new ones, so that no earlier tween still writes to the
// transform while the builders set their start values. A channel that is not rebuilt ends with an
// empty handle.
void UIAgileObject::ResetAnimation() {
  m_playingTweenCount = 0;
  m_playedTweenCount = 0;
  m_colorChange = false;
  for (engine::Tween* t : {&m_tweenPos, &m_tweenScale, &m_tweenRotate, &m_tweenAlpha, &m_tweenColor}) {
    if (t->IsActive()) {
      engine::Tween old = *t;
      old.Kill(false);
    }
    *t = engine::Tween();
  }
  // Has to come before the builders: they read the current position, scale and angles as the base
  // for relative values.
  if (fixOriginal) ResetToOriginalValue();
  if (agileData) {
    // The builders dereference their channel record without a check, so these conditions must be
    // tested first.
    if (agileData->CanPlayPos() && !ignorePos) BuildPos();
    if (agileData->CanPlayScale() && !ignoreScale) BuildScale();
    if (agileData->CanPlayRotate() && !ignoreRotation) BuildRotate();
    if (agileData->CanPlayAlpha() && !ignoreAlpha) BuildAlpha();
    if (agileData->CanPlayColor() && !ignoreColor) BuildColor();
  }
  State = AnimState::None;
}

// Works out start s and end e in parent space, then picks the tween for the move type. A return
// before m_tweenPos is assigned leaves the position channel empty.
void UIAgileObject::BuildPos() {
  const TweenerData_Pos& p = *agileData->posData;
  engine::TweenManager& tm = engine::TweenManager::Main();
  engine::Transform* tr = transform();
  const float d = p.duration * m_timeScale;
  const engine::Vector3 c = tr->localPosition();
  const bool autoScreen = p.mode == PosMode::AutoScreen;
  engine::Vector3 s = c, e = c;
  engine::Tween t;

  if (p.posType == MoveType::MoveToRelativePos) {
    if (autoScreen) {
      e = GetToLocalPos(c, p.to);
      s = GetToLocalPos(c + p.from, p.from);
    } else {
      // Both offsets count from the current position, not from each other: c.x = 100, from.x = -50
      // and to.x = 20 run from 50 to 120.
      s = c + p.from;
      e = c + p.to;
    }
  } else if (p.posType == MoveType::MoveToTarget || p.posType == MoveType::MoveToXYZTarget) {
    const engine::Camera& cam = AgileCamera();
    // Rewrites m_to in place from world to parent space, so the code below can use its points as
    // local positions.
    for (engine::Vector3& pt : m_to) pt = WorldToParent(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(pt)));
    if (m_to.empty()) {
      GameDebug::LogError(DebugTag, m_agileName + ":" + agileData->name + " 没有设置 to 目标!");
      return;
    }
    s = c;
    e = m_to.front();
  }

  switch (p.posType) {
    case MoveType::MoveToRelativePos:
    case MoveType::MoveToTarget:
      // For MoveToTarget s equals c, so only the relative move jumps here.
      tr->SetLocalPosition(s);
      if (p.useCurve) {
        // The control point is an offset from c, the position before the jump, not from s.
        engine::Vector3 k = autoScreen ? GetToLocalPos(c, p.curveMoves) : c + p.curveMoves;
        t = tm.LocalPath(tr, BezierUtils::GetBeizerList(s, k, e, 10), d, 10);
      } else if (p.posType == MoveType::MoveToRelativePos) {
        t = tm.LocalMove(tr, e, d);
      } else {
        // Several targets become one path that begins at m_from, so two targets give three points.
        // m_from is still in world space and is converted here, unlike m_to.
        if (m_to.size() >= 2) {
          std::vector<engine::Vector3> path;
          path.reserve(m_to.size() + 1);
          path.push_back(WorldToParent(m_from));
          path.insert(path.end(), m_to.begin(), m_to.end());
          t = tm.LocalPath(tr, path, d, 10);
        } else {
          t = tm.LocalMove(tr, e, d);
        }
        // Targets serve one build in this branch. Building again without new ones stops at the
        // empty check above.
        m_to.clear();
      }
      break;
    case MoveType::MoveToShake:
      // For shake and punch, `from` is no position: x is cut to an integer and y passed as it is,
      // so {10.7, 90} hands over 10 and 90.
      t = tm.ShakePosition(tr, d, p.to, int(p.from.x), p.from.y, true, true);
      break;
    case MoveType::MoveToPunch:
      t = tm.PunchPosition(tr, p.to, d, int(p.from.x), p.from.y);
      break;
    case MoveType::MoveToXYZ:
    case MoveType::MoveToXYZTarget: {
      // MoveToXYZ takes p.to as a local position as it stands, without adding c.
      const engine::Vector3 goal = p.posType == MoveType::MoveToXYZ ? p.to : e;
      engine::Sequence seq = tm.NewSequence();
      // Append followed by Join lets x and y run side by side, each on its own curve; z is not
      // animated. The early return avoids the shared ending, which would put p.curve on the whole
      // sequence.
      seq.Append(tm.LocalMoveX(tr, goal.x, d).SetEase(p.curve));
      seq.Join(tm.LocalMoveY(tr, goal.y, d).SetEase(p.curve1));
      seq.SetTarget(gameObject());
      t = seq;
      ApplyCommon(t, p, false);
      m_tweenPos = t;
      return;
    }
    case MoveType::MoveToCircle: {
      engine::Vector3 centre;
      // The record's fields are reused: from.x is the radius, from.y the start angle, from.z the
      // direction and to.x the number of turns. With to.x = 2 the path has 720 / 10 + 1 = 73
      // points.
      auto points = BezierUtils::GetCirclePoint({c.x, c.y}, p.from.y, p.from.z, p.from.x, int(p.to.x), centre);
      t = tm.LocalPath(tr, points, p.duration, 10);
      const float startAngle = p.from.y, dir = p.from.z;
      // The callback holds a reference it can test, because the object may be gone while the tween
      // still updates.
      engine::Ref<engine::GameObject> self(gameObject());
      t.OnUpdate([self, centre, startAngle, dir] {
        engine::GameObject* g = self.get();
        if (!g) return;
        engine::Vector3 dv = g->transform()->localPosition() - centre;
        // atan covers only -90 to 90 degrees, so the left half needs 180 more. For dv = (-1, 1)
        // and startAngle 0: -45 + 360 + 180 = 495, which is the same heading as 135. Direction -1
        // then turns the object half round.
        float a = std::atan(dv.y / dv.x) / kDegToRad;
        float z = a + startAngle + 360;
        if (!(dv.x > 0 && dv.y > 0)) z += (dv.x < 0 && dv.y != 0) ? 180 : 360;
        if (dir == -1) z -= 180;
        g->transform()->SetLocalEulerAngles({0, 0, z});
      });
      break;
    }
    default:
      return;
  }
  ApplyCommon(t, p, true);
  m_tweenPos = t;
}

void UIAgileObject::BuildScale() {
  const TweenerData_Scale& s = *agileData->scaleData;
  engine::TweenManager& tm = engine::TweenManager::Main();
  engine::Transform* tr = transform();
  const float d = s.duration * m_timeScale;
  // A start of zero can leave the transform at scale zero, and products of that would stay zero,
  // so the original scale is the base in that case.
  const engine::Vector3 base = IsZero(s.from) ? originalScale : tr->localScale();
  engine::Tween t;
  bool ease = true;
  switch (s.scaleType) {
    case ScaleType::ScaleToRelativeValue:
      // Relative scales are factors for each axis: base 2 with from 0.5 and to 1.5 runs from 1 to
      // 3.
      tr->SetLocalScale(engine::Vector3::Scale(base, s.from));
      t = tm.Scale(tr, engine::Vector3::Scale(base, s.to), d);
      break;
    case ScaleType::ScaleToAbsoluteValue:
      tr->SetLocalScale(s.from);
      t = tm.Scale(tr, s.to, d);
      break;
    case ScaleType::ScaleToTarget: {
      engine::Vector3 e = m_scaleTo;
      // The target is used once; after this the stored value is one again until a new target is
      // set.
      m_scaleTo = engine::Vector3::one();
      tr->SetLocalScale(m_scaleFrom);
      t = tm.Scale(tr, e, d);
      break;
    }
    case ScaleType::ScaleToShake:
      t = tm.ShakeScale(tr, d, s.to, int(s.from.x), s.from.y, true, true);
      break;
    case ScaleType::ScaleToPunch:
      t = tm.PunchScale(tr, s.to, d, int(s.from.x), s.from.y);
      break;
    case ScaleType::ScaleToXYZ:
    case ScaleType::ScaleToXYZTarget: {
      engine::Vector3 e;
      if (s.scaleType == ScaleType::ScaleToXYZ) {
        e = engine::Vector3::Scale(originalScale, s.to);
      } else {
        if (m_to.empty()) return;
        e = m_to.front();
      }
      engine::Sequence seq = tm.NewSequence();
      // x and y scale together on separate curves, hence ease = false below; z keeps its value.
      seq.Append(tm.ScaleX(tr, e.x, d).SetEase(s.curve));
      seq.Join(tm.ScaleY(tr, e.y, d).SetEase(s.curve1));
      seq.SetTarget(gameObject());
      t = seq;
      ease = false;
      break;
    }
    default:  // ScaleToEdge and unknown kinds animate nothing
      return;
  }
  ApplyCommon(t, s, ease);
  m_tweenScale = t;
}

void UIAgileObject::BuildRotate() {
  const TweenerData_Rotation& r = *agileData->rotateData;
  engine::TweenManager& tm = engine::TweenManager::Main();
  engine::Transform* tr = transform();
  const float d = r.duration * m_timeScale;
  const engine::Vector3 a = tr->localEulerAngles();
  engine::Tween t;
  switch (r.rotateType) {
    case RotateType::RotateToRelativeValue:
      // Both angles are added to the angle before the jump: a.z = 30, from.z = -30 and to.z = 330
      // turn from 0 to 360.
      tr->SetLocalEulerAngles(a + r.from);
      t = tm.LocalRotate(tr, a + r.to, d, engine::RotateMode::FastBeyond360);
      break;
    case RotateType::RotateToAbsoluteValue:
      tr->SetLocalEulerAngles(r.from);
      t = tm.LocalRotate(tr, r.to, d, engine::RotateMode::FastBeyond360);
      break;
    case RotateType::RotateToTarget:
    case RotateType::RotateToTargetNear:
      tr->SetLocalEulerAngles(m_rotateFrom);
      t = tm.LocalRotate(
          tr, m_rotateTo, d,
          r.rotateType == RotateType::RotateToTarget ? engine::RotateMode::FastBeyond360 : engine::RotateMode::Fast);
      break;
    // Turns the object's up direction towards a world point as seen on screen. There is no jump to
    // a start angle; the turn begins at the current rotation.
    case RotateType::RotateToTargetPosition: {
      const engine::Vector3 g = m_rotateToPos;
      m_rotateToPos = engine::Vector3::zero();
      const engine::Camera& cam = AgileCamera();
      const engine::Vector3 p = cam.WorldToScreenPoint(tr->position());
      const engine::Vector3 q = cam.WorldToScreenPoint(g);
      const float dx = q.x - p.x, dy = q.y - p.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      float angle = 0;
      // Angle from screen up. The length test avoids dividing by zero when both points coincide,
      // and the clamp keeps rounding from pushing acos out of its domain.
      if (len >= 1e-15f) angle = std::acos(std::clamp(dy / len, -1.0f, 1.0f)) * kRadToDeg;
      // acos gives 0 to 180 without a side. Positive z turns counter-clockwise, so a goal on the
      // right needs a negative angle: straight right gives 90, then -90.
      if (dx > 0) angle = -angle;
      // A non-zero r.from supplies the base angle; otherwise the object's own offset does.
      const float b = IsZero(r.from) ? m_rotateOffset.z : r.from.z;
      t = tm.LocalRotate(tr, {0, 0, b + angle}, d, engine::RotateMode::Fast);
      break;
    }
    case RotateType::RotateToShake:
      t = tm.ShakeRotation(tr, d, r.to, int(r.from.x), r.from.y, true, true);
      break;
    case RotateType::RotateToPunch:
      t = tm.PunchRotation(tr, r.to, d, int(r.from.x), r.from.y);
      break;
    default:
      return;
  }
  ApplyCommon(t, r, true);
  m_tweenRotate = t;
}

// The start value is stored even when there is nothing to fade. The tween's closures hold a bare
// `this`, so it must not outlive the object.
void UIAgileObject::BuildAlpha() {
  const TweenerData_Alpha& al = *agileData->alphaData;
  m_alphaValue = al.from;
  if (!m_canvasGroup && !HasColorTargets()) return;
  SetAlphaValue(al.from);
  engine::TweenManager& tm = engine::TweenManager::Main();
  engine::Tween t =
      tm.To([this] { return alphaGet(); }, [this](float v) { alphaSet(v); }, al.to, al.duration * m_timeScale);
  t.SetTarget(gameObject());
  ApplyCommon(t, al, true);
  m_tweenAlpha = t;
}

// Works like the alpha channel, except that without colour targets m_colorValue stays untouched.
// Its closures hold a bare `this` too.
void UIAgileObject::BuildColor() {
  if (!HasColorTargets()) return;
  const TweenerData_Color& co = *agileData->colorData;
  m_colorValue = co.from;
  SetColorValue(co.from);
  engine::TweenManager& tm = engine::TweenManager::Main();
  engine::Tween t =
      tm.To([this] { return colorGet(); }, [this](engine::Color v) { colorSet(v); }, co.to, co.duration * m_timeScale);
  t.SetTarget(gameObject());
  ApplyCommon(t, co, true);
  m_tweenColor = t;
}

}  // namespace lk
