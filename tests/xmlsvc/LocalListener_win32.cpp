/*
 * The Winsock form of the listener: it binds a loopback port that the system picks, and a
 * non-blocking accept later tells whether a client is queued. Each object starts Winsock for
 * itself and releases it in the destructor.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>

#include "LocalListener.h"

namespace xmlsvctest {

namespace {

// Socket handles fit in the int that the listener keeps, as kernel handles do.
SOCKET AsSocket(int value) {
  // Going through unsigned keeps a value with the top bit set from being sign-extended where
  // SOCKET has 64 bits.
  return static_cast<SOCKET>(static_cast<unsigned>(value));
}

}  // namespace

LocalListener::LocalListener() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof address;
  u_long nonBlocking = 1;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
    closesocket(s);
    throw std::runtime_error("listen failed");
  }
  socket_ = static_cast<int>(s);
  port_ = ntohs(address.sin_port);
}

LocalListener::~LocalListener() {
  // The socket has to be closed while Winsock is still started, so this comes before WSACleanup.
  closesocket(AsSocket(socket_));
  WSACleanup();
}

std::string LocalListener::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Each call takes one connection off the queue, so after a single contact a second call gives
// false.
bool LocalListener::WasContacted() {
  const SOCKET client = accept(AsSocket(socket_), nullptr, nullptr);
  if (client == INVALID_SOCKET) return false;
  closesocket(client);
  return true;
}

}  // namespace xmlsvctest
