/*
 * Draws the race board from the state held by MergeRaceManager and passes the player's clicks back
 * to it. Draw compares the lanes' new places with the ones they showed last, keeps the outcome in
 * m_rewardRank and m_passRank, and then refreshes the lanes, which pick their reactions from those
 * two values. A lane remembers its last place and whether its finish still has to be played.
 * Clicking on after a finished race marks the board for a reset, which waits until the window is
 * hidden. Callbacks of animations and timers check the window's alive token before they touch its
 * parts.
 */
#include "competition/ui_merge_race.h"

#include "board/config/merge_reward.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "competition/merge_race_manager.h"
#include "engine/clock.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "ui/effect_base.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/window_parts.h"

namespace lk {

// Defined in competition/ui_merge_race_tip.cpp and declared here by hand, so a change to its
// signature must be made in both places.
std::string RaceTipText();

namespace {

using window_parts::Part;
using window_parts::PartObject;
using window_parts::SetActive;
using window_parts::SetText;

MergeRaceManager* Race() { return MergeRaceManager::Instance; }

}  // namespace

// HasLoad is asked first, so nothing happens while the item bar has not been loaded. The
// invitation window calls this too, after a join has been requested.
void RefreshItemBarRaceTab() {
  auto* ui = UIWindowManager::Instance;
  if (ui && ui->HasLoad<UIMergeItemBar>()) ui->Get<UIMergeItemBar>()->RefreshRaceTab();
}

// The templates' fixed labels name their text keys.
void LocalizeRaceLabels(engine::GameObject* root) {
  // The rfind call with position 0 is a prefix test: only texts that begin with "UI_" are taken as
  // keys and replaced. Other texts stay as the template has them, so a fixed label that should be
  // translated must carry its key as its text.
  if (!root) return;
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true))
    if (t->text().rfind("UI_", 0) == 0) t->SetText(LocalizationManager::GetLocalizationStr(t->text()));
}

namespace {

// Anything but Waiting counts as racing here, so this stays true for a room whose lanes have
// finished. Without a manager it is false, which gives lanes without reactions.
bool RoomRacing() { return Race() && Race()->GetRoomState() != MergeRaceManager::RoomState::Waiting; }

}  // namespace

// ---- Pure rules ---------------------------------------------------------------------------------

std::string UIMergeRace::EmojiFor(int32_t rank, int32_t& rewardRank, int32_t passRank, bool roomRacing) {
  // The tests run in order of priority: fifth place first, then the place behind a taken prize,
  // then overtaking. With rewardRank 1 and passRank 2, the lane at place 2 therefore gets
  // "emoji_bang" and not "emoji_deyi".
  if (!roomRacing) return {};
  if (rank == 5) return "emoji_sad";
  if (rewardRank > 0 && rank == rewardRank + 1) {
    // The place behind the last prize place reacts once to it being taken.
    if (rewardRank == 3) rewardRank = 5;
    // With rewardRank 3 the lane at place 4 reacts and the caller's value becomes 5. From then on
    // the test would need place 6, which five lanes do not have, and Draw cannot lower the value
    // because it stores only places up to 3 that are larger than the current one.
    return "emoji_bang";
  }
  // With passRank 2 the lane now at place 2 gets "emoji_deyi" and the lane at place 3, the one
  // just behind it, gets "emoji_angry". A passRank of 0 means that no lane moved up.
  if (passRank > 0 && rank == passRank) return "emoji_deyi";
  if (passRank > 0 && rank == passRank + 1) return "emoji_angry";
  return {};
}

// Type 1 with place 2 gives "AniUIMergeRace_box_Open_2"; a type other than 1 gives the idle clip.
// The names must match the clips of the BoxesAnim object.
std::string UIMergeRace::BoxClip(int32_t type, int32_t rank) {
  return std::string(type == 1 ? "AniUIMergeRace_box_Open_" : "AniUIMergeRace_box_Idle_") + std::to_string(rank);
}

