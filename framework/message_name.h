// The names of the messages sent through MessageCenter; each is the text of its own identifier.
#pragma once
#include <string_view>

namespace lk {

// Supplies the compile-time keys that senders and listeners share, so a misspelt identifier fails
// to compile instead of becoming a message nobody hears. MessageCenter looks keys up by their
// text, so two constants with equal text would share one chain of handlers. The views refer to
// string literals, which stay valid for the whole run, and they can be used during static
// initialisation. A key does not say whether values go with the message; that is settled between
// the sender and its handlers.
class MessageName {
 public:
  // Static constexpr members are implicitly inline since C++17, so the header can be included in
  // many sources without a separate definition.
  static constexpr std::string_view ON_COIN_ADD = "ON_COIN_ADD";
  static constexpr std::string_view ON_COIN_USE = "ON_COIN_USE";
  static constexpr std::string_view ON_DIAMOND_ADD = "ON_DIAMOND_ADD";
  static constexpr std::string_view ON_DIAMOND_USE = "ON_DIAMOND_USE";
  static constexpr std::string_view ON_STAR_ADD = "ON_STAR_ADD";
  static constexpr std::string_view ON_STAR_USE = "ON_STAR_USE";
  static constexpr std::string_view ON_EXP_CHANGE = "ON_EXP_CHANGE";
  static constexpr std::string_view ON_LEVEL_CHANGE = "ON_LEVEL_CHANGE";
  static constexpr std::string_view ON_HEART_CHANGE = "ON_HEART_CHANGE";
  static constexpr std::string_view ON_LANGUAGE_CHANGE = "ON_LANGUAGE_CHANGE";
  static constexpr std::string_view ON_INFINITEREWARD_CHANGE = "ON_INFINITEREWARD_CHANGE";
  static constexpr std::string_view ON_FINISH_TASK = "ON_FINISH_TASK";
  static constexpr std::string_view ON_FLASHSALE_REFRESH = "ON_FLASHSALE_REFRESH";
  static constexpr std::string_view ON_SUBGAMEBOARD_REFRESH = "ON_SUBGAMEBOARD_REFRESH";
  static constexpr std::string_view ON_SHOP_REFRESH = "ON_SHOP_REFRESH";
  static constexpr std::string_view ON_BATTLEPASS_TIMEUP = "ON_BATTLEPASS_TIMEUP";
  static constexpr std::string_view ON_DISCOUNT_CHANGE = "ON_DISCOUNT_CHANGE";
  static constexpr std::string_view ON_RANKING_CHANGE = "ON_RANKING_CHANGE";
  static constexpr std::string_view ON_RANKING_ADD = "ON_RANKING_ADD";
  static constexpr std::string_view ON_RANKING_CONNECTED = "ON_RANKING_CONNECTED";
  static constexpr std::string_view ON_TASK_DAILY_REWARD_STATE_CHANGE = "ON_TASK_DAILY_REWARD_STATE_CHANGE";
  static constexpr std::string_view ON_GAME_PAUSE = "ON_GAME_PAUSE";
  static constexpr std::string_view ON_GAME_RESUME = "ON_GAME_RESUME";
  static constexpr std::string_view ON_STEPS_CHANGE = "ON_STEPS_CHANGE";
  static constexpr std::string_view ON_INSTALLDATA_GET = "ON_INSTALLDATA_GET";
  static constexpr std::string_view ON_NAME_CHANGE = "ON_NAME_CHANGE";
};

}  // namespace lk
