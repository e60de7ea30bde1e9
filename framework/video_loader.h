// The intro scene's component: on the very first launch it plays the intro video once before the
// start scene "Start"; on every later launch it goes straight to "Start". The skip button works
// from the beginning and fades in after a few seconds of playback.
//
// The flag that the intro was started is written to disk before playback, so a run that ends
// during the video does not show it again.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/video_player.h"

namespace lk {

class VideoLoader : public engine::Behaviour {
 public:
  static constexpr std::string_view kWatchedKey = "WatchedStartVideo";
  static constexpr std::string_view kStartScene = "Start";

  bool showSkip = false;
  float showSkipTime = 5;
  float alphaDuration = 1;
  float alphaPlayTime = 0;
  engine::Ref<engine::Image> skipImg;
  engine::Ref<engine::VideoPlayer> videoPlayer;

  const char* TypeName() const override { return "VideoLoader"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Register();

 private:
  void OnPrepared();
  void LoadStart();
  bool m_leaving = false;
  engine::Event<void(engine::VideoPlayer&)>::Handle m_onEnd = 0, m_onPrepared = 0;
};

}  // namespace lk
