// The tagged logger every part of the game writes through. Lines look like
// "<KestrovaApp><MapState>---[12.5]---Unload" so they can be filtered by tag and ordered by time.
// While CloseLog is set (release players: developer mode off) only error lines are written.
#pragma once
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lk {

class GameDebug {
 public:
  static inline bool CloseLog = false;

  static void Log(std::string_view tag, std::string_view message = {});
  static void DebugTrace(std::string_view tag, std::string_view message = {});
  static void LogError(std::string_view tag, std::string_view message);

  // Any streamable value as the message ("object message").
  template <typename T, typename = std::enable_if_t<!std::is_convertible_v<const T&, std::string_view>>>
  static void Log(std::string_view tag, const T& message) {
    std::ostringstream ss;
    ss << message;
    Log(tag, std::string_view(ss.str()));
  }

  // Content found damaged this run (a bundle that did not load, a catalogue that did not read),
  // each said once; the loading error dialog lists them beside the failure that stopped it.
  static void NoteDamage(std::string what);
  static const std::vector<std::string>& Damage();
  static void ClearDamage();

  // The line as written, without the level; exposed for tests and for the few callers that
  // forward a line elsewhere.
  static std::string Format(std::string_view tag, std::string_view message);
};

// Runs the action held in a field once and clears the field, unless the action armed the field
// with a new action while it ran: that one stays for a later call.
class SafeCall {
 public:
  // A callback that runs at most once however often it is called (animations may report their end
  // more than once); none for none.
  static std::function<void()> Once(std::function<void()> fn) {
    if (!fn) return nullptr;
    auto held = std::make_shared<std::function<void()>>(std::move(fn));
    return [held] { Call(*held); };
  }
  template <typename Fn, typename... Args>
  static void Call(Fn& field, Args&&... args) {
    if (!field) return;
    Fn action = std::move(field);
    field = nullptr;
    action(std::forward<Args>(args)...);
  }
};

class PathHelper {
 public:
  // Separators of this system are '/', and so is the alternative: paths come back unchanged.
  static std::string GetValidatePath(std::string_view path);
  template <typename Platform>
  static std::string GetValidatePath(std::string_view path, Platform) {
    return GetValidatePath(path);
  }
};

// Single-precision number in its shortest round-trip text form with a point ("12.5", "0.2").
std::string FloatToText(float value);

}  // namespace lk
