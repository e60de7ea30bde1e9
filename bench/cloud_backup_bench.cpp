// The whole-save backup's costs grow with the save and are paid on the frame thread: an upload
// reads the whole store, hands it to the save record as text and builds the request's delta (the
// JSON escaping of the whole text); a download is read in full as a save image before it may
// replace the local one. Both at 4 MiB, far beyond a long-played save.
#include <benchmark/benchmark.h>

#include <string>

#include "account/merge_sync_adapter.h"
#include "bench/bench_support.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object.h"
#include "framework/db.h"

namespace {

void FillSave(size_t bytes) {
  std::string board = "{\"cells\":[";
  for (int i = 0; board.size() < bytes; ++i) {
    if (i) board += ',';
    board += "{\"id\":" + std::to_string(10000 + i) + ",\"lv\":" + std::to_string(i % 12) +
             ",\"name\":\"a \\\"quoted\\\" item\"}";
  }
  board += "]}";
  lk::DB::SetString("UserMergeData", board);
  lk::DB::SetInt("MergeLevel", 12);
  lk::DB::SetInt("MergeExp", 40);
}

void BM_BackupUpload(benchmark::State& state) {
  benchsupport::SaveFolder folder{"backup_upload"};
  FillSave(static_cast<size_t>(state.range(0)));
  auto bucket = lk::CloudBucket::Make("UserBigSave", lk::BucketScope::Application);
  lk::CloudObject obj;
  obj.LoadFromJson(
      std::make_shared<lk::CloudJson>(lk::CloudJson{
          {"_id", "6b30d390000000000000abcd"}, {"SavedData", std::string("old")}, {"_modified", 1798362000000}}),
      bucket);
  int n = 0;
  for (auto _ : state) {
    lk::DB::SetInt("SyncDate", ++n);
    const std::vector<uint8_t> raw = lk::DB::LoadRawBytes();
    obj.Set("SavedData", std::string(raw.begin(), raw.end()));
    const std::string body = obj.BuildDelta(false).dump();
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BackupUpload)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_BackupReadDownload(benchmark::State& state) {
  benchsupport::SaveFolder folder{"backup_download"};
  FillSave(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> blob = lk::DB::LoadRawBytes();
  for (auto _ : state) {
    auto facts = lk::MergeSyncAdapter::ReadBlob(blob);
    benchmark::DoNotOptimize(facts);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BackupReadDownload)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
