// Copies a text to the platform clipboard (the developer panel copies ids and logs with it).
#pragma once
#include <string_view>

namespace lk {

class ClipboardHelper {
 public:
  static void Copy(std::string_view text);
};

}  // namespace lk
