// larkespire_pace: a scripted player for the first hour of a fresh save. It runs the game headless
// on fixed frames from a pinned calendar and plays it as a steady player would, one action every
// few seconds of game time: it follows the tutorial's hands, claims what pops up, hands in every
// order it can fill, builds whenever the stars pay, merges equal items (those the orders need
// first) and taps the generators that make what the orders need. It writes every gesture it made
// in the --gestures format and prints when the milestones of the first hour fell (game minutes
// and the gestures made so far): the orders 1 to 5, the first build, the levels 2 to 5 and the
// first time the energy ran out.
//
//   larkespire_pace --content build/release/content --data-dir /tmp/pace --minutes 30
//                   --start-time 2026-12-27T10:00:00 [--pace 2] [--seed 1] [--gestures-out FILE]
//
// The board's random draws come from the engine's one stream, which the player seeds, so a run
// repeats itself exactly.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_task.h"
#include "economy/heart_manager.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/host.h"
#include "engine/input.h"
#include "engine/launch.h"
#include "engine/object.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/flow_manager.h"
#include "home/ui_build.h"
#include "home/user_room_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "tutorial/ftue_manager.h"
#include "tutorial/ftue_steps.h"
#include "ui/ui_window_manager.h"

namespace {

using engine::Vector2;

// Fixed places of the screen (design points, y up): the login window's play button, the map's
// start and build buttons, the sign-in calendar's claim, the middle of the screen (a reward popup
// claims on a tap anywhere), the build window's style OK and back button.
constexpr Vector2 kLoginPlay{540, 620}, kMapPlay{540, 350}, kMapBuild{940, 370}, kCalendarClaim{370, 642},
    kMiddle{540, 1200}, kStyleOk{540, 130}, kBuildBack{240, 170};

struct Milestone {
  std::string name;
  double minutes = -1;
  int gestures = 0;
};

class PacePlayer {
 public:
  PacePlayer(double pace, std::string gesturesOut) : pace_(pace), gesturesOut_(std::move(gesturesOut)) {
    for (int i = 1; i <= 5; ++i) order_.push_back("order " + std::to_string(i));
    for (const auto& n : order_) milestones_[n] = {n};
    for (const char* n :
         {"first build", "level 2", "level 3", "level 4", "level 5", "energy at zero", "every generator recharging"})
      milestones_[n] = {n}, order_.push_back(n);
  }

  // Once a frame, after the game's own update: notes the milestones, hands the due gestures to the
  // input, and when the player is free decides the next action.
  void Tick() {
    const double now = engine::Clock::Get().UnscaledTime();
    Observe(now);
    script_.Feed(engine::Input::Get(), now);
    if (now < busyUntil_) return;
    Act(now);
  }

  void Report(std::FILE* out) const {
    std::fprintf(out, "| milestone | minutes | gestures |\n|---|---|---|\n");
    for (const auto& n : order_) {
      const Milestone& m = milestones_.at(n);
      if (m.minutes < 0)
        std::fprintf(out, "| %s | not reached | |\n", m.name.c_str());
      else
        std::fprintf(out, "| %s | %.1f | %d |\n", m.name.c_str(), m.minutes, m.gestures);
    }
    std::fprintf(out, "gestures: %d\n", gestures_);
    if (const lk::LocalUser* user = lk::LocalUser::Current) {
      const auto* room = lk::UserRoomManager::Instance ? lk::UserRoomManager::Instance->FindUserRoom(0) : nullptr;
      std::fprintf(
          out, "at the end: level %d (%d experience), energy %d, stars %d, diamonds %d, orders %d, furniture %zu\n",
          user->MergeLevel, user->MergeExp, lk::HeartManager::heartCount, user->Star, user->Diamond,
          lk::DB::GetInt(lk::MergeTaskManager::KEY_TOTAL_FINISH_TASK, 0), room ? room->furnitures.size() : size_t{0});
    }
    // What held the game at the end, when something did.
    const lk::FlowManager* flows = lk::App::Instance ? lk::App::Instance->GlobalFlowManager.get() : nullptr;
    if (flows && (flows->IsRunning() || flows->WaitingCount() > 0))
      std::fprintf(out, "global flows: running %d, waiting %zu\n", flows->IsRunning() ? 1 : 0, flows->WaitingCount());
    if (flows && flows->PlayingContext()) {
      std::fprintf(out, "global flow still playing: %s", flows->PlayingContext()->Name.c_str());
      for (const auto& f : flows->PlayingContext()->CurrentFlows())
        if (f) std::fprintf(out, " [%s]", f->FlowName().c_str());
      std::fprintf(out, "\n");
    }
    lk::UIWindowManager* m = Windows();
    if (m && m->CurrentPop) std::fprintf(out, "popup at the end: %s\n", m->CurrentPop->Name.c_str());
  }

