/*
 * Tells the shell the level at which the ranking opens, read from the settings at each query.
 */
#include "competition/shell_bridge.h"

#include "competition/ranking_settings.h"
#include "shell/game_services.h"

namespace lk {

namespace {

class OpenLevels : public IFeatureOpenLevels {
 public:
  std::optional<int32_t> OpenLevel(std::string_view feature) override {
    if (feature == "Ranking" && RankingSettingData::Instance) return RankingSettingData::Instance->openLevel;
    return std::nullopt;
  }
};

}  // namespace

void RegisterCompetitionWithShell() {
  // Static, so the installed object outlives this call.
  static OpenLevels levels;
  Seam<IFeatureOpenLevels>::Install(levels);
}

}  // namespace lk
