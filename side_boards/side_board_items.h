// What the side boards' rules share about their items: the state a new item starts with, what a
// merge does to the producer or gift it makes, a gift's product list and an automatic producer's
// draw. Both the sub-game boards and the dance-party board use these, so their items behave alike.
#pragma once
#include <cstdint>
#include <vector>

#include "board/config/merge_data.h"
#include "board/config/merge_data_manager.h"
#include "board/user_merge_data.h"

namespace lk::sideboards {

// A gift's products: a gift by count lists each product its value times, shuffled; any other
// draws `times` products from that pool.
std::vector<int32_t> GiftProductList(const MergeData::GiftItem& gift);

// The producer and gift state of an item just made (group and level already set).
void SetUpNewItem(UserMergeData::MergeItem& item, const MergeDataManager& config, int64_t nowTicks);

// What a merge into `item` (its level already raised) does to its producer and gift state;
// `source` is the dragged item and `productsBefore` the products both held before the merge.
// True when the new level is a producer the player has never discovered.
bool LevelUpItem(UserMergeData::MergeItem& item, const UserMergeData::MergeItem& source, size_t productsBefore,
                 const MergeDataManager& config, int64_t nowTicks, int32_t discoveredInfo);

// One product of an automatic producer, drawn by the products' weights; 0 when none has weight.
int32_t DrawAutoProduct(const MergeData::ContainerItem& config);

}  // namespace lk::sideboards