// With reward levels in use, 0 races give title 1, 1 race gives title 2 and 2 or more give title
// 3. Without reward levels the count is ignored and title 1 stays.
std::string UIMergeRace::TitleKey(bool useRewardLevel, int32_t raceTimes) {
  if (!useRewardLevel || raceTimes == 0) return "UI_MergeRaceTitle_1";
  return raceTimes == 1 ? "UI_MergeRaceTitle_2" : "UI_MergeRaceTitle_3";
}

// ---- Window -------------------------------------------------------------------------------------

void UIMergeRace::OnCreate() {
  // The parts are looked up and bound before ResetView runs at the end, since the reset works on
  // the tip, the name panel, the boxes and the lanes.
  Current = this;
  LocalizeRaceLabels(gameObject());
  m_buttonClose = Find<engine::Button>("ButtonClose");
  m_buttonHelp = Find<engine::Button>("ButtonHelp");
  m_buttonClaim = Find<engine::Button>("ButtonClaim");
  m_buttonExit = Find<engine::Button>("ButtonExit");
  m_textTitle = Find<engine::Text>("TextTitle");
  m_doubleFlag = PartObject(transform(), "DoubleFlag");
  m_textTip = Find<engine::Text>("TextTip");
  m_textTime = Find<engine::Text>("TimeText");
  m_textTotalScore = Find<engine::Text>("TextTotalScore");
  m_textWinTimes = Find<engine::Text>("TextWinTimes");
  // Close, claim and exit share one handler. What a click does depends on the race state and on
  // whether a reward is still due, not on which button was pressed.
  for (auto* b : {m_buttonClose, m_buttonClaim, m_buttonExit})
    if (b) AddClickEvent(b, [this] { OnClickToContinue(); });
  if (m_buttonHelp) AddClickEvent(m_buttonHelp, [] { CurrentStateUI().PopSub<UIMergeRaceHelp>(); });
  m_uiRewardTip.Bind(*this, transform() ? Find("RewardTip", transform()) : nullptr);
  for (int32_t n = 1; n <= 3; ++n) {
    engine::Button* b = Find<engine::Button>("ButtonBox_" + std::to_string(n));
    m_buttonBoxes[static_cast<size_t>(n - 1)] = b;
    if (b)
      AddClickEvent(b, [this, n, b] {
        // The rewards are looked up at the click, so the tip follows what the manager holds then.
        // If there are none for this place, Show gets null and hides the tip.
        if (Race()) m_uiRewardTip.Show(Race()->GetRewards(n), b->gameObject()->transform());
      });
  }
  // The template counts its lanes from 1 and the manager counts its players from 0: lane index 0
  // is "Player_1". The lanes live in an array inside the window, so the pointers to them that
  // their callbacks capture stay valid as long as the window does.
  for (int32_t i = 0; i < kLanes; ++i)
    m_uiPlayers[static_cast<size_t>(i)].Bind(
        *this, transform() ? Find("Player_" + std::to_string(i + 1), transform()) : nullptr);
  m_uiChangeName.Bind(*this, transform() ? Find("UIChangeName", transform()) : nullptr,
                      [this](const std::string& name, const std::string& head) {
                        // Draw stops at the name panel while the name or head is missing. Storing
                        // them and drawing again is what brings up the rest of the board.
                        if (Race()) Race()->SetPlayerNameAndHead(name, head);
                        RefreshView();
                      });
  m_boxesAnim = PartObject(transform(), "BoxesAnim");
  m_boxesClips = m_boxesAnim ? m_boxesAnim->GetComponent<engine::LegacyAnimation>() : nullptr;
  for (int32_t n = 1; n <= 3; ++n)
    m_boxes[static_cast<size_t>(n - 1)] =
        m_boxesAnim ? PartObject(m_boxesAnim->transform(), "Box" + std::to_string(n)) : nullptr;
  SetActive(m_boxesAnim, false);
  ResetView();
}

