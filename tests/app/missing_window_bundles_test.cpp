// Every shipped window popped while no bundle is loaded, as when the bundle that holds its
// template could not be downloaded: each pop, through a state's window access and through the
// manager, as a popup and over one, is refused with none and one error line naming the window,
// and nothing else happens. The table is checked against the window templates the content ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/ui_mail_windows.h"
#include "analytics/ui_develop.h"
#include "board_screen/windows/ui_container_bag.h"
#include "board_screen/windows/ui_container_store.h"
#include "board_screen/windows/ui_item_help.h"
#include "board_screen/windows/ui_level_up.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_item_info.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "board_screen/windows/ui_merge_task.h"
#include "board_screen/windows/ui_new_container.h"
#include "board_screen/windows/ui_pinata_party.h"
#include "board_screen/windows/ui_task_daily_reward.h"
#include "board_screen/windows/ui_translator_help.h"
#include "competition/ui_merge_race.h"
#include "competition/ui_merge_race_tip.h"
#include "competition/ui_ranking.h"
#include "economy/offer_windows.h"
#include "economy/shop_windows.h"
#include "events/ui_extra_star.h"
#include "events/ui_hat_lottery.h"
#include "events/ui_hat_lottery_entry.h"
#include "events/ui_hot_air_balloon.h"
#include "events/ui_reward_calender.h"
#include "events/ui_star_exchange.h"
#include "events/ui_week_challenge.h"
#include "home/ui_build.h"
#include "home/ui_no_star.h"
#include "home/ui_room_windows.h"
#include "hud/ui_merge_level.h"
#include "hud/ui_new_item.h"
#include "hud/ui_res_panel.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_change_language.h"
#include "shell/windows/ui_contact_us.h"
#include "shell/windows/ui_delete_account.h"
#include "shell/windows/ui_game_notice.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_loading.h"
#include "shell/windows/ui_login.h"
#include "shell/windows/ui_message_box.h"
#include "shell/windows/ui_notice.h"
#include "shell/windows/ui_privacy_windows.h"
#include "shell/windows/ui_rate_us.h"
#include "shell/windows/ui_save_progress.h"
#include "shell/windows/ui_second_confirmation.h"
#include "shell/windows/ui_support.h"
#include "shell/windows/ui_upgrade_windows.h"
#include "side_boards/dance_party_windows.h"
#include "side_boards/sub_game_windows.h"
#include "side_boards/ui_merge_item_bar_sub_game.h"
#include "tests/ui/window_test_support.h"
#include "timed_merge/time_merge_popups.h"
#include "timed_merge/ui_time_merge.h"
#include "tutorial/ui_dialog.h"
#include "tutorial/ui_ftue.h"

