// A local cloud server to play the game against:
//   cloud_test_server --port 18090 --app-id larkapp
//   larkespire --cloud-url http://127.0.0.1:18090 --cloud-app-id larkapp
// It listens on 127.0.0.1 only and keeps everything in memory.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "tests/cloud_server/cloud_server.h"

int main(int argc, char** argv) {
  CLI::App cli{"In-memory cloud server for local play"};
  int port = 18090;
  std::string appId = "larkapp";
  std::string seed = LK_CLOUD_SEED;
  cli.add_option("--port", port, "port on 127.0.0.1")->check(CLI::Range(1, 65535));
  cli.add_option("--app-id", appId, "application id the paths and heads must carry");
  cli.add_option("--seed", seed, "JSON file of buckets, users and bodies to start with");
  CLI11_PARSE(cli, argc, argv);

  lkcloud::CloudServer server(appId);
  if (!seed.empty() && !server.SeedFile(seed)) {
    std::fprintf(stderr, "cloud_test_server: cannot read the seed %s\n", seed.c_str());
    return 1;
  }
  std::printf("cloud_test_server: http://127.0.0.1:%d app %s\n", port, appId.c_str());
  std::fflush(stdout);
  if (!server.Listen(port)) {
    std::fprintf(stderr, "cloud_test_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  return 0;
}
