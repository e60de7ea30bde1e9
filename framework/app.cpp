#include "framework/app.h"

#include <climits>
#include <clocale>
#include <locale>

#include "engine/clock.h"
#include "engine/host.h"
#include "engine/prefs.h"
#include "framework/animation_extensions.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/device_info.h"
#include "framework/game_debug.h"
#include "framework/stored_value.h"

namespace lk {

App::App(MainUpdate update) : Seed(static_cast<std::mt19937::result_type>(engine::Clock::Get().UtcNow().Ticks())) {
  mainUpdate = update;
  m_appflow = AppFlow::None;
  m_pauseCount = 0;
}

App::~App() {
  // Only tests ever end an application; queued work of a dead one must not run in the next.
  if (Instance == this) Instance = nullptr;
  // The loader that started it goes with it: the next run's checks must not read a dead one.
  m_loader = nullptr;
  m_nextFrameAction.clear();
  m_nexFrame = false;
  m_taskWorks.clear();
  m_continueWork = false;
  m_appflow = AppFlow::None;
}

const std::string& App::ClassName() const {
  if (m_className.empty()) m_className = ClassNameOf(typeid(*this));
  return m_className;
}

// ---- Start-up ----------------------------------------------------------------------------

void App::Init(AppLoader* loader) {
  // Numbers and dates are written and read the same way on every device.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
  // Nothing reads the save store before this.
  DB::Init();
  GlobalFlowManager = std::make_unique<FlowManager>("GlobalFlowManager");
  m_loader = loader;
  developMode = IsDevelopPackage() || engine::Prefs::Get().GetInt("DevelopMode", 0) == 1;
  const RemoteServerType loaderServer = loader ? loader->BundleServerType : RemoteServerType::Release;
  bundleServerType = loaderServer;
  if (developMode) {
    int32_t stored = DB::GetInt("BundleServerType", static_cast<int32_t>(loaderServer));
    if (stored >= 0 && stored <= 2)
      bundleServerType = static_cast<RemoteServerType>(stored);
    else
      GameDebug::LogError(ClassName(),
                          "stored BundleServerType " + std::to_string(stored) + " is unknown, using the build's");
  }
  Instance = this;
  CrashANR::TrySolveSpANR();

  // The player's A/B bit is drawn once and kept.
  if (DB::HasKey("UserAB")) {
    ABUser = DB::GetInt("UserAB");
  } else {
    ABUser = std::uniform_int_distribution<int32_t>(0, INT32_MAX)(Seed) % 2;
    DB::SetInt("UserAB", ABUser);
  }

  const int32_t build = BuildVersionNum();
  if (DB::GetInt("GameInstalled", 0) != 0) {
    int32_t client = DB::GetInt("ClientVersion", 0);
    if (client != build) {
      DB::SetInt("LastVersion", client);
      DB::SetInt("ClientVersion", build);
      DB::SetInt("VersionNewUser", 0);
      installState = InstallState::Upgrade;
    } else {
      installState = InstallState::Normal;
    }
  } else {
    installState = InstallState::Install;
    DB::SetInt("GameInstalled", 1);
    DB::SetInt("VersionNewUser", 1);
    DB::SetInt("ClientVersion", build);
    DB::SetInt("LastVersion", build);
    DB::SetInt("FirstVersion", build);
  }

  SetOpenSFX(DB::GetInt("SoundOpen", 1) == 1);
  SetOpenMusic(DB::GetInt("MusicOpen", 1) == 1);
  FirstVersionNum = DB::GetInt("FirstVersion", 0);
  LastVersionNum = DB::GetInt("LastVersion", build);
  isVersionNewUser = DB::GetInt("VersionNewUser", 0) == 1;
  InitUserType();

  const engine::DateTime now = engine::Clock::Get().Now();
  if (DB::HasKey("RegDay")) {
    int64_t ticks = DB::GetLong("RegDay", now.Ticks());
    if (ticks < 0 || ticks > engine::DateTime::kMaxTicks) {
      // A damaged value must not make every later day count wrong; the record itself is kept.
      GameDebug::LogError(ClassName(), "RegDay " + std::to_string(ticks) + " is not a date, counting from now");
      ticks = now.Ticks();
    }
    RegisterTime = engine::DateTime(ticks, engine::DateTimeKind::Local);
  } else {
    DB::SetLong("RegDay", now.Ticks());
    RegisterTime = now;
  }
  PlayMinutes = static_cast<int32_t>((now.Ticks() - RegisterTime.Ticks()) / engine::TimeSpan::kTicksPerMinute);

  isLowDevice = DebugLowDevice() || IsLowPerformanceDevice();
  m_OpenHighQuality = DB::HasKey("OpenHighQuality") ? DB::GetInt("OpenHighQuality", 1) : (isLowDevice ? 0 : 1);
  ResetNetDetection();
  OpenAppCount = StoredValue::Get<int32_t>("OpenAppCount", 0) + 1;
  DB::SetInt("OpenAppCount", OpenAppCount);
  LT = GetLT(PlayMinutes);
  DetectNet();

  OnInit(loader);
  GameDebug::DebugTrace(
      ClassName(), "End Init: LT = " + std::to_string(LT) + " OpenCount = " + std::to_string(OpenAppCount) +
                       " LowDevice = " + (isLowDevice ? "True" : "False") + " UserType = " + UserTypeName(m_userType));
}

// ---- Frame loop ---------------------------------------------------------------------------

void App::RunNextFrameActions() {
  if (!m_nexFrame) return;
  // The length is read afresh each turn: an action queued by a running action runs in this pass.
  for (size_t i = 0; i < m_nextFrameAction.size(); ++i) {
    std::function<void()> action = std::move(m_nextFrameAction[i]);
    m_nextFrameAction[i] = nullptr;
    if (action) engine::GuardFramePart("next-frame actions", action);
  }
  m_nextFrameAction.clear();
  m_nexFrame = false;
}

void App::StartQueuedTasks() {
  if (!m_continueWork) return;
  // Tasks queued by the first step of a task started here are started in this same pass.
  while (!m_taskWorks.empty()) {
    engine::Task task = std::move(m_taskWorks.front());
    m_taskWorks.pop_front();
    engine::TaskRunner::Main().Start(std::move(task));
  }
  m_continueWork = false;
}

void App::Update() {
  // Each step is guarded on its own: a state whose update throws every frame must not also stop
  // the bundle queues, the tasks or the network check that everything else waits on.
  RunNextFrameActions();
  engine::GuardFramePart("state switch", [this] { UpdateStateMachine(); });
  if (GlobalFlowManager) engine::GuardFramePart("global flows", [this] { GlobalFlowManager->Update(); });
  engine::GuardFramePart("application update", [this] { OnUpdate(); });
  if (m_targetState && m_targetState != m_state)
    engine::GuardFramePart("loading state", [this] { m_targetState->Update(); });
  if (m_state) engine::GuardFramePart("current state", [this] { m_state->Update(); });
  engine::GuardFramePart("queued tasks", [this] { StartQueuedTasks(); });
  engine::GuardFramePart("bundle queues", [] { IStateBundleLoader::Current().Update(); });
  engine::GuardFramePart("network check", [this] { DetectNet(); });
  engine::GuardFramePart("legacy clips", [] { AnimationExtensions::Update(); });
  // Last in the frame, and first to tick: source 1 becomes the one driver of the remote flags.
  engine::GuardFramePart("remote flags", [] { CloudFlag::Update(1); });
}

void App::FixUpdate() {
  OnFixUpdate();
  if (m_targetState && m_targetState != m_state) m_targetState->FixUpdate();
  if (m_state) m_state->FixUpdate();
}

void App::LateUpdate() {
  OnLateUpdate();
  if (m_targetState && m_targetState != m_state) m_targetState->LateUpdate();
  if (m_state) m_state->LateUpdate();
}

void App::ExecNextFrame(std::function<void()> action) {
  m_nextFrameAction.push_back(std::move(action));
  m_nexFrame = true;
}

void App::StartTaskWork(engine::Task task) {
  m_taskWorks.push_back(std::move(task));
  m_continueWork = true;
}

void App::Pause(bool pause) {
  // Pauses before the current state has loaded are neither delivered nor counted.
  if (!m_state || !m_state->IsLoadingComplete()) return;
  if (pause) {
    ++m_pauseCount;
    OnPause(m_pauseCount);
  } else {
    OnResume(m_pauseCount);
  }
}

void App::Quit() { OnQuit(); }

// ---- State machine ------------------------------------------------------------------------

void App::ChangeState(std::unique_ptr<State> state) {
  if (!state) return;
  if (m_state && typeid(*m_state) == typeid(*state)) {
    GameDebug::LogError(ClassName(), "Can't change " + state->Name() +
                                         " twice! if you want to reload state please call <color = "
                                         "green>App.Instance.ReloadState</color>");
    return;
  }
  if (m_targetState) {
    GameDebug::LogError(ClassName(), "Can't change to" + state->Name() + "! because <color = green>" +
                                         m_targetState->Name() + "</color> is changing!");
    return;
  }
  if (m_appflow == AppFlow::StateReload || m_appflow == AppFlow::StateReloading) {
    GameDebug::LogError(ClassName(), "Can't change to" + state->Name() + "! because <color = green>" +
                                         (m_state ? m_state->Name() : std::string()) + "</color> is reloading!");
    return;
  }
  m_targetOwner = std::move(state);
  m_targetState = m_targetOwner.get();
  m_appflow = AppFlow::StateChanging;
}

void App::ReloadState(std::unique_ptr<State> state) {
  if (!state) return;
  // Without a current state there is nothing to reload: refused like a state of another type.
  if (!m_state || typeid(*m_state) != typeid(*state)) {
    const std::string& n = state->Name();
    GameDebug::LogError(ClassName(), "Can't reload " + n + " because " + n +
                                         " not the current state! if you want to change state please call "
                                         "<color = green>App.Instance.ChangeState</color>");
    return;
  }
  if (m_appflow == AppFlow::StateReload || m_appflow == AppFlow::StateReloading) {
    GameDebug::LogError(ClassName(), "Can't change to" + state->Name() + "! because <color = green>" + m_state->Name() +
                                         "</color> is reloading!");
    return;
  }
  m_appflow = AppFlow::StateReload;
  m_state->OnLoadStateParameters(state.get());
}

void App::UpdateStateMachine() {
  switch (m_appflow) {
    case AppFlow::StateChanging: {
      if (!m_targetState) break;
      if (m_targetState->GetFlow() == State::StateFlow::None) {
        std::type_index type(typeid(*m_targetState));
        auto it = m_stateMap.find(type);
        if (it != m_stateMap.end()) {
          State* kept = it->second.get();
          if (kept != m_targetState) {
            kept->OnLoadStateParameters(m_targetState);
            m_targetState = kept;
          }
          m_targetOwner.reset();
        } else {
          m_stateMap.emplace(type, std::move(m_targetOwner));
        }
        if (m_state && m_state != m_targetState) m_targetState->OnPreLoad(m_state);
        bool isFirstLoad = m_stateLoadFlag.insert(type).second;
        m_targetState->Load(isFirstLoad);
      }
      if (m_targetState->IsLoadingComplete() && m_targetState->GetFlow() == State::StateFlow::Loading) {
        m_preState = m_state;
        m_state = m_targetState;
        m_targetState = nullptr;
        m_appflow = AppFlow::Normal;
      }
      break;
    }
    case AppFlow::StateReload:
      if (!m_state) break;
      m_appflow = AppFlow::StateReloading;
      m_state->ReLoad();
      break;
    case AppFlow::StateReloading:
      if (m_state && m_state->GetFlow() == State::StateFlow::LoadComplete) {
        // A switch requested before the reload was accepted waits for it, then goes on; left in
        // Normal it would never be made and would refuse every later switch.
        m_appflow = m_targetState ? AppFlow::StateChanging : AppFlow::Normal;
      }
      break;
    case AppFlow::None:
    case AppFlow::Normal:
      break;
  }
}

// ---- Switches and loader values -----------------------------------------------------------

void App::SetOpenSFX(bool value) {
  m_useSFX = value;
  DB::SetInt("SoundOpen", value ? 1 : 0);
}

void App::SetOpenMusic(bool value) {
  m_useMusic = value;
  DB::SetInt("MusicOpen", value ? 1 : 0);
}

void App::SetOpenHighQuality(bool value) {
  m_OpenHighQuality = value ? 1 : 0;
  DB::SetInt("OpenHighQuality", m_OpenHighQuality);
}

void App::SetDevelopMode(bool value) {
  // A developer build is always in developer mode.
  if (IsDevelopPackage()) return;
  developMode = value;
  engine::Prefs::Get().SetInt("DevelopMode", value ? 1 : 0);
  engine::Prefs::Get().Save();
}

void App::SetBundleServerType(RemoteServerType value) {
  bundleServerType = value;
  DB::SetInt("BundleServerType", static_cast<int32_t>(value));
}

std::string App::Version() { return m_loader ? m_loader->Version : std::string(); }
int32_t App::BuildVersionNum() { return m_loader ? m_loader->BuildVersionNum : 1; }
bool App::IsEditorMode() { return m_loader && m_loader->IsEditorMode; }
bool App::IsDevelopPackage() { return m_loader && m_loader->DevelopPackage; }
bool App::DebugLowDevice() { return m_loader && m_loader->DebugLowDevice; }

}  // namespace lk
