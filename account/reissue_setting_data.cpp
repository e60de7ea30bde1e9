/*
 * Builds random text for reward codes by picking each character independently from a fixed
 * alphabet of letters and digits.
 */
#include "account/reissue_setting_data.h"

#include <random>
#include <string_view>

namespace lk {

std::string ReissueSettingData::GenerateRandomString(int length) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  if (length <= 0) return out;
  std::random_device entropy;
  std::mt19937 draw(entropy());
  // Both bounds are inclusive: 62 characters give indices 0 to 61.
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out.push_back(kAlphabet[pick(draw)]);
  return out;
}

}  // namespace lk