// The manager is brought up to date before anything is drawn from it. A box clip left from the
// last showing is rewound and its name cleared, so this is done once per played clip.
void UIMergeRace::OnPreShow() {
  if (Race()) Race()->CheckRefreshByUI();
  if (!m_boxAnimClip.empty()) {
    AnimationExtensions::ResetAnimation(m_boxesClips, m_boxAnimClip);
    m_boxAnimClip.clear();
  }
  // The window is not showing yet: the first opening is drawn before its opening animation.
  if (!m_hasShowed) Draw();
}

void UIMergeRace::OnShowOver() {
  // The first showing was already drawn in OnPreShow, so here it only sets the flag. Later
  // showings are redrawn once the window is fully open, so that cars and reactions move while the
  // player can see them. ResetView clears the flag, which makes the opening after a finished race
  // count as a first one again.
  if (m_hasShowed)
    RefreshView();
  else
    m_hasShowed = true;
}

void UIMergeRace::OnPreHide() {
  m_uiRewardTip.Hide();
  m_uiChangeName.Hide();
  RefreshItemBarRaceTab();
}

void UIMergeRace::OnHideOver() {
  // The reset waits for this moment because it hides cars and places; done at the click, the board
  // would visibly empty itself while closing.
  if (m_needResetView) ResetView();
}

void UIMergeRace::OnUpdate() {
  m_uiRewardTip.Update(engine::Clock::Get().DeltaTime());
  if (m_textTime && Race()) m_textTime->SetText(Race()->GetCountdownStr());
}

void UIMergeRace::ResetView() {
  m_uiRewardTip.Hide();
  m_uiChangeName.Hide();
  SetActive(m_buttonClaim, false);
  SetActive(m_buttonExit, false);
  SetActive(m_boxesAnim, false);
  m_needResetView = false;
  // Both places belong to one race. Because m_rewardRank only grows during a race, a value carried
  // over would hold back the reactions of the next one.
  m_rewardRank = 0;
  m_passRank = 0;
  m_hasShowed = false;
  for (auto* b : m_buttonBoxes) SetActive(b, true);
  for (auto& p : m_uiPlayers) p.Reset();
}

void UIMergeRace::RefreshView() {
  if (Activite()) Draw();
}

void UIMergeRace::Draw() {
  using S = MergeRaceManager::RaceState;
  if (!Race()) return;
  MergeRaceManager& race = *Race();
  // Without a racing name or head only the name panel is shown, with the user's nickname as the
  // proposal. Nothing below runs until the panel's callback has stored both.
  if (race.IsEmptyNameOrHead()) {
    m_uiChangeName.Show(LocalUser::Current ? LocalUser::Current->NickName : std::string());
    return;
  }
  SetActive(m_doubleFlag, race.IsShowDoubleFlag());
  SetText(m_textTitle, LocalizationManager::GetLocalizationStr(TitleKey(race.UseRewardLevel(), race.GetRaceTimes())));
  // The other race states leave the tip and the buttons as they are. After a reset that means both
  // the claim and the exit button are hidden.
  if (race.GetState() == S::Racing) {
    SetActive(m_textTip, true);
    SetText(m_textTip, RaceTipText());
    SetActive(m_buttonClaim, false);
    SetActive(m_buttonExit, false);
  } else if (race.GetState() == S::Processing) {
    SetActive(m_textTip, false);
    const bool claim = race.NeedClaimReward();
    SetActive(m_buttonClaim, claim);
    SetActive(m_buttonExit, !claim);
    if (claim) PlayBoxesAnim(0);
  }
  SetText(m_textWinTimes, race.GetWinTimesStr());
  SetText(m_textTotalScore, std::to_string(race.TotalScore()));
  // This loop must end before the lanes are refreshed, because Refresh overwrites the last place
  // that is compared here. m_passRank starts afresh with each draw, while m_rewardRank keeps the
  // lowest prize place taken so far: with places 1 and 2 finished it is 2, and the lane at place 3
  // reacts.
  m_passRank = 0;
  for (int32_t i = 0; i < kLanes; ++i) {
    const int32_t r = race.GetPlayerRank(i);
    if (r >= 1 && r <= 3 && race.IsPlayerFinished(i) && r > m_rewardRank) m_rewardRank = r;
    // A lane that goes from place 4 to 2 has 4 > 2 and sets m_passRank to 2. If several lanes
    // moved up, the largest new place wins. A lane that has just been reset has last place 0 and
    // so cannot count as having overtaken.
    if (r >= 1 && r <= 4 && m_uiPlayers[static_cast<size_t>(i)].GetLastRank() > r && r > m_passRank) m_passRank = r;
  }
  for (int32_t i = 0; i < kLanes; ++i) m_uiPlayers[static_cast<size_t>(i)].Refresh(i);
}

