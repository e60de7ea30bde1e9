// Bounds every web transfer keeps whatever its caller asks, and the check of a server address
// that a command line or a setting names: a server that accepts and then sends nothing, a reply
// that never ends or inflates without end, or an address that is no web address must not hold,
// swamp or mislead the game.
#pragma once
#include <cstdint>
#include <string_view>

namespace engine::web {

struct TransferLimits {
  // Reaching the server, TLS included; a request's own SetConnectTimeout replaces it.
  double connectSeconds = 10;
  // No byte received or sent for this long ends the transfer. Both limits end it as a
  // ConnectionError without a status, like a refused connection.
  double stallSeconds = 20;
  // The largest reply body kept, counted after content decoding; a longer reply ends the request
  // as a DataProcessingError (damaged) with one warning line. The largest bundle with room to spare.
  uint64_t maxReplyBytes = 64ull << 20;
};
// Applies to requests sent from then on.
void SetTransferLimits(const TransferLimits& limits);
const TransferLimits& GetTransferLimits();

// An address a request would be sent to: http or https with a host ("http://127.0.0.1:8080/x").
bool IsServerAddress(std::string_view url);

}  // namespace engine::web
