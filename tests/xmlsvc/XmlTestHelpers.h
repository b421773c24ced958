// Small helpers shared by the XML service tests.
#pragma once

#include <memory>
#include <string>

#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvctest {

std::unique_ptr<xmlsvc::XmlDocument> LoadText(const std::string& text,
                                              const std::string& baseUrl = std::string());
void LoadText(xmlsvc::XmlDocument& doc, const std::string& text,
              const std::string& baseUrl = std::string());
std::string SaveText(const xmlsvc::XmlDocument& doc);

// The top-level nodes, e.g. "comment pi:xml-stylesheet element:doc".
std::string TopLevel(const xmlsvc::XmlDocument& doc);

// An XSLT 1.0 stylesheet around `body`; `extraNamespaces` are further
// declarations for its root, each with a leading blank.
std::string Sheet(const std::string& body, const std::string& extraNamespaces = std::string());

std::unique_ptr<xmlsvc::XslTemplate> Compile(const std::string& stylesheet,
                                             const std::string& baseUrl = std::string());
std::string Transform(xmlsvc::XslTemplate& stylesheet, const std::string& input);
std::string Transform(xmlsvc::XslTemplate& stylesheet, const xmlsvc::XmlDocument& input);
// The message of the EOleException that `action` throws; "(no exception)"
// or "(class Name)" when it throws none or another class.
template <typename Action>
std::string OleFailure(Action action) {
  try {
    action();
  } catch (const rtl::EOleException& e) {
    return e.Message();
  } catch (const rtl::Exception& e) {
    return std::string("(class ") + e.ClassName() + ") " + e.Message();
  }
  return "(no exception)";
}

// UTF-8 text (Basic Multilingual Plane only) as UTF-16LE, with the
// byte-order mark when `mark` is set.
std::string Utf16Le(const std::string& utf8, bool mark = true);

// A stream that fails after `limit` bytes read or written.
class BrokenStream final : public rtl::TStream {
 public:
  BrokenStream(std::string data, std::size_t limit) : data_(std::move(data)), limit_(limit) {}
  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  const std::string& Written() const { return written_; }

 private:
  std::string data_;
  std::size_t limit_;
  std::size_t position_ = 0;
  std::string written_;
};

}  // namespace xmlsvctest
