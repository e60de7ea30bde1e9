// Shows either the normal or the discounted price of an offer, following the player's discount
// flag. The flag belongs to the game shell's global values, which register the query at start-up;
// until then every price shows as normal.
#pragma once
#include <string_view>

#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/seams.h"

namespace lk {

// GlobalVars.isDiscountUser. Unprovided: every price shows as normal.
class IDiscountUser {
 public:
  virtual ~IDiscountUser() = default;
  virtual bool IsDiscountUser() = 0;
};
LK_SEAM(IDiscountUser, "shell global values");

class DiscountUserQuery {
 public:
  static bool Get() {
    IDiscountUser* user = Seam<IDiscountUser>::Find();
    return user && user->IsDiscountUser();
  }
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
