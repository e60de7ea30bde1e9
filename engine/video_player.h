// The video player as the desktop build has it: a stand-in that "plays" a placeholder clip of a
// given length. Prepare finishes on the next frame; playing moves the clip's time on game time and
// raises the loop point when the end is reached (again each pass when looping). Nothing is drawn:
// the scene shows whatever stands behind the video (the intro's own placeholder image).
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/event.h"

namespace engine {

struct VideoClip {
  std::string name;
  double length = 0;  // seconds
};

class VideoPlayer : public Behaviour {
 public:
  VideoClip clip;
  bool isLooping = false;

  Event<void(VideoPlayer&)> prepareCompleted;
  Event<void(VideoPlayer&)> started;
  Event<void(VideoPlayer&)> loopPointReached;

  const char* TypeName() const override { return "VideoPlayer"; }
  std::unique_ptr<Component> Clone() const override;
  void Update() override;

  void Prepare();
  // Prepares first when needed; the clip then starts once prepared.
  void Play();
  void Pause() { playing_ = false; }
  void Stop();
  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }
  // How many times Prepare was asked for (diagnostics and tests).
  int prepareCount() const { return prepareCount_; }

 private:
  bool preparing_ = false, prepared_ = false, playing_ = false, playWhenPrepared_ = false;
  double time_ = 0;
  int prepareCount_ = 0;
};

}  // namespace engine
