/*
 * Drives the start-up progress bar and builds the dialog that ends a start which cannot go on.
 * Init binds the bar's scene objects, SetProcess fills it, OnLoadComplete takes the logo away, and
 * Destory removes both the scene object and the C++ object. The error path is static and needs no
 * bar: ShowError passes the failure text to DamagedPart, turns the resulting part into sentences
 * with TextOf, logs both, and assembles the dialog by hand under "UI". The bar's scene objects are
 * held through references that are checked at each use, so a missing one turns the call into a
 * no-op.
 */
#include "shell/windows/ui_main_loading.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/behaviour.h"
#include "engine/input.h"
#include "engine/launch.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/bundle_structure.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "shell/game_services.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {
// ShowError creates the dialog under this name and ErrorDialog looks it up by the same name. That
// lookup is what keeps a second dialog from being built.
constexpr const char* kErrorDialog = "LoadError";

// The back key on the dialog does what its Quit button does.
class BackKeyQuits : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "BackKeyQuits"; }
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<BackKeyQuits>(); }
  void Update() override {
    if (engine::Input::Get().GetBackKeyDown()) engine::RequestQuit();
  }
};

// The player's text of a key; the English one when no table holds it (the tables themselves may
// be what is damaged).
std::string PlayerText(const char* key, const char* english) {
  return LocalizationManager::HasKey(key) ? LocalizationManager::GetLocalizationStr(key) : std::string(english);
}

// substr cuts at the end of a shorter string, so "ui" against "ui/" compares unequal and does not
// throw.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A bundle the game does not ship: its failure is a download's, which the next start tries again.
// An unreadable catalogue knows of none.
bool ComesFromTheServer(const std::string& bundle) {
  try {
    const BundleStructure::Bundle* b = BundleStructure::Instance().Find(bundle);
    return b && !b->local;
  } catch (const std::exception&) {
    return false;
  }
}

// What a bundle is to the player, by its folder.
UIMainLoading::Damaged PartOfBundle(std::string_view bundle) {
  using D = UIMainLoading::Damaged;
  // The slash is part of each prefix, so a name like "roomy/a" does not count as a room and falls
  // through to Files.
  if (StartsWith(bundle, "room/")) return D::Rooms;
  if (StartsWith(bundle, "ui/")) return D::Screens;
  if (StartsWith(bundle, "language/")) return D::Texts;
  if (StartsWith(bundle, "audio/")) return D::Sounds;
  if (StartsWith(bundle, "datas/")) return D::Data;
  return D::Files;
}

// Creates a child rectangle from anchors given as fractions of its parent. The zero size delta
// makes it fill exactly the span between them: {0.08, 0.3} to {0.92, 0.7} covers 84% of the
// parent's width and 40% of its height.
engine::Transform* Part(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                        engine::Vector2 anchorMax) {
  engine::Transform* t = engine::Scene::Main().Create(name, parent)->transform();
  t->SetIsRect(true);
  t->SetAnchorMin(anchorMin);
  t->SetAnchorMax(anchorMax);
  t->SetSizeDelta({0, 0});
  return t;
}

// Rich text is off so that the characters of a message appear as written and are not read as
// markup. The label is returned so that the caller can override the dark brown default colour.
engine::Text* Label(engine::Transform* t, std::string_view text, int size) {
  auto* label = t->gameObject()->AddComponent<engine::Text>();
  label->richText = false;
  label->fontSize = size;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->SetColor(engine::Color{0.2f, 0.14f, 0.08f, 1});
  label->SetText(text);
  return label;
}
}  // namespace

// The first object created becomes Instance; a later one does not displace it.
UIMainLoading::UIMainLoading() {
  isShow = true;
  if (!Instance) Instance = this;
}

void UIMainLoading::Release() {
  if (Instance) delete Instance;
  Instance = nullptr;
}

// The comparison matters when a second object exists: destroying that one must not unregister the
// first.
UIMainLoading::~UIMainLoading() {
  if (Instance == this) Instance = nullptr;
}

// Looks the bar up by name in the scene. When "UI" or its "UIMainLoading" child is missing, the
// references stay empty and the remaining calls on the bar have nothing to draw. Each inner part
// is optional in the same way.
void UIMainLoading::Init() {
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  engine::Transform* t = ui ? ui->transform()->Find("UIMainLoading") : nullptr;
  transform = t ? t->gameObject() : nullptr;
  if (!t) return;
  if (engine::Transform* p = t->Find("Progress")) m_progress = p->gameObject()->GetComponent<engine::Image>();
  if (engine::Transform* p = t->Find("ProgressBg")) m_progressBg = p->gameObject();
  if (engine::Transform* p = t->Find("Logo")) m_logo = p->gameObject();
  // Empties the bar before it is made active, so that it does not appear with the fill saved in
  // the scene.
  if (engine::Image* img = m_progress.get()) img->SetFillAmount(0);
  t->gameObject()->SetActive(true);
}

