/*
 * Draws the timed merge board: the area, its grid, a block view for an occupied cell, the
 * generator, the fever bars and the countdown. The rules and the items stay in TimeMergeLogic,
 * whose Instance is read here and copied to the scene. OnInit loads the area and fills the block
 * pool, OnInitGame then builds grids and blocks, and ShowView draws them and turns the area on.
 * UpdateBlockCd is the tick for time and fever, and OnClearView takes the board down. Block views
 * move between m_blocks and m_blockPool, while m_allBlocks owns them.
 */
#include "timed_merge/merge_view_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "board/config/merge_data_manager.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/view/grid_view.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/haptics.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "hud/hud_manager.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "timed_merge/time_merge_data.h"
#include "timed_merge/time_merge_setting_data.h"
#include "timed_merge/ui_time_merge.h"
#include "tutorial/finger_manager.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
using CacheLevel = SceneObjectPool::CacheLevel;
constexpr const char* kTag = "MergeViewTime";

// The run's endTime has to be on this same realtime clock, because UpdateBlockCd subtracts one
// from the other.
float Now() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }

// The pool belongs to the current state, so it is looked up at each use and not kept. Null without
// an app or a state, which callers have to check.
State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

engine::Transform* MergeRootTransform() {
  engine::GameObject* root = GlobalVars::mergeRoot.get();
  return root ? root->transform() : nullptr;
}

void Sound(const std::string& name) { GameAudioManager::PlaySound(name); }

// Accepts null, so a part that the template lacks is simply not shown and the callers need no
// check of their own.
void Show(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t, on);
}

void Redraw(BlockView* view) {
  view->Reset();
  view->RefreshBg();
  view->RefreshItem(false);
}

// Never returns, which is why the bag methods at the end of the file can do without a return
// statement even where they have a result type.
[[noreturn]] void NoBag(const char* what) {
  throw std::logic_error(std::string("MergeViewTime::") + what + ": the timed board has no bag");
}

}  // namespace

// ---- companions ----

MergeViewTime::ContainerView::ContainerView(engine::Transform* t) : trans(t) {
  // With no generator in the template there is nothing to look up. OnClick still records the time
  // and the clip name then.
  if (!trans) return;
  anim = trans->gameObject()->GetComponent<engine::LegacyAnimation>();
  idleEffect = AppExtensions::FindTransform(trans, "Effect_Idle");
  feverEffect = AppExtensions::FindTransform(trans, "Effect_Fever");
  infEffect = AppExtensions::FindTransform(trans, "Effect_Inf");
  feverInfEffect = AppExtensions::FindTransform(trans, "Effect_InfFever");
  Show(feverEffect, false);
}

// Sets the whole look on each call and does not track changes, so it can run on every tick. Having
// no run counts as no fever.
void MergeViewTime::ContainerView::Update() {
  if (TimeMergeLogic::Instance && TimeMergeLogic::Instance->IsFever())
    OnEnterFever();
  else
    OnEndFever();
}

void MergeViewTime::ContainerView::OnEnterFever() {
  Show(feverEffect, true);
  Show(feverInfEffect, true);
  Show(idleEffect, false);
  Show(infEffect, false);
}

void MergeViewTime::ContainerView::OnEndFever() {
  Show(feverEffect, false);
  Show(feverInfEffect, false);
  Show(idleEffect, true);
  Show(infEffect, true);
}

void MergeViewTime::ContainerView::OnClick(const std::string& name, bool needEffect) {
  const float now = Now();
  // A repeat within 0.01 seconds is dropped, so one action reported twice does not restart the
  // clip: after a click at 12.000, one at 12.005 is ignored and one at 12.020 plays. A negative
  // lastTime switches the check off.
  if (lastTime >= 0 && now - lastTime <= 0.01f) return;
  lastTime = now;
  lastClip = name;
  if (anim) {
    anim->Stop();
    // Poses the generator at the start of this clip before the new one begins, so that a clip cut
    // off halfway does not leave its parts in between.
    if (engine::AnimationClipPtr first = anim->GetClip("AniUI_Time_bao3")) anim->SampleClip(*first, 0);
    anim->Play(name);
  }
  if (needEffect && EffectManager::Instance && trans) {
    auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_Time_dianji");
    effect->SetTarget(trans->gameObject(), true, false);
    effect->SetLocalPosition({0, 0, 0});
    effect->SetScale({1, 1, 1});
    effect->Play();
  }
}

MergeViewTime::FeverBar::FeverBar(engine::Transform* t) {
  if (!t) return;
  m_mask = AppExtensions::FindTransform(t, "Mask");
  feverEffect = AppExtensions::FindTransform(t, "FeverEffects");
  feverBarEffect = AppExtensions::FindTransform(t, "UIEffect_Timejindu_flash");
  Show(feverEffect, false);
}

