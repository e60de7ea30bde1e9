/*
 * Drives a game state from the start of loading to its unloading. Load or ReLoad sets the flow and
 * runs the start hook; bundle callbacks then raise TargetCount and LoadedCount, and DetectComplete
 * compares the two in one of the three update loops. Once they match and the minimum time and
 * extra conditions are met, the next Update starts TryComplete, a coroutine that unloads the
 * previous state, awaits OnLoadComplete and sets LoadComplete. An exception in a guarded hook or
 * an awaited completion step ends in FailLoading, after which the update methods call no more
 * hooks.
 */
#include "framework/state.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/clock.h"
#include "framework/app.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"

namespace lk {

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; when it fails the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces and enclosing classes, but not what sits inside template arguments.
  size_t cut = std::string::npos;
  // Only a "::" outside angle brackets moves the cut, and the last one wins: "lk::Foo<lk::Bar>"
  // becomes "Foo<lk::Bar>", and "lk::A::B" becomes "B".
  int depth = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<')
      ++depth;
    else if (name[i] == '>')
      --depth;
    else if (depth == 0 && name[i] == ':' && name[i + 1] == ':')
      cut = i + 1;
  }
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

namespace {
float GameTime() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

const char* State::FlowName(StateFlow flow) {
  switch (flow) {
    case StateFlow::None:
      return "None";
    case StateFlow::Loading:
      return "Loading";
    case StateFlow::Completing:
      return "Completing";
    case StateFlow::LoadComplete:
      return "LoadComplete";
    case StateFlow::ReLoad:
      return "ReLoad";
    case StateFlow::ReLoading:
      return "ReLoading";
    case StateFlow::Unload:
      return "Unload";
  }
  return "None";
}

State::State() = default;
// The pool's clones are live scene objects; they go with the state object.
State::~State() { m_statePool.Dispose(); }

const std::string& State::Name() const {
  // Worked out on first use, not in the constructor, where typeid would still name the base class.
  // The result is cached, so a first call during construction would fix the wrong name.
  if (m_name.empty()) m_name = ClassNameOf(typeid(*this));
  return m_name;
}

// Runs a hook so that whatever it throws becomes a failed loading instead of leaving the update
// loop. The hook's name goes into the report, and the caller carries on after it, so code that
// depends on success has to check m_loadingFailed.
template <typename Fn>
void State::Guarded(const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    FailLoading(std::string(hook) + ": " + e.what());
  } catch (...) {
    FailLoading(std::string(hook) + ": unknown exception");
  }
}

void State::FailLoading(const std::string& what) {
  // Only the first failure is logged and passed on; later ones are usually its consequences.
  if (m_loadingFailed) return;
  m_loadingFailed = true;
  GameDebug::LogError(Name(), std::string("loading stopped while ") + FlowName(m_flow) + ": " + what);
  // The failure is often only the consequence (a window whose bundle did not load): what was
  // found damaged before it goes along.
  std::string report = what;
  for (const std::string& damage : GameDebug::Damage()) report += "; " + damage;
  if (App::Instance) App::Instance->OnLoadingFailed(report);
}

void State::ChangeFlow(StateFlow flow) {
  m_flow = flow;
  GameDebug::DebugTrace(Name(), std::string("ChangeFlow:") + FlowName(flow));
}

void State::Load(bool isfirstLoad) {
  m_startLoadTime = GameTime();
  // The flow is set before the hook runs, so a failure inside it is reported as happening while
  // Loading.
  ChangeFlow(StateFlow::Loading);
  isFirstLoad = isfirstLoad;
  m_isStateLoadComplete = false;
  if (isfirstLoad)
    Guarded("OnFirstLoadStart", [this] { OnFirstLoadStart(); });
  else
    Guarded("OnSecondLoadStart", [this] { OnSecondLoadStart(); });
}

void State::ReLoad() {
  m_startLoadTime = GameTime();
  ChangeFlow(StateFlow::ReLoading);
  m_isStateLoadComplete = false;
  Guarded("OnSecondLoadStart", [this] { OnSecondLoadStart(); });
  // Changed after the hook, which therefore still sees the value left by the earlier load.
  isFirstLoad = false;
}

