/*
 * Runs a command with its standard streams tied to the null device and two files, then reads its
 * figures from the process handle. RunChild opens the streams, builds the command line and the
 * environment block, starts the process and waits. The open handle keeps the exit code, times and
 * peak memory readable after the process has ended. If a stream cannot be opened or the process
 * cannot start, the result keeps started false; a failed time or memory query leaves just that
 * figure at 0.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "bench/convert/ChildProcess.h"

namespace benchconvert {

namespace fs = std::filesystem;

namespace {

// Closes its handle when it goes out of scope. Both null and INVALID_HANDLE_VALUE count as no
// handle, because CreateFileW reports failure with the second and other Windows calls with null.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (h_ && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

HANDLE Inheritable(const wchar_t* name, DWORD access, DWORD disposition) {
  // TRUE lets the child inherit the handle; it works only together with the TRUE for inheritance
  // passed to CreateProcessW.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The command line for argv: each argument in double quotes when it holds a
// blank (the programs measured take no quote characters in arguments).
std::wstring CommandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const std::string& a : argv) {
    const std::wstring wide = fs::path(a).wstring();
    if (!line.empty()) line += L' ';
    // {"a.exe", "my file", ""} becomes a.exe "my file" "". Without its quotes the empty argument
    // would vanish from the line.
    line += wide.find_first_of(L" \t") == std::wstring::npos && !wide.empty()
                ? wide
                : L"\"" + wide + L"\"";
  }
  return line;
}

// This process's environment with `extra` ("NAME=VALUE") added or
// replacing, as the block that CreateProcessW takes.
std::wstring Environment(const std::vector<std::string>& extra) {
  std::wstring block;
  wchar_t* inherited = ::GetEnvironmentStringsW();
  for (const wchar_t* e = inherited; *e; e += std::wcslen(e) + 1) {
    const std::wstring entry(e);
    // The search starts at 1 because Windows keeps entries such as "=C:=C:\work", whose name is
    // "=C:"; from 0 the name would come out empty.
    const std::wstring name = entry.substr(0, entry.find(L'=', 1));
    bool replaced = false;
    for (const std::string& x : extra) {
      const std::wstring wide = fs::path(x).wstring();
      // Windows ignores case in variable names, so "Path" and "PATH" are the same entry.
      replaced |= ::_wcsicmp(wide.substr(0, wide.find(L'=')).c_str(), name.c_str()) == 0;
    }
    if (!replaced) block += entry + L'\0';
  }
  ::FreeEnvironmentStringsW(inherited);
  for (const std::string& x : extra) block += fs::path(x).wstring() + L'\0';
  // Each entry ends in its own null, and this further one ends the block.
  return block + L'\0';
}

// Joins the two halves into one count of 100-nanosecond units. A count of 15,000,000 divided by
// 1e7, as RunChild does, is 1.5 seconds.
double Ticks(const FILETIME& t) {
  return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                             t.dwLowDateTime);
}

}  // namespace

// A child's peak working set is its own on Windows, so no launcher is needed
// between the bench and the child.
ChildResult RunChild(const std::vector<std::string>& argv, const fs::path& stdoutPath,
                     const fs::path& stderrPath, const std::vector<std::string>& env) {
  ChildResult result;
  Handle in(Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING));
  Handle out(Inheritable(stdoutPath.c_str(), GENERIC_WRITE, CREATE_ALWAYS));
  Handle err(Inheritable(stderrPath.c_str(), GENERIC_WRITE, CREATE_ALWAYS));
  if (!in.ok() || !out.ok() || !err.ok()) return result;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  // Kept in a variable because CreateProcessW may write into the command line it is given.
  std::wstring line = CommandLine(argv);
  std::wstring environment = Environment(env);
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  if (!::CreateProcessW(fs::path(argv.front()).wstring().c_str(), line.data(), nullptr, nullptr,
                        TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                        &process)) {
    return result;
  }
  // CreateProcessW hands over two handles, and both have to be closed, though the thread's is not
  // otherwise used.
  Handle processHandle(process.hProcess), thread(process.hThread);
  ::WaitForSingleObject(processHandle.get(), INFINITE);
  const auto end = std::chrono::steady_clock::now();
  DWORD code = 0;
  ::GetExitCodeProcess(processHandle.get(), &code);
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(processHandle.get(), &created, &exited, &kernel, &user)) {
    result.cpuSeconds = (Ticks(kernel) + Ticks(user)) / 1e7;
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(processHandle.get(), &memory, sizeof memory)) {
    // The size comes in bytes: 10,485,760 becomes 10240.
    result.peakRssKb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  result.started = true;
  // Codes with the top bit set, such as 0xC0000005 for an access violation, turn negative here,
  // and RunOnce reports those as ended by a signal.
  result.exitCode = static_cast<int>(code);
  result.seconds = std::chrono::duration<double>(end - start).count();
  return result;
}

std::optional<int> RunAsLauncher(int, char**) {
  return std::nullopt;
}

fs::path FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    const std::string_view dir = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    if (dir.empty()) continue;
    // The caller gives the name without its extension: "xmllint" is looked for as xmllint.exe.
    const fs::path candidate = fs::path(std::string(dir)) / (program + ".exe");
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

fs::path SelfExecutable() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    // A name that fits returns its length without the null, so n stays below the size. A cut-off
    // name returns the full size, and the buffer doubles from 260 to 520 and so on.
    if (n < name.size()) {
      name.resize(n);
      return fs::path(name);
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace benchconvert
