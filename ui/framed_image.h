// Frame-by-frame animations of an image or a sprite from the sprites prefix1 ... prefixN, on game
// time. Frames advance by their interval from the previous change, not from the frame that showed
// it, so the rate is the same at any display frame rate; after a stall the clock catches up with
// one change, not a burst.
#pragma once
#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "engine/scene_renderers.h"
#include "engine/ui_image.h"

namespace lk {

// What both frame animations share; `Target` shows a sprite by name.
class FramedAnimation : public engine::Behaviour {
 public:
  std::string prefix;
  int32_t frameCount = 0;
  float frameRate = 0;
  bool bLoop = true;
  bool isPlaying = false;
  std::string defaultSprite;
  int32_t randFrameStart = 0;
  float m_lastFrameTime = 0;
  int32_t curFrame = 0;

  void ResetToBeginningPos() {
    curFrame = 0;
    isPlaying = true;
  }
  // The random first step (0..7).
  static int RandomStartFrame();

 protected:
  void StartAnimation();
  // One frame step with the given frame interval.
  void Step(float interval);
  virtual void ShowSprite(const std::string& name) = 0;
  void CopyFramed(const FramedAnimation& o);
};

class FramedImage : public FramedAnimation {
 public:
  engine::Ref<engine::Image> m_sprite;
  const char* TypeName() const override { return "FramedImage"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Start() override;
  void Update() override;

 protected:
  void ShowSprite(const std::string& name) override;
};

class FramedSprite : public FramedAnimation {
 public:
  engine::Ref<engine::SpriteRenderer> m_sprite;
  float m_space = 0;
  const char* TypeName() const override { return "FramedSprite"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  void ShowSprite(const std::string& name) override;
};

}  // namespace lk
