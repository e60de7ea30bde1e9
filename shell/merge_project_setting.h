// The project record of this product build. Its `code` chooses small rules per build; the codes
// the game compares are plain numbers (305, 318, 319, 351, 3182, 3192).
#pragma once
#include <cstdint>
#include <memory>

#include "framework/ks_project.h"

namespace lk {

class MergeProjectSetting : public KsProjectSetting<KsProject> {
 public:
  // The build's record type; it adds nothing to the framework's.
  using Project = KsProject;

  // An empty record until start-up replaces it by the loaded one.
  static inline std::shared_ptr<MergeProjectSetting> Instance = std::make_shared<MergeProjectSetting>();

  DataMode GetMode() override { return DataMode::Engine; }

  // The current project's code, 0 before a project record can be read.
  static int64_t CurrentCode() {
    auto p = GetCurrent();
    return p ? p->code : 0;
  }
};

}  // namespace lk
