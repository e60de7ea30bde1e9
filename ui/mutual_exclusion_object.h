// Two objects of which exactly one shows: the dependent one follows the opposite of the variable
// one, checked every frame.
#pragma once
#include "engine/behaviour.h"

namespace lk {

class MutualExclusionObject : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> ObjectVariable;
  engine::Ref<engine::GameObject> ObjectDependentVariable;
  const char* TypeName() const override { return "MutualExclusionObject"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void Update() override;
};

}  // namespace lk