void UIMergeRace::OnClickToContinue() {
  MergeRaceManager* race = Race();
  if (!race || race->GetState() != MergeRaceManager::RaceState::Processing) {
    CurrentStateUI().ClosePop();
    return;
  }
  // From here the race counts as seen to its end, so the board is reset once hidden, also when the
  // player has no reward to claim.
  m_needResetView = true;
  race->SetFinishRace(true);
  if (!race->NeedClaimReward()) {
    CurrentStateUI().ClosePop();
    return;
  }
  race->ClaimReward();
  // Player index 0 is the player's own lane. The place is copied into the lambda below, so the
  // popup does not depend on what the manager holds when the box has finished opening.
  const int32_t rank = race->GetPlayerRank(0);
  // The claim button gives way to the exit button because the window stays open; the next click
  // comes back to this handler and closes it once no claim is due.
  SetActive(m_buttonClaim, false);
  SetActive(m_buttonExit, true);
  GameAudioManager::PlaySound("sound_mergerace_claimreward");
  // The box opens, then the reward popup shows it; the board stays open under it.
  auto show = [rank] {
    // The box id is the place plus 100, so place 2 asks for box 102.
    if (GameRewardManager::Instance)
      GameRewardManager::Instance->BoxType(0).BoxId(rank + 100).Show(UIWindowManager::WindowMode::Pop);
  };
  // An empty result means that the place was outside 1 to 3 and the callback was dropped, so the
  // popup is opened directly. When only the animation component is missing, PlayBoxesAnim has run
  // the callback itself and still returns a name, so the popup is not opened twice.
  if (PlayBoxesAnim(1, [token = AliveToken(), this, show] {
        if (StillAlive(token, this)) show();
      }).empty())
    show();
}

std::string UIMergeRace::PlayBoxesAnim(int32_t type, std::function<void()> onComplete) {
  const int32_t r = Race() ? Race()->GetPlayerRank(0) : 0;
  if (r < 1 || r > 3) return {};
  // The button of the own place is hidden because the animated box takes its place; ResetView
  // shows it again. Of the three animated boxes only the one for this place stays on.
  SetActive(m_buttonBoxes[static_cast<size_t>(r - 1)], false);
  SetActive(m_boxesAnim, true);
  for (int32_t n = 1; n <= 3; ++n) SetActive(m_boxes[static_cast<size_t>(n - 1)], n == r);
  m_boxAnimClip = BoxClip(type, r);
  if (m_boxesClips) {
    // The idle clip from Draw may still be running when the box opens, so the callback of the
    // earlier play is dropped before the new one is set.
    AnimationExtensions::ClearPlayCallback(m_boxesClips);
    auto item = AnimationExtensions::CustomPlay(m_boxesClips, m_boxAnimClip);
    if (onComplete) item->OnComplete(std::move(onComplete));
    item->Start();
  } else if (onComplete) {
    onComplete();
  }
  return m_boxAnimClip;
}

