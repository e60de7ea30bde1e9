// Named countdowns that survive restarts. Each is stored as its end time on the device's local
// clock or on UTC, so it keeps running while the game is closed; the list lives in the preference
// store (not the save), so a cloud restore of the save leaves countdowns alone. The plugin layer
// creates the one manager, loads it at start-up and ticks it every frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/datetime.h"
#include "engine/json_record.h"
#include "framework/json_template.h"

namespace lk {

class CountDownManager {
 public:
  enum class CountDownType : int32_t { Local = 0, LocalUTC = 1 };

  struct CountDownItem {
    std::string key;
    int64_t endTime = 0;  // ticks on the countdown's own clock
    CountDownType type = CountDownType::Local;
    engine::TimeSpan timeSpan;  // remaining, recomputed at every tick; not stored
    std::string cacheTimeString;
    float lastChangeTime = 0;             // engine time at which the text may be remade
    const std::string* mapKey = nullptr;  // key + "_" + type, held by the string cache; not stored

    static constexpr auto Fields() {
      return std::make_tuple(engine::Field("key", &CountDownItem::key),
                             engine::Field("endTime", &CountDownItem::endTime),
                             engine::Field("type", &CountDownItem::type),
                             engine::Field("cacheTimeString", &CountDownItem::cacheTimeString),
                             engine::Field("lastChangeTime", &CountDownItem::lastChangeTime));
    }
  };

  using Callback = std::function<void()>;

  static inline const std::string COUNT_DOWN_KKEY = "CountDownString";
  // Where an unreadable stored list is kept for diagnosis before it is rewritten.
  static inline const std::string COUNT_DOWN_BAD_KEY = "CountDownString_Bad";
  static inline const std::string TAG = "CountDownManager";
  static inline CountDownManager* Instance = nullptr;

  CountDownManager();
  ~CountDownManager();
  CountDownManager(const CountDownManager&) = delete;
  CountDownManager& operator=(const CountDownManager&) = delete;

  void Load();
  bool StartCountDown(std::string_view key, int32_t intervalSecond, CountDownType type = CountDownType::Local);
  bool StartCountDown(std::string_view key, double intervalSecond, CountDownType type = CountDownType::Local);
  void OnComplete(std::string_view key, CountDownType type, Callback callback);
  void RemoveCountDown(std::string_view key, CountDownType type);
  bool HasCountDown(std::string_view key, CountDownType type) const;
  // The most negative span before Load or for a countdown that does not exist: test "not positive".
  engine::TimeSpan GetCountDownTimeSpan(std::string_view key, CountDownType type) const;
  std::string GetCountDownStandardStr(std::string_view key, CountDownType type);
  std::string GetCountDownExtendStr(std::string_view key, CountDownType type);
  std::string GetCountDownExtendStr(std::string_view key, engine::TimeSpan ts);
  int32_t TodayTimeRemainingSecond() const;
  void SetAdditionalMinutes(int32_t minutes) { m_additionalMinutes = minutes; }
  void Update();
  void Save();

  bool NeedInit() const { return needInit; }
  size_t Count() const { return m_countDownDatas.values.size(); }

 private:
  engine::DateTime LocalNow() const;
  engine::DateTime UtcNow() const;
  int64_t NowTicks(CountDownType type) const;
  static const std::string& MapKey(std::string_view key, CountDownType type);
  CountDownItem* Find(const std::string& mapKey);
  const CountDownItem* Find(const std::string& mapKey) const;
  void RebuildMap();
  bool ReadStored(const std::string& text);

  bool needInit = true;
  std::vector<const std::string*> m_removeKeys;    // map keys, owned by the string cache
  std::vector<const std::string*> m_completeKeys;  // working list of one tick
  int32_t m_saveRequestCount = 0;
  float m_saveTime = 0;
  bool m_saveFailing = false;  // one error line per spell of refused writes
  int32_t m_additionalMinutes = 0;
  JsonTemplate<CountDownItem> m_countDownDatas;
  // Map key to the item's place in m_countDownDatas (start order, which the tick follows).
  std::unordered_map<const std::string*, size_t> m_coundDownMaps;
  std::unordered_map<const std::string*, Callback> m_onCountDownCompleteMap;
};

std::string_view EnumName(CountDownManager::CountDownType type);

}  // namespace lk