namespace {

// One row of the table: a window's name as plain text beside a check with its C++ type already
// built in. Hiding the type behind std::function lets windows of unrelated classes sit in one
// vector and be tried by a single loop. The name is kept apart because it is what gets compared,
// both with the error line and with the template file names.
struct ShippedWindow {
  std::string name;
  // True when every pop of the window was refused, false as soon as one of them yields a window.
  // It can be called repeatedly, and each call tries the pops afresh.
  std::function<bool()> popsNothing;
};

// Ties the type T to its name. The compiler checks that T exists but cannot check that the string
// belongs to it; a row with the wrong string shows up at run time, when the error line names
// another window than the row does.
template <typename T>
ShippedWindow Entry(std::string name) {
  // The lambda captures nothing, since T is fixed by the template. The manager and the current
  // state's access are therefore looked up when the check runs, not when the table is built.
  return {std::move(name), [] {
            auto& manager = *lk::UIWindowManager::Instance;
            // Four routes are tried in turn: the state's access, then the manager, each with Pop
            // and PopSub. The && stops at the first pop that succeeds, so the later routes are
            // reached only while the earlier ones refuse. A true result thus means that all four
            // ran and gave nothing.
            return !lk::CurrentStateUI().Pop<T>() && !lk::CurrentStateUI().PopSub<T>() && !manager.Pop<T>() &&
                   !manager.PopSub<T>();
          }};
}

// The list is written by hand because C++ cannot enumerate types from the content. A new window
// template therefore needs its row here, together with the header that declares its class; the
// comparison at the end of the test fails until it has one. The order of the rows does not matter
// to that comparison, which works on sets.
std::vector<ShippedWindow> ShippedWindows() {
  return {
      Entry<lk::UIBattlePass>("UIBattlePass"),
      Entry<lk::UIBattlePassTicket>("UIBattlePassTicket"),
      Entry<lk::UIBuild>("UIBuild"),
      Entry<lk::UIChangeLanguage>("UIChangeLanguage"),
      Entry<lk::UIContactUs>("UIContactUs"),
      Entry<lk::UIContainerBag>("UIContainerBag"),
      Entry<lk::UIContainerBagInfo>("UIContainerBagInfo"),
      Entry<lk::UIContainerStore>("UIContainerStore"),
      Entry<lk::sideboards::UIDancingParty>("UIDancingParty"),
      Entry<lk::sideboards::UIDancingPartyEnd>("UIDancingPartyEnd"),
      Entry<lk::sideboards::UIDancingPartyInfo>("UIDancingPartyInfo"),
      Entry<lk::sideboards::UIDancingPartyStart>("UIDancingPartyStart"),
      Entry<lk::UIDeleteAccount>("UIDeleteAccount"),
      Entry<lk::UIDevelop>("UIDevelop"),
      Entry<lk::UIDialog>("UIDialog"),
      Entry<lk::UIDiscountTip>("UIDiscountTip"),
      Entry<lk::UIDownloadingRoom>("UIDownloadingRoom"),
      Entry<lk::UIEnergyBooster>("UIEnergyBooster"),
      Entry<lk::UIEnergyBoosterInfo>("UIEnergyBoosterInfo"),
      Entry<lk::UIEnergyGift>("UIEnergyGift"),
      Entry<lk::UIExtraStar>("UIExtraStar"),
      Entry<lk::UIFinishAllRoom>("UIFinishAllRoom"),
      Entry<lk::UIFtue>("UIFtue"),
      Entry<lk::UIGameNotice>("UIGameNotice"),
      Entry<lk::UIGameTips>("UIGameTips"),
      Entry<lk::UIGetMoreHeart>("UIGetMoreHeart"),
      Entry<lk::UIHatLottery>("UIHatLottery"),
      Entry<lk::UIHatLotteryEntry>("UIHatLotteryEntry"),
      Entry<lk::UIHotAirBalloon>("UIHotAirBalloon"),
      Entry<lk::UIIOSGoToTracking>("UIIOSGoToTracking"),
      Entry<lk::UIInfiniteReward>("UIInfiniteReward"),
      Entry<lk::sideboards::UIJewelMiner>("UIJewelMiner"),
      Entry<lk::sideboards::UIJewelMinerEventEnd>("UIJewelMinerEventEnd"),
      Entry<lk::sideboards::UIJewelMinerGuide>("UIJewelMinerGuide"),
      Entry<lk::sideboards::UIJewelMinerSettlement>("UIJewelMinerSettlement"),
      Entry<lk::sideboards::UIJewelMinerWin>("UIJewelMinerWin"),
      Entry<lk::UILevelUp>("UILevelUp"),
      Entry<lk::UILineChangeNotice>("UILineChangeNotice"),
      Entry<lk::UILoading>("UILoading"),
      Entry<lk::UILogin>("UILogin"),
      Entry<lk::UIMagicHatInfo>("UIMagicHatInfo"),
      Entry<lk::UIMail>("UIMail"),
      Entry<lk::UIMailDetail>("UIMailDetail"),
      Entry<lk::UIMailList>("UIMailList"),
      Entry<lk::sideboards::UIMasterBuilder>("UIMasterBuilder"),
      Entry<lk::sideboards::UIMasterBuilderEventEnd>("UIMasterBuilderEventEnd"),
      Entry<lk::sideboards::UIMasterBuilderGuide>("UIMasterBuilderGuide"),
      Entry<lk::sideboards::UIMasterBuilderSettlement>("UIMasterBuilderSettlement"),
      Entry<lk::sideboards::UIMasterBuilderWin>("UIMasterBuilderWin"),
      Entry<lk::UIMaxContainer>("UIMaxContainer"),
      Entry<lk::UIMergeItemBar>("UIMergeItemBar"),
      Entry<lk::sideboards::UIMergeItemBarSubGame>("UIMergeItemBarSubGame"),
      Entry<lk::UIMergeItemInfo>("UIMergeItemInfo"),
      Entry<lk::UIMergeLevel>("UIMergeLevel"),
      Entry<lk::UIMergeMenu>("UIMergeMenu"),
      Entry<lk::UIMergeRace>("UIMergeRace"),
      Entry<lk::UIMergeRaceHelp>("UIMergeRaceHelp"),
      Entry<lk::UIMergeRaceTip>("UIMergeRaceTip"),
      Entry<lk::UIMergeTask>("UIMergeTask"),
      Entry<lk::UIMessageBox>("UIMessageBox"),
      Entry<lk::UIMockADS>("UIMockADS"),
      Entry<lk::UINewChain>("UINewChain"),
      Entry<lk::UINewContainer>("UINewContainer"),
      Entry<lk::UINewContainerFirst>("UINewContainerFirst"),
      Entry<lk::UINewItem>("UINewItem"),
      Entry<lk::UINextRoom>("UINextRoom"),
      Entry<lk::UINoStar>("UINoStar"),
      Entry<lk::UINotice>("UINotice"),
      Entry<lk::UINoviceGift>("UINoviceGift"),
      Entry<lk::UIOpenIDFA>("UIOpenIDFA"),
      Entry<lk::UIPiggyBank>("UIPiggyBank"),
      Entry<lk::UIPiggyBankBuy>("UIPiggyBankBuy"),
      Entry<lk::UIPiggyBankFull>("UIPiggyBankFull"),
      Entry<lk::UIPinataEventOver>("UIPinataEventOver"),
      Entry<lk::UIPinataHelp>("UIPinataHelp"),
      Entry<lk::UIPinataInfo>("UIPinataInfo"),
      Entry<lk::UIPinataParty>("UIPinataParty"),
      Entry<lk::UIPrivacyPolicy>("UIPrivacyPolicy"),
      Entry<lk::UIRanking>("UIRanking"),
      Entry<lk::UIRankingInfo>("UIRankingInfo"),
      Entry<lk::UIRateUs>("UIRateUs"),
      Entry<lk::UIResPanel>("UIResPanel"),
      Entry<lk::UIRewardCalender>("UIRewardCalender"),
      Entry<lk::UISaveProgress>("UISaveProgress"),
      Entry<lk::UISecondConfirmation>("UISecondConfirmation"),
      Entry<lk::UIShop>("UIShop"),
      Entry<lk::UIStarExchange>("UIStarExchange"),
      Entry<lk::UIStarterGift>("UIStarterGift"),
      Entry<lk::UISupport>("UISupport"),
      Entry<lk::UITaskDailyReward>("UITaskDailyReward"),
      Entry<lk::UITimeMerge>("UITimeMerge"),
      Entry<lk::UITimeMergeAddTime>("UITimeMergeAddTime"),
      Entry<lk::UITimeMergeGuide>("UITimeMergeGuide"),
      Entry<lk::UITimeMergePause>("UITimeMergePause"),
      Entry<lk::UITimeMergeQuit>("UITimeMergeQuit"),
      Entry<lk::UITimeMergeStart>("UITimeMergeStart"),
      Entry<lk::UITimeMergeTimeUp>("UITimeMergeTimeUp"),
      Entry<lk::UITimeMergeWin>("UITimeMergeWin"),
      Entry<lk::UITranslatorHelp>("UITranslatorHelp"),
      Entry<lk::UITutorial>("UITutorial"),
      Entry<lk::UIUnlockContainerStore>("UIUnlockContainerStore"),
      Entry<lk::UIUpgradeGift>("UIUpgradeGift"),
      Entry<lk::UIUpgradeNotice>("UIUpgradeNotice"),
      Entry<lk::UIWeekChallenge>("UIWeekChallenge"),
      Entry<lk::UIWeeklyGift>("UIWeeklyGift"),
  };
}

// The window templates of the content: every template whose root carries a window animation.
std::set<std::string> WindowTemplates() {
  // A set, so a template with two matching components, or the same file name in two folders,
  // counts once.
  std::set<std::string> names;
  // Walks the content of the source tree through a compile-time path, independent of any bundle.
  // If the folder does not exist the iterator throws, so the test cannot pass on an empty listing.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(LK_SOURCE_DIR) + "/content")) {
    if (entry.path().extension() != ".prefab") continue;
    std::ifstream in(entry.path());
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the next line skips, and the walk goes on.
    const auto prefab = nlohmann::json::parse(in, nullptr, false);
    // The prefab is const, and operator[] on a const object must not be given an absent key, so
    // the key is checked before the loop below reads it.
    if (prefab.is_discarded() || !prefab.contains("components")) continue;
    // Only the components at the top of the file are looked at, not those of nested objects. A
    // component without a "type" reads as an empty string and does not match. The name kept is the
    // file's stem, so "UIShop.prefab" gives "UIShop".
    for (const auto& c : prefab["components"])
      if (c.value("type", "") == "UIWindowAnimation") names.insert(entry.path().stem().string());
  }
  return names;
}