// ---- Lane ---------------------------------------------------------------------------------------

void UIMergeRace::UIPlayer::Bind(UIMergeRace& owner, engine::Transform* lane) {
  m_owner = &owner;
  m_transform = lane;
  // An unbound lane keeps m_transform null, and Refresh returns at once for it.
  if (!lane) return;
  m_carStart = UIWindow::Find("CarStart", lane);
  m_carEnd = UIWindow::Find("CarEnd", lane);
  m_carHide = UIWindow::Find("CarHide", lane);
  m_carRoot = UIWindow::Find("CarRoot", lane);
  m_laneAnim = lane->gameObject()->GetComponent<engine::LegacyAnimation>();
  if (engine::Transform* car = m_carRoot ? UIWindow::Find("Car", m_carRoot) : nullptr)
    m_carAnim = car->gameObject()->GetComponent<engine::LegacyAnimation>();
  m_scoreBG = PartObject(lane, "ScoreBG");
  m_textScore = Part<engine::Text>(lane, "TextScore");
  m_emojiBG = PartObject(lane, "EmojiBG");
  m_emojiIcon = Part<engine::Image>(lane, "EmojiIcon");
  m_emojiAnim = m_emojiBG ? m_emojiBG->GetComponent<engine::LegacyAnimation>() : nullptr;
  m_rankBG = PartObject(lane, "RankBG");
  m_textRank = Part<engine::Text>(lane, "TextRank");
  m_headIcon = Part<engine::Image>(lane, "HeadIcon");
  m_textName = Part<engine::Text>(lane, "TextName");
  m_textWaiting = PartObject(lane, "TextWaiting");
  // LevelBG is kept twice, as an object to switch on and off and as an image whose sprite follows
  // the place. RewardBox below is likewise kept as a position for the tip and as an image.
  m_levelBG = PartObject(lane, "LevelBG");
  m_levelImage = Part<engine::Image>(lane, "LevelBG");
  m_textLevel = Part<engine::Text>(lane, "TextLevel");
  m_buttonReward = Part<engine::Button>(lane, "ButtonReward");
  m_rewardBox = UIWindow::Find("RewardBox", lane);
  m_rewardBoxImage = Part<engine::Image>(lane, "RewardBox");
  // This is the image of the place on the prize box. It shares its name with the window's
  // m_rewardRank, which is a number and is reached through m_owner.
  m_rewardRank = Part<engine::Image>(lane, "RewardRank");
  m_textRewardRank = Part<engine::Text>(lane, "TextRewardRank");
  if (m_buttonReward) owner.AddClickEvent(m_buttonReward, [this] { OnClickReward(); });
}

void UIMergeRace::UIPlayer::PlaceCar(float x) {
  // A running move is killed first, since it would otherwise go on writing the position set here.
  if (m_tweenCarMove.IsActive()) m_tweenCarMove.Kill();
  m_carX = x;
  if (!m_carRoot) return;
  engine::Vector3 p = m_carRoot->localPosition();
  p.x = x;
  if (m_carStart) p.y = m_carStart->localPosition().y;
  m_carRoot->SetLocalPosition(p);
}

void UIMergeRace::UIPlayer::MoveCar(float x, float seconds, float delay, std::function<void()> arrived) {
  // The running move is completed before the position is read, so the new move starts from where
  // the old one was to end. m_carX takes the target at once, not the position on the way.
  if (m_tweenCarMove.IsActive()) m_tweenCarMove.Complete();
  m_carX = x;
  if (!m_carRoot) {
    // Without a car there is nothing to wait for, but the callback still runs so that the finish
    // sequence goes on.
    if (arrived) arrived();
    return;
  }
  engine::Vector3 to = m_carRoot->localPosition();
  to.x = x;
  if (m_carStart) {
    to.y = m_carStart->localPosition().y;
    to.z = m_carStart->localPosition().z;
  }
  m_tweenCarMove =
      engine::TweenManager::Main().LocalMove(m_carRoot, to, seconds).SetEase(engine::Ease::Flash).SetDelay(delay);
  if (arrived) m_tweenCarMove.OnComplete(std::move(arrived));
}