void MergeViewTime::FeverBar::OnMerge() {
  // Counts the request even when there is no effect manager or no node to draw the shine on.
  ++shineCount;
  if (!EffectManager::Instance || !feverEffect) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_Timejindu_Shine");
  effect->SetTarget(feverEffect->gameObject(), true, false);
  // The shine is attached to feverEffect but placed at the flash node of the bar, if the template
  // has one.
  if (feverBarEffect) effect->SetPosition(feverBarEffect->position());
  effect->SetScale({1, 1, 1});
  effect->Play();
}

void MergeViewTime::FeverBar::Update() {
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  if (!run) return;
  const bool fever = run->IsFever();
  // shownMergeEffect holds the fever state of the previous call, so the shine plays only on the
  // step into fever. The states off, on, on, off, on give two shines.
  if (fever && !shownMergeEffect) OnMerge();
  Show(feverEffect, fever);
  shownMergeEffect = fever;
  if (!m_mask) return;
  const float target = FillY(std::clamp(run->GetFeverProgress(), 0.0f, 1.0f));
  // Called on every tick: restarting the tween each time would keep the 0.2 second move from ever
  // finishing. After it has ended, a new one to the same height is started, which also brings back
  // a mask that something else has moved.
  if (std::fabs(target - m_target) < 1e-4f && m_tween.IsActive()) return;
  m_target = target;
  if (m_tween.IsActive()) m_tween.Kill();
  m_tween = engine::TweenManager::Main().LocalMoveY(m_mask, target, 0.2f);
}

// ---- texts and choices ----

std::string MergeViewTime::TimeText(float seconds) {
  // Cuts the fraction and turns negative time into 0: 75.9 gives "01:15" and -3 gives "00:00".
  // Minutes do not roll over into hours, so 6000 gives "100:00".
  const int64_t whole = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(whole / 60),
                static_cast<long long>(whole % 60));
  return buf;
}

std::string MergeViewTime::ProduceClip(int32_t produceIndex, bool fever) {
  // The result stays within clips 1 to 3: index 0 gives "AniUI_Time_bao1", 2 gives
  // "AniUI_Time_bao2" and 5 gives "AniUI_Time_bao3". Fever picks clip 3 whatever the index.
  int32_t k = produceIndex;
  if (fever || k > 3) k = 3;
  if (k <= 0) k = 1;
  return "AniUI_Time_bao" + std::to_string(k);
}

std::string MergeViewTime::MergeSound(int32_t level, int32_t maxLevel) {
  // The top level is tested before the clamp, so level 5 of 5 gives "sound_mergemax" and level 5
  // of 9 "sound_merge5". Level 9 of 12 is clamped to "sound_merge7". MergeItem passes -1 as the
  // maximum without a config, which no positive level equals.
  if (level == maxLevel) return "sound_mergemax";
  return "sound_merge" + std::to_string(std::clamp(level, 1, 7));
}

// ---- set-up ----

MergeViewTime::MergeViewTime() = default;
// Defined here, where the view classes are complete, because the unique_ptr members need that to
// delete them.
MergeViewTime::~MergeViewTime() = default;

// Relative to the area: flights that start or end at a cell add GameAreaOffset to it. Without a
// run every cell falls on the origin.
engine::Vector3 MergeViewTime::CellPos(int32_t x, int32_t y) const {
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  return run ? run->GetPos(Position(x, y)) : engine::Vector3{};
}

// The order matters: the mask is searched for inside the area, and the blocks are created under
// the panel that LoadGameArea finds.
void MergeViewTime::OnInit() {
  LoadGameArea();
  InitMergeMask();
  InitBlockPool();
}

