/*
 * Starts a program with CreateProcessW, its standard streams on pipes, and returns its output and
 * exit code. The helpers prepare the pipes, the command line and the environment block in the form
 * that the call takes. Once the program runs, the parent closes its copies of the child's ends,
 * writes the input, reads output and errors side by side on two threads, and then waits for the
 * process.
 */
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "rtl/WideText_win32.h"
#include "support/RunBinary.h"

namespace testsupport {

namespace {

// Owns one Win32 handle. Close sets it to null, so the destructor does nothing after an explicit
// Close. Null and INVALID_HANDLE_VALUE both count as no handle, since Windows calls use either one
// to report failure.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  // For calls that store a handle through a pointer. The old value is not closed, so use it on an
  // empty Handle only.
  HANDLE* out() { return &h_; }
  void Close() {
    if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// A pipe whose end `childEnd` (0 read, 1 write) the child inherits.
void MakePipe(Handle& read, Handle& write, int childEnd) {
  // CreatePipe gives both ends the same attributes, so both start out inheritable and the parent's
  // end is taken back afterwards. A child that inherited the write end of its own input would
  // never see that input end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(read.out(), write.out(), &inherit, 0)) throw std::runtime_error("pipe failed");
  ::SetHandleInformation(childEnd == 0 ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0);
}

// The program reads its arguments by its own rules: blanks and control
// characters separate unless double quotes group them, quotes are dropped,
// and there is no escape character.
std::wstring CommandLine(const std::string& binary, const std::vector<std::string>& args) {
  std::wstring line = L"\"" + rtl::Widen(binary) + L"\"";
  for (const std::string& a : args) {
    // An empty argument needs quotes, or it would vanish from the line. The cast keeps UTF-8 bytes
    // above 127 from comparing as negative numbers and so as blanks. For example, `a b` is added
    // as `"a b"`, and `/o` stays as it is.
    const bool quote = a.empty() || std::any_of(a.begin(), a.end(), [](char c) {
                         return static_cast<unsigned char>(c) <= ' ';
                       });
    line += quote ? L" \"" + rtl::Widen(a) + L"\"" : L" " + rtl::Widen(a);
  }
  return line;
}

// The environment as the block that CreateProcessW takes.
std::wstring EnvironmentBlock(const std::vector<std::string>& env) {
  std::wstring block;
  // Each entry ends with a null and one more closes the block: "A=1" and "B=2" give A=1, null,
  // B=2, null, null.
  for (const std::string& entry : env) block += rtl::Widen(entry) + L'\0';
  return block + L'\0';
}

// Ends when the last write end is closed, since ReadFile then fails.
std::string Drain(HANDLE h) {
  std::string text;
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  return text;
}

}  // namespace

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  wchar_t* inherited = ::GetEnvironmentStringsW();
  // The block is a row of null-terminated strings closed by an empty one; the 1 steps over each
  // terminator.
  for (const wchar_t* e = inherited; *e; e += std::wcslen(e) + 1) {
    const std::string entry = rtl::Narrow(e);
    // Names are compared without regard to case, as Windows does; entries
    // that start with '=' (the current folder of each drive) are kept.
    const std::string name = entry.substr(0, entry.find('=', 1));
    bool replaced = false;
    for (const std::string& x : extra) {
      replaced |= ::_stricmp(x.substr(0, x.find('=')).c_str(), name.c_str()) == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  ::FreeEnvironmentStringsW(inherited);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                    const RunOptions& options) {
  Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
  MakePipe(inRead, inWrite, 0);
  MakePipe(outRead, outWrite, 1);
  MakePipe(errRead, errWrite, 1);
  if (options.stdoutReaderGone) outRead.Close();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead.get();
  startup.hStdOutput = outWrite.get();
  startup.hStdError = errWrite.get();
  // Kept in a variable because CreateProcessW may write into the command line it is given.
  std::wstring line = CommandLine(binary, args);
  if (options.signalAfterFirstLine != 0) {
    throw std::logic_error("no signals on Windows");  // the tests skip first
  }
  std::wstring environment = EnvironmentBlock(MergedEnvironment(options.env));
  const std::wstring workDir = rtl::Widen(options.workDir);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(rtl::Widen(binary).c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        workDir.empty() ? nullptr : workDir.c_str(), &startup, &process)) {
    RunResult failed;
    // The same code that the POSIX side gives for a program that cannot be started.
    failed.exitCode = 127;
    return failed;
  }
  Handle processHandle(process.hProcess), threadHandle(process.hThread);
  // While a write end stayed open here, Drain would never return.
  inRead.Close();
  outWrite.Close();
  errWrite.Close();
  if (options.input) {
    DWORD written = 0;
    ::WriteFile(inWrite.get(), options.input->data(), static_cast<DWORD>(options.input->size()),
                &written, nullptr);
  }
  inWrite.Close();

  RunResult result;
  // Both pipes are read at once: a program that fills the error pipe while only its output is read
  // would block, and so would this side. Each thread writes its own field of `result`, so no lock
  // is needed.
  std::thread errReader([&] { result.err = Drain(errRead.get()); });
  if (!options.stdoutReaderGone) result.out = Drain(outRead.get());
  // The reader uses locals of this function, so it must have ended before the return.
  errReader.join();
  ::WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(processHandle.get(), &code);
  result.exitCode = static_cast<int>(code);
  return result;
}

}  // namespace testsupport
