/*
 * Steps through numbered sprites on game time for both UI images and scene sprites. Start finds
 * the component to draw on and picks a random first step, and each Update calls Step with the
 * frame interval. Step works out the sprite name and passes it to the subclass's ShowSprite.
 */
#include "ui/framed_image.h"

#include <random>

#include "engine/clock.h"
#include "ui/widget_assets.h"

namespace lk {

namespace {
float GameNow() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

int FramedAnimation::RandomStartFrame() {
  static std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 7)(gen);
}

// The clock and current frame are left out, since StartAnimation sets both for the copy.
void FramedAnimation::CopyFramed(const FramedAnimation& o) {
  prefix = o.prefix;
  frameCount = o.frameCount;
  frameRate = o.frameRate;
  bLoop = o.bLoop;
  isPlaying = o.isPlaying;
  defaultSprite = o.defaultSprite;
  randFrameStart = o.randFrameStart;
  enabled = o.enabled;
}

void FramedAnimation::StartAnimation() {
  m_lastFrameTime = GameNow();
  curFrame = RandomStartFrame();
}

void FramedAnimation::Step(float interval) {
  if (bLoop || curFrame + 1 < frameCount) {
    // Without frames there is nothing to name (and no modulus to take).
    if (frameCount <= 0) return;
    const float now = GameNow();
    if (now - m_lastFrameTime > interval) {
      // With interval 0.1 and last change 1.0, a step at 1.15 moves the clock to 1.1, but one at
      // 1.5 moves it to 1.5.
      m_lastFrameTime += interval;
      if (now - m_lastFrameTime > interval) m_lastFrameTime = now;
      ++curFrame;
      // Sprite numbers start at 1: with 4 frames, start 1 and curFrame 6 the index is 3, which
      // names sprite 4. The 64-bit sum cannot overflow, and a negative remainder is wrapped.
      int64_t index = (int64_t(randFrameStart) + curFrame) % frameCount;
      if (index < 0) index += frameCount;
      ShowSprite(prefix + std::to_string(index + 1));
    }
    return;
  }
  isPlaying = false;
  ShowSprite(defaultSprite);
}

std::unique_ptr<engine::Component> FramedImage::Clone() const {
  auto c = std::make_unique<FramedImage>();
  c->CopyFramed(*this);
  return c;
}

void FramedImage::Start() {
  m_sprite = engine::Ref<engine::Image>(gameObject()->GetComponent<engine::Image>());
  StartAnimation();
}

// A rate of zero or less gives an endless interval, so the frame never advances.
void FramedImage::Update() { Step(frameRate > 0 ? 1.0f / frameRate : INFINITY); }

void FramedImage::ShowSprite(const std::string& name) { widget::SetSpriteByName(m_sprite.get(), name); }

std::unique_ptr<engine::Component> FramedSprite::Clone() const {
  auto c = std::make_unique<FramedSprite>();
  c->CopyFramed(*this);
  return c;
}

void FramedSprite::OnEnable() {
  FramedAnimation::OnEnable();
  // The interval is fixed here, so a changed frameRate takes effect at the next enable, whereas
  // FramedImage works it out each Update.
  m_space = frameRate > 0 ? 1.0f / frameRate : INFINITY;
}

void FramedSprite::Start() {
  m_sprite = engine::Ref<engine::SpriteRenderer>(gameObject()->GetComponent<engine::SpriteRenderer>());
  StartAnimation();
}

void FramedSprite::Update() { Step(m_space); }

void FramedSprite::ShowSprite(const std::string& name) { widget::SetSpriteByName(m_sprite.get(), name); }

}  // namespace lk
