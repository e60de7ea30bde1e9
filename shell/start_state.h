// The first game state: finds the scene's roots and cameras, loads the base bundles behind the
// start-up loading bar, runs the application's second start-up stage once the data bundle is in,
// creates the player's data and every feature manager over four frames, and shows the login
// window.
#pragma once
#include <array>
#include <memory>
#include <string_view>

#include "framework/state.h"
#include "shell/step_table.h"

namespace lk {

class EffectManager;
class LarkespireAudioController;

class StartState : public State {
 public:
  static constexpr std::array<std::string_view, 14> kBaseBundles = {
      "effect/shader",    "effect/effects",   "effect/game_animation", "datas/gamedatas",     "ui/ui_common",
      "audio/game_sound", "audio/game_music", "language/lang_number",  "language/lang_emoji", "language/lang_en",
      "ui/ui_loading",    "ui/ui_prefab",     "ui/ui_chapter",         "ui/ui_login"};
  static constexpr const char* kFirstLoadKey = "VersionFirstLoadStartState";

  StartState() = default;

  engine::Task OnLoadComplete() override;
  void OnAfterComplete() override;
  void OnFirstLoadStart() override;
  void OnUnLoad() override;
  void OnLoadingUpdate() override;
  void OnSubscribeBundleLoadComplete(const std::string& bundle, int targetCount, int loadedCount) override;

  void SubscribeBundles();

  // The first two completion steps' calls into the rooms, the cloud-save adapter and the
  // developer switches.
  static StepTable& RoomSteps();
  static StepTable& ServiceSteps();
  // The last call of the fourth completion step.
  static StepTable& LoginSteps();
  // The discount-user check of the fourth completion step.
  static void CheckDiscountUser();
  // The effect manager and the audio controller the start state creates live for the process.
  static void ReleaseOwned();
  static void RegisterShellManagers();

  float lastProgress = 0;

 private:
  void SendLoadTimeReport();
  void DailyBookkeeping();
};

}  // namespace lk