void UIMergeRace::UIPlayer::PlayCarClip() {
  m_carClip = "AniUIMergeRace_Car";
  if (!m_carAnim || m_carAnim->IsPlaying(m_carClip)) return;
  m_carAnim->Play(m_carClip);
  // Every car bobs in step with the others, whenever its lane was drawn.
  AnimationExtensions::SyncPlayTime(m_carAnim);
}

void UIMergeRace::UIPlayer::Refresh(int32_t index) {
  MergeRaceManager* race = Race();
  if (!race || !m_transform) return;
  m_index = index;
  m_transform->gameObject()->SetActive(true);
  if (m_headIcon) AppExtensions::SetSprite(m_headIcon, race->GetPlayerHead(index));
  SetText(m_textName, race->GetPlayerName(index));
  const int32_t r = race->GetPlayerRank(index);
  // A lane drawn for the first time takes its present place as its last one, so it starts without
  // a change of place.
  if (m_lastRank == 0) m_lastRank = r;
  if (RoomRacing()) {
    if (!race->IsPlayerFinished(index)) {
      // A lane seen unfinished is marked, so that its finish is played once at the first refresh
      // that finds it done. A lane that was already finished when the board was first drawn has no
      // mark and goes straight to the finished look.
      RefreshOnRacing(r);
      m_needPlayFinish = true;
    } else if (m_needPlayFinish) {
      PlayFinish(r);
    } else {
      RefreshOnFinish(r);
    }
  } else {
    if (index < race->GetPlayersCount())
      RefreshOnRacing(r);
    else
      RefreshOnWaiting();
    // Set after the branches on purpose: RefreshOnWaiting clears the mark, and a lane still
    // waiting now should also have its finish played later.
    m_needPlayFinish = true;
  }
  RefreshEmoji(r);
  m_lastRank = r;
}

void UIMergeRace::UIPlayer::RefreshOnWaiting() {
  m_carClip.clear();
  if (m_carAnim) m_carAnim->Stop();
  if (m_carRoot) m_carRoot->gameObject()->SetActive(false);
  PlaceCar(m_carStart ? m_carStart->localPosition().x : 0);
  SetActive(m_levelBG, false);
  SetActive(m_rankBG, false);
  SetActive(m_buttonReward, false);
  SetActive(m_textWaiting, true);
  m_needPlayFinish = false;
  m_lastRank = 0;
}

void UIMergeRace::UIPlayer::RefreshOnRacing(int32_t rank) {
  MergeRaceManager* race = Race();
  if (m_carRoot) m_carRoot->gameObject()->SetActive(true);
  PlayCarClip();
  const float start = m_carStart ? m_carStart->localPosition().x : 0;
  const float end = m_carEnd ? m_carEnd->localPosition().x : 0;
  // The car's place is a linear share of the track: with start -200, end 300 and progress 0.5 the
  // target is 50.
  const float target = start + (end - start) * (race ? race->GetPlayerProgress(m_index) : 0);
  // The car drives to its new place rather than jumping there.
  if (!m_carRoot || m_carRoot->localPosition().x != target) MoveCar(target, 0.3f, 0, nullptr);
  SetActive(m_textWaiting, false);
  SetActive(m_rankBG, true);
  SetText(m_textRank, std::to_string(rank));
  if (rank < 4) {
    SetActive(m_levelBG, true);
    if (m_levelImage) AppExtensions::SetSprite(m_levelImage, "paiming_" + std::to_string(rank));
    SetText(m_textLevel, std::to_string(rank));
  } else {
    SetActive(m_levelBG, false);
  }
  SetActive(m_buttonReward, false);
}

