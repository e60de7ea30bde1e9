// The build window's taps: paying and recording a build, the step contexts that play it and the
// style selector shared by builds and restyles.
#include <memory>

#include "board/merge_logic.h"
#include "framework/app.h"
#include "framework/flow_manager.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "home/focus_building_camera.h"
#include "home/home_seams.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/ui_build.h"
#include "home/ui_no_star.h"
#include "home/user_room_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "hud/ui_res_panel.h"
#include "progression/chains/star_tax_manager.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "shell/windows/ui_game_tips.h"

namespace lk {

namespace {

// The room being built and the room on screen are separate indexes in LocalUser: payment,
// recording and the finish steps use this one, while a chosen style is saved to the viewed one.
// Without a user both fall back to 0, so a 0 does not prove that a user is loaded.
int32_t BuildingRoom() { return LocalUser::Current ? LocalUser::Current->AvailableRoomIndex : 0; }
int32_t ViewedRoom() { return LocalUser::Current ? LocalUser::Current->CurrentViewRoomIndex : 0; }

// The currency panel when it is there; never made here.
UIResPanel* ResPanel() {
  return UIWindowManager::Instance ? dynamic_cast<UIResPanel*>(UIWindowManager::Instance->TryGetWindow("UIResPanel"))
                                   : nullptr;
}

// SetLockEvent takes the opposite sense, hence the negation. With no panel on screen the call does
// nothing, so a step can switch input back on without knowing whether it was switched off.
void ResPanelInput(bool on) {
  if (UIResPanel* panel = ResPanel()) panel->SetLockEvent(!on);
}

lk::State* CurrentState() { return App::Instance ? App::Instance->CurentState() : nullptr; }

FlowManager* Flows() { return App::Instance ? App::Instance->GlobalFlowManager.get() : nullptr; }

// Works on its own copy of the format and fills the first placeholder only; 3 is the length of
// "{0}". "Build {0} first" with "Sofa" gives "Build Sofa first", and a text without the
// placeholder comes back unchanged.
std::string Format0(std::string format, const std::string& arg) {
  const size_t at = format.find("{0}");
  if (at != std::string::npos) format.replace(at, 3, arg);
  return format;
}

}  // namespace

// Makes the callback that ends one flow step. Each call takes a new serial, so a callback kept
// from an earlier step no longer matches m_stepSerial and cannot push the flow past the step now
// playing. Call it once at the start of a step: a second call in the same step would make the
// first callback useless.
std::function<void()> UIBuild::StepEnd(const char* step, bool withTimeout, std::shared_ptr<bool> disarm) {
  const uint64_t serial = ++m_stepSerial;
  auto token = AliveToken();
  // Shared by the returned callback and the timer, so whichever comes first moves the flow on and
  // the other does nothing.
  auto done = std::make_shared<bool>(false);
  std::string name(step);
  auto end = [this, serial, token, done, name](bool timedOut) {
    if (*done) return;
    *done = true;
    // The token is tested before the serial because m_stepSerial is a member: reading it after the
    // window is gone would touch freed memory.
    if (token.expired() || serial != m_stepSerial) return;
    if (timedOut) GameDebug::LogError(kTag, "the step " + name + " did not end in time; it is ended now");
    if (FlowManager* flows = Flows()) flows->GoToNextFlow();
  };
  // The disarm flag is read when the timer fires, not when it is set, so a step can start with a
  // time limit and drop it later. A stepTimeout of zero or less sets no timer at all.
  if (withTimeout && stepTimeout > 0)
    Timer::AddDelayFunc(stepTimeout, [end, disarm] {
      if (!disarm || !*disarm) end(true);
    });
  return [end] { end(false); };
}

// Sorts a tap by the icon's state: a locked slot shows a tip, a built one opens the restyle flow,
// and any other is paid for, recorded and then played. The purchase is complete before the first
// animation starts, so the flow only shows what is already booked.
void UIBuild::OnClickIcon(int32_t index) {
  if (index < 0 || index >= kIconCount || !buildIcons[index].furData) return;
  BuildIcon& icon = buildIcons[index];
  const FurnitureData& slot = *icon.furData;
  if (icon.state == BuildIcon::BuildIconState::Lock) {
    const std::string text = Format0(LocalizationManager::GetLocalizationStr("UIPreview_NotUnlockTip"),
                                     LocalizationManager::GetLocalizationStr(slot.nickName));
    if (lk::State* state = CurrentState())
      if (UIGameTips* tips = state->UI().Get<UIGameTips>()) tips->ShowTextTips(text, 1);
    return;
  }
  // The flow of the last tap plays with its slot: a tap that passed the fast-click guard must not
  // pay, record or restyle a second time under it.
  if (m_flowPlaying) return;
  // Set only after the m_flowPlaying guard, because the selector, StyleView and OnClickSelect read
  // furnitureData while a flow runs. Changing it earlier would redirect the running flow to
  // another slot.
  furnitureData = &slot;
  if (icon.state == BuildIcon::BuildIconState::Select) {
    PlayChangeEffect();
    return;
  }
  LocalUser* user = LocalUser::Current;
  UserRoomManager* rooms = UserRoomManager::Instance;
  if (!user || !rooms) return;
  const int32_t cost = CostOf(slot);
  // Payment comes before any record. When it is refused, no furniture is unlocked and no
  // experience is given; the no-star window opens instead.
  if (!user->UseStar(cost, "BuildFurniture")) {
    m_blockHUD = true;
    if (lk::State* state = CurrentState()) state->UI().PopSub<UINoStar>();
    return;
  }
  // PlayUnlockEffect reads this index again for its steps, so the calls between here and there
  // must leave AvailableRoomIndex alone, or the animations would play for another room than the
  // one paid for.
  const int32_t building = BuildingRoom();
  rooms->UnlockFurniture(building, slot.id);
  // Marks the coming style choice as part of a purchase. ShowSelecter and OnClickSelect tell a
  // build from a restyle by this flag alone.
  m_isUnlock = true;
  // Asked after the slot is recorded, so that the piece just bought counts towards the finished
  // room. The answer is kept and handed to the flow, which picks its steps by it.
  const bool finishRoom = rooms->IsFinishedRoom(building);
  if (finishRoom) {
    rooms->FinishCurrentRoom(building);
    StarTaxManager::OnUnlockNewRoom();
  }
  // A slot of several styles flies its experience to the level badge when the style is chosen; a
  // single style flies none, so the badge follows the experience now.
  m_unlockCost = cost;
  m_unlockExp = RoomManager::GetBuildExp(cost);
  user->AddMergeExp(m_unlockExp, "BuildFurniture", slot.iconDatas.size() <= 1);
  // The place the stars fly to, taken now from the flag if the icon has one and from the icon
  // itself otherwise.
  m_coinToPos = icon.flag ? icon.flag->position() : icon.trans->position();
  PlayUnlockEffect(finishRoom);
  if (IRoomAnalytics* a = Seam<IRoomAnalytics>::Find()) a->Track_decor_room(cost);
  // Sent for the first paid build while the flag stays unset; refused payments and restyles do not
  // reach this point. The flag is set even when no analytics seam is found.
  if (!m_hasClickBuild) {
    m_hasClickBuild = true;
    if (IShellAnalytics* a = Seam<IShellAnalytics>::Find())
      a->TraceDictionary("T0_ROOM", {{"U", a->TraceUID()},
                                     {"RN", std::to_string(building)},
                                     {"SN", std::to_string(user->Star)},
                                     {"L", std::to_string(user->MergeLevel)}});
  }
}

// Queues the whole animation of a purchase, one named step after another. Both cases share the
// star flight, the building and the progress bar. An unfinished room then goes through
// NotFinishFlow, a finished one through the finish effect, the reward and the dialogs, and a
// waiting level-up comes last. Each step must call its end callback on every path, or the flow
// stays on it.
void UIBuild::PlayUnlockEffect(bool finishRoom) {
  FlowManager* flows = Flows();
  if (!flows || !furnitureData) return;
  const FurnitureData* slot = furnitureData;
  // Copied into locals for the steps, which run later, when the members may already hold other
  // values. The slot is kept as a pointer, so the room data must outlive the flow.
  const int32_t cost = m_unlockCost, exp = m_unlockExp;
  const int32_t building = BuildingRoom();
  auto token = AliveToken();
  auto alive = [this, token] { return StillAlive(token, this); };

  // Both flags stay up until the callback given to Begin runs. Until then OnClickIcon refuses
  // purchases and restyles.
  m_flowPlaying = m_buildFlowPlaying = true;
  flows->Begin("Build_Flow", FlowManager::ContextPriority::High, [this, alive] {
    if (alive()) m_flowPlaying = m_buildFlowPlaying = false;
  });
  flows->Charge("FlyCoin").Then([this, alive, cost] {
    auto end = StepEnd("FlyCoin", false);
    const int32_t stars = FlyingStars(cost);
    UIResPanel* panel = ResPanel();
    if (stars == 0 || !panel) {
      // Nothing to fly: the step has nothing to wait for.
      end();
      return;
    }
    panel->PlayUseStar(
        m_coinToPos, stars,
        [this, alive] {
          if (!alive()) return;
          // Window and currency panel are locked together here. The window is unlocked for the
          // style choice or in NotFinishFlow, and the panel gets its input back in NotFinishFlow,
          // FinishEffect or LevelUpFlow.
          LockEvent();
          ResPanelInput(false);
        },
        end);
  });
  flows->Charge("BuildEffect").Then([this, alive, slot, exp] {
    if (!alive()) return;
    SetActiveWithAlpha(furnitureIconsBoard, false);
    // The camera and the growth are timed; the style choice is the player's and is not.
    auto playerChooses = std::make_shared<bool>(false);
    auto end = StepEnd("BuildEffect", true, playerChooses);
    FocusBuildingCamera::FocusFurniture(*slot, 0, [this, alive, slot, exp, end, playerChooses] {
      if (!alive()) return end();
      // With several styles the step's end goes to the selector, so the step lasts until the
      // player confirms or cancels. The time limit is dropped first; otherwise a slow choice would
      // be cut off by the timer.
      if (slot->iconDatas.size() > 1) {
        *playerChooses = true;
        UnLockEvent();
        ShowSelecter(end, [this, exp] {
          if (UIResPanel* panel = ResPanel())
            panel->PlayCollectEffect(expIcon, MergeReward::RewardType::Exp, exp, nullptr, true, -1, false);
        });
        return;
      }
      // No selector opens for a single style, so nothing else would clear the flag, and the next
      // restyle would be taken for a purchase.
      m_isUnlock = false;
      // Style ids count from 1, so this is the first entry of iconDatas.
      const ViewData* view = StyleView(1);
      if (!view || !UserRoomManager::Instance) return end();
      UserRoomManager::Instance->RefreshFurniture(*slot, *view, false, true, true, 0, end);
    });
  });
  flows->Charge("BuildEndEffect").Then([this, alive, building] {
    auto end = StepEnd("BuildEndEffect", true);
    FocusBuildingCamera::FocusRoomCenter([this, alive, building, end] {
      if (!alive()) return end();
      // The bar grows from its old width to the new share once the camera is back. The step ends
      // only after RefreshProgress, so the next step finds the final value on screen.
      const float share = UserRoomManager::Instance ? UserRoomManager::Instance->GetCurrentBuildPercent(building) : 0;
      ProgressDoWidth(share, 0.2f, [this, end] {
        RefreshProgress();
        end();
      });
    });
  });
  // Decides whether the window stays. It stays unlocked when at least one more slot can be paid
  // for or m_enterInGame is set; otherwise it closes itself.
  flows->Charge("NotFinishFlow").If([finishRoom] { return !finishRoom; }).Then([this, alive, building] {
    auto end = StepEnd("NotFinishFlow", false);
    if (alive()) {
      const bool payable = UserRoomManager::Instance && UserRoomManager::Instance->GetCanBuildCount(building) > 0;
      if (payable || m_enterInGame) {
        UnLockEvent();
        // With a level-up waiting, the icons are not brought back here: LevelUpFlow decides that
        // after its window.
        const bool levelUp = LocalUser::Current && LocalUser::Current->WaittingShowLevelUp;
        if (!levelUp) RestorePreview();
      } else if (lk::State* state = CurrentState(); state && state->UI().CurrentPop() == this) {
        // Only while it is the popup on screen: a window the player left may have made way for
        // another one, which is not this flow's to close.
        state->UI().ClosePop();
      }
    }
    ResPanelInput(true);
    end();
  });
  // Brings in the finished room's initial bundle and its sprite atlas before the finish effect
  // plays. The step is skipped when the bundle is already loaded, and any failure ends it without
  // the atlas instead of holding up the finish.
  flows->Charge("PreFinishEffect")
      .If([finishRoom, building] {
        return finishRoom &&
               !GameBundleManager::HasLoaded(RoomManager::InitialBundle(RoomOrderManager::GetRoomId(building)));
      })
      .Then([this, building] {
        auto end = StepEnd("PreFinishEffect", true);
        const int32_t roomId = RoomOrderManager::GetRoomId(building);
        const std::string bundle = RoomManager::InitialBundle(roomId);
        if (!GameBundleManager::ExistInLocal(bundle)) {
          // Neither shipped nor cached: a load request for it would never report back.
          GameDebug::LogError(kTag, "the bundle " + bundle + " is not on the device; the room finishes without it");
          end();
          return;
        }
        const std::string atlas = "room" + std::to_string(roomId) + "_atlas_initial";
        // Both the request and the poll below can report the bundle as loaded. Once lets the first
        // of them load the atlas and ignores the second.
        auto loaded = SafeCall::Once([bundle, atlas, end] {
          GameBundleManager::LoadBundleSpriteAtlas(bundle, atlas);
          end();
        });
        IBundleRequestAction& request = GameBundleManager::LoadBundle(bundle, false);
        request.SetGroup("Room");
        request.OnComplete([loaded](IBundleRequestState&) { loaded(); });
        request.OnFailed([bundle, end](IBundleRequestState&) {
          GameDebug::LogError(kTag, "the bundle " + bundle + " cannot be loaded; the room finishes without it");
          end();
        });
        // A request for a bundle already queued by another one completes nothing of its own: the
        // step also ends when the bundle is in, whoever loaded it.
        const float deadline = Timer::GetGameTimeSinceStartUp() + stepTimeout;
        // The poll stops when the bundle is in or the deadline has passed. Started at second 100
        // with a stepTimeout of 10, it gives up after second 110. In that case it does not call
        // loaded; the step's own timer ends the step.
        Timer::AddDelayFunc(
            [bundle, deadline] {
              return GameBundleManager::HasLoaded(bundle) || Timer::GetGameTimeSinceStartUp() > deadline;
            },
            [bundle, loaded] {
              if (GameBundleManager::HasLoaded(bundle)) loaded();
            });
      });
  // The panel gets its input back here because NotFinishFlow, which does it for an unfinished
  // room, is skipped. The pieces are hidden before the complete effect plays, and that effect ends
  // the step.
  flows->Charge("FinishEffect").If([finishRoom] { return finishRoom; }).Then([this, alive, building] {
    auto end = StepEnd("FinishEffect", true);
    ResPanelInput(true);
    if (alive()) {
      m_enterInGame = false;
      m_blockHUD = true;
    }
    UserRoomManager* rooms = UserRoomManager::Instance;
    if (!rooms) return end();
    rooms->HideAllFurniture(building);
    rooms->PlayNewCompleteEffect(building, end);
  });
  // Not timed, since the step lasts until the reward window reports that everything is done, and
  // that depends on the player.
  flows->Charge("RewardEffect").If([finishRoom] { return finishRoom; }).Then([this, alive] {
    auto end = StepEnd("RewardEffect", false);
    if (!alive()) return end();
    PlayRewardEffect(end);
  });
  flows->Charge("PopFinishDialog").If([finishRoom] { return finishRoom; }).Then([this, building] {
    auto end = StepEnd("PopFinishDialog", false);
    if (IRoomDialogs* dialogs = Seam<IRoomDialogs>::Find())
      dialogs->TriggerOnFinishRoom(building, end);
    else
      end();
  });
  flows->Charge("PopFinishAllRoom").If([finishRoom] { return finishRoom; }).Then([this] {
    auto end = StepEnd("PopFinishAllRoom", false);
    lk::State* state = CurrentState();
    // Most finished rooms are not the last one, and then the step ends at once. For the last room
    // the window's hiding ends it, so the callback is set before the window is popped.
    if (!LocalUser::Current || !LocalUser::Current->FinishAllRoom() || !state) return end();
    UIFinishAllRoom* window = state->UI().Get<UIFinishAllRoom>();
    if (!window) return end();
    window->SetOnHideOver(end);
    state->UI().Pop(window);
  });
  // Runs for finished and unfinished rooms alike, but only an unfinished one changes the window's
  // flags, because after a finish the window is not coming back.
  flows->Charge("LevelUpFlow")
      .If([] { return LocalUser::Current && LocalUser::Current->WaittingShowLevelUp; })
      .Then([this, alive, finishRoom] {
        auto end = StepEnd("LevelUpFlow", false);
        // A level gained by the build that finished the room shows too, once the room's own
        // windows are done; the build window is closed by then and stays so.
        if (alive() && !finishRoom) {
          m_blockHUD = true;
          m_enterInGame = false;
        }
        ResPanelInput(true);
        // When the level-up window did not take the screen (it hid at once, or there is none),
        // the build window is still the popup on screen: it takes input and shows its icons again.
        auto afterLevelUp = [this, alive, end] {
          if (alive() && Activite()) {
            m_blockHUD = false;
            UnLockEvent();
            RestorePreview();
          }
          end();
        };
        IHudTaskStrip* strip = Seam<IHudTaskStrip>::Find();
        // Without the strip no level-up window can report back, so the follow-up runs directly and
        // the step still ends.
        if (!strip) return afterLevelUp();
        strip->ShowLevelUp(afterLevelUp);
      });
  flows->End();
}

// Brings the window back to its icons from either of two places. After a style choice the state is
// not Preview and ChangeState does the work; after a single-style build the state never changed,
// and only the icons and their board need renewing.
void UIBuild::RestorePreview() {
  if (m_curState != BuildState::Preview) {
    ChangeState(BuildState::Preview);
    return;
  }
  // A single-style build never leaves the icon layout, whose board the build hid: the icons come
  // back, the slot just built now offered for restyling.
  RefreshAllBuildIcon();
  SetActiveWithAlpha(furnitureIconsBoard, true);
}

// The restyle flow: no payment and no record at this point. m_isUnlock must be false here, since
// ShowSelecter would otherwise show the purchase layout with its experience. The first step waits
// for the choice without a time limit, and the second takes the camera back.
void UIBuild::PlayChangeEffect() {
  FlowManager* flows = Flows();
  if (!flows || !furnitureData) return;
  LockEvent();
  const FurnitureData* slot = furnitureData;
  auto token = AliveToken();
  auto alive = [this, token] { return StillAlive(token, this); };
  m_flowPlaying = true;
  flows->Begin("Change_Flow", FlowManager::ContextPriority::High, [this, alive] {
    if (alive()) m_flowPlaying = false;
  });
  flows->Charge("ChangeEffect").Then([this, alive, slot] {
    auto end = StepEnd("ChangeEffect", false);
    SetActiveWithAlpha(furnitureIconsBoard, false);
    // No callback is passed, so the selector opens while the camera is still moving. A build waits
    // for the camera first.
    FocusBuildingCamera::FocusFurniture(*slot, 0, nullptr);
    UnLockEvent();
    ShowSelecter(end, nullptr);
  });
  flows->Charge("ChangeEndEffect").Then([this, alive] {
    auto end = StepEnd("ChangeEndEffect", true);
    FocusBuildingCamera::FocusRoomCenter([this, alive, end] {
      if (alive()) UnLockEvent();
      end();
    });
  });
  flows->End();
}

// Stores what happens after the choice and opens the selector. onFinish runs on confirm and on
// cancel and moves the flow on; onClickSelect runs on confirm only and may be empty, as it is for
// a restyle. Both must be stored before the Activite test below, which can settle the choice at
// once.
void UIBuild::ShowSelecter(std::function<void()> onFinishCb, std::function<void()> onClickSelectCb) {
  onFinish = std::move(onFinishCb);
  onClickSelect = std::move(onClickSelectCb);
  ChangeState(m_isUnlock ? BuildState::BuildSelect : BuildState::Select);
  if (m_isUnlock && furnitureData) {
    if (expText) expText->SetText("x" + std::to_string(m_unlockExp));
    if (expBoard) expBoard->gameObject()->SetActive(true);
  } else if (expBoard) {
    expBoard->gameObject()->SetActive(false);
  }
  // The player closed the window before its flow came to the choice (during the star flight):
  // nobody is there to choose, so the choice ends as it would had the window gone with it open.
  if (!Activite()) SettleFlowWaits();
}

// Turns a style id counted from 1 into an entry counted from 0: id 2 gives iconDatas[1]. The ids
// in the data must therefore run 1, 2, 3 in list order. Zero, -1 for no style, and ids past the
// end give null, which callers take as nothing to draw.
const ViewData* UIBuild::StyleView(int32_t styleId) const {
  if (!furnitureData || styleId < 1 || styleId > static_cast<int32_t>(furnitureData->iconDatas.size())) return nullptr;
  return &furnitureData->iconDatas[styleId - 1].view;
}

// Fills the fixed row of kStyleCount cells. Cells past the slot's styles are hidden, and so is the
// whole row when no slot is set; styles beyond the row's length are not shown.
void UIBuild::RefreshFurnitureItems() {
  for (int32_t i = 0; i < kStyleCount; ++i) {
    if (furnitureData && i < static_cast<int32_t>(furnitureData->iconDatas.size())) {
      const FurnitureData::Item& style = furnitureData->iconDatas[i];
      furnitureItems[i].Show(style.id, style.view, selectId);
    } else {
      furnitureItems[i].Hide();
    }
  }
}

// Previews a style in the room without saving it. selectIndex is the position in the list and
// selectId the id stored there; both must change together, since OnClickSelect saves by id but
// draws by index. A second tap on the same style does nothing.
void UIBuild::OnClickItem(int32_t position) {
  if (position == selectIndex || !furnitureData || position < 0 ||
      position >= static_cast<int32_t>(furnitureData->iconDatas.size()))
    return;
  selectIndex = position;
  selectId = furnitureData->iconDatas[position].id;
  RefreshFurnitureItems();
  if (UserRoomManager::Instance)
    UserRoomManager::Instance->RefreshFurniture(*furnitureData, furnitureData->iconDatas[position].view, false, false,
                                                false, 0, nullptr);
}

// Confirms the chosen style for a purchase or a restyle. It saves the style, resets the selector
// and draws the piece, and the flow moves on when the drawing reports its end.
void UIBuild::OnClickSelect() {
  if (!furnitureData || selectIndex < 0) return;
  if (IRoomAnalytics* a = Seam<IRoomAnalytics>::Find()) a->Track_first_build();
  LockEvent();
  SafeCall::Call(onClickSelect);
  // Kept in a local because closeSelector clears m_isUnlock while later lines still need the
  // answer.
  const bool restyle = !m_isUnlock;
  if (restyle) {
    auto token = AliveToken();
    // For a restyle, the window goes back to its icons and takes input again before the step ends.
    // The inner callback runs even when the window is gone.
    std::function<void()> inner = std::move(onFinish);
    onFinish = [this, token, inner] {
      if (StillAlive(token, this)) {
        if (m_curState != BuildState::Preview) ChangeState(BuildState::Preview);
        UnLockEvent();
      }
      if (inner) inner();
    };
  }
  const FurnitureData& slot = *furnitureData;
  UserRoomManager* rooms = UserRoomManager::Instance;
  auto closeSelector = [this] {
    SetBottomActive(selectorBoard, false);
    currentId = selectId = selectIndex = -1;
    m_isUnlock = false;
  };
  // The style in place was picked again, so there is nothing to save or redraw. A purchase does
  // not take this way out: its style has to be saved and shown.
  if (restyle && selectId == currentId) {
    SafeCall::Call(onFinish);
    closeSelector();
    return;
  }
  if (rooms) rooms->ChangeFurniture(ViewedRoom(), slot.id, selectId);
  // Some slots keep the old look standing while the new one arrives. That is the current style for
  // a restyle and the base view for a purchase, and it is drawn before the new view.
  if (slot.baseObj && slot.keepBaseBeforeAgile && rooms) {
    const ViewData* old = restyle ? StyleView(currentId) : &slot.baseView;
    if (old) rooms->RefreshFurniture(slot, *old, true, false, false, 0, nullptr);
  }
  // Taken out of the member before drawing starts, so that a cancel or a settled wait cannot run
  // it again. A moved-from function has no defined content, hence the explicit null.
  std::function<void()> finish = std::move(onFinish);
  onFinish = nullptr;
  // Must be read before closeSelector, which sets selectIndex to -1. The reference points into the
  // slot's data, not into the selector, so it stays valid afterwards.
  const ViewData& picked = slot.iconDatas[selectIndex].view;
  closeSelector();
  if (rooms)
    rooms->RefreshFurniture(slot, picked, false, true, true, 0, SafeCall::Once(finish));
  else if (finish)
    finish();
}

// Puts the style from before the previews back on screen and ends the step. With currentId at -1
// StyleView gives null and nothing is redrawn. After a purchase the slot stays unlocked and paid
// for; cancelling gives up only the style choice.
void UIBuild::OnClickCancle() {
  if (furnitureData && UserRoomManager::Instance)
    if (const ViewData* view = StyleView(currentId))
      UserRoomManager::Instance->RefreshFurniture(*furnitureData, *view, true, false, false, 0, nullptr);
  SafeCall::Call(onFinish);
  currentId = selectId = selectIndex = -1;
  m_isUnlock = false;
}

// Opens the room reward as a popup. The step's end is registered before Show, so a completion
// cannot be missed; without a reward manager it runs at once and the flow goes on.
void UIBuild::PlayRewardEffect(std::function<void()> onFinishCb) {
  if (m_progressText) m_progressText->SetText(LocalizationManager::GetLocalizationStr("UIWorldMap_Tip_Complete"));
  GameRewardManager* rewards = GameRewardManager::Instance;
  if (!rewards) {
    if (onFinishCb) onFinishCb();
    return;
  }
  rewards->OnAllComplete(std::move(onFinishCb)).BoxId(11);
  rewards->BoxType(1);
  rewards->Show(UIWindowManager::WindowMode::Pop);
}

}  // namespace lk