  void WriteGestures() const {
    if (gesturesOut_.empty()) return;
    std::ofstream(gesturesOut_) << log_.str();
  }

 private:
  // ---- what the player sees ----

  static lk::UIWindowManager* Windows() { return lk::UIWindowManager::Instance; }
  static lk::MergeLogic* Board() {
    lk::MergeLogic* b = lk::MergeLogic::Instance;
    return b && b->IsPlaying() ? b : nullptr;
  }
  static bool Shown(const std::string& window) {
    lk::UIWindowManager* m = Windows();
    lk::UIWindow* w = m ? m->Get(window) : nullptr;
    return w && w->Activite();
  }
  static bool Active(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static bool Active(const engine::Transform* t) { return t && t->gameObject()->activeInHierarchy(); }
  // A button the player sees and can press.
  static bool Usable(const engine::Button* b) {
    if (!Active(b) || !b->interactable) return false;
    const engine::GameObject* g = b->gameObject();
    return engine::CanvasGroup::EffectiveAlpha(g) > 0.9f && engine::CanvasGroup::EffectiveInteractable(g);
  }
  // Where a UI object stands on the screen.
  static Vector2 OnScreen(const engine::Transform* t) {
    // The middle of its rectangle: a button's pivot may sit at one of its corners.
    engine::Vector3 world = t->position();
    if (t->isRect()) {
      engine::Vector3 c[4];
      t->GetWorldCorners(c);
      world = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, world.z};
    }
    if (!lk::GlobalVars::cameraUI) return {world.x, world.y};
    const engine::Vector3 s = lk::GlobalVars::cameraUI->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static Vector2 Cell(int x, int y) {
    lk::MergeLogic* b = lk::MergeLogic::Instance;
    const engine::Vector3 world = b->GetGridPos(x, y);
    if (!lk::GlobalVars::cameraGame) return {world.x, world.y};
    const engine::Vector3 s = lk::GlobalVars::cameraGame->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  void Reach(const std::string& n, double now) {
    Milestone& m = milestones_[n];
    if (m.minutes >= 0) return;
    m.minutes = now / 60.0;
    m.gestures = gestures_;
  }

  void Observe(double now) {
    auto reach = [&](const std::string& n) { Reach(n, now); };
    const int orders = lk::DB::GetInt(lk::MergeTaskManager::KEY_TOTAL_FINISH_TASK, 0);
    for (int i = 1; i <= std::min(orders, 5); ++i) reach("order " + std::to_string(i));
    if (const lk::LocalUser* user = lk::LocalUser::Current)
      for (int l = 2; l <= std::min(user->MergeLevel, 5); ++l) reach("level " + std::to_string(l));
    if (lk::UserRoomManager* rooms = lk::UserRoomManager::Instance)
      if (const auto* room = rooms->FindUserRoom(0); room && !room->furnitures.empty()) reach("first build");
    // Energy counts as run out once a tap found none to spend (the game then offers the window).
    if (Shown("UIGetMoreHeart") && lk::HeartManager::heartCount < 1) reach("energy at zero");
  }

  // ---- what the player does ----

  void Record(const std::string& line) { log_ << line << '\n'; }
  void Tap(double at, Vector2 p) {
    script_.Tap(at, p);
    char line[96];
    std::snprintf(line, sizeof line, "tap %.3f %.1f %.1f", at, p.x, p.y);
    Record(line);
    ++gestures_;
  }
  void Drag(double at, Vector2 from, Vector2 to) {
    script_.Drag(at, from, to, 0.4);
    char line[128];
    std::snprintf(line, sizeof line, "drag %.3f %.1f %.1f %.1f %.1f 0.4 10", at, from.x, from.y, to.x, to.y);
    Record(line);
    ++gestures_;
  }
  void Back(double at) {
    script_.BackKey(at);
    char line[48];
    std::snprintf(line, sizeof line, "back %.3f", at);
    Record(line);
    ++gestures_;
  }
  // The next action waits `slots` of the player's pace.
  void Rest(double now, double slots = 1) { busyUntil_ = now + pace_ * slots; }

  void Act(double now) {
    const double at = now + 0.05;
    // The first screens: the login window's play button.
    if (Shown("UILogin")) {
      Tap(at, kLoginPlay);
      return Rest(now, 2);
    }
    // Still loading: nothing to play yet.
    if (!lk::LocalUser::Current || !lk::MergeLogic::Instance || !Windows()) return Rest(now, 0.5);
    if (FollowTutorial(now, at)) return;
    if (lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning()) return Rest(now, 0.25);
    // A flow of the game plays (a build's effects and rewards): the player watches it end.
    const lk::FlowManager* flows = lk::App::Instance ? lk::App::Instance->GlobalFlowManager.get() : nullptr;
    lk::UIWindowManager* pops = Windows();
    if (flows && (flows->IsRunning() || flows->WaitingCount() > 0) && !(pops && pops->CurrentPop))
      return Rest(now, 0.5);
    if (Shown("UIBuild") && !(pops && pops->CurrentPop && pops->CurrentPop->Name == "UINewItem")) return Build(now, at);
    lk::UIWindowManager* m = Windows();
    if (!(m && m->CurrentPop && m->CurrentPop->Name == "UINewItem")) rewardTaps_ = 0;
    if (lk::UIWindow* pop = m ? m->CurrentPop : nullptr) return Popup(now, at, pop->Name);
    if (lk::MergeLogic* board = Board()) return PlayBoard(now, at, *board);
    // The map: build when the stars pay, else play.
    lk::UserRoomManager* rooms = lk::UserRoomManager::Instance;
    if (CanBuild() && rooms && rooms->GetCanBuildCount(lk::LocalUser::Current->AvailableRoomIndex) > 0)
      Tap(at, kMapBuild);
    else
      Tap(at, kMapPlay);
    Rest(now, 2);
  }

  bool CanBuild() const { return lk::LocalUser::Current && lk::LocalUser::Current->Star >= buildAtStars_; }

  // The tutorial's hand: whatever its waiting step asks for.
  bool FollowTutorial(double now, double at) {
    lk::FtueManager* ftue = lk::FtueManager::Instance;
    if (!ftue || !ftue->IsRunning()) return false;
    auto* step = ftue->GetCurrentBehaviour();
    if (auto* merge = dynamic_cast<lk::WaitingMerge*>(step); merge && lk::MergeLogic::Instance) {
      Drag(at, Cell(merge->from.x, merge->from.y), Cell(merge->to.x, merge->to.y));
      Rest(now);
      return true;
    }
    if (auto* gen = dynamic_cast<lk::WaittingGenerate*>(step); gen && lk::MergeLogic::Instance) {
      const Vector2 p = Cell(gen->pos.x, gen->pos.y);
      if (!lk::MergeLogic::Instance->IsSelectPos(gen->pos.x, gen->pos.y)) Tap(at, p);
      Tap(at + 0.3, p);
      Rest(now);
      return true;
    }
    std::string path;
    if (auto* click = dynamic_cast<lk::WaitingClick*>(step)) path = click->objectPath;
    if (auto* furniture = dynamic_cast<lk::WaitingClickFurniture*>(step)) path = furniture->m_path;
    if (!path.empty()) {
      engine::GameObject* target = lk::FindSceneObject(path);
      Tap(at, target && target->activeInHierarchy() ? OnScreen(target->transform()) : kMiddle);
      Rest(now);
      return true;
    }
    return false;
  }

  void Popup(double now, double at, const std::string& name) {
    if (name == "UINewItem") {
      // Opens a box, or claims; one that takes no tap for long is left by the back key.
      if (++rewardTaps_ > 20)
        rewardTaps_ = 0, Back(at);
      else
        Tap(at, kMiddle);
    } else if (name == "UINoStar") {
      // The build asked more stars than there are: no build until more are earned.
      if (lk::LocalUser::Current) buildAtStars_ = lk::LocalUser::Current->Star + 1;
      Back(at);
    } else if (name == "UINextRoom") {
      // The next room opens once its content is there.
      lk::UIWindowManager* m = Windows();
      lk::UIWindow* w = m ? m->Get(name) : nullptr;
      engine::Transform* next = w && w->transform() ? w->transform()->Find("Panel/NextBtn") : nullptr;
      if (next && next->gameObject()->activeInHierarchy())
        Tap(at, OnScreen(next));
      else if (++roomWaits_ > 10)
        roomWaits_ = 0, Back(at);
    } else if (name == "UIRewardCalender" && !claimedCalendar_) {
      claimedCalendar_ = true;
      Tap(at, kCalendarClaim);
    } else {
      // Level-ups, offers, the energy window, dialogs: closed, as a free player does.
      Back(at);
    }
    Rest(now);
  }

  // The build window: the next furniture the stars pay, then its style's OK; else back out.
  void Build(double now, double at) {
    lk::UserRoomManager* rooms = lk::UserRoomManager::Instance;
    const int room = lk::LocalUser::Current ? lk::LocalUser::Current->AvailableRoomIndex : 0;
    // A furniture was picked: its style selector's OK builds it.
    if (engine::GameObject* selector = lk::FindSceneObject("FurnitureSelector");
        selector && selector->activeInHierarchy()) {
      engine::GameObject* ok = lk::FindSceneObject("FurnitureSelector/ButtonSelect");
      Tap(at, ok ? OnScreen(ok->transform()) : kStyleOk);
      return Rest(now, 2);
    }
    if (CanBuild() && rooms && rooms->GetCanBuildCount(room) > 0) {
      rooms->RefreshCanBuildList(room);
      for (int32_t id : rooms->GetCanBuildFurnituresId(room)) {
        engine::GameObject* flag = lk::FindSceneObject("build_flag" + std::to_string(id));
        if (!flag || !flag->activeInHierarchy()) continue;
        Tap(at, OnScreen(flag->transform()));
        // A build plays its effects first (the room's end, its reward): the player watches.
        return Rest(now, 4);
      }
    }
    Tap(at, kBuildBack);
    Rest(now, 2);
  }

  struct Need {
    int group = -1, level = -1;
  };
  // The items the current orders still lack.
  static std::vector<Need> Needs(const lk::MergeLogic& board) {
    std::vector<Need> needs;
    lk::MergeTaskManager* tasks = lk::MergeTaskManager::Instance;
    if (!tasks) return needs;
    for (const auto& task : tasks->GetCurrentTasks()) {
      if (!task) continue;
      for (const auto& c : task->collects)
        if (c && board.GetAreaItemCount(c->mergeId) < c->count) needs.push_back({c->mergeId / 100, c->mergeId % 100});
    }
    return needs;
  }

  void PlayBoard(double now, double at, lk::MergeLogic& board) {
    lk::UIWindowManager* m = Windows();
    lk::UIMergeTask* strip = m && m->HasLoad<lk::UIMergeTask>() ? m->Get<lk::UIMergeTask>() : nullptr;
    // A filled order first, then a build, then the rewards waiting at the strip.
    if (strip) {
      for (const auto& card : strip->taskItems) {
        if (!card || !Usable(card->buttonCollect)) continue;
        // A card whose OK took no order twice is left alone for a while.
        const engine::Vector2 p = OnScreen(card->buttonCollect->transform());
        int& tries = handInTries_[card.get()];
        if (tries >= 2 && now < handInPause_[card.get()]) continue;
        if (tries >= 2) tries = 0;
        if (++tries >= 2) handInPause_[card.get()] = now + 30;
        Tap(at, p);
        return Rest(now);
      }
      if (CanBuild() && strip->buildBtnShowed && Usable(strip->buildBtn)) {
        Tap(at, OnScreen(strip->buildBtn->transform()));
        return Rest(now, 2);
      }
      if (strip->roomBtnShowed && Usable(strip->roomBtn)) {
        Tap(at, OnScreen(strip->roomBtn->transform()));
        return Rest(now, 2);
      }
      if (strip->rewardBtnShowed && Usable(strip->giftBtn) && board.HasEmptyPos()) {
        Tap(at, OnScreen(strip->giftBtn->transform()));
        return Rest(now);
      }
    }
    const lk::MergeDataManager* data = lk::MergeDataManager::Instance;
    if (!data) return Rest(now);
    const std::vector<Need> needs = Needs(board);
    auto needed = [&](int group, int level) {
      for (const Need& n : needs)
        if (n.group == group && level < n.level) return true;
      return false;
    };
    // An item an order asks for as it is stays as it is.
    auto ordered = [&](int group, int level) {
      lk::MergeTaskManager* tasks = lk::MergeTaskManager::Instance;
      if (!tasks) return false;
      for (const auto& task : tasks->GetCurrentTasks())
        if (task)
          for (const auto& c : task->collects)
            if (c && c->mergeId / 100 == group && c->mergeId % 100 == level) return true;
      return false;
    };
    // A merge: equal free items below their top level; the target may still be in a web.
    struct Pick {
      int fx = -1, fy = -1, tx = -1, ty = -1, score = -1;
    } best;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto a = board.GetAreaItem(x, y);
        if (!a || a->groupId < 0 || a->lockLevel != 0 || a->rewardCd > 0 || a->giftCd > 0) continue;
        if (a->mergeLevel >= data->GetGroupMaxLevel(a->groupId) || ordered(a->groupId, a->mergeLevel)) continue;
        for (int u = 0; u < 7; ++u)
          for (int v = 0; v < 9; ++v) {
            if (u == x && v == y) continue;
            auto b = board.GetAreaItem(u, v);
            if (!b || b->groupId != a->groupId || b->mergeLevel != a->mergeLevel) continue;
            if (b->lockLevel > 1 || b->rewardCd > 0 || b->giftCd > 0) continue;
            // Orders first, low levels first, a web freed before two free items meet.
            const int score =
                (needed(a->groupId, a->mergeLevel) ? 1000 : 0) + 100 - a->mergeLevel * 10 + (b->lockLevel == 1 ? 5 : 0);
            if (score > best.score) best = {x, y, u, v, score};
          }
      }
    if (best.score >= 0) {
      // The tip beside a selected cell covers the cells above it: an empty cell is selected first.
      double dragAt = at;
      engine::GameObject* tip = lk::FindSceneObject("BlockTipBoard");
      const lk::Position empty = board.GetEmptyAreaPos();
      if (tip && tip->activeInHierarchy() && empty.IsAvailable()) {
        Tap(at, Cell(empty.x, empty.y));
        dragAt = at + 0.3;
      }
      Drag(dragAt, Cell(best.fx, best.fy), Cell(best.tx, best.ty));
      return Rest(now);
    }
    // A generator with charges, the one that makes an ordered chain first.
    if (!board.HasEmptyPos()) return Rest(now);
    int gx = -1, gy = -1, gscore = -1;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto g = board.GetAreaItem(x, y);
        if (!g || g->lockLevel != 0 || (g->products.empty() && g->refillProducts.empty())) continue;
        const auto* c = data->GetContainerConfig(g->groupId, g->mergeLevel);
        if (!c) continue;
        int score = 1;
        for (const auto& p : c->products)
          for (const Need& n : needs)
            if (p && p->mergeId / 100 == n.group) score = 2;
        if (score > gscore) gscore = score, gx = x, gy = y;
      }
    if (gx < 0) {
      // Nothing to merge and no generator with a charge left: the player waits on the cooldowns.
      Reach("every generator recharging", now);
      return FreeSkip(now, at, board);
    }
    const Vector2 p = Cell(gx, gy);
    if (!board.IsSelectPos(gx, gy)) Tap(at, p);
    Tap(at + 0.3, p);
    Rest(now);
  }

