// The options that name a server take only http and https addresses with a host: anything else
// ends the start at once with a message naming the option, before a window or a request is made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome Start(const std::string& options) {
  const fs::path binary = fs::path(LK_BUILD_DIR) / "app" / "larkespire";
  const fs::path data = fs::temp_directory_path() / ("lk_server_options_" + std::to_string(::getpid()));
  fs::create_directories(data);
  Outcome run;
  const std::string cmd =
      testsupport::GameCommand(binary, fs::path(LK_BUILD_DIR) / "content", data, 1, options) + " 2>&1";
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) run.output.append(buf.data(), n);
    const int s = ::pclose(p);
    run.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  fs::remove_all(data);
  return run;
}

TEST(ServerOptions, OnlyHttpAndHttpsAddressesAreTaken) {
  if (!fs::exists(fs::path(LK_BUILD_DIR) / "app" / "larkespire")) GTEST_SKIP() << "the game binary is not built";
  for (const std::string option : {"--content-server", "--cloud-url"}) {
    for (const std::string address : {"ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1:8080", "http://",
                                      "gopher://example.com", "mailto:a@example.com", "''"}) {
      SCOPED_TRACE(option + " " + address);
      const Outcome run = Start(option + " " + address);
      EXPECT_NE(run.status, 0) << run.output;
      EXPECT_NE(run.output.find(option), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("not an http or https address"), std::string::npos) << run.output;
    }
  }
  // Good addresses start the game (one frame, on a server that refuses every connection).
  for (const std::string& options : std::vector<std::string>{"--content-server " + testsupport::RefusedBaseUrl(),
                                                             "--cloud-url " + testsupport::RefusedBaseUrl() + "/",
                                                             "--content-server HTTPS://127.0.0.1:9/cdn"}) {
    SCOPED_TRACE(options);
    const Outcome run = Start(options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("not an http or https address"), std::string::npos) << run.output;
  }
}

}  // namespace
