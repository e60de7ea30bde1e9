/*
 * Drives the process-wide Audio object through its public calls and checks the outcome in its
 * recorded history or in a fake device that logs what reaches it. The fixture resets that shared
 * object around each test, turns recording on and adds three clips. Tests that look at the device
 * call UseFake first and keep the returned state, since the backend itself is handed over to
 * Audio. Time is moved by calling Tick, so fades are checked at chosen moments without waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"

namespace {

using engine::Audio;
using engine::AudioRecord;

// Remembers what reached the device.
struct FakeBackend : engine::AudioBackend {
  // Held by shared pointer apart from the backend, so a test can still read it after the backend
  // has been moved into Audio.
  struct State {
    std::vector<std::string> log;
    float musicVolume = -1;
    std::string music;
    bool paused = false;
    std::vector<Voice> playing;
  };
  explicit FakeBackend(std::shared_ptr<State> s) : st(std::move(s)) {}
  bool AddClip(const std::string& name, engine::ClipBytes) override { return true; }
  // Voices are numbered from 1, as next is raised before use. A voice stays in playing until Stop,
  // so a sound never ends by itself here.
  Voice PlaySound(const std::string& name, float v) override {
    st->log.push_back("play " + name);
    st->playing.push_back(++next);
    return next;
  }
  void SetVolume(Voice, float) override {}
  void Stop(Voice v) override {
    st->log.push_back("stop");
    std::erase(st->playing, v);
  }
  bool IsPlaying(Voice v) const override {
    return std::find(st->playing.begin(), st->playing.end(), v) != st->playing.end();
  }
  bool PlayMusic(const std::string& name, float v) override {
    st->music = name;
    st->musicVolume = v;
    st->log.push_back("music " + name);
    return true;
  }
  void SetMusicVolume(float v) override { st->musicVolume = v; }
  void StopMusic() override {
    // A stop with no track set leaves no entry, which matters to MusicReplacesAndFadesOut, as it
    // compares the whole log.
    if (!st->music.empty()) st->log.push_back("music stop");
    st->music.clear();
  }
  void PauseAll() override {
    st->paused = true;
    st->log.push_back("pause");
  }
  void ResumeAll() override {
    st->paused = false;
    st->log.push_back("resume");
  }
  std::shared_ptr<State> st;
  Voice next = 0;
};

class AudioFacade : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Get().Reset();
    Audio::Get().SetRecording(true);
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { logs.emplace_back(t); });
    Audio::Get().AddClip("sound_collect", {1, 2, 3});
    Audio::Get().AddClip("sound_inmap", {4, 5, 6});
    Audio::Get().AddClip("sound_room", {7});
  }
  void TearDown() override {
    Audio::Get().Reset();
    // The sink captured this fixture, so it is replaced before the fixture dies; a later log line
    // would otherwise write to a destroyed vector.
    engine::Log::SetSink({});
  }
  std::shared_ptr<FakeBackend::State> UseFake() {
    // The clips were added in SetUp, before this backend came in, so these tests also need Audio
    // to keep its clips across a change of backend.
    auto st = std::make_shared<FakeBackend::State>();
    Audio::Get().SetBackend(std::make_unique<FakeBackend>(st));
    return st;
  }
  std::vector<std::string> logs;
};

TEST_F(AudioFacade, SilentBackendRecordsWhatPlayed) {
  auto& a = Audio::Get();
  a.PlaySound("sound_collect");
  a.PlayMusic("sound_inmap", 0.8f);
  a.StopSound("sound_collect", 0.5f);
  ASSERT_EQ(a.History().size(), 3u);
  EXPECT_EQ(a.History()[0].kind, AudioRecord::Kind::PlaySound);
  EXPECT_EQ(a.History()[0].name, "sound_collect");
  EXPECT_EQ(a.History()[1].kind, AudioRecord::Kind::PlayMusic);
  EXPECT_FLOAT_EQ(a.History()[1].value, 0.8f);
  EXPECT_EQ(a.History()[2].kind, AudioRecord::Kind::StopSound);
  EXPECT_TRUE(a.IsMusicPlaying("sound_inmap"));
}

TEST_F(AudioFacade, UnknownClipPlaysNothingAndWarnsOnce) {
  auto st = UseFake();
  Audio::Get().PlaySound("sound_missing");
  Audio::Get().PlaySound("sound_missing");
  EXPECT_TRUE(st->log.empty());
  // logs holds everything sent to the sink since SetUp, so one line for two plays means the second
  // was silent.
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_EQ(Audio::Get().History().back().kind, AudioRecord::Kind::Unknown);
}

TEST_F(AudioFacade, StopWithFadeEndsTheSoundWhenTheFadeIsOver) {
  auto st = UseFake();
  auto& a = Audio::Get();
  a.PlaySound("sound_collect");
  a.StopSound("sound_collect", 0.5f);
  // 0.3 of the 0.5 second fade has passed, so the voice still counts; the next tick makes it 0.6
  // and ends it.
  a.Tick(0.3f);
  EXPECT_EQ(a.PlayingSounds(), 1u);
  a.Tick(0.3f);
  EXPECT_EQ(a.PlayingSounds(), 0u);
  EXPECT_EQ(st->log.back(), "stop");
  a.PlaySound("sound_collect");
  a.StopSound("sound_collect");  // no fade: at once
  EXPECT_EQ(a.PlayingSounds(), 0u);
}

TEST_F(AudioFacade, MusicReplacesAndFadesOut) {
  auto st = UseFake();
  auto& a = Audio::Get();
  a.PlayMusic("sound_inmap");
  a.PlayMusic("sound_room", 0.5f);
  EXPECT_EQ(st->log, (std::vector<std::string>{"music sound_inmap", "music stop", "music sound_room"}));
  EXPECT_FLOAT_EQ(st->musicVolume, 0.5f);
  a.StopMusic(1.0f);
  a.Tick(0.5f);
  // Half of a one second fade from 0.5 leaves 0.25: the fade scales the track's own volume.
  EXPECT_NEAR(st->musicVolume, 0.25f, 1e-4);
  EXPECT_TRUE(a.IsMusicPlaying());  // still fading
  a.Tick(0.6f);
  EXPECT_FALSE(a.IsMusicPlaying());
  EXPECT_TRUE(st->music.empty());
}

TEST_F(AudioFacade, DisabledMusicStaysOff) {
  auto st = UseFake();
  auto& a = Audio::Get();
  a.PlayMusic("sound_inmap");
  a.EnableMusic(false);
  EXPECT_FALSE(a.IsMusicPlaying());
  a.PlayMusic("sound_room");
  EXPECT_FALSE(a.IsMusicPlaying());
  EXPECT_TRUE(st->music.empty());
  a.EnableMusic(true);
  a.PlayMusic("sound_room");
  EXPECT_TRUE(a.IsMusicPlaying("sound_room"));
}

TEST_F(AudioFacade, PauseFadesOutThenPausesAndResumeFadesBackIn) {
  auto st = UseFake();
  auto& a = Audio::Get();
  a.PlayMusic("sound_inmap");
  a.PauseAll(0.4f);
  EXPECT_TRUE(a.IsPaused());
  EXPECT_FALSE(st->paused);      // fading out first
  a.PlaySound("sound_collect");  // not heard while paused
  EXPECT_EQ(a.PlayingSounds(), 0u);
  a.Tick(0.2f);
  // 0.2 of the 0.4 second fade takes the volume from 1 to 0.5. The next tick passes the end, and
  // only then is the device paused.
  EXPECT_NEAR(st->musicVolume, 0.5f, 1e-4);
  a.Tick(0.3f);
  EXPECT_TRUE(st->paused);
  EXPECT_NEAR(st->musicVolume, 0.0f, 1e-4);
  a.PauseAll(0.4f);  // already paused: nothing more
  EXPECT_EQ(std::count(st->log.begin(), st->log.end(), "pause"), 1);
  // The device is resumed at once and the volume then climbs from 0: 0.5 after half a second, held
  // at 1 after 1.1.
  a.ResumeAll(1.0f);
  EXPECT_FALSE(st->paused);
  a.Tick(0.5f);
  EXPECT_NEAR(st->musicVolume, 0.5f, 1e-4);
  a.Tick(0.6f);
  EXPECT_NEAR(st->musicVolume, 1.0f, 1e-4);
}

TEST_F(AudioFacade, ResumeDuringThePauseFadeNeverPausesTheDevice) {
  auto st = UseFake();
  auto& a = Audio::Get();
  a.PlayMusic("sound_inmap");
  a.PauseAll(1.0f);
  a.Tick(0.5f);
  a.ResumeAll(0);
  // The dropped pause fade had 0.5 seconds left, so this tick runs past its end; a pause still
  // pending would show in the log.
  a.Tick(1.0f);
  EXPECT_FALSE(st->paused);
  EXPECT_EQ(std::count(st->log.begin(), st->log.end(), "pause"), 0);
  EXPECT_NEAR(st->musicVolume, 1.0f, 1e-4);
}

}  // namespace
