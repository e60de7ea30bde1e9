// The developer switches: flags and values a developer sets in the developer configuration file
// (the built-in resource "DebugSwitch") to test parts of the game, and the developer time offset
// that moves the game clocks in developer mode. One object is made at boot and lives for the run;
// only the time offset is also kept in the save and changes at run time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json_record.h"
#include "framework/localization_manager.h"
#include "framework/seams.h"
#include "shell/shell_seams.h"

namespace lk {

class DebugSwitch : public IDevTimeOffset {
 public:
  static constexpr const char* kSkipMinutesKey = "DevSkipMinutes";
  static constexpr const char* kResourceName = "DebugSwitch";

  // The first object made; a later one does not replace it.
  static inline DebugSwitch* Instance = nullptr;

  bool closeFtue = false;
  bool TestNotice = false;
  bool TestUpgradeNotice = false;
  bool CloseLog = false;
  GameLanguage Language = GameLanguage::English;
  bool initFacebook = false;
  bool OpenBubbleTest = false;
  bool RoomBUser = false;
  float UIMergeTaskSpeed = 0.1f;
  bool StageDataTest = false;
  bool ForceRefreshSubTask = false;
  bool RepeatFTUE = false;
  bool TestFileStoreSync = false;
  bool MustFailLottery = false;
  bool NoGenerateMode = false;
  bool TestBUser = false;
  bool ForceNoPurchaseUser = false;
  bool ForceOpenExtraStar = false;
  bool TestRepeatBubble = false;
  bool iosLATDebug = false;
  bool iosTrackOpen = false;
  bool ShowEventAnalyticsLog = false;
  bool FinishAllRoom = false;
  bool InfiniteHeart = false;
  bool AutoMerge = false;
  bool InfiniteContainer = false;
  bool AutoFinishTask = false;
  int32_t devSkipMinutes = 0;

  LK_JSON_FIELDS(DebugSwitch, closeFtue, TestNotice, TestUpgradeNotice, CloseLog, Language, initFacebook,
                 OpenBubbleTest, RoomBUser, UIMergeTaskSpeed, StageDataTest, ForceRefreshSubTask, RepeatFTUE,
                 TestFileStoreSync, MustFailLottery, NoGenerateMode, TestBUser, ForceNoPurchaseUser, ForceOpenExtraStar,
                 TestRepeatBubble, iosLATDebug, iosTrackOpen, ShowEventAnalyticsLog, FinishAllRoom, InfiniteHeart,
                 AutoMerge, InfiniteContainer, AutoFinishTask)

  DebugSwitch();
  ~DebugSwitch() override;
  DebugSwitch(const DebugSwitch&) = delete;
  DebugSwitch& operator=(const DebugSwitch&) = delete;

  // The switches of a developer configuration text (JSON of the fields above); a text that does
  // not read is logged and changes nothing.
  void Configure(std::string_view text);
  // The switches of the built-in developer configuration, when there is one.
  void ConfigureFromBuiltin();

  // Reads the stored offset ("DevSkipMinutes", 0 when absent).
  void Init();
  int32_t DevSkipMinutes() const { return devSkipMinutes; }
  // Sets the offset and stores it.
  void SetDevSkipMinutes(int32_t minutes);
  // The offset the countdown clock receives at start: the stored one in developer mode, else 0, so
  // a device that once set an offset keeps real time for its daily resets and timers.
  int32_t CountDownMinutes() const;

  bool InitFaceBook() const { return true; }
  void SetInitFaceBook(bool value) { initFacebook = value; }
  bool IosLATDebug() const { return iosLATDebug; }
  void SetIosLATDebug(bool value) { iosLATDebug = value; }
  bool IosTrackOpen() const { return iosTrackOpen; }
  void SetIosTrackOpen(bool value) { iosTrackOpen = value; }

  // Developer command: furnishes the current room at once.
  void DebugDecoRoom();

  // IDevTimeOffset (the game clocks apply it only in developer mode).
  int32_t SkipMinutes() override { return devSkipMinutes; }

  // Whether the analytics debug lines are on (false without a switch object).
  static bool ShowAnalyticsLog() { return Instance && Instance->ShowEventAnalyticsLog; }

 private:
  std::optional<SeamToken> m_offsetSeam;
};

}  // namespace lk