void MergeViewTime::LoadGameArea() {
  engine::Transform* root = MergeRootTransform();
  engine::GameObject* obj = nullptr;
  if (auto* pool = Pool()) obj = pool->CreatePrefab("TimeMergeArea", root, CacheLevel::NoRelease);
  if (!obj) {
    // The rules still play without the template: an empty area carries the panels.
    GameDebug::LogError(kTag, "no TimeMergeArea template: the timed board draws nothing");
    obj = engine::Scene::Main().Create("TimeMergeArea", root);
  }
  m_gameArea = obj->transform();
  // A pooled area may come back with the parent, placement, name or active state of its last use,
  // so all of these are set again.
  m_gameArea->SetParent(root, false);
  m_gameArea->SetLocalPosition(TimeMergeLogic::AREA_OFFSET);
  m_gameArea->SetLocalScale({1, 1, 1});
  m_gameArea->SetLocalEulerAngles({0, 0, 0});
  obj->SetName("TimeMergeArea");
  obj->SetActive(true);
  m_blockPanel = AppExtensions::FindTransform(m_gameArea, "BlockPanel");
  m_gridPanel = AppExtensions::FindTransform(m_gameArea, "GridPanel");
  // An area without panels, such as the empty one made above, carries blocks and grids itself, so
  // neither panel pointer is null from here on.
  if (!m_blockPanel) m_blockPanel = m_gameArea;
  if (!m_gridPanel) m_gridPanel = m_gameArea;
  m_container = std::make_unique<ContainerView>(AppExtensions::FindTransform(m_gameArea, "TimeMergeContainerPrefab"));
  feverBars[0] = std::make_unique<FeverBar>(AppExtensions::FindTransform(m_gameArea, "FeverBarLeft"));
  feverBars[1] = std::make_unique<FeverBar>(AppExtensions::FindTransform(m_gameArea, "FeverBarRight"));
  if (engine::Transform* text = AppExtensions::FindTransform(m_gameArea, "TimeText")) {
    m_timeText = text->gameObject()->GetComponent<engine::TextMeshBase>();
    timeAnim = text->gameObject()->GetComponent<engine::LegacyAnimation>();
  }
  feverGlobalEffect = AppExtensions::FindTransform(m_gameArea, "FeverGlobalEffect");
  // The generator has an "Effect_Fever" of its own; the banner is the area's direct child.
  feverTip = nullptr;
  for (int i = 0; i < m_gameArea->childCount(); ++i)
    if (engine::Transform* child = m_gameArea->GetChild(i); child->gameObject()->name() == "Effect_Fever")
      feverTip = child;
  feverMask = AppExtensions::FindTransform(m_gameArea, "FeverMask");
  feverMusic = AppExtensions::FindTransform(m_gameArea, "MusicFever");
  normalMusic = AppExtensions::FindTransform(m_gameArea, "MusicNormal");
  Show(feverTip, false);
  Show(feverGlobalEffect, false);
  if (root)
    if (engine::Transform* mask = AppExtensions::FindTransform(root, "MergeUnderMask"))
      m_underMask = mask->gameObject();
  // Shows the full duration until the first tick replaces it with the time left.
  SetTime(TimeMergeLogic::Instance && TimeMergeLogic::Instance->settings ? TimeMergeLogic::Instance->settings->duration
                                                                         : 0);
}

void MergeViewTime::InitMergeMask() {
  m_mergeMask = m_gameArea ? AppExtensions::FindComponent<engine::SpriteRenderer>(m_gameArea, "MergeMask") : nullptr;
  if (m_mergeMask) m_mergeMask->gameObject()->SetActive(false);
  m_maskShown = false;
}

void MergeViewTime::InitBlockPool() {
  // One view for each cell is made up front, so filling the board normally creates none.
  // GetFreeCapBlock makes more if the pool runs dry.
  for (int32_t i = 0; i < kX * kY; ++i) m_blockPool.push(CreateBlock());
}

BlockView* MergeViewTime::CreateBlock() {
  // Ownership stays in m_allBlocks. The cells and the pool hold plain pointers to the views, so an
  // entry must not be removed while either still refers to it. Growing the vector moves the
  // unique_ptrs, not the views.
  m_allBlocks.push_back(std::make_unique<BlockView>(m_blockPanel, BlockView::kTemplate));
  BlockView* view = m_allBlocks.back().get();
  view->transform->gameObject()->SetActive(false);
  return view;
}

// The pool is a queue, so the view freed longest ago is used first. The caller has to store the
// result in m_blocks, since MakeBlockFree returns only views it finds there.
BlockView* MergeViewTime::GetFreeCapBlock(engine::Transform* parent) {
  BlockView* view = nullptr;
  if (m_blockPool.empty()) {
    view = CreateBlock();
  } else {
    view = m_blockPool.front();
    m_blockPool.pop();
  }
  view->Enable(parent);
  return view;
}

// The run must exist by now, as cell positions and items come from it. Blocks are placed but not
// drawn, and the area stays off; ShowView does both.
void MergeViewTime::OnInitGame() {
  GenGridView();
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) CreateBlock(x, y);
  if (m_gameArea) m_gameArea->gameObject()->SetActive(false);
}

void MergeViewTime::GenGridView() {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      auto grid = std::make_unique<GridView>(x, y, m_gridPanel, CellPos(x, y), TimeMergeLogic::BLOCK_SCALE);
      // A chequered pattern: (0,1) and (1,0) get the sprite, (0,0) and (1,1) are turned off. The
      // inactive grids are still created, because GetGridPos and PlayEffect look every cell up in
      // m_grids.
      if ((x + y) % 2 == 1) grid->SetSprite("a_timegameboard_grid0");
      grid->SetActive((x + y) % 2 == 1);
      m_grids[x][y] = std::move(grid);
    }
}