  // Every generator recharges: a free skip, while the player has one, from the tip of the first
  // recharging generator (it costs nothing; diamonds stay unspent).
  void FreeSkip(double now, double at, lk::MergeLogic& board) {
    const lk::LocalUser* user = lk::LocalUser::Current;
    lk::UIWindowManager* m = Windows();
    if (!user || user->FreeCDChance() < 1 || !m || !m->HasLoad<lk::UIMergeItemBar>()) return Rest(now);
    lk::UIMergeItemBar* bar = m->Get<lk::UIMergeItemBar>();
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto g = board.GetAreaItem(x, y);
        if (!g || g->lockLevel != 0 || g->containerCdPart.empty()) continue;
        if (board.IsSelectPos(x, y) && Usable(bar->containerFreeBtn))
          Tap(at, OnScreen(bar->containerFreeBtn->transform()));
        else
          Tap(at, Cell(x, y));
        return Rest(now);
      }
    Rest(now);
  }

  double pace_;
  std::string gesturesOut_;
  engine::ScriptedInput script_;
  std::ostringstream log_;
  double busyUntil_ = 0;
  int gestures_ = 0;
  bool claimedCalendar_ = false;
  int roomWaits_ = 0;
  int rewardTaps_ = 0;
  int buildAtStars_ = 0;
  std::map<const void*, int> handInTries_;
  std::map<const void*, double> handInPause_;
  std::vector<std::string> order_;
  std::map<std::string, Milestone> milestones_;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Larkespire's scripted first-hour player"};
  std::string dataDir, contentDir, startTime = "2026-12-27T10:00:00", gesturesOut;
  double minutes = 30, pace = 2.0;
  uint32_t seed = 1;
  cli.add_option("--data-dir", dataDir, "folder of the save (a fresh one plays a new player)")->required();
  cli.add_option("--content", contentDir, "folder of the built game content")->required();
  cli.add_option("--start-time", startTime, "UTC start of the calendar, YYYY-MM-DDTHH:MM:SS");
  cli.add_option("--minutes", minutes, "game minutes to play")->check(CLI::PositiveNumber);
  cli.add_option("--pace", pace, "game seconds between two actions")->check(CLI::PositiveNumber);
  cli.add_option("--seed", seed, "seed of the board's random draws");
  cli.add_option("--gestures-out", gesturesOut, "file that gets every gesture made, in the --gestures format");
  int sampleEvery = 0;
  std::string sampleDir;
  cli.add_option("--sample-frames", sampleEvery, "write every Nth frame to the --sample-dir folder");
  cli.add_option("--sample-dir", sampleDir, "folder of the frame samples");
  CLI11_PARSE(cli, argc, argv);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (std::sscanf(startTime.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &se) != 6) {
    std::fprintf(stderr, "larkespire_pace: --start-time wants YYYY-MM-DDTHH:MM:SS\n");
    return 2;
  }
  engine::Clock::Get().StartCalendarAt(engine::DateTime(y, mo, d, h, mi, se, 0, engine::DateTimeKind::Utc));
  engine::Paths::SetDataDir(dataDir);
  engine::Paths::SetContentDir(contentDir);

  engine::PlatformConfig config;
  config.headless = true;
  auto platform = engine::Platform::Create(config);
  if (!platform) return 1;
  engine::LaunchOptions options;
  options.fixedDt = 1.0f / 60;
  options.frames = static_cast<int>(minutes * 60 * 60);
  options.sampleEvery = sampleEvery;
  options.sampleDir = sampleDir;
  auto player = std::make_unique<PacePlayer>(pace, gesturesOut);
  app::GameOptions game;
  game.skipIntro = true;
  // The run ends before the process does: everything it made goes while the engine is still whole.
  auto run = std::make_unique<app::Game>(std::move(game));
  const int code = engine::Launch(*platform, options, [&] {
    run->Boot();
    engine::Random::InitState(seed);
    engine::HostCallbacks cb = engine::Host::Get().callbacks();
    auto late = cb.lateUpdate;
    cb.lateUpdate = [late, p = player.get()] {
      if (late) late();
      p->Tick();
    };
    engine::Host::Get().SetCallbacks(std::move(cb));
  });
  // The report reads the game's state before the run takes it down.
  player->Report(stdout);
  player->WriteGestures();
  engine::Host::Get().Reset();
  run.reset();
  return code;
}
