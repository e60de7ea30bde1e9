// Taps of factories, translators, growing items and gift boxes, the gift unlock, and the product
// list of a gift box.
#include <algorithm>
#include <cmath>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/game_random.h"
#include "board/game_utils.h"
#include "board/later_rules_seams.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

// Gift timers are kept in ticks while the config gives seconds and minutes; this factor converts
// between them.
constexpr int64_t kTicksPerSecond = engine::TimeSpan::kTicksPerSecond;

// Any lock other than Normal counts, including WeakLock.
bool Locked(const UserMergeData::MergeItem& item) { return item.GetLockType() != UserMergeData::LockType::Normal; }

void PlaySound(const std::string& name) {
  if (!name.empty()) GameAudioManager::PlaySound(name);
}

}  // namespace

// Shared by the factory, translator and gift taps when no free cell is found. It only informs the
// view; those methods look for the cell before they touch the product list, so a full board costs
// the player no product.
void MergeLogic::ShowBoardFull(Position pos) {
  if (!mergeView) return;
  mergeView->ShowBlockTips("tip_boardisfull", pos, "ContainerNotGenerate", "sound_genfail");
  mergeView->OnAreaFull();
}

// Moves the first entry of the factory's product list to the nearest empty cell, one per call. The
// config is looked up only to confirm that the item is a factory; what comes out is decided by
// products.
bool MergeLogic::FactoryProduce(Position factoryPos) {
  MergeItemPtr item = GetMergeItem(factoryPos);
  if (!item || Locked(*item) || item->factoryDelay > 0 || item->products.empty()) return false;
  if (!MergeDataManager::Instance || !MergeDataManager::Instance->GetFactoryConfig(item->groupId, item->mergeLevel))
    return false;
  const Position cell = GetNearestEmptyPos(factoryPos);
  if (!cell.IsAvailable()) {
    ShowBoardFull(factoryPos);
    return false;
  }
  // The id splits into group and level: 1203 is placed as group 12, level 3.
  const int32_t id = item->products.front();
  AddMergeItem(cell, id / 100, id % 100, false);
  item->products.erase(item->products.begin());
  if (mergeView) mergeView->RefreshProduce(factoryPos, cell, nullptr);
  return true;
}

// The board flag is negated because GetMergeItem takes a bag flag. Cells come out by x, then y, so
// front() is the match with the smallest x. Locked items and items with a running rewardCd are
// left out.
std::vector<Position> MergeLogic::FindAllItemPos(int32_t id, bool board) const {
  std::vector<Position> found;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const MergeItemPtr item = GetMergeItem(x, y, !board);
      if (item && !Locked(*item) && item->MergeId() == id && item->rewardCd <= 0) found.emplace_back(x, y);
    }
  return found;
}

// A tap has two outcomes. With finished products in stock, one is put on the board; with none, a
// material item is sent into the translator and TranslateItem is called when it arrives. A false
// result covers a translator that is busy, locked or used up, and a missing material.
bool MergeLogic::DoubleClickTranslator(Position pos, const MergeItemPtr& translator) {
  // m_produceTranslators holds the translators whose material is on its way, so a second tap
  // during the move cannot send another one.
  if (!translator || m_produceTranslators.count(translator) || Locked(*translator)) return false;
  if (translator->translateTimes <= 0 && translator->products.empty()) return false;
  const MergeData::TranslatorItem* config =
      MergeDataManager::Instance
          ? MergeDataManager::Instance->GetTranslatorConfig(translator->groupId, translator->mergeLevel)
          : nullptr;
  if (!config) return false;
  if (!translator->products.empty()) {
    const Position cell = GetNearestEmptyPos(pos);
    if (cell.IsAvailable() && !GetMergeItem(cell.x, cell.y, false)) {
      const int32_t id = translator->products.front();
      AddMergeItem(cell, id / 100, id % 100, false);
      translator->products.erase(translator->products.begin());
      if (mergeView) {
        mergeView->RefreshProduce(pos, cell, nullptr);
        mergeView->RefreshItem(pos);
      }
      PlaySound("sound_popmusic");
    } else {
      ShowBoardFull(pos);
    }
    // Also true when the board was full: the tap has been answered with a tip and the product
    // stays in the list.
    return true;
  }
  // Without a configured material the id is -1, and the search is expected to find nothing and
  // lead to the tip.
  const int32_t materialId = config->material ? config->material->mergeId : -1;
  const std::vector<Position> materials = FindAllItemPos(materialId, true);
  if (materials.empty()) {
    if (mergeView) mergeView->ShowTranslatorTip(pos, materialId);
    return false;
  }
  const Position materialPos = materials.front();
  // Must be marked before the move starts. Without a block mover onFinish runs at once and erases
  // the mark; inserting afterwards would leave the translator busy for good.
  m_produceTranslators.insert(translator);
  // The shared pointer is captured by value and keeps the translator alive during the move. The
  // material is read from its cell again on arrival, because the board may have changed in the
  // meantime.
  auto onFinish = [this, translator, materialPos, pos] {
    m_produceTranslators.erase(translator);
    TranslateItem(GetMergeItem(materialPos.x, materialPos.y, false), translator, materialPos, pos);
  };
  if (Seam<IBoardBlockMover>::Find())
    Seam<IBoardBlockMover>::Find()->MoveFromTo(materialPos, pos, onFinish);
  else
    onFinish();
  return true;
}