// Adds nothing to its base, which supplies the manager and the captured error lines; it gives the
// test a suite name of its own.
class MissingWindowBundles : public wintest::WindowTest {};

TEST_F(MissingWindowBundles, EveryShippedWindowsPopIsRefusedAndNamedOnce) {
  // A popup already up stays the current one through all of it.
  wintest::WinV* current = PopShown<wintest::WinV>();
  // Gathers the names in the table as they are tried, for the comparison with the templates at the
  // end.
  std::set<std::string> listed;
  for (const auto& w : ShippedWindows()) {
    listed.insert(w.name);
    // Emptied for each window, so that the counts below belong to this one alone.
    errors.clear();
    EXPECT_TRUE(w.popsNothing()) << w.name;
    // The second round brings the window to eight refused pops, yet one error line is expected in
    // total: the report is made once per window, not once per attempt.
    EXPECT_TRUE(w.popsNothing()) << w.name;
    EXPECT_EQ(errors.size(), 1u) << w.name;
    // With the size check above, this proves that the single line is the one naming this window
    // and that no other error came with it.
    EXPECT_EQ(CountLines(errors, "Window:" + w.name + "不存在!请检查资源文件!"), 1) << w.name;
    EXPECT_EQ(mgr->CurrentPop, current) << w.name;
  }
  EXPECT_EQ(current->State, wintest::WState::Show);
  EXPECT_EQ(mgr->GetUIWindows().size(), 1u);
  // A refused pop must not stay queued, or it would be waiting to come up once the current popup
  // closes.
  EXPECT_EQ(mgr->WaittingToPopCount(), 0);

  // The demo template has no window of the game: the window tests play it with one of their own.
  std::set<std::string> templates = WindowTemplates();
  templates.erase("UIDemoWindow");
  // Equality works both ways: a template without a row fails, and so does a row whose template is
  // gone or has lost its window animation.
  EXPECT_EQ(listed, templates);
}

}  // namespace