void State::Update() {
  // A failed loading is left as it stands: nothing completes it, and its hooks are not asked again.
  if (m_loadingFailed) {
    m_statePool.Update();
    return;
  }
  if (m_isStateLoadComplete) {
    if (m_flow == StateFlow::Loading) {
      // Leaving Loading before the task starts keeps the next Update from starting a second
      // completion. It also has to come first because TryComplete sets LoadComplete itself, which
      // a later ChangeFlow here would overwrite.
      ChangeFlow(StateFlow::Completing);
      App::StartTaskWork(TryComplete());
    } else if (m_flow == StateFlow::ReLoading) {
      // The reload hook runs as a task of its own: TryComplete is started right after it and does
      // not wait for it.
      App::StartTaskWork(RunChecked(OnReloadComplete()));
      ChangeFlow(StateFlow::Completing);
      App::StartTaskWork(TryComplete());
    }
    // OnUpdate waits for LoadComplete, whereas OnFixUpdate and OnLateUpdate run as soon as
    // m_isStateLoadComplete is set, which includes the Completing phase.
    if (m_flow == StateFlow::LoadComplete) OnUpdate();
  } else {
    LoadingUpdate();
  }
  m_statePool.Update();
}

void State::FixUpdate() {
  if (m_loadingFailed) return;
  if (m_isStateLoadComplete)
    OnFixUpdate();
  else
    LoadingFixUpdate();
}

void State::LateUpdate() {
  if (m_loadingFailed) return;
  if (m_isStateLoadComplete)
    OnLateUpdate();
  else
    LoadingLateUpdate();
}

void State::LoadingUpdate() {
  // App::mainUpdate picks which of the three loops checks for completion, so the check is made in
  // one of them only. The loading hook below still runs in the pass that finds the loading
  // complete.
  if (App::mainUpdate == App::MainUpdate::Update) DetectComplete();
  Guarded("OnLoadingUpdate", [this] { OnLoadingUpdate(); });
}

void State::LoadingFixUpdate() {
  if (App::mainUpdate == App::MainUpdate::FixUpdate) DetectComplete();
  Guarded("OnLoadingFixUpdate", [this] { OnLoadingFixUpdate(); });
}

void State::LoadingLateUpdate() {
  if (App::mainUpdate == App::MainUpdate::LateUpdate) DetectComplete();
  Guarded("OnLoadingLateUpdate", [this] { OnLoadingLateUpdate(); });
}

void State::DetectComplete() {
  m_isStateLoadComplete = false;
  // A target of 0 means that nothing has been counted yet, not that all is done: a state stays in
  // loading until at least one item is counted and settled.
  if (TargetCount <= 0 || TargetCount != LoadedCount) return;
  float now = GameTime();
  if (m_waitTime > 0 && !(now > m_waitEndTime)) return;
  // Conditions are asked in order; one that has held is never asked again.
  size_t done = 0;
  for (; done < m_loadingFinishedCondition.size(); ++done) {
    LoadingCondition& c = m_loadingFinishedCondition[done];
    // The time-out runs from the first time the condition is asked, not from its registration. A
    // condition behind a waiting one has not been asked, so its clock has not started.
    if (c.firstAskedAt < 0) c.firstAskedAt = now;
    if (!c.condition || c.condition()) continue;  // an empty condition has nothing to wait for
    // First asked at 10 s with a timeOut of 5, a condition that stays false stops the walk at 14 s
    // and is logged and passed over at 15 s.
    if (now - c.firstAskedAt >= c.timeOut) {
      GameDebug::LogError(Name(), "loading condition " + std::to_string(done) + " timed out after " +
                                      FloatToText(c.timeOut) + "s; loading goes on without it");
      continue;
    }
    break;
  }
  // Removes the conditions that held, were empty or timed out. With three registered and the third
  // still false, done is 2, two are erased, and the next check starts at the remaining one.
  m_loadingFinishedCondition.erase(m_loadingFinishedCondition.begin(),
                                   m_loadingFinishedCondition.begin() + static_cast<std::ptrdiff_t>(done));
  m_isStateLoadComplete = m_loadingFinishedCondition.empty();
}

