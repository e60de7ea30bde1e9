// The account's side of the shell's cloud client: the client's start-up with the deployment
// settings and the command line's server overrides, the automatic login and the login state.
#pragma once
#include <string>

namespace lk {

// `urlOverride` and `appIdOverride` replace the deployment settings' server and application id
// when not empty (the command line's --cloud-url and --cloud-app-id).
void RegisterCloudClient(std::string urlOverride, std::string appIdOverride);

}  // namespace lk
