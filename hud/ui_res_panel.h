// The currency panel: a non-modal window over the map screen and the boards showing the merge
// level with its experience bar, the energy with its refill or infinite-energy countdown, coins,
// diamonds and stars. It animates its numbers from the profile's messages (reading the profile,
// never the message), plays level-ups as a queue of bar fills, opens the related windows on taps
// and is the target of every currency fly-in: particles burst from a source into its icons, and
// spent stars fly out of its star icon.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "board/config/merge_reward.h"
#include "engine/math.h"
#include "engine/random.h"
#include "framework/message_center.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Image;
class LegacyAnimation;
class Text;
class Transform;
class GameObject;
}  // namespace engine

namespace lk {

class State;

class UIResPanel : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UIResPanel";

  struct LevelChangeFillAnim {
    LevelChangeFillAnim(float duration_, float startFill_, float endFill_, int32_t endLevel_)
        : duration(duration_), startFill(startFill_), endFill(endFill_), endLevel(endLevel_) {}
    float startTime = -1;
    float duration;
    float startFill;
    float endFill;
    int32_t endLevel;
  };

  // Seeds the generator of the fly-ins of panels made after the call (0: from the device's
  // entropy, as in play).
  static inline uint32_t RandomSeed = 0;

  std::string GetUIName() override { return "UIResPanel"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void ShowPanel(engine::Transform* parent, bool showHeart, bool showCoin, bool showDiamond, bool showStar);
  void HidePanel();
  void RefreshAll();
  void SetLockEvent(bool lockEvent);
  engine::Vector3 GetRewardPos(MergeReward::RewardType type) const;
  engine::GameObject* GetRewardObj(MergeReward::RewardType type) const;
  void RefreshHeart();

  // Fly-ins. They only show and announce: the amount was credited or charged before the call.
  void PlayCollectEffect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                         std::function<void()> onComplete, bool simpleMode, int32_t yPos, bool inGame);
  void ActivityAreaPlayCollectEffect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                                     std::function<void()> onComplete, int32_t yPos, bool inGame);
  void PlayCollectStar(engine::Transform* from, int32_t count, std::function<void()> onComplete);
  void PlayUseStar(engine::Vector3 to, int32_t count, std::function<void()> onLastStart,
                   std::function<void()> onAllComplete);
  engine::Vector3 GetRandomPos(int32_t count);

  // Fly-in rules.
  static int32_t CapParticles(int32_t count);
  static float FlyTimeScale(int32_t yPos) { return 0.5f + static_cast<float>(yPos) * 0.0625f; }
  static float BurstRadius(int32_t count);
  static const char* FlyFamily(MergeReward::RewardType type);
  static std::string GetRewardSoundStr(MergeReward::RewardType type);

  // Read by tests.
  engine::Text* LevelText() const { return levelText; }
  engine::Text* CoinText() const { return coinText; }
  engine::Text* DiamondText() const { return diamondText; }
  engine::Text* StarText() const { return starText; }
  engine::Text* HeartText() const { return heartText; }
  engine::Image* LevelProgress() const { return levelProgress; }
  bool PlayingProgress() const { return m_playingProgress; }
  size_t QueuedFills() const { return m_animQueue.size(); }
  std::mt19937& Random() { return random; }

 private:
  void OnDiamondChange(const MessageCenter::Values&);
  void OnCoinChange(const MessageCenter::Values&);
  void OnStarChange(const MessageCenter::Values&);
  void OnExpChange(const MessageCenter::Values&);
  void OnHeartMessage() { RefreshHeart(); }
  void RefreshHeartTime();
  void ProcessProgress();
  void SetTexts();
  float ExpFill() const;
  int RandRange(int minInclusive, int maxExclusive);
  engine::GameObject* IconOf(MergeReward::RewardType type) const;
  void Land(MergeReward::RewardType type, engine::GameObject* particle, const std::shared_ptr<int>& landed, int n,
            const std::shared_ptr<std::function<void()>>& onComplete, bool returnToPool);
  struct CollectRun {
    const char* family = nullptr;
    engine::GameObject* icon = nullptr;
    int n = 0;
    std::shared_ptr<std::function<void()>> done;
    float flyTimeScale = 1;
    std::shared_ptr<int> landed;
    lk::State* state = nullptr;
    engine::Vector3 fromPos{0, 0, 0}, iconPos{0, 0, 0};
  };
  bool BeginCollect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                    std::function<void()>& onComplete, int32_t yPos, bool playSound, CollectRun& run);
  void BurstPoints(const CollectRun& run, int i, bool inGame, engine::Vector3& A, engine::Vector3& B);
  engine::GameObject* MakeFlyParticle(lk::State* state, const char* family, MergeReward::RewardType type,
                                      const std::shared_ptr<int>& landed, int n,
                                      const std::shared_ptr<std::function<void()>>& done, float& speed);
  void OnTap(int traceKind);
  static void SetActiveIfChanged(engine::Transform* t, bool active);

  engine::Button* buttonLevel = nullptr;
  engine::Image* levelProgress = nullptr;
  engine::Text* levelText = nullptr;
  engine::Transform* levelTrans = nullptr;
  engine::Button* buttonHeart = nullptr;
  engine::LegacyAnimation* heartAnim = nullptr;
  engine::Transform* addHeartTrans = nullptr;
  engine::Text* heartText = nullptr;
  engine::Text* heartCountDown = nullptr;
  engine::Transform* unfullHeartTrans = nullptr;
  engine::Transform* infiniteEnergyTrans = nullptr;
  engine::Text* infiniteCountDown = nullptr;
  engine::Image* heartImg = nullptr;
  engine::Image* infiniteHeartImg = nullptr;
  engine::Transform* infiniteIcon = nullptr;
  engine::Transform* infiniteEffect = nullptr;
  engine::Button* buttonCoin = nullptr;
  engine::Transform* addCoinTrans = nullptr;
  engine::Text* coinText = nullptr;
  engine::Transform* coinTrans = nullptr;
  engine::Button* buttonDiamond = nullptr;
  engine::Transform* addDiamondTrans = nullptr;
  engine::Text* diamondText = nullptr;
  engine::Transform* diamondTrans = nullptr;
  engine::Button* buttonStar = nullptr;
  engine::Text* starText = nullptr;
  engine::Transform* starTrans = nullptr;
  engine::Transform* aimPos = nullptr;
  engine::Transform* aimPos2 = nullptr;
  engine::Transform* effectParent = nullptr;
  bool m_playingProgress = false;
  LevelChangeFillAnim m_curAnim{0, 0, 0, 0};
  std::deque<LevelChangeFillAnim> m_animQueue;
  int32_t m_lastLevel = 0;
  int32_t tmp_heartCount = 0;
  // The numbers the counters were last set or counting to.
  int64_t m_shownCoins = 0, m_shownDiamonds = 0, m_shownStars = 0;
  // The flights' speeds decide when a reward's last particle lands and what follows it: drawn from
  // the engine's stream, which a scripted run seeds, so that such a run repeats.
  std::mt19937 random{RandomSeed ? RandomSeed : engine::Random::Generator()()};
  bool m_handlersOn = false;
  bool m_heartHandlerOn = false;
};

}  // namespace lk
