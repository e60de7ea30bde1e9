// The game's side of the cloud account: the store and the login manager made while the
// application initialises, the login manager's frame step, the profile's registration for the
// field-level exchange, and the seams through which the lower folders reach the account.
#pragma once
#include <memory>

#include "app/game_managers.h"

namespace app {

std::unique_ptr<ProviderSet> ProvideCloudAccount(ManagerStack& made);

}  // namespace app