void UIMainLoading::Show() {
  if (isShow) return;
  engine::GameObject* obj = transform.get();
  if (!obj || !AgileDB::Instance() || !AgileDB::Instance()->Contains("MainLoading_Show")) {
    isShow = true;
    return;
  }
  AgileManager::Mode2("MainLoading_Show", obj).OnAllComplete([this] { isShow = true; }).Play();
}

void UIMainLoading::SetProcess(float value) {
  engine::Image* img = m_progress.get();
  // Writes the fill only when it differs, so calling this every frame with the same value leaves
  // the image untouched. The value is passed on without clamping.
  if (img && img->fillAmount() != value) img->SetFillAmount(value);
}

float UIMainLoading::Progress() const {
  engine::Image* img = m_progress.get();
  return img ? img->fillAmount() : 0.0f;
}

// Stores an absolute end time on the game clock, at least one second ahead: called with 0.2 at
// time 10, it gives 11.
UIMainLoading& UIMainLoading::SetDuration(float seconds) {
  m_endTime = Timer::GetGameTimeSinceStartUp() + std::max(seconds, 1.0f);
  return *this;
}

void UIMainLoading::OnLoadComplete() {
  m_endTime = 0;
  if (engine::GameObject* logo = m_logo.get()) logo->SetActive(false);
}

// The caller must not touch the object afterwards, since the last statement frees it. It therefore
// has to have been created with new and must not be deleted again.
void UIMainLoading::Destory() {
  isShow = false;
  GameServices::Get<IGameRewards>().HudUnLockEvent();
  // The pointer is taken out before the references are cleared, as it is still needed to destroy
  // the scene object.
  engine::GameObject* obj = transform.get();
  transform = nullptr;
  m_progress = nullptr;
  m_progressBg = nullptr;
  m_logo = nullptr;
  if (obj) engine::Scene::Main().Destroy(obj);
  if (Instance == this) Instance = nullptr;
  delete this;
}

}  // namespace lk

