// A loopback address where every connection is refused at once, for tests that need a server
// that is not there. The port stays bound (and never listened on) for the whole test process, so
// no other program can start answering on it halfway through a run.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace testsupport {

inline std::string RefusedBaseUrl() {
  static const std::string base = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return std::string("http://127.0.0.1:9");  // the discard port: nothing answers there either
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  }();
  return base;
}

}  // namespace testsupport
