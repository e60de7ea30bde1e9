#include "engine/credential_store.h"

#include <map>
#include <memory>

#include "engine/paths.h"
#include "engine/prefs.h"

namespace engine::CredentialStore {

namespace {

struct Store {
  bool memory = false;
  std::map<std::string, std::string, std::less<>> values;
  std::unique_ptr<Prefs> file;
  Prefs& File() {
    if (!file) file = std::make_unique<Prefs>(Paths::Join(Paths::DataDir(), "credentials.json"));
    return *file;
  }
};

Store& S() {
  static Store store;
  return store;
}

}  // namespace

std::string Get(std::string_view key) {
  Store& s = S();
  if (s.memory) {
    auto it = s.values.find(key);
    return it == s.values.end() ? std::string() : it->second;
  }
  return s.File().GetString(key);
}

void Set(std::string_view key, std::string value) {
  Store& s = S();
  if (s.memory) {
    s.values[std::string(key)] = std::move(value);
    return;
  }
  s.File().SetString(key, std::move(value));
  s.File().Save();
}

bool Has(std::string_view key) {
  Store& s = S();
  return s.memory ? s.values.find(key) != s.values.end() : s.File().HasKey(key);
}

void Delete(std::string_view key) {
  Store& s = S();
  if (s.memory) {
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    return;
  }
  s.File().DeleteKey(key);
  s.File().Save();
}

void UseMemory(bool memory) {
  Store& s = S();
  s.memory = memory;
  s.values.clear();
  s.file.reset();
}

}  // namespace engine::CredentialStore
