// The game's side of the cloud account: the store and the login manager made while the
// application initialises, the login manager's frame step, the profile's registration for the
// field-level exchange, and the seams through which the lower folders reach the account.
#pragma once
#include <string>

namespace app {

void RegisterCloudAccount();

// What the shell's service hub forwards here.
void CloudAutoLogin();
bool CloudLoginSuccess();
std::string CloudAccountName();
bool CloudSyncDataToClient();
// The platform of the social login in use (2: Google Play Games); -1 without one.
int CloudSocialPlatform();

}  // namespace app
