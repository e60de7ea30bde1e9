// The view of one item on a board: one pooled clone of the item template, drawn from one board
// item. Board views take free views from their queue, bind an item, redraw after every change and
// forward the item timers on the board's ticks.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/position.h"
#include "board/user_merge_data.h"
#include "engine/datetime.h"
#include "engine/legacy_animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/text_mesh.h"

namespace lk {

class EffectBase;
class ParticleEffect;
class UIAgileObject;
class GreySpriteGroup;

class BlockView {
 public:
  using Callback = std::function<void()>;
  using MergeItemPtr = UserMergeData::MergeItemPtr;

  struct BlockOrder {
    static constexpr int32_t Low = 1, Normal = 10, Medium = 50, High = 100, FTUE = 200;
  };
  struct BlockLayer {
    static constexpr int32_t Drag = 7, Game = 10, Activity = 11;
  };
  enum class BgColor : int32_t { None = 0, Orange = 1, Green = 2, Pink = 3, Blue = 4 };

  static constexpr const char* kTemplate = "MergeBlock";

  // Parts of the clone; a part the template lacks stays null.
  engine::Transform* transform = nullptr;
  engine::SortingGroup* imgSortingGroup = nullptr;
  engine::SortingGroup* effectSortingGroup = nullptr;
  engine::Transform* effectParent = nullptr;
  engine::LegacyAnimation* animation = nullptr;
  UIAgileObject* agileObj = nullptr;
  engine::SpriteRenderer* bg = nullptr;
  engine::SpriteRenderer* icon = nullptr;
  GreySpriteGroup* iconGrey = nullptr;
  engine::SpriteRenderer* fg = nullptr;
  engine::SpriteRenderer* energy = nullptr;
  engine::SpriteRenderer* cdBg = nullptr;
  engine::SpriteRenderer* cdIcon = nullptr;
  engine::Transform* cdArrow = nullptr;
  engine::Transform* lockIcon = nullptr;
  engine::TextMeshWorld* countdown = nullptr;
  engine::SpriteRenderer* autoCdBg = nullptr;
  engine::SpriteRenderer* autoCdIcon = nullptr;
  engine::Transform* autoCdArrow = nullptr;
  engine::SpriteRenderer* bubble = nullptr;
  engine::SpriteRenderer* finishIcon = nullptr;
  engine::Transform* progressBg = nullptr;
  engine::SpriteRenderer* progress = nullptr;
  engine::Transform* maxIcon = nullptr;
  engine::Transform* hatProgress = nullptr;
  std::array<engine::Transform*, 6> hatProgressItems{};
  engine::Transform* hatTimeBg = nullptr;
  engine::TextMeshWorld* hatCountDown = nullptr;
  engine::SpriteRenderer* basketFront = nullptr;
  engine::SpriteRenderer* basketInside = nullptr;
  GreySpriteGroup* basketInsideGrey = nullptr;
  engine::SpriteRenderer* basketArrow = nullptr;
  engine::SpriteRenderer* basketInsideAlpha = nullptr;
  engine::SpriteRenderer* basketInsideSmall = nullptr;
  engine::SpriteRenderer* basketIcon = nullptr;
  engine::Transform* material = nullptr;
  engine::SpriteRenderer* materialIcon = nullptr;

  // State.
  MergeItemPtr mergeItem;
  bool isMoving = false;
  std::string idleAnimName;
  bool needPlayContainerIdle = false;
  engine::GameObject* SpecialIcon = nullptr;
  BgColor currentColor = BgColor::None;
  int32_t currentLayer = -1;
  std::shared_ptr<EffectBase> m_effect;
  std::shared_ptr<ParticleEffect> m_idleEffect, m_weakLockEffect;
  static inline float progressWidth = 0, progressHeight = 0;

  BlockView(engine::Transform* parent, const std::string& name);
  // The clone goes with the view, at once: the tweens, agile plays and effect completions that
  // captured the view are tied to the clone's objects and end with them, so none of them calls
  // back into a view that is gone.
  ~BlockView();
  BlockView(const BlockView&) = delete;
  BlockView& operator=(const BlockView&) = delete;

