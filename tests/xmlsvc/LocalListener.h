// A TCP port on the loopback address that only listens: it tells whether
// anything connected to it.
#pragma once

#include <string>

namespace xmlsvctest {

class LocalListener {
 public:
  LocalListener();
  ~LocalListener();
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // "http://127.0.0.1:<port>/"
  std::string Url() const;
  bool WasContacted();

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace xmlsvctest
