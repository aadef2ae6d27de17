// Win32 side of the platform layer.
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

namespace platform {
namespace {

// A message assembled in fixed storage, so that a failure path never needs
// the heap; text beyond the capacity is dropped.
class Message {
 public:
  Message& operator<<(const char* text) {
    while (*text != '\0' && length_ + 1 < sizeof(text_)) text_[length_++] = *text++;
    text_[length_] = '\0';
    return *this;
  }
  Message& operator<<(unsigned long number) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    char reversed[24];
    for (int i = 0; i < count; ++i) reversed[i] = digits[count - 1 - i];
    reversed[count] = '\0';
    return *this << reversed;
  }
  const char* text() const { return text_; }

 private:
  char text_[1024] = {};
  std::size_t length_ = 0;
};

// Appends the system's text for `error`, without its trailing line end.
void append_system_text(Message& message, DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, 0, text, sizeof(text), nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' '))
    --length;
  text[length] = '\0';
  if (length > 0) message << text << " ";
  message << "(error " << static_cast<unsigned long>(error) << ")";
}

[[noreturn]] void fail_call(const char* operation, const char* name, DWORD error) {
  Message message;
  message << "categorizer: " << operation;
  if (name != nullptr) message << "(\"" << name << "\")";
  message << " failed: ";
  append_system_text(message, error);
  fail(kExitFileFailure, message.text());
}

HANDLE handle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// Opens `name` for writing, shared for reading; with CREATE_NEW an existing
// file gives "no file" instead of a failure.
FileHandle open_with(const char* name, DWORD disposition) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (disposition == CREATE_NEW && error == ERROR_FILE_EXISTS) return FileHandle{};
    fail_call("CreateFileA", name, error);
  }
  return FileHandle{reinterpret_cast<std::intptr_t>(file)};
}

// The process's standard error handle, or null when it has none.
HANDLE standard_error() {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return error == INVALID_HANDLE_VALUE ? nullptr : error;
}

// True when the host's executable is a console program, as its image
// header says.
bool host_is_console_program() {
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
  if (base == nullptr) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// Writes the message and a line end to `output`; errors are ignored, as
// nothing is left to report them to. WriteFile keeps no buffer of its own,
// so nothing is lost when the process ends; the handle is not flushed,
// which on a pipe would wait for the reader.
void write_line(HANDLE output, const char* message) {
  DWORD written;
  WriteFile(output, message, static_cast<DWORD>(std::strlen(message)), &written, nullptr);
  WriteFile(output, "\r\n", 2, &written, nullptr);
}

}  // namespace

FileHandle create_file(const char* name) { return open_with(name, CREATE_ALWAYS); }

FileHandle create_new_file(const char* name) { return open_with(name, CREATE_NEW); }

FileHandle open_file_keep(const char* name) { return open_with(name, OPEN_ALWAYS); }

void write_file(FileHandle file, const char* data, std::size_t size) {
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  while (size > 0) {
    DWORD wanted = static_cast<DWORD>(size < kChunk ? size : kChunk);
    DWORD written = 0;
    if (!WriteFile(handle(file), data, wanted, &written, nullptr))
      fail_call("WriteFile", nullptr, GetLastError());
    if (written == 0) fail_call("WriteFile", nullptr, ERROR_DISK_FULL);
    data += written;
    size -= written;
  }
}

void cut_file(FileHandle file, std::uint64_t length) {
  // SetEndOfFile cuts at the file pointer: move it there and back, so that
  // cutting leaves the position where it was, as on the other systems.
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(handle(file), zero, &position, FILE_CURRENT))
    fail_call("SetFilePointerEx", nullptr, GetLastError());
  LARGE_INTEGER target{};
  target.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(handle(file), target, nullptr, FILE_BEGIN))
    fail_call("SetFilePointerEx", nullptr, GetLastError());
  if (!SetEndOfFile(handle(file))) fail_call("SetEndOfFile", nullptr, GetLastError());
  if (!SetFilePointerEx(handle(file), position, nullptr, FILE_BEGIN))
    fail_call("SetFilePointerEx", nullptr, GetLastError());
}

void close_file(FileHandle file) {
  if (!CloseHandle(handle(file))) fail_call("CloseHandle", nullptr, GetLastError());
}

LocalTime local_time() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  LocalTime t;
  t.year = now.wYear;
  t.month = now.wMonth;
  t.day = now.wDay;
  t.hour = now.wHour;
  t.minute = now.wMinute;
  t.second = now.wSecond;
  t.millisecond = now.wMilliseconds;
  return t;
}

std::uint64_t steady_microseconds() {
  LARGE_INTEGER frequency, count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const std::uint64_t ticks = static_cast<std::uint64_t>(count.QuadPart);
  const std::uint64_t per_second = static_cast<std::uint64_t>(frequency.QuadPart);
  return ticks / per_second * 1000000u + ticks % per_second * 1000000u / per_second;
}

void fail(int exit_code, const char* message) {
  HANDLE error = standard_error();
  if (host_is_console_program() && error != nullptr) {
    write_line(error, message);
  } else {
    MessageBoxA(nullptr, message, "categorizer", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  ExitProcess(static_cast<UINT>(exit_code));
}

void fail_no_storage(const char* message) {
  HANDLE error = standard_error();
  if (error != nullptr) write_line(error, message);
  ExitProcess(static_cast<UINT>(kExitNoStorage));
}

}  // namespace platform