  void Enable(engine::Transform* parent);
  void Disable();
  void SetItem(MergeItemPtr item) { mergeItem = std::move(item); }
  void Refresh(bool beforeBooster);

  // Drawing.
  void Reset();
  void RefreshBg();
  void RefreshItem(bool beforeBooster);
  void SetBgColor(BgColor color);
  static std::string GetBgImgString(BgColor color);
  void SetProgress(float percent);
  void ResetBaseObject();
  bool CanUnlockGrid() const;
  bool HasContainerBag() const;
  bool CanCollect() const;
  bool CanFinishTask() const;
  void PlayIdleEffect(const std::string& effectName);
  void StopIdleEffect();
  void PlayWeakLockEffect();
  void HideWeakLockEffect();

  // Timers.
  void Update(engine::TimeSpan timeSpan, engine::TimeSpan autoTimeSpan);
  // "4m5s": hours, minutes and seconds without leading zeros, empty once nothing is left.
  static std::string CountdownText(engine::TimeSpan span);

  // Placement, layers and sorting.
  void SetPosition(engine::Vector3 position);
  void SetCurrentLayer(int32_t layer) { currentLayer = layer; }
  void SetLayer(int32_t layer);
  void SetSortingOrder(int32_t order, bool endFtue);
  int32_t GetSortingOrder() const;
  void SetEffectOrder(int32_t order, bool endFtue);
  int32_t GetEffectOrder() const;
  bool IsVisible() const;
  void SetAlpha(float) {}

  // Motion and effects.
  void MoveByTouch(engine::Vector3 position);
  void MoveTo(Position position, Callback onFinish);
  // To a local point of the view's panel, for a board whose cells the shared geometry does not know.
  void MoveTo(engine::Vector3 localTarget, Callback onFinish);
  void MoveFromTo(Position from, Position to, Callback onFinish, Callback onFirstFinish, const std::string& trilName);
  void MoveFromTo(engine::Vector3 from, engine::Vector3 to, Callback onFinish);
  void PlayEffect(const std::string& effectName, bool isParticle, Callback onComplete);
  void StopEffect();
  bool IsPlayingEffect() const { return m_effect != nullptr; }
  void PlayMergeSuccess(const std::string& effectName);
  void PlayContainerCdEnd(int32_t x, int32_t y);
  void PlayContainerCdStart();
  void PlayGiftOpenEnd();
  void PlayHelp(engine::Vector3 from, engine::Vector3 to, Callback onComplete);
  void PlayHelpContainer(bool loop);
  void PlayChangeContainerBagItem();
  void PlayAnimation(const std::string& animName);
  void PlayIdleAnimation();
  bool IsPlayingAnimation() const;
  void StopAgile();
  void PlayClickAnimation();

  engine::GameObject* gameObject() const { return transform ? transform->gameObject() : nullptr; }
  engine::Transform* Body() const { return m_body; }

 private:
  void ResetLayer();
  void LandAtOnce();
  void Land(const std::string& landingEffect);
  void PlayAgileOn(const std::string& name, engine::GameObject* target);
  void SetEffectOrderRaw(int32_t value);
  void Redraw();
  void StopBodyAgile();
  void HideAll();
  void SetIconGrey(GreySpriteGroup* group, bool grey);
  void DrawGeneratorState(const UserMergeData::MergeItem& item, bool beforeBooster);
  void SetDial(engine::SpriteRenderer* fill, engine::Transform* hand, float angle);
  void SetText(engine::TextMeshWorld* text, engine::TimeSpan span);
  std::string SpecialTemplate(int32_t groupId, int32_t level) const;

  engine::Transform* m_body = nullptr;  // "Ani"
  // The finish of the flight under way (one-shot, shared with the flight's own completion).
  Callback m_flightFinish;
  int64_t m_lastTextSecond = -1;
  engine::TextMeshWorld* m_lastText = nullptr;
  engine::Ref<engine::GameObject> m_root;
};

}  // namespace lk
