// Fever: merges in quick succession earn points, points drain while the player stops merging,
// and 100 points start a fever of a fixed length (pauses excluded).
#include <algorithm>

#include "engine/clock.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_setting_data.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
float Now() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }
}  // namespace

void TimeMergeLogic::FeverManager::OnMerge() {
  if (inFeverMode || !settings_) return;
  const float now = Now();
  // The first merge of a run is measured from time 0, so in practice it only starts the chain.
  if (now - lastGetFPTime <= settings_->feverMergeInterval) {
    feverPoint += settings_->onceTimeFeverPoint;
    if (feverPoint >= maxFeverPoint) EnterFeverMode();
  }
  lastGetFPTime = now;
}

void TimeMergeLogic::FeverManager::OnUpdate() {
  if (!settings_) return;
  const float now = Now();
  if (inFeverMode) {
    if (endFeverTime <= now) EndFeverMode();
    return;
  }
  if (now - lastGetFPTime >= settings_->feverReduceInterval && now - lastReduceTime >= settings_->reduceInterval)
    ReduceFeverPoint();
}

void TimeMergeLogic::FeverManager::EnterFeverMode() {
  inFeverMode = true;
  remainFeverTime = 0;
  endFeverTime = Now() + (settings_ ? settings_->feverMergeDuration : 0);
  GameAudioManager::PlayMusic("sound_subgamefever");
}

void TimeMergeLogic::FeverManager::EndFeverMode() {
  inFeverMode = false;
  lastGetFPTime = Now();
  feverPoint = 0;
  GameAudioManager::PlayMusic("sound_subgametime");
}

void TimeMergeLogic::FeverManager::ReduceFeverPoint() {
  feverPoint = std::max(feverPoint - (settings_ ? settings_->reduceFeverPoint : 0), 0.0f);
  lastReduceTime = Now();
}

void TimeMergeLogic::FeverManager::OnGamePause() {
  const float now = Now();
  remainFeverTime = endFeverTime - now;
  remainGetFPTime = lastGetFPTime - now;
  remainReduceTime = lastReduceTime - now;
}

void TimeMergeLogic::FeverManager::OnGameResume() {
  const float now = Now();
  endFeverTime = now + remainFeverTime;
  lastGetFPTime = now + remainGetFPTime;
  lastReduceTime = now + remainReduceTime;
}

float TimeMergeLogic::FeverManager::GetFeverColdProgress() const {
  const float wait = settings_ ? settings_->feverReduceInterval : 0;
  const float since = Now() - lastGetFPTime;
  if (since >= wait) return 1;
  return since / wait;
}

float TimeMergeLogic::FeverManager::GetFeverEndProgress() const {
  const float d = settings_ ? settings_->feverMergeDuration : 0;
  // A checked record has a positive duration; the guard keeps a direct caller off a division by 0.
  if (!(d > 0)) return 1;
  return 1 - (endFeverTime - Now()) / d;
}

}  // namespace lk