// Pays energy and replaces the item with the next level of the same group, for example 1203 with
// 1204. The energy price comes from the record of the current level, before growth.
bool MergeLogic::DoubleClickGrow(Position pos, const MergeItemPtr& item) {
  if (!item || Locked(*item)) return false;
  const MergeData::GrowItem* config =
      MergeDataManager::Instance ? MergeDataManager::Instance->GetGrowConfig(item->groupId, item->mergeLevel) : nullptr;
  if (!config) return false;
  IBoardHearts* hearts = Seam<IBoardHearts>::Find();
  // Without a hearts service the item grows and nothing is charged.
  if (!hearts || hearts->CanUseHeart(config->energy)) {
    if (hearts) hearts->UseHeart("GrowItem", config->energy, true);
    // Group and level are read before the cell is emptied, because item is only a reference to a
    // pointer held elsewhere.
    const int32_t group = item->groupId, level = item->mergeLevel + 1;
    SetMergeItem(pos, nullptr, m_isBagOpen);
    AddMergeItem(pos, group, level, false);
    if (mergeView) mergeView->RefreshItem(pos);
    return true;
  }
  // Not enough energy: the selection and the start of the touch are cleared before the window
  // opens, so no half-finished gesture remains behind it.
  m_selectPos = Position::UnAvailablePos;
  if (mergeView) mergeView->RefreshSelectFrame(m_selectPos, true);
  m_touchBeginPos = Position::UnAvailablePos;
  if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->PopGetMoreHeart();
  return false;
}

// Takes one product out of an open box per call and removes the box with the last one. It compares
// giftCd with 0, not with the clock, so a box whose time has passed stays closed until giftCd is
// reset.
bool MergeLogic::GiftProduce(Position giftPos) {
  MergeItemPtr item = GetMergeItem(giftPos);
  if (!item || Locked(*item) || item->rewardCd > 0 || item->giftLock || item->giftCd > 0 || item->products.empty())
    return false;
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data || !data->GetGiftConfig(item->groupId, item->mergeLevel)) return false;
  const Position cell = GetNearestEmptyPos(giftPos);
  if (!cell.IsAvailable()) {
    ShowBoardFull(giftPos);
    return false;
  }
  const int32_t id = item->products.front();
  AddMergeItem(cell, id / 100, id % 100, false);
  item->products.erase(item->products.begin());
  // giftPos is captured by value for the later call, and the tutorial moves on only if its step
  // accepts a click on this cell.
  if (mergeView)
    mergeView->RefreshProduce(giftPos, cell, [giftPos] {
      IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
      if (step && step->CurrentKind() == IBoardTutorialStep::Kind::WaitingDoubleClickItem && step->CanClick(giftPos))
        step->CallBack();
    });
  if (item->products.empty()) {
    // Levels start at 0, so this is true only for groups with more than one level; other boxes are
    // not reported.
    if (data->GetGroupMaxLevel(item->groupId) > 0)
      BoardShell::LogEvent("ExplodeGiftID:" + std::to_string(item->MergeId()));
    const std::string icon = data->GetItemIcon(item->groupId, item->mergeLevel);
    // item is a shared pointer of this method, so its group and level can still be read for the
    // sound after the cell is emptied.
    SetMergeItem(giftPos, nullptr, m_isBagOpen);
    if (mergeView) {
      mergeView->RefreshItem(giftPos);
      mergeView->PlayEffect("Effect_" + icon, giftPos, engine::Vector3{1, 1, 1}, 0);
    }
    PlaySound(GameUtils::GetExplodeSound(item->groupId, item->mergeLevel));
  }
  return true;
}

// Starts the timer. giftCd holds the tick at which it ends, not a duration: a lockTime of 30 gives
// now plus 30 * kTicksPerSecond. A locked box has giftLock set, a running one has giftLock cleared
// and giftCd above 0. Without a config the end is the current tick.
void MergeLogic::UnlockGift(Position position) {
  MergeItemPtr item = GetMergeItem(position);
  if (!item) return;
  const MergeData::GiftItem* config =
      MergeDataManager::Instance ? MergeDataManager::Instance->GetGiftConfig(item->groupId, item->mergeLevel) : nullptr;
  const int64_t lockTime = config ? config->lockTime : 0;
  item->giftLock = false;
  item->giftCd = BoardShell::NowTicks() + lockTime * kTicksPerSecond;
  unlockGiftTime = GlobalVars::TimeNow().AddSeconds(static_cast<double>(lockTime));
}

