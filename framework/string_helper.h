// Text helpers shared by feature code: remaining-time texts for offers and events, integer arrays
// in their stored text form, and Chinese numerals. The texts are fixed, not localised.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datetime.h"

namespace lk {

class StringHelper {
 public:
  // The whole-second count a caller last reported, for the second-counting countdown forms. Each
  // countdown keeps its own, so two countdowns shown together do not disturb each other.
  struct SecondTracker {
    int64_t lastSecond = 0;
    bool started = false;
  };

  // "3 day", "1d 5h" or "05:03:09".
  static std::string GetTimeCountDownString(engine::TimeSpan ts);
  // "3 day", "1d 5h", "5h 3m" or "07:05".
  static std::string GetTimeCountDownHideSescondString(engine::TimeSpan ts);

  // Hours (the total, so 2 days give 48), minutes and seconds. `secondChange` is true when the
  // whole seconds differ from what this tracker saw last; a negative span gives "00:00:00".
  static std::string GetTimeCountDownString(int64_t& leftSecond, bool& secondChange, engine::TimeSpan timeSpan,
                                            SecondTracker& tracker);
  static std::string GetTimeCountDownString(engine::DateTime start, engine::DateTime end, int64_t& leftSecond,
                                            bool& secondChange, SecondTracker& tracker);
  // `showHour` false drops the hours: 3,700 seconds give "01:40".
  static std::string GetTimeCountDownString(int32_t leftTime, bool showHour);

  // "3,-1,0"; an empty array gives "0".
  static std::string TransArrayIntToString(std::span<const int32_t> arrays);
  // Splits at "," and "|", dropping empty pieces, into exactly `arraySize` entries. On a piece
  // that is not a 32-bit integer it logs the text and answers false, leaving `result` as it was;
  // pieces beyond `arraySize` are logged and dropped, keeping the first values.
  static bool TryTransStringToIntArray(std::string_view str, int arraySize, std::vector<int32_t>& result);
  // The same, answering all zeros (after the log line) when the text cannot be read.
  static std::vector<int32_t> TransStringToIntArray(std::string_view str, int arraySize);

  static std::string GetChineseSingleNumber(int number);
  // 1 to 999; "" outside that range.
  static std::string GetChineseNumber(int number);
};

}  // namespace lk
