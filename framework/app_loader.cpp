/*
 * Owns the application that the CreateApp hook returns and passes the engine host's frame, pause
 * and quit callbacks on to it once Create has hooked them.
 */
#include "framework/app_loader.h"

#include <stdexcept>

#include "engine/host.h"
#include "framework/app.h"

namespace lk {

AppLoader::AppLoader() = default;

AppLoader::~AppLoader() {
  // The host's callbacks capture this loader, so they are dropped before it goes. A loader whose
  // Create threw before hooking leaves the host alone.
  if (hooked_) engine::Host::Get().Reset();
}

std::unique_ptr<App> AppLoader::CreateApp() { return nullptr; }

void AppLoader::Create() {
  std::unique_ptr<App> app = CreateApp();
  if (!app) throw std::runtime_error("Please create app!");
  // Assets come from the project only inside the engine's desktop editor, which this build never
  // runs in.
  IsEditorMode = false;
  m_app = std::move(app);
  // App::Init gets a plain pointer: ownership stays with m_app, which is filled before the boot
  // and before the first callback.
  App::Init(m_app.get(), this);
  engine::HostCallbacks cb;
  cb.update = [this] { Update(); };
  cb.fixedUpdate = [this] { FixedUpdate(); };
  cb.lateUpdate = [this] { LateUpdate(); };
  cb.pause = [this](bool paused) { OnApplicationPause(paused); };
  cb.quit = [this] { OnApplicationQuit(); };
  engine::Host::Get().SetCallbacks(std::move(cb));
  hooked_ = true;
}

void AppLoader::Update() {
  if (m_app) m_app->Update();
}

void AppLoader::FixedUpdate() {
  if (m_app) m_app->FixUpdate();
}

void AppLoader::LateUpdate() {
  if (m_app) m_app->LateUpdate();
}

void AppLoader::OnApplicationPause(bool pause) {
  if (m_app) m_app->Pause(pause);
}

void AppLoader::OnApplicationQuit() {
  if (m_app) m_app->Quit();
}

}  // namespace lk
