#include "framework/seams.h"

namespace lk {

namespace {
// Function-local so that declarations running during static initialisation of other files find
// it made, whatever the order of those files.
std::vector<const SeamInfo*>& List() {
  static std::vector<const SeamInfo*> list;
  return list;
}
}  // namespace

const std::vector<const SeamInfo*>& SeamRegistry::All() { return List(); }

bool SeamRegistry::Add(const SeamInfo* info) {
  for (const SeamInfo* known : List())
    if (known == info) return true;
  List().push_back(info);
  return true;
}

const SeamInfo* SeamRegistry::Find(std::string_view name) {
  for (const SeamInfo* info : List())
    if (info->name == name) return info;
  return nullptr;
}

void SeamRegistry::ResetAll() {
  for (const SeamInfo* info : List()) info->clear();
}

SeamScope::SeamScope() {
  saved_.reserve(List().size());
  for (const SeamInfo* info : List()) saved_.emplace_back(info, info->get());
}

SeamScope::~SeamScope() {
  for (auto& [info, provider] : saved_) info->restore(provider);
  // Seams first declared inside the scope (a test's own interface) were empty before it.
  for (const SeamInfo* info : List()) {
    bool known = false;
    for (auto& entry : saved_) known = known || entry.first == info;
    if (!known) info->clear();
  }
}

}  // namespace lk
