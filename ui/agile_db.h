// The animation database: every tween animation of the windows and views is data, read once at
// start-up from seven tables in the loaded bundles ("TweenerPos", "TweenerScale", "TweenerRotate",
// "TweenerAlpha", "TweenerColor", "WindowSchema", "Agile"; each {"values": [...]}).
//
// An agile is a named list of animation records played one after another; each record animates
// up to five channels of one object, and the tween parameters of a channel live in the tweener
// record of that channel's table whose `id` equals the record's `name`. Every record of one name,
// in any agile, points at the same tweener objects.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/curve.h"
#include "engine/json_record.h"
#include "engine/math.h"

namespace lk {

// Loop style of a channel: Loop repeats without end; Once and PingPong play one pass (PingPong
// turns the repeat mode to back-and-forth, which with one pass is still one forward pass).
enum class Style { Once = 0, Loop = 1, PingPong = 2 };
enum class TweenEffectSorting { None = 0, Front = 1, Back = 2 };
enum class PosMode { Default = 0, AutoScreen = 1 };
enum class MoveType {
  MoveToRelativePos = 0,
  MoveToTarget = 1,
  MoveToShake = 2,
  MoveToPunch = 3,
  MoveToXYZ = 4,
  MoveToXYZTarget = 5,
  MoveToCircle = 6,
};
enum class ScaleType {
  ScaleToRelativeValue = 0,
  ScaleToTarget = 1,
  ScaleToShake = 2,
  ScaleToPunch = 3,
  ScaleToEdge = 4,
  ScaleToAbsoluteValue = 5,
  ScaleToXYZ = 6,
  ScaleToXYZTarget = 7,
};
enum class RotateType {
  RotateToRelativeValue = 0,
  RotateToTarget = 1,
  RotateToShake = 2,
  RotateToPunch = 3,
  RotateToAbsoluteValue = 4,
  RotateToTargetNear = 5,
  RotateToTargetPosition = 6,
};
enum class AgileMode1Type { None = 0, Image = 1, Object = 2 };

// Vectors and colours compare the way the engine does: equal when the squared distance is below
// 1e-10.
bool AgileVecEquals(engine::Vector3 a, engine::Vector3 b);
bool AgileColorEquals(engine::Color a, engine::Color b);

// Particle effect started when a channel's tween starts.
struct TweenerEffectData {
  std::string effect;
  float delay = 0;
  TweenEffectSorting sort = TweenEffectSorting::None;
  bool asChild = false;
  engine::Vector3 scale{1, 1, 1};
  engine::Vector3 offset{0, 0, 0};
  LK_JSON_FIELDS(TweenerEffectData, effect, delay, sort, asChild, scale, offset)
};

class TweenerData {
 public:
  virtual ~TweenerData() = default;
  // Run-time only: a channel whose tweener hangs is not played.
  bool hanging = false;
  std::string id;
  engine::AnimationCurve curve;
  Style type = Style::Once;
  float duration = 0;
  float dely = 0;  // wait before the tween starts; never scaled
  std::string sound;
  TweenerEffectData effect;
  // Whether the tweener would animate nothing.
  virtual bool IsEmpty() const { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("id", &TweenerData::id), engine::Field("curve", &TweenerData::curve),
                           engine::Field("type", &TweenerData::type), engine::Field("duration", &TweenerData::duration),
                           engine::Field("dely", &TweenerData::dely), engine::Field("sound", &TweenerData::sound),
                           engine::Field("effect", &TweenerData::effect));
  }
};

class TweenerData_Pos : public TweenerData {
 public:
  bool useCurve = false;
  PosMode mode = PosMode::Default;
  engine::AnimationCurve curve1;
  MoveType posType = MoveType::MoveToRelativePos;
  engine::Vector3 from{0, 0, 0};
  engine::Vector3 to{0, 0, 0};
  engine::Vector3 curveMoves{0, 0, 0};
  bool IsEmpty() const override;
  static constexpr auto Fields() {
    using T = TweenerData_Pos;
    return std::tuple_cat(TweenerData::Fields(),
                          std::make_tuple(engine::Field("useCurve", &T::useCurve), engine::Field("mode", &T::mode),
                                          engine::Field("curve1", &T::curve1), engine::Field("posType", &T::posType),
                                          engine::Field("from", &T::from), engine::Field("to", &T::to),
                                          engine::Field("curveMoves", &T::curveMoves)));
  }
};

