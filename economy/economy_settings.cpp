/*
 * Looks up shop products by store id or section and decides whether the novice gift is on sale.
 */
#include "economy/economy_settings.h"

#include "economy/economy_seams.h"
#include "framework/db.h"

namespace lk {

const ShopSettingData::ShopProduct* ShopSettingData::Find(std::string_view productId) const {
  // The first match wins; an empty discountId is skipped so that it can't match an empty id.
  for (const auto& p : products)
    if (p.id == productId || (!p.discountId.empty() && p.discountId == productId)) return &p;
  return nullptr;
}

std::string ShopSettingData::DiscountIdOf(std::string_view productId) const {
  const ShopProduct* p = Find(productId);
  return p ? p->StoreId(true) : std::string(productId);
}

// The pointers refer into `products` and become invalid when that vector changes.
std::vector<const ShopSettingData::ShopProduct*> ShopSettingData::Section(std::string_view section) const {
  std::vector<const ShopProduct*> out;
  for (const auto& p : products)
    if (p.section == section) out.push_back(&p);
  return out;
}

bool ShopSettingData::IsNoviceGiftActive() const {
  // Without a profile the room counts as 0, which keeps the gift closed.
  const int32_t room = Seam<IEconomyProfile>::Find() ? Seam<IEconomyProfile>::Find()->NewestRoomOrderIndex() : 0;
  return room >= 2 && DB::GetInt(kNoviceBuyCountKey, 0) < noviceGiftLimit;
}

}  // namespace lk