void UIMergeRace::UIPlayer::PlayFinish(int32_t rank) {
  // The mark is cleared first, so a redraw during the sequence takes the finished look instead of
  // starting the sequence again.
  m_needPlayFinish = false;
  SetActive(m_textWaiting, false);
  SetActive(m_rankBG, false);
  SetActive(m_buttonReward, false);
  if (m_carRoot) m_carRoot->gameObject()->SetActive(true);
  PlayCarClip();
  UIMergeRace* owner = m_owner;
  auto token = owner ? owner->AliveToken() : std::weak_ptr<const void>{};
  // The car leaves past the goal, the lane shows its tag, then the finished look.
  MoveCar(m_carHide ? m_carHide->localPosition().x : m_carX, 0.5f, 0.5f, [this, owner, token, rank] {
    if (!owner || !StillAlive(token, owner)) return;
    m_laneClip = "AniUIMergeRace_Tag";
    if (!m_laneAnim) {
      RefreshOnFinish(rank);
      return;
    }
    AnimationExtensions::CustomPlay(m_laneAnim, m_laneClip)
        ->OnComplete([this, owner, token, rank] {
          if (owner && StillAlive(token, owner)) RefreshOnFinish(rank);
        })
        .Start();
  });
  // The medal bursts over the place badge, which then goes.
  if (EffectManager::Instance && m_levelBG) {
    auto medal = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_MergeRace_medal");
    medal->SetTarget(m_levelBG, false, false)
        .SetPosition(m_levelBG->transform()->position())
        .SetScale({100, 100, 1})
        .SetDelay(0.8f);
    medal->Play();
  }
  engine::GameObject* badge = m_levelBG;
  Timer::AddDelayFunc(0.8f, [owner, token, badge] {
    if (owner && StillAlive(token, owner)) SetActive(badge, false);
  });
  if (rank <= 3) GameAudioManager::PlaySound("sound_mergerace_rush");
}

void UIMergeRace::UIPlayer::RefreshOnFinish(int32_t rank) {
  m_carClip.clear();
  if (m_carAnim) m_carAnim->Stop();
  if (m_carRoot) m_carRoot->gameObject()->SetActive(false);
  SetActive(m_levelBG, false);
  SetActive(m_textWaiting, false);
  // Places 4 and 5 have no prize box. RankBG is not touched here because PlayFinish or
  // RefreshOnWaiting has already hidden it.
  if (rank > 3) {
    SetActive(m_buttonReward, false);
    return;
  }
  SetActive(m_buttonReward, true);
  if (m_rewardBoxImage) AppExtensions::SetSprite(m_rewardBoxImage, "mergeracebox" + std::to_string(rank) + "_close");
  if (m_rewardRank) AppExtensions::SetSprite(m_rewardRank, "paiming_" + std::to_string(rank));
  SetText(m_textRewardRank, std::to_string(rank));
}

