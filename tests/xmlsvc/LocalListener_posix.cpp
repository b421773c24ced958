/*
 * Listens on a loopback port and later looks in the accept queue for a connection. The system
 * completes connections into that queue by itself, so a client is noticed even if it came long
 * before the check.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "LocalListener.h"

namespace xmlsvctest {

LocalListener::LocalListener() {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then writes the real number into
  // `address`.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket_, 8) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(socket_);
    throw std::runtime_error("listen failed");
  }
  // Otherwise accept in WasContacted would wait for a client that may never come.
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
  port_ = ntohs(address.sin_port);
}

LocalListener::~LocalListener() {
  close(socket_);
}

std::string LocalListener::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

bool LocalListener::WasContacted() {
  int client = accept(socket_, nullptr, nullptr);
  if (client < 0) return false;
  close(client);
  return true;
}

}  // namespace xmlsvctest
