/*
 * Switches an offer between its normal and discounted objects according to one boolean query.
 * While enabled, the component listens for the discount message and runs Refresh on each one.
 * SetData fills both labels whichever is showing, so a later switch needs no new text.
 */
#include "ui/discount_group.h"

#include "framework/message_center.h"
#include "framework/message_name.h"

namespace lk {

std::unique_ptr<engine::Component> DiscountGroup::Clone() const {
  auto c = std::make_unique<DiscountGroup>();
  c->NormalObj = NormalObj;
  c->DiscountObj = DiscountObj;
  c->textNormal = textNormal;
  c->textDiscount = textDiscount;
  c->enabled = enabled;
  return c;
}

// Clone copies the references as they stand, so a copy points at the source's objects until this
// swaps each one that is set for its mapped counterpart.
void DiscountGroup::RemapReferences(const engine::CloneMap& map) {
  if (NormalObj) NormalObj = engine::Ref<engine::GameObject>(map.Map(NormalObj.get()));
  if (DiscountObj) DiscountObj = engine::Ref<engine::GameObject>(map.Map(DiscountObj.get()));
  if (textNormal) textNormal = engine::Ref<engine::Text>(map.MapAs(textNormal.get()));
  if (textDiscount) textDiscount = engine::Ref<engine::Text>(map.MapAs(textDiscount.get()));
}

void DiscountGroup::OnEnable() {
  MessageCenter::AddListener(MessageName::ON_DISCOUNT_CHANGE,
                             MessageCenter::MessageNoParam(this, &DiscountGroup::Refresh));
  // Changes announced while the component was disabled were not heard, so the state is read again
  // here.
  Refresh();
}

void DiscountGroup::OnDisable() {
  MessageCenter::RemoveListener(MessageName::ON_DISCOUNT_CHANGE,
                                MessageCenter::MessageNoParam(this, &DiscountGroup::Refresh));
}

void DiscountGroup::SetData(std::string_view normal, std::string_view discount) {
  if (engine::Text* t = textNormal.get()) t->SetText(normal);
  if (engine::Text* t = textDiscount.get()) t->SetText(discount);
}

void DiscountGroup::Refresh() {
  const bool discount = DiscountUserQuery::Get();
  if (engine::GameObject* g = NormalObj.get()) g->SetActive(!discount);
  if (engine::GameObject* g = DiscountObj.get()) g->SetActive(discount);
}

}  // namespace lk
