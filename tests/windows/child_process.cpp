#include "tests/windows/child_process.h"

#include <windows.h>

namespace test_support {
namespace {

// One command-line argument quoted the way the C runtime splits them.
std::string quoted(const std::string& argument) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace

// Standard error goes to a temporary file, not a pipe: a process that the
// child starts (Wine's desktop process, started by a message box) can inherit
// the handle and would keep a pipe open after the child has ended.
ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments) {
  ChildResult result;
  std::string command = quoted(program);
  for (const std::string& argument : arguments) command += " " + quoted(argument);

  char directory[MAX_PATH + 1] = {0}, path[MAX_PATH + 1] = {0};
  if (GetTempPathA(sizeof directory, directory) == 0 ||
      GetTempFileNameA(directory, "cat", 0, path) == 0)
    return result;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE error_file =
      CreateFileA(path, GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE discard = CreateFileA("NUL", GENERIC_WRITE, share, &inherit, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = discard;
  startup.hStdOutput = discard;
  startup.hStdError = error_file;
  PROCESS_INFORMATION process{};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  result.started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process) != 0;
  CloseHandle(error_file);
  CloseHandle(discard);
  if (result.started) {
    if (WaitForSingleObject(process.hProcess, 300000) != WAIT_OBJECT_0)
      TerminateProcess(process.hProcess, 255);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exit_code = code;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    HANDLE reader = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (reader != INVALID_HANDLE_VALUE) {
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(reader, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        result.standard_error.append(buffer, got);
      CloseHandle(reader);
    }
  }
  DeleteFileA(path);
  return result;
}

}  // namespace test_support
