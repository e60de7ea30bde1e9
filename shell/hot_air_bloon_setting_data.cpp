/*
 * Decides which hot-air balloon record is in force and whether balloons may fly at all. Load
 * fetches the bundled text and the remote text and hands both to Read, which checks them against
 * Problems. If neither gives a sound record, Instance still gets an object, with usable set to
 * false.
 */
#include "framework/checked_record.h"
#include "framework/cloud_flag.h"
#include "shell/setting_records.h"

namespace lk {

// Returns one message per broken rule; an empty list means the record is sound.
std::vector<std::string> HotAirBloonSettingData::Problems() const {
  std::vector<std::string> out;
  if (duration < 1) out.push_back("duration is below 1 s");
  // Written as a negated comparison so that a NaN is refused too; slowTime <= 0 would let it pass.
  if (!(slowTime > 0)) out.push_back("slowTime is not above 0");
  if (!(diamondTime > 0)) out.push_back("diamondTime is not above 0");
  if (minInterval < 0) out.push_back("minInterval is negative");
  return out;
}

std::shared_ptr<HotAirBloonSettingData> HotAirBloonSettingData::Read(const std::optional<std::string>& bundled,
                                                                     const std::string& remote) {
  if (bundled) return ReadCheckedRecord<HotAirBloonSettingData>(bundled, remote, "no balloon flies");
  // Without the bundled record only a sound remote one lets balloons fly.
  namespace d = checked_record_detail;
  if (!remote.empty()) {
    auto record = d::Parse<HotAirBloonSettingData>(remote, "the remote");
    if (record && d::Passes(*record, "the remote record")) {
      record->usable = true;
      return record;
    }
  }
  // A record with usable off is returned in place of null, so callers can read the flag without a
  // null check.
  auto off = std::make_shared<HotAirBloonSettingData>();
  off->usable = false;
  GameDebug::LogError(kTag, "no balloon flies");
  return off;
}

void HotAirBloonSettingData::Load() {
  // GetTextAsset is called on an object, so a temporary record serves for the lookup.
  HotAirBloonSettingData probe;
  std::optional<TextAsset> asset = probe.GetTextAsset(kTag);
  // A missing asset is reported but does not end the load: Read gets nullopt and may still accept
  // the remote text.
  if (!asset) ReportUnreadable(kTag, MissingAssetMessage(kTag));
  Instance = Read(asset ? std::optional<std::string>(asset->text) : std::nullopt, CloudFlag::GetString(kTag));
}

}  // namespace lk
