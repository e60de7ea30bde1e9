// An integer drawn with one sprite per digit (or into an attached text) that counts toward a
// target on its own. The count slows as it closes in: each shown step restarts the time base, so
// at a remaining distance d the next change waits m_duration / d seconds.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/scene_renderers.h"
#include "engine/ui_text.h"

namespace lk {

enum class NumberAlign : int32_t { Left = 0, Right = 1, Center = 2 };

class NumberDrawer : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> AttachLabel;
  int32_t maxIntLenth = 3;
  std::vector<engine::Ref<engine::SpriteRenderer>> m_numbers;
  bool FilledWithZero = false;
  std::string SurName;
  int32_t NumberInterval = 20;
  NumberAlign Align = NumberAlign::Center;
  int32_t m_curNumber = -1;
  int32_t m_targetNumber = -1;
  float m_duration = 0;
  float m_curMotionStartTime = 0;
  float m_lastChangeTime = 0;
  std::function<void()> OnNumberChangeFinished;

  const char* TypeName() const override { return "NumberDrawer"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void Start() override;
  void Update() override;

  int32_t GetNumber() const { return m_curNumber; }
  void SetNumberRapid(int32_t number);
  void SetNumber(int32_t number, float duration);
  void SetSpaceNumber(int32_t numberFrom, int32_t numberTo, float duration);
  void SetNumberX(int32_t number);
  void SetAlpha(float alpha);
  void SetEnable(bool enable);
  bool IsCounting() const { return m_curMotionStartTime > 0; }

  // Registers the template reader.
  static void Register();
};

}  // namespace lk