void MergeViewTime::CreateBlock(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = TimeMergeLogic::Instance ? TimeMergeLogic::Instance->GetMergeItem(Position(x, y)) : nullptr;
  if (!item) {
    m_blocks[x][y] = nullptr;
    return;
  }
  // A view already in the cell is used again, so a second call for the same cell takes nothing
  // more from the pool.
  BlockView* view = m_blocks[x][y] ? m_blocks[x][y] : GetFreeCapBlock(m_blockPanel);
  m_blocks[x][y] = view;
  // Sets content and place only. The caller has to redraw the view afterwards, as one from the
  // pool may still show its last item.
  view->mergeItem = item;
  view->SetPosition(CellPos(x, y));
  view->isMoving = false;
}

// Emptying the cell keeps a view from entering the pool twice: a second call finds null and
// returns.
void MergeViewTime::MakeBlockFree(int32_t x, int32_t y) {
  if (!InGrid(x, y) || !m_blocks[x][y]) return;
  m_blocks[x][y]->Disable();
  m_blockPool.push(m_blocks[x][y]);
  m_blocks[x][y] = nullptr;
}

BlockView* MergeViewTime::GetBlock(int32_t x, int32_t y) const { return InGrid(x, y) ? m_blocks[x][y] : nullptr; }

void MergeViewTime::OnClearView() {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      // Blocks return to the pool for the next game, while grids are destroyed and built anew by
      // GenGridView.
      MakeBlockFree(x, y);
      if (m_grids[x][y]) m_grids[x][y]->Destroy();
      m_grids[x][y].reset();
    }
  HideView(true, nullptr);
}

// ---- showing and hiding ----

void MergeViewTime::ShowView(Callback action) {
  HudManager::Hide(nullptr);
  CurrentStateUI().Show<UITimeMerge>();
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y)
      if (BlockView* view = m_blocks[x][y]) {
        Redraw(view);
        view->PlayIdleAnimation();
      }
  // Comes after the blocks are redrawn, because SetGameAreaActive picks the sprites to animate by
  // how they look at that moment.
  SetGameAreaActive(true, std::move(action));
  // Has to be last: SetGameAreaActive ends by stopping the music and starting the automatic
  // choice, which would replace this track.
  GameAudioManager::PlayMusic("sound_subgametime");
}

void MergeViewTime::HideView(bool showHud, Callback onComplete) {
  SetGameAreaActive(false, std::move(onComplete));
  CurrentStateUI().Hide<UITimeMerge>();
  if (FingerManager* fingers = FingerManager::Instance()) fingers->HideAllFinger();
  if (m_mergeMask) m_mergeMask->gameObject()->SetActive(false);
  // Reset together with the object. If it stayed true, the next SetMergeMaskActive(true) would
  // return early and the mask would not appear.
  m_maskShown = false;
  if (showHud) HudManager::Show(nullptr);
}

void MergeViewTime::SetGameAreaActive(bool show, Callback action) {
  // LoadGameArea must have run: without an area, action is not called.
  if (!m_gameArea) return;
  m_gameArea->SetLocalPosition(TimeMergeLogic::AREA_OFFSET);
  // Turned on before the sprites are gathered, since that search passes over inactive objects.
  // When hiding, the area stays on until finish, so that the animation can be seen.
  if (show) m_gameArea->gameObject()->SetActive(true);
  const std::string areaAgile = show ? "MergeArea_Show" : "MergeArea_Hide";
  auto done = SafeCall::Once(std::move(action));
  if (BoardViewQueries::HasAgile(areaAgile)) {
    auto& area = AgileManager::Mode2(areaAgile, m_gameArea->gameObject());
    area.AutoOriginal();
    if (done) area.OnAllComplete(done);
    area.Play();
  } else if (done) {
    // Without an area agile the callback runs here, ahead of the sprite work below. When hiding,
    // it must not count on the area being off already.
    done();
  }
  std::vector<engine::SpriteRenderer*> renderers;
  // Sprites that are disabled or at alpha 0 are hidden on purpose. They are left out because the
  // steps below end by setting alpha to 1, which would reveal them.
  for (auto* r : m_gameArea->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
    if (r->enabled && r->color.a != 0) renderers.push_back(r);
  const std::string itemAgile = show ? "MergeArea_Item_Show" : "MergeArea_Item_Hide";
  // The animations can outlast the objects, so the callbacks keep a Ref and test it before use.
  engine::Ref<engine::GameObject> area(m_gameArea->gameObject());
  // Does something only when hiding. An area from the pool is turned off and handed back; the
  // empty one made without a template is just turned off.
  auto finish = [area, show] {
    if (show) return;
    if (engine::GameObject* g = area.get()) {
      g->SetActive(false);
      if (auto* pool = Pool(); pool && pool->IsCacheObject(g)) pool->BackToPool(g, SceneObjectPool::BackPoolMode::Hide);
    }
  };
  if (!BoardViewQueries::HasAgile(itemAgile) || renderers.empty()) {
    for (auto* r : renderers) r->SetAlpha(1);
    finish();
  } else {
    for (size_t i = 0; i < renderers.size(); ++i) {
      // Only the last sprite's agile calls finish, so the area is turned off once and not once for
      // each sprite. With 12 sprites that is index 11.
      const bool last = i + 1 == renderers.size();
      engine::Ref<engine::GameObject> obj(renderers[i]->gameObject());
      auto& item = AgileManager::Mode2(itemAgile, renderers[i]->gameObject());
      item.OnAllComplete([obj, last, finish] {
        if (auto* g = obj.get())
          if (auto* sr = g->GetComponent<engine::SpriteRenderer>()) sr->SetAlpha(1);
        if (last) finish();
      });
      item.Play();
    }
  }
  if (m_underMask) m_underMask->SetActive(false);
  GameAudioManager::StopMusic(0);
  GameAudioManager::AutoPlayMusic();
}

void MergeViewTime::SetMergeMaskActive(bool active) {
  // Compared with the state last asked for, not with the object's active flag, which is still true
  // while the mask fades out.
  if (!m_mergeMask || active == m_maskShown) return;
  m_maskShown = active;
  engine::GameObject* mask = m_mergeMask->gameObject();
  if (active) {
    mask->SetActive(true);
    if (BoardViewQueries::HasAgile("Dialog_MaskShow")) AgileManager::Mode2("Dialog_MaskShow", mask).Play();
    return;
  }
  if (!BoardViewQueries::HasAgile("Dialog_MaskHide")) {
    mask->SetActive(false);
    return;
  }
  engine::Ref<engine::GameObject> held(mask);
  auto& mode = AgileManager::Mode2("Dialog_MaskHide", mask);
  // The mask can be asked for again during the fade. m_maskShown is then true and this late
  // callback leaves the mask on.
  mode.OnAllComplete([this, held] {
    if (auto* g = held.get(); g && !m_maskShown) g->SetActive(false);
  });
  mode.Play();
}

// ---- drawing ----

void MergeViewTime::RefreshArea() {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) RefreshItem(x, y);
}

