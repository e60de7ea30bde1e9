// The component that creates the application object and feeds it the engine's callbacks (each
// frame, fixed step, late phase, pause/resume, quit). The game derives its loader from it and
// returns its own application class from CreateApp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace lk {

class App;

// Which content server the bundles come from. Stored as an integer ("BundleServerType").
enum class RemoteServerType : int32_t { Local = 0, Test = 1, Release = 2 };

class AppLoader {
 public:
  AppLoader();
  virtual ~AppLoader();
  AppLoader(const AppLoader&) = delete;
  AppLoader& operator=(const AppLoader&) = delete;

  // Configured on the component.
  bool IsEditorMode = false;
  bool DevelopPackage = false;
  RemoteServerType BundleServerType = RemoteServerType::Release;
  bool DebugLowDevice = false;
  std::string Version;
  int32_t BuildVersionNum = 1;

  // The application object this loader created; it lives as long as the loader.
  std::unique_ptr<App> m_app;

  // The loader's one hook: the new application object. The base makes none.
  virtual std::unique_ptr<App> CreateApp();

  // Creation of the component: makes the application, boots it with App::Init and hooks the
  // engine's frame callbacks. Throws "Please create app!" when CreateApp gives none.
  void Create();

  // The engine's callbacks.
  void Update();
  void FixedUpdate();
  void LateUpdate();
  void OnApplicationPause(bool pause);
  void OnApplicationQuit();

 private:
  bool hooked_ = false;
};

}  // namespace lk
