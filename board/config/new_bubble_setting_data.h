// Whether a merge on the main board releases a bubble, and of which kind: rules by the merged
// item's value, the player's merge level and the player's purchase history.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include "framework/seams.h"

#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

// The purchase history and the developer switches the bubble rules read. Unregistered: a player
// who never paid, both switches off.
class IBubblePlayer {
 public:
  virtual ~IBubblePlayer() = default;
  virtual int32_t PurchaseCount() = 0;     // KestrovaPlugin.purchase.PurchaseCount
  virtual bool IsEarlyPurchaseUser() = 0;  // KestrovaPlugin.purchase.IsEarlyPurchaseUser
  virtual bool TestRepeatBubble() = 0;     // DebugSwitch.TestRepeatBubble
  virtual bool OpenBubbleTest() = 0;       // DebugSwitch.OpenBubbleTest
};
LK_SEAM(IBubblePlayer, "mobile services and developer switches");

class NewBubbleSettingData : public KsSetting {
 public:
  static inline std::shared_ptr<NewBubbleSettingData> Instance;

  enum class BubbleType : int32_t { MergeObject = 0, Enengy = 1, Add40Item = 2, CameraItem = 3, InfiniteHeart = 4 };

  struct GenProbability {
    int32_t maxValue = 0;
    int32_t probability = 0;  // percent
    bool NeedGenBubble() const;
    LK_JSON_FIELDS(GenProbability, maxValue, probability)
  };
  struct TypeProbability {
    struct ProbabilityItem {
      int32_t itemProbability = 0;
      int32_t add40Probability = 0;
      int32_t heartProbability = 0;
      int32_t cameraProbability = 0;
      int32_t infiniteHeartProbability = 0;
      BubbleType GetBubbleType() const;
      // The type for a draw r from 0 to the weights' sum - 1.
      BubbleType TypeOfDraw(int64_t r) const;
      LK_JSON_FIELDS(ProbabilityItem, itemProbability, add40Probability, heartProbability, cameraProbability,
                     infiniteHeartProbability)
    };
    int32_t maxValue = 0;
    ProbabilityItem probability;
    LK_JSON_FIELDS(TypeProbability, maxValue, probability)
  };
  struct BubbleConfig {
    int32_t levelRange = 0;
    std::vector<GenProbability> genProbability;
    std::vector<TypeProbability> typeProbability;
    bool NeedGenBubble(int32_t itemValue) const;
    BubbleType GetBubbleType(int32_t itemValue) const;
    const GenProbability* GenEntry(int32_t itemValue) const;
    const TypeProbability* TypeEntry(int32_t itemValue) const;
    LK_JSON_FIELDS(BubbleConfig, levelRange, genProbability, typeProbability)
  };
  struct BubbleConfigGroup {
    std::vector<BubbleConfig> configs;
    const BubbleConfig* GetConfig() const;
    bool NeedGenBubble(int32_t itemValue) const;
    BubbleType GetBubbleType(int32_t itemValue) const;
    LK_JSON_FIELDS(BubbleConfigGroup, configs)
  };
  struct CanGenBubbleGroup {
    std::vector<int32_t> groups;
    bool CanGen(int32_t groupId) const;
    LK_JSON_FIELDS(CanGenBubbleGroup, groups)
  };

  int32_t generateValueLine = 0;
  int32_t openLevel = 0;
  int32_t bubbleExistTime = 0;
  int32_t canWatchBubbleCost = 0;
  BubbleConfigGroup normalUser;
  BubbleConfigGroup latePurchaseUser;
  BubbleConfigGroup earlyPurchaseUser;
  CanGenBubbleGroup canGenBubbleGroup;

  LK_JSON_FIELDS(NewBubbleSettingData, generateValueLine, openLevel, bubbleExistTime, canWatchBubbleCost, normalUser,
                 latePurchaseUser, earlyPurchaseUser, canGenBubbleGroup)

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // The loaded record, or a record of defaults before it is loaded.
  static const NewBubbleSettingData& Current();

  bool NeedGenBubble(int32_t itemValue, int32_t level, bool test) const;
  BubbleType GetBubbleType(int32_t itemValue, bool test) const;
  // The group of the player's purchase class.
  const BubbleConfigGroup& PurchaseGroup() const;
};

}  // namespace lk
