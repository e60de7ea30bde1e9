/*
 * Measures the screen and its notch and tells listeners when the orientation changes. Init stores
 * the design size, picks a platform screen, then computes the aspect and asks that screen for the
 * notch. The platform screens are not independent of the singleton: they read the design
 * orientation from Instance() and write their result back into it, so a measurement needs an
 * existing instance with its design size set. After that OnUpdate polls the orientation, and
 * RefreshScreen recomputes the aspect before raising the event.
 */
#include "framework/screen_adaption.h"

#include <algorithm>
#include <string>

#include "framework/game_debug.h"

namespace lk {

int ScreenAdaption::PlatformScreen::GetWidth() { return engine::Screen::width(); }
int ScreenAdaption::PlatformScreen::GetHeight() { return engine::Screen::height(); }

float ScreenAdaption::DefaultScreen::GetFringeSize() {
  // The safe area has its origin at the bottom left: safe.y is the bottom inset, not the notch.
  const engine::Rect safe = engine::Screen::safeArea();
  float size = 0;
  if (ScreenAdaption::Instance().IsLandscapeDesign()) {
    // The notch is on whichever side the device was turned to: the wider of the two insets.
    const float left = safe.x;
    // On a 2400 px wide screen with safe.x 100 and safe.width 2300, left is 100 and right is 2400
    // - 2400 = 0, so the size is 100.
    const float right = static_cast<float>(engine::Screen::width()) - (safe.x + safe.width);
    size = std::max(left, right);
  } else {
    size = static_cast<float>(engine::Screen::height()) - (safe.y + safe.height);
  }
  // A safe area reaching past the screen edge would give a negative inset; it counts as no notch.
  size = std::max(size, 0.0f);
  ScreenAdaption::Instance().SetFringeSize(size);
  return size;
}

float ScreenAdaption::AndroidScreen::GetFringeSize() {
  // The notch bridge ships only with the phone build; without it the safe-area answer stands.
  return DefaultScreen::GetFringeSize();
}

float ScreenAdaption::IOSScreen::GetFringeSize() {
  ScreenAdaption& sa = ScreenAdaption::Instance();
  const engine::Rect safe = engine::Screen::safeArea();
  if (safe.x > 0) {
    sa.SetFringeSize(safe.x);
  } else if ((sa.IsLandscapeDesign() && sa.Aspect >= 2) || (!sa.IsLandscapeDesign() && sa.Aspect <= 0.5f)) {
    // Aspect must be current here: 2400 x 1080 gives 2.22 for a landscape design, 1080 x 2400
    // gives 0.45 for a portrait one, and both take this branch.
    sa.SetFringeSize(115);
  }
  return sa.FringeSize();
}

std::unique_ptr<ScreenAdaption>& ScreenAdaption::Slot() {
  static std::unique_ptr<ScreenAdaption> instance;
  return instance;
}

ScreenAdaption& ScreenAdaption::Instance() {
  auto& slot = Slot();
  if (!slot) slot.reset(new ScreenAdaption());
  return *slot;
}

void ScreenAdaption::ResetInstance() { Slot().reset(); }

// Must not measure the notch: GetFringeSize calls Instance(), whose slot is still empty while this
// constructor runs, so it would construct again without end.
ScreenAdaption::ScreenAdaption() {
  lastOrientation = engine::Screen::orientation();
  m_gameScreen = std::make_unique<DefaultScreen>();
  Aspect = float(engine::Screen::width()) / float(engine::Screen::height());
}

void ScreenAdaption::ComputeAspect() {
  const int h = m_gameScreen->GetHeight();
  Aspect = h > 0 ? float(m_gameScreen->GetWidth()) / float(h) : 0;
}

void ScreenAdaption::Init(float width, float height, std::unique_ptr<PlatformScreen> screen) {
  GameWidth = width;
  GameHeight = height;
  DefaultAspect = width / height;
  if (!screen) {
#if defined(__ANDROID__)
    screen = std::make_unique<AndroidScreen>();
#elif defined(__APPLE__)
    screen = std::make_unique<IOSScreen>();
#else
    screen = std::make_unique<DefaultScreen>();
#endif
  }
  m_gameScreen = std::move(screen);
  GameDebug::Log("Adaptation", "GameScreen.GetWidth():" + std::to_string(m_gameScreen->GetWidth()) +
                                   ";GameScreen.GetHeight():" + std::to_string(m_gameScreen->GetHeight()));
  // Comes before the notch is measured, because IOSScreen decides by Aspect.
  ComputeAspect();
  m_fringeSize = m_gameScreen->GetFringeSize();
  GameDebug::Log("TestFringe", "FringeSize = " + FloatToText(m_fringeSize));
}

void ScreenAdaption::RefreshScreen() {
  ComputeAspect();
  if (!onScreenSizeChange.Empty()) onScreenSizeChange.Invoke();
}

void ScreenAdaption::OnUpdate() {
  const engine::ScreenOrientation now = engine::Screen::orientation();
  if (now == lastOrientation) return;
  // Stored before the event goes out, so a listener that leads back into OnUpdate does not raise
  // it again.
  lastOrientation = now;
  RefreshScreen();
}

ScreenAdaption::Listener ScreenAdaption::AddListener(std::function<void()> callback) {
  return onScreenSizeChange.Add(std::move(callback));
}

void ScreenAdaption::RemoveListener(Listener listener) { onScreenSizeChange.Remove(listener); }

}  // namespace lk