engine::Task State::TryComplete() {
  m_endLoadTime = GameTime();
  // The previous state is unloaded only now, when this one has finished loading. If its unloading
  // throws, the failure is charged to this state, and the check below ends the completion.
  if (App::Instance && App::Instance->PreState())
    Guarded("OnUnLoad of the state left", [] { App::Instance->PreState()->Unload(); });
  if (m_loadingFailed) co_return;
  // A completion step that throws would otherwise leave the state completing for good, with
  // nothing said to the player.
  std::optional<std::string> error;
  // Checked puts the exception text into error instead of letting it escape from co_await. Both
  // are locals of the coroutine, so they live on while it is suspended.
  engine::Checked completing{OnLoadComplete(), &error};
  co_await completing;
  if (error) {
    FailLoading("OnLoadComplete: " + *error);
    co_return;
  }
  // From here on Update calls OnUpdate, so this must not happen before OnLoadComplete has finished
  // without an error.
  ChangeFlow(StateFlow::LoadComplete);
  GameDebug::DebugTrace(Name(), "LoadComplete");
  GameDebug::Log("执行顺序", "---LoadComplete");
  // Bundles the state may want next are fetched ahead only where data costs nothing.
  if (App::Net() == App::NetState::Wifi) GameBundleManager::StartPreDownload(Name());
  OnAfterComplete();
}

// Takes the hook by value so that the task is kept in this coroutine's frame while it is awaited.
engine::Task State::RunChecked(engine::Task hook) {
  std::optional<std::string> error;
  engine::Checked reloading{std::move(hook), &error};
  co_await reloading;
  if (error) FailLoading("OnReloadComplete: " + *error);
}

engine::Task State::OnReloadComplete() { co_await engine::NextFrame{}; }

engine::Task State::OnLoadComplete() { co_await engine::NextFrame{}; }

void State::Unload() {
  // A second call does nothing. The flow changes only after OnUnLoad, so the hook still sees the
  // old one, and if it throws the state does not count as unloaded.
  if (m_flow == StateFlow::Unload) return;
  GameDebug::Log(Name(), "Unload");
  OnUnLoad();
  ChangeFlow(StateFlow::Unload);
}

void State::SubscribeBundle(const std::string& bundle, bool autoLoadAtlas) {
  SubscribeBundleWitchCondition(bundle, nullptr, autoLoadAtlas);
}

void State::SubscribeBundleWitchCondition(const std::string& bundle, std::function<bool()> loadCondition,
                                          bool autoLoadAtlas) {
  // The first subscription of a bundle wins: a repeated one is dropped together with its condition
  // and atlas flag.
  for (const auto& s : m_subscribeBundles)
    if (s.bundle == bundle) return;
  m_subscribeBundles.push_back(StateBundle{autoLoadAtlas, bundle, std::move(loadCondition)});
}

void State::UnSubscribeBundle(const std::string& bundle) {
  auto before = m_subscribeBundles.size();
  std::erase_if(m_subscribeBundles, [&](const StateBundle& s) { return s.bundle == bundle; });
  if (m_subscribeBundles.size() != before) GameDebug::Log(Name(), "cut subscribe bundle:" + bundle);
}

void State::UnLoadSubscribeBundle(const std::string& bundle, bool unSubscribe) {
  bool subscribed = std::any_of(m_subscribeBundles.begin(), m_subscribeBundles.end(),
                                [&](const StateBundle& s) { return s.bundle == bundle; });
  // A bundle this state did not subscribe to is left alone, even if it is loaded.
  if (!subscribed) return;
  if (unSubscribe) UnSubscribeBundle(bundle);
  IStateBundleLoader::Current().UnLoad(bundle);
}

void State::UnLoadAllSubscribeBundle(bool unSubscribe) {
  for (const auto& s : m_subscribeBundles) IStateBundleLoader::Current().UnLoad(s.bundle);
  if (unSubscribe) m_subscribeBundles.clear();
}

void State::SetMinLoadTime(float time) {
  m_waitTime = time;
  // The time counts from this call, not from the start of loading: a time of 3 set at 10 s holds
  // completion until the clock is past 13 s. Zero or less means no minimum.
  m_waitEndTime = GameTime() + time;
}

void State::SetLoadingFinishedCondition(std::function<bool()> condition) {
  SetLoadingFinishedCondition(std::move(condition), DefaultConditionTimeOut);
}

void State::SetLoadingFinishedCondition(std::function<bool()> condition, float timeOut) {
  // -1 marks a condition that has not been asked yet; DetectComplete replaces it with the time of
  // the first check.
  m_loadingFinishedCondition.push_back(LoadingCondition{std::move(condition), timeOut, -1});
}