// Only one box may be unlocking at a time. The flag is read but not set here, and the box is the
// one at m_selectPos.
bool MergeLogic::StartUnlockGift() {
  if (m_hasUnlockingGift) {
    if (mergeView) mergeView->ShowBlockTips("tip_waitforotrherchest", m_selectPos, "ContainerNotGenerate", "");
    return false;
  }
  UnlockGift(m_selectPos);
  if (mergeView) mergeView->PlayContainerCdStart(m_selectPos.x, m_selectPos.y);
  return true;
}

// The checks use pos while StartUnlockGift works on m_selectPos, so the tapped cell has to be the
// selected one.
bool MergeLogic::DoubleClickUnlockGift(Position pos) {
  MergeItemPtr item = GetMergeItem(pos);
  if (!item || !item->giftLock || item->giftCd > 0) return false;
  return StartUnlockGift();
}

// Opens the selected box once the diamonds are paid. If payment fails or there is no profile, the
// shop is offered instead and the box stays as it was. ReduceGiftTime calls this with cost 0.
void MergeLogic::OpenGiftNow(int32_t cost) {
  IBoardProfile* profile = Seam<IBoardProfile>::Find();
  if (profile && profile->UseDiamond(cost, "OpenGiftItem")) {
    OpenGift(m_selectPos);
    profile->RefreshUseDiamond(cost);
    return;
  }
  // Set before the shop opens, so that the source is already known when a purchase is made there.
  if (profile) profile->SetPurchaseSource("MainGameOpenGift");
  if (Seam<IBoardOffers>::Find()) {
    Seam<IBoardOffers>::Find()->ShopPopWindow(true, false);
    Seam<IBoardOffers>::Find()->PiggyBankResetPopFull();
  }
}

void MergeLogic::ReduceGiftTime(int32_t minute) {
  MergeItemPtr item = GetAreaItem(m_selectPos.x, m_selectPos.y);
  // A locked box has no timer (giftCd 0): its "remaining time" would be negative and open it.
  if (!item || item->giftCd <= 0) {
    GameDebug::Log("MergeLogic", "ReduceGiftTime: no running gift timer at " + m_selectPos.ToString());
    return;
  }
  const int64_t left = item->giftCd - BoardShell::NowTicks();
  // AdsReduceCD is in minutes, and widening to 64 bits first keeps the product from overflowing.
  // With AdsReduceCD 30, a box with 25 minutes left opens at once; one with 50 left and minute 30
  // goes on with 20.
  const int64_t limit = static_cast<int64_t>(MergeBaseSettingData::Current().AdsReduceCD) * 60 * kTicksPerSecond;
  if (left <= limit) {
    OpenGiftNow(0);
    return;
  }
  item->giftCd -= static_cast<int64_t>(minute) * 60 * kTicksPerSecond;
}

// Charges one unit per started block of SkipConfig seconds. With SkipConfig 60, 61 seconds left
// cost 2 and 60 seconds cost 1. containerCd is an end tick like giftCd, so a timer already past
// costs 0.
int32_t MergeLogic::GetGiftTimePrice(int64_t containerCd) const {
  const double seconds = static_cast<double>(containerCd - BoardShell::NowTicks()) / kTicksPerSecond;
  // At least 1, so that a setting of 0 does not lead to a division by zero.
  const int32_t skip = std::max(MergeBaseSettingData::Current().SkipConfig, 1);
  const double price = std::ceil(seconds / skip);
  if (price <= 0) return 0;
  // Limited before the cast, since converting a double beyond the int32_t range is undefined.
  return price > 2147483647.0 ? 2147483647 : static_cast<int32_t>(price);
}

// Builds a pool with each product repeated value times, then reads it in one of two ways. Values 2
// for 1203 and 1 for 1501 give {1203, 1203, 1501}. ByCount returns exactly these three in random
// order; otherwise the values act as weights, and each of the times draws picks 1203 in two of
// three cases.
std::vector<int32_t> MergeLogic::GetGiftProducts(const MergeData::GiftItem& giftItem) {
  std::vector<int32_t> pool;
  for (const auto& p : giftItem.products)
    if (p && p->value > 0) pool.insert(pool.end(), static_cast<size_t>(p->value), p->mergeId);
  if (giftItem.type == MergeData::ProductType::ByCount) {
    const int32_t n = static_cast<int32_t>(pool.size());
    // Swapping in place changes only the order, so the configured counts are kept.
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = GameRandom::Range(0, n);
      if (j != i) std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(j)]);
    }
    return pool;
  }
  std::vector<int32_t> drawn;
  if (giftItem.times < 1 || pool.empty()) return drawn;
  drawn.reserve(static_cast<size_t>(giftItem.times));
  const int32_t n = static_cast<int32_t>(pool.size());
  // Draws with replacement: the pool does not shrink, so a product can come up more often than its
  // value.
  for (int32_t i = 0; i < giftItem.times; ++i) drawn.push_back(pool[static_cast<size_t>(GameRandom::Range(0, n))]);
  return drawn;
}

}  // namespace lk
