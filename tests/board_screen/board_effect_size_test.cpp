// The board's effects play under item views and floor cells, which stand a hundred times the
// board unit: a particle's size counts in the item's own units. One sized in screen units covers
// the whole screen (a glow of 90 units drawn 9,000 wide washed the screen every few seconds).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "board/merge_logic.h"
#include "engine/bundle.h"

namespace {

using nlohmann::json;

// The largest drawn particle (one with a picture) of a template, in its own units.
float LargestPicture(const json& node) {
  float most = 0;
  if (node.is_object()) {
    if (node.value("type", "") == "ParticleSystem" && node.contains("sprite") && node["sprite"].is_string() &&
        !node["sprite"].get<std::string>().empty())
      most = node.value("startSize", 1.0f);
    for (const auto& [k, v] : node.items()) most = std::max(most, LargestPicture(v));
  } else if (node.is_array()) {
    for (const auto& v : node) most = std::max(most, LargestPicture(v));
  }
  return most;
}

TEST(BoardEffectSize, EveryEffectOnAnItemOrCellStaysWithinTwoCells) {
  const auto file = std::filesystem::path(LK_BUILD_DIR) / "content" / "effect" / "effects.bundle";
  auto bundle = engine::AssetBundle::LoadFromFile(file.string());
  ASSERT_NE(bundle, nullptr) << file;
  // A cell's pitch: its picture at the board's scale and the gap.
  const float cell = lk::MergeLogic::BLOCK_SCALE.x * lk::MergeLogic::BLOCK_SIZE + lk::MergeLogic::BLOCK_SPACE;
  const float scale = lk::MergeLogic::BLOCK_SCALE.x;
  // Played on an item view (its effect parent) or on a floor cell of the main board.
  for (const char* name :
       {"Effect_LightningTip", "Effect_LightningTipGreen", "Effect_LightningTipPurple", "Effect_AddMergeAfter",
        "Effect_MergeBlock_Show", "Effect_ContainerToGenerate", "Effect_TouchdownPar", "Effect_MergeBlock_Help",
        "Effect_Bubble", "Effect_Container_Merge", "Effect_CopyCamera", "Effect_CopyCamera_Collect",
        "Effect_Magichat_Disappear", "Effect_MagicHatGlow", "Effect_infinity_energy_3", "Effect_ScissorStart",
        "Effect_AddStart", "Effect_CartonExplode", "Effect_GridLockBlue"}) {
    SCOPED_TRACE(name);
    auto text = bundle->LoadText(name);
    ASSERT_TRUE(text.has_value());
    const json j = json::parse(*text, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_LE(LargestPicture(j) * scale, 2 * cell) << "drawn " << LargestPicture(j) * scale << " units wide";
  }
}

}  // namespace