class TweenerData_Scale : public TweenerData {
 public:
  engine::AnimationCurve curve1;
  ScaleType scaleType = ScaleType::ScaleToRelativeValue;
  engine::Vector3 from{0, 0, 0};
  engine::Vector3 to{0, 0, 0};
  bool IsEmpty() const override;
  static constexpr auto Fields() {
    using T = TweenerData_Scale;
    return std::tuple_cat(
        TweenerData::Fields(),
        std::make_tuple(engine::Field("curve1", &T::curve1), engine::Field("scaleType", &T::scaleType),
                        engine::Field("from", &T::from), engine::Field("to", &T::to)));
  }
};

class TweenerData_Rotation : public TweenerData {
 public:
  RotateType rotateType = RotateType::RotateToRelativeValue;
  engine::Vector3 from{0, 0, 0};  // Euler degrees
  engine::Vector3 to{0, 0, 0};
  bool IsEmpty() const override;
  static constexpr auto Fields() {
    using T = TweenerData_Rotation;
    return std::tuple_cat(TweenerData::Fields(),
                          std::make_tuple(engine::Field("rotateType", &T::rotateType), engine::Field("from", &T::from),
                                          engine::Field("to", &T::to)));
  }
};

class TweenerData_Alpha : public TweenerData {
 public:
  float from = 0;
  float to = 0;
  bool IsEmpty() const override;
  static constexpr auto Fields() {
    using T = TweenerData_Alpha;
    return std::tuple_cat(TweenerData::Fields(),
                          std::make_tuple(engine::Field("from", &T::from), engine::Field("to", &T::to)));
  }
};

class TweenerData_Color : public TweenerData {
 public:
  engine::Color from{1, 1, 1, 1};
  engine::Color to{1, 1, 1, 1};
  // The colour goes into the material colour of each renderer and graphic instead of their own.
  bool hdr = false;
  bool IsEmpty() const override;
  static constexpr auto Fields() {
    using T = TweenerData_Color;
    return std::tuple_cat(
        TweenerData::Fields(),
        std::make_tuple(engine::Field("from", &T::from), engine::Field("to", &T::to), engine::Field("hdr", &T::hdr)));
  }
};

class AnimationData {
 public:
  virtual ~AnimationData() = default;
  std::string name;
  std::vector<std::string> endTriggerObj;
  std::vector<std::string> endTrigger;
  int endTriggerCount = 0;
  std::vector<std::string> startTriggerObj;
  std::vector<std::string> startTrigger;
  int startTriggerCount = 0;
  bool usePos = false;
  bool useScale = false;
  bool useAlpha = false;
  bool useRotation = false;
  bool useColor = false;
  // Not stored: filled at load from the five tables by `name`, shared with every record of it.
  std::shared_ptr<TweenerData_Pos> posData;
  std::shared_ptr<TweenerData_Scale> scaleData;
  std::shared_ptr<TweenerData_Alpha> alphaData;
  std::shared_ptr<TweenerData_Rotation> rotateData;
  std::shared_ptr<TweenerData_Color> colorData;

  // Fills the channel fields from the loaded database.
  void FillData();
  bool Valid() const;
  // Largest delay + duration over the channels in use; a looping channel counts its delay alone
  // when `skiploop` is set. At least 0.
  float GetMaxTime(bool skiploop) const;
  float GetMaxPlayTime() const;
  float GetMaxDelyTime() const;

  static constexpr auto Fields() {
    using T = AnimationData;
    return std::make_tuple(
        engine::Field("name", &T::name), engine::Field("endTriggerObj", &T::endTriggerObj),
        engine::Field("endTrigger", &T::endTrigger), engine::Field("endTriggerCount", &T::endTriggerCount),
        engine::Field("startTriggerObj", &T::startTriggerObj), engine::Field("startTrigger", &T::startTrigger),
        engine::Field("startTriggerCount", &T::startTriggerCount), engine::Field("usePos", &T::usePos),
        engine::Field("useScale", &T::useScale), engine::Field("useAlpha", &T::useAlpha),
        engine::Field("useRotation", &T::useRotation), engine::Field("useColor", &T::useColor));
  }

 private:
  // The channels in use that have a tweener, for the time queries.
  template <typename F>
  void ForEachUsedTweener(F&& f) const;
};

class AgileData : public AnimationData {
 public:
  std::string clipName;  // legacy clip played beside the tweens; empty plays none
  bool CanPlayPos() const { return usePos && posData && !posData->hanging; }
  bool CanPlayScale() const { return useScale && scaleData && !scaleData->hanging; }
  bool CanPlayRotate() const { return useRotation && rotateData && !rotateData->hanging; }
  bool CanPlayAlpha() const { return useAlpha && alphaData && !alphaData->hanging; }
  bool CanPlayColor() const { return useColor && colorData && !colorData->hanging; }
  static constexpr auto Fields() {
    return std::tuple_cat(AnimationData::Fields(), std::make_tuple(engine::Field("clipName", &AgileData::clipName)));
  }
};