void State::CountPreLoad(const StateBundleRequest& request) { ++TargetCount; }

void State::CountLoaded(const StateBundleRequest& request) {
  // Raised before the hook, so the hook sees a count that includes this bundle. A hook that throws
  // fails the loading.
  ++LoadedCount;
  Guarded("OnSubscribeBundleLoadComplete",
          [&] { OnSubscribeBundleLoadComplete(request.bundleName, TargetCount, LoadedCount); });
}

void State::CountFailed(const StateBundleRequest& request) {
  // A bundle that will not come must not hold the state on its loading screen for good: it is
  // settled as done, and whatever needed it reports its own missing assets.
  GameDebug::LogError(Name(), "bundle " + request.bundleName + " failed to load; loading goes on without it");
  GameDebug::NoteDamage("the bundle " + request.bundleName + " did not load");
  ++LoadedCount;
}

// Returns how many bundles were handed to the loader, not how many were counted. With one
// subscription refused by its condition, one already in and one to fetch, it returns 1, so a
// result of 0 can also mean that everything was there already.
int State::LoadSubscribeBundles() {
  if (m_subscribeBundles.empty()) {
    GameDebug::Log(Name(), "当前没有订阅任何Bundle.");
    return 0;
  }
  IStateBundleLoader& loader = IStateBundleLoader::Current();
  int started = 0;
  // Copy: a callback may change the subscriptions while we walk them.
  std::vector<StateBundle> subscriptions = m_subscribeBundles;
  for (const StateBundle& s : subscriptions) {
    if (s.loadCondition && !s.loadCondition()) {
      GameDebug::Log(Name(), "bundle:<color=yellow>" + s.bundle + "</color> not need to load!");
      continue;
    }
    if (App::IsEditorMode()) {
      // In editor mode the loader is not asked. The target rises at once and the loaded count a
      // frame later, so the two differ until the callbacks have run.
      ++TargetCount;
      std::string bundle = s.bundle;
      App::ExecNextFrame([this, bundle] { CountLoaded(StateBundleRequest{bundle}); });
      continue;
    }
    if (loader.HasLoaded(s.bundle)) {
      // Already in (an earlier state loaded it): it counts as loaded at once, so a state whose
      // bundles are all in still completes.
      StateBundleRequest request{s.bundle};
      // The target goes up before the loaded count, so the hook called by CountLoaded never sees
      // more loaded than expected on account of this bundle.
      CountPreLoad(request);
      CountLoaded(request);
      continue;
    }
    loader.Load(
        s.bundle, s.autoLoadAtlas, Name(), [this](const StateBundleRequest& r) { CountPreLoad(r); },
        [this](const StateBundleRequest& r) { CountLoaded(r); },
        [this](const StateBundleRequest& r) { CountFailed(r); });
    ++started;
  }
  return started;
}

// Sorts the loading time into steps, not exact seconds: 1.5 s gives 1, 3 s gives 5, 12 s gives 15,
// and 20 s or more gives 30. A time on a boundary falls into the next step, so exactly 5 s gives
// 10.
int32_t State::TotalLoadTime() const {
  float d = m_endLoadTime - m_startLoadTime;
  if (d < 2) return 1;
  if (d < 5) return 5;
  if (d < 10) return 10;
  if (d < 15) return 15;
  if (d < 20) return 20;
  return 30;
}

IWindowService& State::StateUI::Service() {
  IWindowService* service = IWindowService::Current();
  if (!service) throw std::runtime_error("No window manager has been created yet");
  return *service;
}

// Without a window manager, or when the listed windows are not found, the answer is true: a
// missing window counts as inactive.
bool State::StateUI::NoActivedUI() const {
  IWindowService* service = IWindowService::Current();
  if (!service) return true;
  for (const std::string& name : m_uilist) {
    WindowObject* w = service->FindWindow(name);
    if (w && service->IsWindowActive(w)) return false;
  }
  return true;
}

void State::StateUI::Dispose() {
  if (IWindowService* service = IWindowService::Current())
    for (const std::string& name : m_uilist)
      if (WindowObject* w = service->FindWindow(name)) service->DestoryWindow(w);
  // The names are dropped even when there is no window manager, so a second Dispose finds nothing
  // to do.
  m_uilist.clear();
}

}  // namespace lk
