// Keeps a rectangle as tall as one child plus an offset (a bubble around a text that wraps).
#pragma once
#include "engine/behaviour.h"

namespace lk {

class UIUseChildHeight : public engine::Behaviour {
 public:
  float heightOffset = 0;
  engine::Transform* child = nullptr;
  engine::Transform* rect = nullptr;
  const char* TypeName() const override { return "UIUseChildHeight"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void Start() override { rect = transform(); }
  void Update() override;

 private:
  engine::Ref<engine::GameObject> childObj_;

 public:
  void SetChild(engine::Transform* t) {
    child = t;
    childObj_ = engine::Ref<engine::GameObject>(t ? t->gameObject() : nullptr);
  }
};

}  // namespace lk