class Agile {
 public:
  // How the authors classify an agile; nothing depends on it.
  enum class Mode { Customer = 1, Window = 2, WindowSub = 3 };
  std::string Name;
  std::string Id;  // shown in error messages
  int animId = 0;
  Mode type = Mode::Customer;
  std::vector<std::shared_ptr<AgileData>> datas;
  // The first record of that name, or null.
  std::shared_ptr<AgileData> GetData(std::string_view dataName) const;
  LK_JSON_FIELDS(Agile, Name, Id, animId, type, datas)
};

class UIWindowSchema {
 public:
  class SubSchema {
   public:
    std::string objectId;
    std::string agile;
    LK_JSON_FIELDS(SubSchema, objectId, agile)
  };
  std::string objectId;
  std::string window;  // a label
  std::string Show;
  std::string Hide;
  std::string Idle;
  std::vector<SubSchema> ShowSubs;
  std::vector<SubSchema> HideSubs;
  std::vector<SubSchema> IdleSubs;
  LK_JSON_FIELDS(UIWindowSchema, objectId, window, Show, Hide, Idle, ShowSubs, HideSubs, IdleSubs)
};

// Read by the complex builder of the agile player, from the optional table "AgileComplex".
class AgileComplexData {
 public:
  std::string agileName;
  int group = 0;
  std::string img;
  AgileMode1Type atlas = AgileMode1Type::None;
  int depth = 0;
  engine::Vector2 size{0, 0};
  LK_JSON_FIELDS(AgileComplexData, agileName, group, img, atlas, depth, size)
};

class AgileComplex {
 public:
  std::string name;
  std::vector<AgileComplexData> datas;
  LK_JSON_FIELDS(AgileComplex, name, datas)
};

class AgileDB {
 public:
  AgileDB() = default;
  virtual ~AgileDB() = default;

  // Loads the database once; later calls do nothing.
  static void Load();
  // The tables every Load reads (the optional complex table aside), for reading them ahead.
  static const std::vector<std::string>& TableNames();
  // The loaded database; null before the first Load.
  static AgileDB* Instance();

  // Null for a blank or unknown name.
  std::shared_ptr<Agile> GetAgile(std::string_view name) const;
  bool Contains(std::string_view agileName) const;
  // The first schema in table order whose objectId matches; null when none does.
  const UIWindowSchema* GetWindowSchema(std::string_view objectId) const;
  // The complex animation of that name, or null.
  std::shared_ptr<AgileComplex> GetComplex(std::string_view name) const;
  void FillTweenerData();
  void FillTweenerData(AnimationData& anim) const;

  std::vector<UIWindowSchema> m_windows;
  std::vector<std::shared_ptr<Agile>> m_agiles;
  std::vector<std::shared_ptr<TweenerData_Pos>> m_tweenerPosList;
  std::vector<std::shared_ptr<TweenerData_Scale>> m_tweenerScaleList;
  std::vector<std::shared_ptr<TweenerData_Rotation>> m_tweenerRotateList;
  std::vector<std::shared_ptr<TweenerData_Alpha>> m_tweenerAlphaList;
  std::vector<std::shared_ptr<TweenerData_Color>> m_tweenerColorList;
  std::unordered_map<std::string, std::shared_ptr<Agile>> m_agileMap;
  std::unordered_map<std::string, std::shared_ptr<TweenerData_Pos>> m_posMap;
  std::unordered_map<std::string, std::shared_ptr<TweenerData_Scale>> m_scaleMap;
  std::unordered_map<std::string, std::shared_ptr<TweenerData_Rotation>> m_rotateMap;
  std::unordered_map<std::string, std::shared_ptr<TweenerData_Alpha>> m_alphaMap;
  std::unordered_map<std::string, std::shared_ptr<TweenerData_Color>> m_colorMap;
  std::vector<std::shared_ptr<AgileComplex>> m_complexList;
  std::unordered_map<std::string, std::shared_ptr<AgileComplex>> m_complexMap;

  static inline AgileDB* m_instance = nullptr;
};

class AgileDBRuntime : public AgileDB {
 public:
  static void Load();
  static AgileDBRuntime* Instance() { return m_runtimeInstance.get(); }
  // Forgets the loaded database (tests only: the game loads once and never unloads).
  static void ResetForTests();

  static inline std::unique_ptr<AgileDBRuntime> m_runtimeInstance;
};

}  // namespace lk
