// The device's protected storage for credentials (access tokens). Phones keep them in the
// platform's key store; the desktop keeps them in a preference file of their own beside the
// ordinary one, so they never travel with the preferences or the save. Tests switch to memory.
#pragma once
#include <string>
#include <string_view>

namespace engine {

namespace CredentialStore {
std::string Get(std::string_view key);
void Set(std::string_view key, std::string value);
bool Has(std::string_view key);
void Delete(std::string_view key);
// Keeps every credential in memory only, starting empty (true), or goes back to the file (false).
void UseMemory(bool memory);
}  // namespace CredentialStore

}  // namespace engine