// Brings one cell in line with the logic: a vanished item frees the view, a new one gets a view,
// and a changed one is put into the view already there. The final Redraw has a view to work on
// because CreateBlock finds the same item.
void MergeViewTime::RefreshItem(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = TimeMergeLogic::Instance ? TimeMergeLogic::Instance->GetMergeItem(Position(x, y)) : nullptr;
  if (!item) {
    MakeBlockFree(x, y);
    return;
  }
  if (m_blocks[x][y])
    m_blocks[x][y]->mergeItem = item;
  else
    CreateBlock(x, y);
  Redraw(m_blocks[x][y]);
}

void MergeViewTime::UnlockGrid(Position position) {
  if (BlockView* view = GetBlock(position)) Redraw(view);
}

void MergeViewTime::SetTime(float seconds) {
  // The text is rebuilt only when the whole second changes: 12.9 and 12.1 both count as 12.
  const int64_t whole = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  if (whole == m_shownSeconds) return;
  m_shownSeconds = whole;
  if (m_timeText) m_timeText->SetText(TimeText(seconds));
}

void MergeViewTime::ShowFeverTip() {
  // showFever limits the tip to one showing per fever; UpdateBlockCd clears it once fever is over.
  // The tip is taken down by UpdateBlockCd after 2 seconds.
  if (showFever) return;
  Show(feverTip, true);
  showFever = true;
  ++feverTipsShown;
  hideFeverTipTime = Now() + 2;
}

// The arguments are ignored: all values shown come from the run and from Now. Without a run the
// last drawn state stays.
void MergeViewTime::UpdateBlockCd(int32_t, int32_t, engine::TimeSpan, engine::TimeSpan) {
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  if (!run) return;
  const float now = Now();
  for (auto& bar : feverBars)
    if (bar) bar->Update();
  if (m_container) m_container->Update();
  const bool fever = run->IsFever();
  Show(feverGlobalEffect, fever);
  Show(feverMusic, fever);
  Show(normalMusic, !fever);
  if (fever)
    ShowFeverTip();
  else
    showFever = false;
  const float left = run->endTime - now;
  SetTime(left);
  // The flag starts the countdown animation once, when fewer than 5 seconds are left. If the time
  // then grows, say from 4 to 14 seconds, the other branch stops it and puts back the scale and
  // colour, as a stopped animation may leave them changed.
  if (left < 5) {
    if (!m_timeAnimPlaying) {
      m_timeAnimPlaying = true;
      if (timeAnim) timeAnim->Play();
    }
  } else if (m_timeAnimPlaying) {
    m_timeAnimPlaying = false;
    if (timeAnim) timeAnim->Stop();
    if (m_timeText) {
      m_timeText->transform()->SetLocalScale({1, 1, 1});
      m_timeText->SetColor({0.9921569f, 0.8392158f, 0.2039216f, 1});
    }
  }
  // Checked after ShowFeverTip, which may just have moved the hide time 2 seconds ahead. Checked
  // earlier, an old hide time could act on the tip.
  if (hideFeverTipTime <= now) Show(feverTip, false);
  if (feverMask) {
    // One mask serves both phases: fever's own progress while it lasts, the cold progress
    // otherwise. It is the share of the way between the two x ends, so 0.25 puts the mask a
    // quarter of the way from feverMaskStartX to feverMaskEndX.
    const float t = std::clamp(fever ? run->GetFeverEndProgress() : run->GetFeverColdProgress(), 0.0f, 1.0f);
    feverMask->SetLocalPosition({feverMaskStartX + (feverMaskEndX - feverMaskStartX) * t, -1.19f, 0});
  }
}

