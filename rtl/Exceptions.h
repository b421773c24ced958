// The program's exception family: every failure carries a class name and a
// message, both of which reach the console.
#pragma once

#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  virtual const char* ClassName() const noexcept { return "Exception"; }
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

#define VELTRANE_EXCEPTION_CLASS(Name, Base)                          \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Name; } \
  };

// Operating-system failures (a walk folder that does not exist).
VELTRANE_EXCEPTION_CLASS(EOSError, Exception)
// File streams.
VELTRANE_EXCEPTION_CLASS(EStreamError, Exception)
VELTRANE_EXCEPTION_CLASS(EFOpenError, EStreamError)
VELTRANE_EXCEPTION_CLASS(EFCreateError, EStreamError)
VELTRANE_EXCEPTION_CLASS(EWriteError, EStreamError)
VELTRANE_EXCEPTION_CLASS(EReadError, EStreamError)
// File-name masks.
VELTRANE_EXCEPTION_CLASS(EMaskException, Exception)
// XML services: a failing call, and an object that cannot be created.
VELTRANE_EXCEPTION_CLASS(EOleSysError, Exception)
VELTRANE_EXCEPTION_CLASS(EOleException, EOleSysError)
VELTRANE_EXCEPTION_CLASS(EIntfCastError, Exception)
// Console input and output.
VELTRANE_EXCEPTION_CLASS(EInOutError, Exception)
// Memory ran out while one file was converted.
VELTRANE_EXCEPTION_CLASS(EOutOfMemory, Exception)

#undef VELTRANE_EXCEPTION_CLASS

}  // namespace rtl
