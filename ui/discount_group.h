// Shows either the normal or the discounted price of an offer, following the player's discount
// flag. The flag belongs to the game shell's global values, which register the query at start-up;
// until then every price shows as normal.
#pragma once
#include <functional>
#include <string_view>

#include "engine/object.h"
#include "engine/ui_text.h"

namespace lk {

class DiscountUserQuery {
 public:
  // GlobalVars.isDiscountUser; none answers false.
  static inline std::function<bool()> isDiscountUser;
  static bool Get() { return isDiscountUser ? isDiscountUser() : false; }
};

class DiscountGroup : public engine::Component {
 public:
  engine::Ref<engine::GameObject> NormalObj;
  engine::Ref<engine::GameObject> DiscountObj;
  engine::Ref<engine::Text> textNormal;
  engine::Ref<engine::Text> textDiscount;

  const char* TypeName() const override { return "DiscountGroup"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void OnEnable() override;
  void OnDisable() override;

  void SetData(std::string_view normal, std::string_view discount);
  void Refresh();
};

}  // namespace lk