// Gives the zero vector for a cell outside the grid, and for any cell before GenGridView or after
// OnClearView.
engine::Vector3 MergeViewTime::GetGridPos(int32_t x, int32_t y) {
  if (!InGrid(x, y) || !m_grids[x][y]) return {};
  return m_grids[x][y]->GetPos();
}

// ---- moves, merges, production ----

void MergeViewTime::MoveSelectBlock(Position selectPosition, engine::Vector2 gesPosition) {
  BlockView* view = GetBlock(selectPosition);
  if (!view || !m_blockPanel) return;
  engine::Camera* camera = GlobalVars::cameraGame ? GlobalVars::cameraGame : &engine::Camera::Main();
  const engine::Vector3 world = camera->ScreenToWorldPoint({gesPosition.x, gesPosition.y, 0});
  // The touch is in screen coordinates while the block moves in the panel's space, so it goes
  // through world space. z is then set to 0 to keep the block in the panel's plane.
  engine::Vector3 local = m_blockPanel->InverseTransformPoint(world);
  local.z = 0;
  view->MoveByTouch(local);
}

void MergeViewTime::MoveBack(BlockView* view, Position cell, Callback onArrive) {
  view->MoveTo(CellPos(cell.x, cell.y), std::move(onArrive));
}

void MergeViewTime::ResetSelectBlock(Position selectPosition, bool refresh) {
  BlockView* view = GetBlock(selectPosition);
  if (!view) return;
  // Refresh and sorting order wait for the arrival, so the block keeps its dragging order on the
  // way back. The item is checked again because it may be gone by then.
  MoveBack(view, selectPosition, [view, refresh] {
    if (refresh && view->mergeItem) view->Refresh(false);
    view->SetSortingOrder(BlockView::BlockOrder::Normal, false);
  });
}

