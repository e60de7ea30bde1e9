// The hot-air balloon: while the main board plays, now and then a balloon floats across the board
// screen carrying one or two items that a current task needs and the player does not have. Its
// basket opens the offer window; three small balloons under it can be popped, each of the first
// two slowing the flight, the third bringing it down and opening the offer.
//
// The manager decides when a balloon may fly (from the opening level, not in the first seconds of
// the process, never over a popup, a tutorial or a waiting level-up, and not before the spacing
// countdown of the last one has run out), which task it serves (the most valuable missing items,
// each task at most twice a day and never twice in a row while another qualifies) and what it
// carries. The side menu flies it and calls back here.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_task.h"
#include "engine/json_record.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace lk {

class UIMergeMenu;

class HotAirBalloonManager {
 public:
  static constexpr const char* kTag = "HotAirBalloonManager";
  static constexpr const char* kDuplicate = "重复的单例：HotAirBalloonManager";
  static constexpr const char* GENERATE_TIME = "GenerateHotAirBloonTime";
  static constexpr const char* ADS_KEY = "GetHotAirBloon";
  static constexpr const char* kAppearedKey = "HotAirBalloonAppearedTaskId";
  static constexpr const char* kAppearedCorruptKey = "HotAirBalloonAppearedTaskId_Corrupt";
  static constexpr const char* kTotalKey = "TotalHotAirBalloon";
  static constexpr const char* kInitCdFlag = "HotAirBalloonInitCD";
  static constexpr int32_t kDefaultInitCd = 120;
  static constexpr float checkInterval = 5.0f;
  static constexpr int32_t kSpacingStep = 30;
  static constexpr int32_t kBalloonsPerTask = 2;
  static constexpr const char* kTemplate = "BalloonPrefab";
  static constexpr const char* kPopSound = "sound_ballonbreak";

  // The stored list of tasks that carried a balloon today: {"values":[…]}.
  struct AppearedTaskIds {
    std::vector<int32_t> values;
    LK_JSON_FIELDS(AppearedTaskIds, values)
  };

  // The balloon on screen: a pooled clone of "BalloonPrefab" under the side menu.
  class BalloonObject {
   public:
    BalloonObject();
    void Create();
    void Start();
    void Vanish();
    void OnClick();
    void OnClickBalloon();
    void SetPos(engine::Vector3 world);
    engine::Vector3 GetPos() const;
    void Hide();
    void Show();
    void SetData(const std::vector<int32_t>& ids) { id = ids; }
    bool Exists() const { return obj.get() != nullptr; }

    engine::Ref<engine::GameObject> obj;
    engine::Image* item = nullptr;
    std::array<engine::Image*, 2> itemGroup{};
    std::vector<int32_t> id;
    engine::Button* button = nullptr;
    engine::Button* balloonBtn = nullptr;
    engine::Transform* aniTrans = nullptr;
    std::array<engine::Image*, 3> balloonImgs{};
    int32_t balloonCount = 3;
    std::array<engine::Transform*, 3> effectTraget{};
    bool playing = false;
  };

  // What the choice of items reads of the board: sell values and how many the player holds.
  class IItemCounts {
   public:
    virtual ~IItemCounts() = default;
    virtual int32_t SellValue(int32_t mergeId) = 0;
    virtual int32_t HeldCount(int32_t mergeId) = 0;  // on the board and in the bag
  };

  static inline HotAirBalloonManager* Instance = nullptr;

  // Throws kDuplicate when one exists; removes a spacing countdown left from an earlier process.
  HotAirBalloonManager();
  ~HotAirBalloonManager();
  HotAirBalloonManager(const HotAirBalloonManager&) = delete;
  HotAirBalloonManager& operator=(const HotAirBalloonManager&) = delete;

  static bool IsOpenAble();
  bool IsActive() const { return IsOpenAble(); }
  void OnUpdate();
  bool CanGenerate() const;
  void GenerateBalloon();
  // The items of the next balloon, or none; records the task it serves.
  const std::vector<int32_t>* GetItemId();
  void BalloonVanish();
  void OnClickBalloon();
  void SetBalloonPos(engine::Vector3 world);
  engine::Vector3 GetBalloonPos() const;
  void HideBalloon();
  void RebackBalloon();
  static void PerDayLogic();
  void SaveAppearedTaskId();

  // Seconds to the next balloon at a merge level: interval − 30 per level above the opening one,
  // never below minInterval.
  static int32_t Spacing(int32_t mergeLevel);
  // The index of the task a balloon serves, or -1; `value` is the worth of its missing items.
  static int32_t ChooseTask(const std::vector<std::shared_ptr<MergeTask::TaskItem>>& tasks,
                            const std::vector<int32_t>& appeared, int32_t lastTaskId, IItemCounts& counts,
                            int32_t& value);
  // What a balloon for `task` carries, into `out`.
  static void ChooseItems(const MergeTask::TaskItem& task, int32_t taskValue, int32_t valueLine, IItemCounts& counts,
                          std::vector<int32_t>& out);
  static int32_t ValueLine();

  // Reads the stored list; an unreadable one is kept aside under kAppearedCorruptKey and the key
  // written anew as an empty list.
  void LoadAppearedTaskId();

  std::unique_ptr<BalloonObject> balloon;
  std::vector<int32_t> appearedTaskId;
  int32_t lastTaskId = 0;
  float m_time = 0;

 private:
  std::vector<int32_t> m_ids;  // reused by GetItemId
};

// The side menu of the main board screen, when it has been made.
UIMergeMenu* BalloonMenu();

}  // namespace lk
