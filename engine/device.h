// Facts about the machine the game runs on: processor, memory, graphics device, operating system,
// system language and how the internet is reached. Read from the system once on first use; tests
// (and the renderer, which knows the graphics device) replace them.
#pragma once
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

struct DeviceFacts {
  std::string processorType;
  int processorCount = 0;
  int processorFrequency = 0;  // MHz
  int systemMemorySize = 0;    // MB
  std::string graphicsDeviceName;
  std::string operatingSystem;
  std::string systemLanguage = "English";  // language name ("English", "ChineseSimplified", ...)
  std::string platform = "LinuxPlayer";    // the running platform's name, as reports and support mail carry it
  // The platform's unique device identifier. A desktop has none to give and reports the all-zero
  // id, as a phone does when its identifier is withheld.
  std::string deviceUniqueIdentifier = "00000000-0000-0000-0000-000000000000";
  // The phone build information; a desktop has none.
  std::optional<std::string> model, brand, product;
};

namespace Device {
const DeviceFacts& Facts();
void SetFacts(DeviceFacts facts);
void SetGraphicsDeviceName(std::string name);
// Back to what the system reports.
void ResetFacts();

// Asked afresh each time (the network can come and go); a set value wins until cleared.
NetworkReachability InternetReachability();
void SetInternetReachability(std::optional<NetworkReachability> value);
}  // namespace Device

}  // namespace engine
