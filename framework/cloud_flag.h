// Remote flags: integer and text values that can be changed without a new build. Game and
// framework code read them through the static CloudFlag, which answers defaults before, during
// and without a provider; the plugin layer installs the provider at start-up.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lk {

class CloudFlagInterface {
 public:
  virtual ~CloudFlagInterface() = default;
  // Starts loading the remote flags; `serverdata` is optional flag data from a server (empty: none).
  virtual void LoadServerFlag(std::string_view serverdata = {}) = 0;
  // Must hold before a load starts; an empty function always holds.
  virtual void SetLoadCondition(std::function<bool()> condition) = 0;
  virtual int32_t GetIntFlag(std::string_view key) = 0;
  virtual int32_t GetIntFlag(std::string_view key, int32_t defaultValue) = 0;
  virtual std::string GetStringFlag(std::string_view key) = 0;
  virtual bool IsActive() = 0;
  virtual bool IsLoadComplete() = 0;
  // The per-frame tick; fetched flags take effect here.
  virtual void Update() = 0;
  virtual void ClearCache() = 0;
  virtual void OnComplete(std::function<void()> onComplete) = 0;
};

class CloudFlag {
 public:
  static constexpr const char* kBadSource = "source 必须大于0,source仅为了标记update来源!";

  // The installed provider (none at start) and the tag of the one caller allowed to tick it (0
  // until the first tick). Tests reset both.
  static inline std::unique_ptr<CloudFlagInterface> m_instance;
  static inline int32_t m_updateSource = 0;

  // Installs a new T unless the provider already is a T (its state is then kept).
  template <typename T>
  static void Load() {
    if (m_instance && dynamic_cast<T*>(m_instance.get())) return;
    m_instance = std::make_unique<T>();
  }

  static void LoadServerData(std::string_view data = {});
  static void OnComplete(std::function<void()> onComplete);
  static std::string GetString(std::string_view key);
  static int32_t GetInt(std::string_view key, int32_t defaultValue);
  static int32_t GetInt(std::string_view key);
  // Two callers tick the provider each frame; whichever ticks first drives it for the rest of the
  // process and the other is ignored, so the provider never ticks twice in one frame.
  static void Update(int32_t source);
  static void ClearCache();
};

}  // namespace lk