void UIMergeRace::UIPlayer::RefreshEmoji(int32_t rank) {
  MergeRaceManager* race = Race();
  const bool racing = RoomRacing();
  const std::string score = std::to_string(race ? race->GetPlayerScore(m_index) : 0);
  // m_rewardRank goes in by reference: the refresh of the lane at place 4 may change it for the
  // whole board.
  m_emoji = m_owner ? EmojiFor(rank, m_owner->m_rewardRank, m_owner->m_passRank, racing) : std::string();
  if (!racing) {
    SetActive(m_emojiBG, false);
    SetActive(m_scoreBG, race && m_index < race->GetPlayersCount());
    SetText(m_textScore, score);
    return;
  }
  SetActive(m_emojiBG, !m_emoji.empty());
  SetActive(m_scoreBG, m_emoji.empty());
  SetText(m_textScore, score);
  if (m_emoji.empty()) return;
  if (m_emojiIcon) AppExtensions::SetSprite(m_emojiIcon, m_emoji);
  // The reaction plays, then the score comes back.
  engine::GameObject* emoji = m_emojiBG;
  engine::GameObject* scoreBox = m_scoreBG;
  // Captures the two objects and not the lane, and is used both at the end of the clip and when
  // there is no clip. Without an animation the score returns at once, so the reaction cannot stay
  // on.
  auto back = [emoji, scoreBox] {
    SetActive(emoji, false);
    SetActive(scoreBox, true);
  };
  if (!m_emojiAnim) {
    back();
    return;
  }
  // The callback of an earlier reaction would bring the score back in the middle of the new one.
  AnimationExtensions::ClearPlayCallback(m_emojiAnim);
  UIMergeRace* owner = m_owner;
  auto token = owner ? owner->AliveToken() : std::weak_ptr<const void>{};
  AnimationExtensions::CustomPlay(m_emojiAnim, "AniUIMergeRace_Face")
      ->OnComplete([owner, token, back] {
        if (owner && StillAlive(token, owner)) back();
      })
      .Start();
}

void UIMergeRace::UIPlayer::OnClickReward() {
  if (!m_owner || !Race()) return;
  m_owner->m_uiRewardTip.Show(Race()->GetRewards(Race()->GetPlayerRank(m_index)), m_rewardBox);
}

// ---- Prize tip ----------------------------------------------------------------------------------

void UIMergeRace::UIRewardTip::Bind(UIMergeRace& owner, engine::Transform* root) {
  m_transform = root;
  if (!root) return;
  if (auto* b = Part<engine::Button>(root, "ButtonCloseTip")) owner.AddClickEvent(b, [this] { Hide(); });
  for (size_t k = 0; k < m_items.size(); ++k) {
    engine::Transform* item = UIWindow::Find("Reward_" + std::to_string(k + 1), root);
    m_items[k].root = item ? item->gameObject() : nullptr;
    m_items[k].icon = Part<engine::Image>(item, "RewardIcon");
    m_items[k].count = Part<engine::Text>(item, "RewardCount");
  }
  Hide();
}

// The display time restarts at 2 seconds with each call, so a click on another box moves the tip
// and keeps it open. Slots without a reward are switched off: with two rewards the third slot is
// hidden, even if it was used before.
void UIMergeRace::UIRewardTip::Show(const MergeRewards* rewards, engine::Transform* at) {
  if (!rewards) {
    Hide();
    return;
  }
  m_showDuration = 2;
  if (!m_transform) return;
  m_transform->gameObject()->SetActive(true);
  if (at) {
    engine::Vector3 p = at->position();
    p.y += 150;
    m_transform->SetPosition(p);
  }
  for (size_t k = 0; k < m_items.size(); ++k) {
    const bool has = k < rewards->mergeRewards.size() && rewards->mergeRewards[k];
    SetActive(m_items[k].root, has);
    if (!has) continue;
    if (m_items[k].icon) AppExtensions::SetSprite(m_items[k].icon, rewards->mergeRewards[k]->GetRewardIcon());
    SetText(m_items[k].count, rewards->mergeRewards[k]->GetCountStr());
  }
}

void UIMergeRace::UIRewardTip::Hide() {
  m_showDuration = 0;
  if (m_transform) m_transform->gameObject()->SetActive(false);
}

void UIMergeRace::UIRewardTip::Update(float dt) {
  // A time of 0 means hidden. Hide sets it back to 0, so the count stops there and does not run on
  // below zero.
  if (m_showDuration <= 0) return;
  m_showDuration -= dt;
  if (m_showDuration <= 0) Hide();
}

void UIMergeRaceHelp::OnCreate() {
  LocalizeRaceLabels(gameObject());
  for (const char* name : {"ButtonMask", "ButtonClose"})
    if (auto* b = Find<engine::Button>(name)) AddClickEvent(b, [this] { OnBackKey(); });
}

void UIMergeRaceHelp::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
