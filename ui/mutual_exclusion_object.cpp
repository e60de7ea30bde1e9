/*
 * Compares the two objects' own active flags on each Update and flips the dependent one when they
 * agree, leaving the variable one untouched.
 */
#include "ui/mutual_exclusion_object.h"

namespace lk {

std::unique_ptr<engine::Component> MutualExclusionObject::Clone() const {
  auto c = std::make_unique<MutualExclusionObject>();
  c->ObjectVariable = ObjectVariable;
  c->ObjectDependentVariable = ObjectDependentVariable;
  c->enabled = enabled;
  return c;
}

void MutualExclusionObject::RemapReferences(const engine::CloneMap& map) {
  // Clone copies the source's references; the map replaces them with its counterparts.
  if (ObjectVariable) ObjectVariable = engine::Ref<engine::GameObject>(map.Map(ObjectVariable.get()));
  if (ObjectDependentVariable)
    ObjectDependentVariable = engine::Ref<engine::GameObject>(map.Map(ObjectDependentVariable.get()));
}

void MutualExclusionObject::Update() {
  engine::GameObject* var = ObjectVariable.get();
  engine::GameObject* dep = ObjectDependentVariable.get();
  // Both on turns the dependent one off; both off turns it on.
  if (var && dep && var->activeSelf() == dep->activeSelf()) dep->SetActive(!var->activeSelf());
}

}  // namespace lk
