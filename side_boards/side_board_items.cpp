/*
 * Computes the producer and gift state of an item from its configuration and writes it into the
 * item passed in. SetUpNewItem serves fresh items and LevelUpItem serves merged ones; both look
 * the configuration up by group and level, so these must be final before the call. Each handles
 * the producer part first and the gift part second, and both get gift contents from
 * GiftProductList. No state is kept here: time comes in as ticks and chance comes from GameRandom.
 */
#include "side_boards/side_board_items.h"

#include <cmath>

#include "board/game_random.h"
#include "engine/datetime.h"

namespace lk::sideboards {

namespace {
using OT = MergeData::ContainerItem::OverType;
constexpr int64_t kTicksPerSecond = engine::TimeSpan::kTicksPerSecond;
}  // namespace

// Products with values 2 and 1 make a pool of three entries. By count, all three are returned in
// random order; otherwise entries are drawn with replacement, so one may come up more often than
// its value.
std::vector<int32_t> GiftProductList(const MergeData::GiftItem& gift) {
  std::vector<int32_t> list;
  for (const auto& p : gift.products)
    if (p)
      for (int32_t i = 0; i < p->value; ++i) list.push_back(p->mergeId);
  if (gift.type == MergeData::ProductType::ByCount) {
    for (size_t i = 0; i < list.size(); ++i) {
      const auto j = static_cast<size_t>(GameRandom::Range(0, static_cast<int32_t>(list.size())));
      if (i != j) std::swap(list[i], list[j]);
    }
    return list;
  }
  std::vector<int32_t> out;
  // An empty pool must return before the draw, which would index into it.
  if (list.empty()) return out;
  for (int32_t i = 0; i < gift.times; ++i)
    out.push_back(list[static_cast<size_t>(GameRandom::Range(0, static_cast<int32_t>(list.size())))]);
  return out;
}

void SetUpNewItem(UserMergeData::MergeItem& item, const MergeDataManager& config, int64_t nowTicks) {
  if (const MergeData::ContainerItem* c = config.GetContainerConfig(item.groupId, item.mergeLevel)) {
    if (c->emptyInit && c->isAuto) {
      // The item starts with nothing and is due after the whole batch: 10 times at 30 seconds
      // gives 300 seconds. Widening to 64 bits first keeps the tick product from overflowing.
      item.autoContainerCd = nowTicks + static_cast<int64_t>(c->autoTimes) * c->autoCd * kTicksPerSecond;
      item.autoContainerTimes = 0;
    } else if (c->emptyInit) {
      const int64_t end = nowTicks + static_cast<int64_t>(c->OnePartCD()) * kTicksPerSecond;
      // Every part gets the same end time, so they all finish together.
      for (int32_t i = 0; i < c->cdPart; ++i) item.containerCdPart.push_back(end);
    } else if (c->isAuto) {
      item.autoContainerCd = 0;
      item.autoContainerTimes = c->autoTimes;
    } else if (c->overType != OT::CD) {
      item.products = config.GetContainerProducts(c, c->times);
    } else {
      item.FillContainerByPart(0);
    }
  }
  if (const MergeData::GiftItem* gift = config.GetGiftConfig(item.groupId, item.mergeLevel)) {
    item.giftLock = gift->lockTime > 0;
    item.giftCd = 0;
    // Drawn even while the gift is locked; OpenGift draws again for levels above 0.
    item.products = GiftProductList(*gift);
  }
}

bool LevelUpItem(UserMergeData::MergeItem& item, const UserMergeData::MergeItem& source, size_t productsBefore,
                 const MergeDataManager& config, int64_t nowTicks, int32_t discoveredInfo) {
  bool newProducer = false;
  if (const MergeData::ContainerItem* c = config.GetContainerConfig(item.groupId, item.mergeLevel)) {
    if (c->emptyInit) {
      const int64_t end = nowTicks + static_cast<int64_t>(c->OnePartCD()) * kTicksPerSecond;
      for (int32_t i = 0; i < c->cdPart; ++i) item.containerCdPart.push_back(end);
      if (c->isAuto) {
        item.autoContainerCd = nowTicks + static_cast<int64_t>(c->autoTimes) * c->autoCd * kTicksPerSecond;
        item.autoContainerTimes = 0;
      }
    } else if (c->isAuto) {
      item.autoContainerCd = 0;
      item.autoContainerTimes = c->autoTimes;
    } else if (c->overType != OT::CD || item.mergeLevel >= 5) {
      // From level 5 on, a producer of type CD also starts with a fresh set and the leftovers of
      // both items are dropped.
      item.products = config.GetContainerProducts(c, c->times);
    } else {
      // The larger stock is kept, not the sum: 3 and 5 products leave 5 before the fill. The
      // refill lists, in contrast, are joined.
      if (source.products.size() > item.products.size()) item.products = source.products;
      item.containerCdPart.clear();
      item.FillContainerByCount(c->times);
      item.refillProducts.insert(item.refillProducts.end(), source.refillProducts.begin(), source.refillProducts.end());
    }
    newProducer = !c->products.empty() && discoveredInfo == 0;
  }
  // Gifts with a lock time are skipped, as OpenGift draws their products when they open.
  if (const MergeData::GiftItem* gift = config.GetGiftConfig(item.groupId, item.mergeLevel);
      gift && gift->lockTime == 0) {
    auto sum = [](const MergeData::GiftItem* g) {
      int32_t total = 0;
      if (g)
        for (const auto& p : g->products)
          if (p) total += p->value;
      return total;
    };
    const int32_t c = sum(gift);
    const int32_t b = sum(config.GetGiftConfig(item.groupId, item.mergeLevel - 1));
    item.products = GiftProductList(*gift);
    // A previous level without products gives no share to keep: the fresh list stands.
    if (b > 0) {
      // Keeps the share of products not yet taken. If the previous level held 4, the new one holds
      // 6 and 5 of the 8 were left, 5 / 8 * 6 = 3.75 rounds up to 4. At least one product of a
      // non-empty list remains.
      const auto k = static_cast<size_t>(std::ceil(static_cast<float>(productsBefore) / (2.0f * b) * c));
      while (item.products.size() > k && item.products.size() > 1) item.products.erase(item.products.begin());
    }
  }
  return newProducer;
}

int32_t DrawAutoProduct(const MergeData::ContainerItem& config) {
  // Drawn by weight without building the weighted list: an index into the summed values.
  int32_t total = 0;
  for (const auto& p : config.autoProducts)
    if (p && p->value > 0) total += p->value;
  if (total <= 0) return 0;
  int32_t r = GameRandom::Range(0, total);
  for (const auto& p : config.autoProducts) {
    if (!p || p->value <= 0) continue;
    // With weights 3, 1 and 6, r runs from 0 to 9. An r of 5 becomes 2, then 1, and picks the
    // third product. Entries skipped here must be the same ones left out of the total.
    if (r < p->value) return p->mergeId;
    r -= p->value;
  }
  return 0;
}

}  // namespace lk::sideboards
