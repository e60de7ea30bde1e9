// A downloaded whole-save copy, as the cloud record or the file store hands it back: read in full
// as a save image before the restore rule looks at its build, level and experience.
//
// After any input: the copy is either refused or it is a save image the store itself accepts, so
// a copy that passed could replace the live save; never a crash.
#include "account/merge_sync_adapter.h"
#include "engine/save_file.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  const std::vector<uint8_t> blob(data, data + size);
  const auto facts = lk::MergeSyncAdapter::ReadBlob(blob);
  if (facts) {
    engine::SaveFile image;
    lk::fuzz::Check(image.ReplaceRaw(std::string_view(reinterpret_cast<const char*>(data), size)),
                    "a copy that passed the check does not load as a save");
    lk::fuzz::Check(size > 0, "an empty copy passed the check");
  }
  return 0;
}