void MergeViewTime::ExchangeBlock(Position position1, Position position2) {
  if (!InGrid(position1.x, position1.y) || !InGrid(position2.x, position2.y)) return;
  // Each view takes its mergeItem along, so swapping the pointers is enough. One of the cells may
  // be empty: its null moves over in the same way, which makes this a plain move.
  std::swap(m_blocks[position1.x][position1.y], m_blocks[position2.x][position2.y]);
  for (Position p : {position1, position2}) {
    BlockView* view = m_blocks[p.x][p.y];
    if (!view) continue;
    Redraw(view);
    // High while it slides, so the block passes over its neighbours; the arrival callback puts it
    // back to Normal.
    view->SetSortingOrder(BlockView::BlockOrder::High, false);
    MoveBack(view, p, [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
  }
  Sound("sound_itemmove");
}

void MergeViewTime::MergeItem(Position position, const UserMergeData::MergeItem& mergeItem) {
  // Done first, so that the cell has a view of the result for the merge animation below.
  RefreshItem(position.x, position.y);
  // A result that a goal asks for flies to the panel at once instead of showing its merge.
  const bool collected = TimeMergeLogic::Instance && TimeMergeLogic::Instance->TryCollectItem(position);
  if (!collected)
    if (BlockView* view = GetBlock(position)) view->PlayMergeSuccess("Effect_MergeBlock_Show");
  const auto* cfg = MergeDataManager::Instance;
  Sound(MergeSound(mergeItem.mergeLevel, cfg ? cfg->GetGroupMaxLevel(mergeItem.groupId) : -1));
  engine::Haptics::Play(engine::HapticType::Selection);
}

void MergeViewTime::MergeReward(Position fromPos, Position rewardPos) {
  CreateBlock(rewardPos);
  BlockView* view = GetBlock(rewardPos);
  if (!view) return;
  Redraw(view);
  // Cell positions are relative to the area, so both ends of the flight get its offset in x and y,
  // while z is the offset's alone.
  const engine::Vector3 offset = TimeMergeLogic::GameAreaOffset;
  const engine::Vector3 from = CellPos(fromPos.x, fromPos.y), to = CellPos(rewardPos.x, rewardPos.y);
  view->MoveFromTo(engine::Vector3{from.x + offset.x, from.y + offset.y, offset.z},
                   engine::Vector3{to.x + offset.x, to.y + offset.y, offset.z}, nullptr);
}

void MergeViewTime::RefreshProduce(Position, Position producePos, Callback onFlyComplete) {
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  // Without a run this falls back to index 0 and no fever, which ProduceClip turns into the first
  // clip.
  if (m_container) m_container->OnClick(ProduceClip(run ? run->produceIndex : 0, run && run->IsFever()), true);
  engine::Haptics::Play(engine::HapticType::LightImpact);
  Sound("sound_create");
  auto done = SafeCall::Once(std::move(onFlyComplete));
  CreateBlock(producePos);
  BlockView* view = GetBlock(producePos);
  if (!view) {
    // An empty cell has no block to fly, but the callback is still owed, or a caller waiting for
    // the flight would not go on.
    if (done) done();
    return;
  }
  Redraw(view);
  const engine::Vector3 offset = TimeMergeLogic::GameAreaOffset;
  const engine::Vector3 cell = CellPos(producePos.x, producePos.y);
  view->MoveFromTo(ContainerView::GetPos(), engine::Vector3{cell.x + offset.x, cell.y + offset.y, offset.z}, done);
}

// The view can be freed at once, because PlayCollect flies an object of its own and not the block.
void MergeViewTime::CollectItem(const MergeData::CollectItem&, Position position) { MakeBlockFree(position); }

void MergeViewTime::PlayCollect(int32_t collectIndex, const MergeTask::TaskItem&, Position collectPos,
                                Callback onComplete, bool) {
  auto done = SafeCall::Once(std::move(onComplete));
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  engine::GameObject* fly = nullptr;
  if (auto* pool = Pool()) fly = pool->CreatePrefab("Effect_CollectFly", nullptr, CacheLevel::NoRelease);
  UITimeMerge* panel = CurrentStateUI().Get<UITimeMerge>();
  const engine::Vector3 to = panel ? panel->GetCollectPos(collectIndex) : engine::Vector3{};
  // Runs at the end of the flight, or at once when the fly object or its agile is absent, so the
  // caller's completion does not depend on the artwork. The callback comes first and is called
  // even if the panel has gone and the landing effect is skipped.
  auto land = [done, to, panel] {
    if (done) done();
    if (EffectManager::Instance && panel && panel->gameObject()) {
      auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_Time_hecheng");
      effect->SetTarget(panel->gameObject(), true, false);
      effect->SetPosition(to);
      effect->SetScale({100, 100, 1});
      effect->Play();
    }
  };
  if (!fly || !BoardViewQueries::HasAgile("CollectElement")) {
    land();
    return;
  }
  if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem"))
    if (const auto* cfg = MergeDataManager::Instance; cfg && run && run->userMergeData)
      AppExtensions::SetSprite(elem, cfg->GetItemIcon(run->userMergeData->GetCollectItemId(collectIndex)));
  fly->SetActive(false);
  Sound("sound_timeautocollect");
  auto& mode = AgileManager::Mode1("CollectElement");
  mode.Object(fly).SetTimeScale(0.5f).MoveFromTo(GetGridPos(collectPos.x, collectPos.y), to);
  mode.OnAllComplete(land);
  mode.Play();
}

void MergeViewTime::OnAreaFull() {
  // Plays the clip without the click particles. It shares OnClick's 0.01 second limit with
  // production, so it is dropped right after a produce click.
  if (m_container) m_container->OnClick("AniUI_Time_bao_full", false);
}

void MergeViewTime::PlayContainerCdEnd(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayContainerCdEnd(x, y);
  // The 1.25 is the effect's delay, so it starts later than the block's own animation.
  PlayEffect("Effect_ContainerToGenerate", Position(x, y), {1, 1, 1}, 1.25f);
  Sound("sound_cdfinish");
}

void MergeViewTime::PlayGiftOpenEnd(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayGiftOpenEnd();
  Sound("sound_cdfinish");
}

void MergeViewTime::PlayContainerCdStart(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayContainerCdStart();
  Sound("sound_entercd");
}

// ---- tips and effects ----

void MergeViewTime::ShowTips(const std::string& content) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips(content, 2);
}

void MergeViewTime::ShowBlockTips(const std::string& iconStr, Position blockPos, const std::string& blockAnim,
                                  const std::string& soundStr) {
  const float now = Now();
  // One limit for the whole board, not for each cell: after a tip at 3.0 seconds, one at 3.4 is
  // dropped together with its sound and block animation, and one at 3.5 is shown. m_anyTipShown
  // lets the first tip through however early it comes.
  if (m_anyTipShown && now - m_lastTextTime < 0.5f) return;
  m_anyTipShown = true;
  m_lastTextTime = now;
  ++blockTipsShown;
  if (!soundStr.empty()) Sound(soundStr);
  engine::Vector3 at = ContainerView::GetPos();
  // A position in the generator's range has no block to animate, so the tip then appears at the
  // generator. Other positions use their grid cell.
  if (!TimeMergeLogic::InContainerRange(blockPos)) {
    if (!blockAnim.empty())
      if (BlockView* view = GetBlock(blockPos)) view->PlayAnimation(blockAnim);
    at = GetGridPos(blockPos.x, blockPos.y);
  }
  // The sound, the block animation and the count above do not need the effect manager; only the
  // floating text does.
  if (!EffectManager::Instance) return;
  auto effect = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  engine::GameObject* obj = effect->EffectObj();
  if (!obj) return;
  if (auto* icon = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Icon"))
    AppExtensions::SetSprite(icon, iconStr);
  effect->SetTarget(m_blockPanel ? m_blockPanel->gameObject() : nullptr, true, false);
  effect->SetScale({100, 100, 1});
  effect->SetPosition(at);
  effect->Play();
}

void MergeViewTime::PlayEffect(const std::string& effectName, Position p, engine::Vector3 scale, float delay) {
  if (!EffectManager::Instance || !InGrid(p.x, p.y) || !m_grids[p.x][p.y]) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(effectName);
  if (!effect->EffectObj()) return;
  // Attached to the cell's grid and not to its block, so the effect stays in place when the block
  // moves or is freed.
  effect->SetTarget(m_grids[p.x][p.y]->GetTrans()->gameObject(), true, false);
  effect->SetLocalPosition({0, 0, 0});
  effect->SetScale(scale);
  effect->SetDelay(delay);
  effect->Play();
}

void MergeViewTime::PlayBlockEffect(int32_t x, int32_t y, const std::string& effectName, bool uperBlock,
                                    bool animationEffect, Callback onComplete) {
  BlockView* view = GetBlock(x, y);
  if (!view) return;
  // With uperBlock the block is lowered to Low, otherwise it is raised to High, which settles
  // which of the two is drawn on top.
  view->SetSortingOrder(uperBlock ? BlockView::BlockOrder::Low : BlockView::BlockOrder::High, false);
  auto done = SafeCall::Once(std::move(onComplete));
  // The order is put back before done runs, so a sorting order that the caller sets in its
  // callback is not overwritten.
  view->PlayEffect(effectName, !animationEffect, [view, done] {
    view->SetSortingOrder(BlockView::BlockOrder::Normal, false);
    if (done) done();
  });
}

void MergeViewTime::HideBlockEffect(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->StopEffect();
}

void MergeViewTime::PlayContainerHelp(int32_t x, int32_t y, bool loop) {
  if (BlockView* view = GetBlock(x, y)) view->PlayHelpContainer(loop);
}

void MergeViewTime::PlayContainerIdleEffect() {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      BlockView* view = m_blocks[x][y];
      // Blocks on the move are passed over. Effect and animation are tested separately below, so
      // one that has ended starts again without cutting off the other.
      if (!view || view->isMoving || !view->needPlayContainerIdle) continue;
      if (!view->IsPlayingEffect()) view->PlayEffect("Effect_LightningTip", true, nullptr);
      if (!view->IsPlayingAnimation()) view->PlayAnimation("ContainerIdle");
    }
}

void MergeViewTime::StopBlockAgile(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->StopAgile();
}

void MergeViewTime::PlayBlockClickAnim(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayClickAnimation();
}

void MergeViewTime::HideHelp() {
  if (FingerManager* fingers = FingerManager::Instance()) fingers->HideAllFinger();
}

// ---- no bag ----

void MergeViewTime::OpenMergeBag(Callback) { NoBag("OpenMergeBag"); }
void MergeViewTime::CloseMergeBag(Callback) { NoBag("CloseMergeBag"); }
bool MergeViewTime::IsInBagBtnArea(engine::Vector3) { NoBag("IsInBagBtnArea"); }
void MergeViewTime::RefreshBag() { NoBag("RefreshBag"); }
void MergeViewTime::RefreshBag(int32_t, int32_t) { NoBag("RefreshBag"); }
void MergeViewTime::PlayUnlockBag(int32_t, int32_t, bool) { NoBag("PlayUnlockBag"); }
void MergeViewTime::MoveBagBlock(Position, engine::Vector2) { NoBag("MoveBagBlock"); }
void MergeViewTime::ExchangeBagBlock(Position, Position) { NoBag("ExchangeBagBlock"); }
void MergeViewTime::UpdateBagBlockCd(int32_t, int32_t, engine::TimeSpan) { NoBag("UpdateBagBlockCd"); }
BagGridView* MergeViewTime::GetBagGridView(int32_t, int32_t) { NoBag("GetBagGridView"); }
void MergeViewTime::AddItemToMergeArea(int32_t, Position) { NoBag("AddItemToMergeArea"); }
void MergeViewTime::OnPushToBag(bool, Position) { NoBag("OnPushToBag"); }

}  // namespace lk
