/*
 * Simulates playback with flags and a running time. Prepare only marks the request; the next
 * Update completes it, raises prepareCompleted and carries out a Play that was waiting.
 */
#include "engine/video_player.h"

#include "engine/clock.h"

namespace engine {

std::unique_ptr<Component> VideoPlayer::Clone() const {
  auto c = std::make_unique<VideoPlayer>();
  c->clip = clip;
  c->isLooping = isLooping;
  c->enabled = enabled;
  return c;
}

void VideoPlayer::Prepare() {
  ++prepareCount_;
  if (prepared_ || preparing_) return;
  preparing_ = true;
}

void VideoPlayer::Play() {
  if (!prepared_) {
    playWhenPrepared_ = true;
    Prepare();
    return;
  }
  if (playing_) return;
  playing_ = true;
  started.Invoke(*this);
}

void VideoPlayer::Stop() {
  playing_ = false;
  playWhenPrepared_ = false;
  time_ = 0;
}

void VideoPlayer::Update() {
  if (preparing_) {
    preparing_ = false;
    prepared_ = true;
    prepareCompleted.Invoke(*this);
    // Read after the handlers have run, so a Stop called from prepareCompleted still cancels the
    // waiting start.
    if (playWhenPrepared_) {
      playWhenPrepared_ = false;
      Play();
    }
    return;
  }
  if (!playing_) return;
  time_ += Clock::Get().DeltaTime();
  if (time_ < clip.length) return;
  if (isLooping) {
    // Keeps the overshoot: length 10 and time 23 continue at 3. A zero length restarts at 0
    // without dividing.
    time_ = clip.length > 0 ? time_ - clip.length * static_cast<long long>(time_ / clip.length) : 0;
  } else {
    time_ = clip.length;
    playing_ = false;
  }
  loopPointReached.Invoke(*this);
}

}  // namespace engine
