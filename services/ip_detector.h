// The player's country from the IP geolocation service: GET of a configurable address answering
// {"countryCode", "region"}. The answer is cached in the preference "UserIPData" and asked again
// at most once a day; without IP data the system language decides. The query runs as a task the
// hub starts; completions are delivered from Update once their active condition holds.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_record.h"
#include "engine/task.h"

namespace lk {

class IpDetector {
 public:
  // Completion codes. Only 3 (unreadable cache) is fixed by the callers; the others are ours.
  enum Result : int32_t { Success = 0, Cached = 1, Failed = 2, Unreadable = 3 };
  static constexpr const char* kDataKey = "UserIPData";

  struct IPData {
    std::string countryCode;
    std::string region;
    int64_t day = 0;  // local date (ticks) of the answer
    LK_JSON_FIELDS(IPData, countryCode, region, day)
  };

  // `url` empty: no service, the system language decides.
  explicit IpDetector(std::string url = {}, double timeoutSeconds = 10);

  void GetUserIpInformation(std::function<void(int32_t)> onComplete = {}, std::function<bool()> activeCondition = {});
  std::string GetCountryCode() const;
  bool HasIpData() const { return data_.has_value(); }
  const std::optional<IPData>& Data() const { return data_; }
  bool IsQuerying() const { return querying_; }
  // Delivers the completions whose condition holds.
  void Update();

  static std::string CountryFromLanguage(std::string_view language);

 private:
  struct Delivery {
    std::function<void(int32_t)> onComplete;
    std::function<bool()> condition;
    int32_t result = Failed;
  };
  void StartQuery(std::function<void(int32_t)> onComplete, std::function<bool()> condition);
  void Finish(int32_t result);
  engine::Task Query(std::shared_ptr<bool> alive);
  static std::optional<IPData> Read(std::string_view text);

  std::string url_;
  double timeout_;
  std::optional<IPData> data_;
  bool fresh_ = false;  // data_ came from the service in this run or is today's cache
  bool querying_ = false;
  std::vector<Delivery> waiting_;     // for the running query
  std::vector<Delivery> deliveries_;  // ended, waiting for their condition
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~IpDetector() { *alive_ = false; }
};

}  // namespace lk
