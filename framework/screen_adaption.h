// Fits a game designed for one resolution to the real screen: the design size and aspect, the
// screen's aspect and the size of its notch (the strip a camera cut-out or rounded corner makes
// unusable), measured by a platform screen. The adaptation components (adaptation.h) adapt their
// object on creation and whenever the change event is raised.
#pragma once
#include <functional>
#include <memory>

#include "engine/event.h"
#include "engine/screen.h"

namespace lk {

class ScreenAdaption {
 public:
  class PlatformScreen {
   public:
    virtual ~PlatformScreen() = default;
    virtual int GetWidth();
    virtual int GetHeight();
    // The notch size in pixels; also stored in FringeSize.
    virtual float GetFringeSize() = 0;
  };
  // The engine's safe area: its left inset for a landscape design, else its bottom inset.
  class DefaultScreen : public PlatformScreen {
   public:
    float GetFringeSize() override;
  };
  // As the default; when that finds nothing, the phone's notch bridge, which this build does not
  // have, so the answer stays 0.
  class AndroidScreen : public DefaultScreen {
   public:
    float GetFringeSize() override;
  };
  // The left inset when there is one; otherwise the fixed 115 px of a notched phone when the
  // screen is at least twice as long as wide along the design's long side.
  class IOSScreen : public PlatformScreen {
   public:
    float GetFringeSize() override;
  };

  using Listener = engine::Event<void()>::Handle;

  static ScreenAdaption& Instance();
  // A fresh instance with the defaults (tests).
  static void ResetInstance();

  float GameWidth = 1080;
  float GameHeight = 1920;
  float DefaultAspect = 0;
  float Aspect = 0;
  engine::Event<void()> onScreenSizeChange;
  engine::ScreenOrientation lastOrientation = engine::ScreenOrientation::Portrait;

  float FringeSize() const { return m_fringeSize; }
  void SetFringeSize(float v) { m_fringeSize = v; }
  PlatformScreen* GameScreen() const { return m_gameScreen.get(); }
  void SetGameScreen(std::unique_ptr<PlatformScreen> s) { m_gameScreen = std::move(s); }

  // `screen` none: the platform's own kind.
  void Init(float width, float height, std::unique_ptr<PlatformScreen> screen = nullptr);
  void RefreshScreen();
  void OnUpdate();
  Listener AddListener(std::function<void()> callback);
  void RemoveListener(Listener listener);

  bool IsLandscapeDesign() const { return GameWidth > GameHeight; }

 private:
  ScreenAdaption();
  void ComputeAspect();
  float m_fringeSize = 0;
  std::unique_ptr<PlatformScreen> m_gameScreen;
  static std::unique_ptr<ScreenAdaption>& Slot();
};

}  // namespace lk