namespace lk {

// Searches the scene each time and keeps no pointer, so the answer follows the scene: once the
// dialog object is gone, this returns null.
engine::GameObject* UIMainLoading::ErrorDialog() {
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  engine::Transform* t = ui ? ui->transform()->Find(kErrorDialog) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Reduces a free-form failure report to one part. "the bundle room/a did not load" yields the name
// "room/a" and so Rooms, unless `remote` claims the bundle, which makes it Download. `remote` may
// be null, and then only the folder decides.
UIMainLoading::Damaged UIMainLoading::DamagedPart(std::string_view what, bool (*remote)(const std::string&)) {
  // A set, so that ten damaged room bundles still count as one part and are reported as Rooms.
  std::set<Damaged> parts;
  // The bundles the loading could not have, as the state's and the start-up's notes name them.
  constexpr std::string_view kBundle = "the bundle ";
  constexpr std::string_view kNotLoaded = " did not load";
  // The search resumes one character after the last match, so each mention of a bundle is tried,
  // even one inside text that was just rejected.
  for (size_t at = what.find(kBundle); at != std::string_view::npos; at = what.find(kBundle, at + 1)) {
    const size_t from = at + kBundle.size();
    const size_t to = what.find(kNotLoaded, from);
    if (to == std::string_view::npos) continue;
    const std::string bundle(what.substr(from, to - from));
    // A space means the closing phrase belongs to a later mention. In "the bundle a is old; the
    // bundle ui/b did not load" the first match spans both mentions and is dropped; the next pass
    // finds "ui/b".
    if (bundle.find(' ') != std::string::npos) continue;
    parts.insert(remote && remote(bundle) ? Damaged::Download : PartOfBundle(bundle));
  }
  // These markers add to the bundles found above. A room bundle together with "MergeAreaData"
  // therefore gives two parts, and the result is Files.
  if (what.find("BundleStructure") != std::string_view::npos || what.find("bundle Android") != std::string_view::npos)
    parts.insert(Damaged::Files);
  if (what.find("MergeAreaData") != std::string_view::npos) parts.insert(Damaged::Data);
  if (what.find("RoomSetting") != std::string_view::npos) parts.insert(Damaged::Rooms);
  if (what.find("Local_English") != std::string_view::npos || what.find("Local_French") != std::string_view::npos)
    parts.insert(Damaged::Texts);
  // A window without its template, when no bundle was named.
  if (parts.empty() && what.find("Window:") != std::string_view::npos) parts.insert(Damaged::Screens);
  // One part is named; several, or none known, are the game's files as a whole.
  return parts.size() == 1 ? *parts.begin() : Damaged::Files;
}

// Each line of the dialog carries its own English fallback, so one missing key does not affect the
// others.
UIMainLoading::DialogText UIMainLoading::TextOf(Damaged part) {
  DialogText t;
  t.title = PlayerText("UILoadError_Title", "The game cannot go on");
  switch (part) {
    case Damaged::Download:
      t.what = PlayerText("UILoadError_Download", "Part of the game could not be downloaded.");
      break;
    case Damaged::Rooms:
      t.what = PlayerText("UILoadError_Rooms", "The game's rooms are damaged.");
      break;
    case Damaged::Screens:
      t.what = PlayerText("UILoadError_Screens", "The game's screens are damaged.");
      break;
    case Damaged::Texts:
      t.what = PlayerText("UILoadError_Texts", "The game's texts are damaged.");
      break;
    case Damaged::Sounds:
      t.what = PlayerText("UILoadError_Sounds", "The game's sounds are damaged.");
      break;
    case Damaged::Data:
      t.what = PlayerText("UILoadError_Data", "The game's data is damaged.");
      break;
    case Damaged::Files:
      t.what = PlayerText("UILoadError_Files", "Some of the game's files are damaged.");
      break;
  }
  // A download can come at the next start; damaged files come back the same until reinstalled.
  t.todo = part == Damaged::Download
               ? PlayerText("UILoadError_Connection", "Quit, check your connection, then start the game again.")
               : PlayerText("UILoadError_Reinstall", "Quit, then reinstall the game to repair it.");
  t.quit = PlayerText("UI_Btn_Quit", "Quit");
  return t;
}

void UIMainLoading::ShowError(std::string_view what) {
  // The first failure keeps the screen; a later one is only logged, so the player's message does
  // not change under them.
  if (ErrorDialog()) {
    GameDebug::LogError("UIMainLoading", "the error dialog is already up; also: " + std::string(what));
    return;
  }
  // The detail is the developer's: it goes to the log, with what the player reads instead (the
  // one line is written even while the log is closed).
  const DialogText text = TextOf(DamagedPart(what, &ComesFromTheServer));
  GameDebug::LogError("UIMainLoading", "error dialog: the game cannot go on: " + std::string(what) +
                                           "; the player reads: " + text.what + " " + text.todo);
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  // Without the canvas there is nowhere to draw, but the report has already been written to the
  // log above.
  if (!ui) return;
  // The last child of the canvas draws over the windows and takes every tap.
  engine::Transform* root = Part(kErrorDialog, ui->transform(), {0, 0}, {1, 1});
  root->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0, 0, 0, 0.75f});
  root->gameObject()->AddComponent<BackKeyQuits>();
  // From here on the anchors are fractions of the panel. The title takes 0.78 to 0.95 of its
  // height, the message 0.3 to 0.76 and the button 0.06 to 0.22, so none of them overlap.
  engine::Transform* panel = Part("Panel", root, {0.08f, 0.3f}, {0.92f, 0.7f});
  panel->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.96f, 0.91f, 0.78f, 1});
  Label(Part("Title", panel, {0.05f, 0.78f}, {0.95f, 0.95f}), text.title, 52);
  Label(Part("Message", panel, {0.06f, 0.3f}, {0.94f, 0.76f}), text.what + "\n\n" + text.todo, 38)->alignment =
      engine::TextAnchor::MiddleCenter;
  engine::Transform* quit = Part("QuitBtn", panel, {0.3f, 0.06f}, {0.7f, 0.22f});
  quit->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.36f, 0.72f, 0.38f, 1});
  // The handler captures nothing, so it does not depend on a UIMainLoading object, which may
  // already have been freed.
  quit->gameObject()->AddComponent<engine::Button>()->onClick.Add([] { engine::RequestQuit(); });
  Label(Part("Text", quit, {0, 0}, {1, 1}), text.quit, 44)->SetColor(engine::Color{1, 1, 1, 1});
}

}  // namespace lk
