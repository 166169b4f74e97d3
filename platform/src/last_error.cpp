// The last error of the calling thread, as Win32 keeps it: set by every call
// that fails, left alone by most that succeed, and said in words for the
// programs' one-line errors.
#include <cerrno>
#include <cstring>
#include <string>

#include "internal.h"

namespace platform {
namespace {

// Read by GetLastError; written by Fail and SetLastError, each thread keeping its own value.
thread_local DWORD g_code = ERROR_SUCCESS;
// Counts the calls to Fail on this thread. SetLastError never changes it, so the count still grows
// when a failure sets the same code again.
thread_local uint64_t g_failures = 0;
// SDL's or the system's own words for the last failure, when they say more
// than the code does.
thread_local std::string g_detail;
// Holds the text whose pointer PlatformLastErrorText returns, so that pointer stays valid until
// the next call on the same thread.
thread_local std::string g_text;

// Returns nullptr for any code not listed, and the caller then falls back to the bare number.
const char* WordsFor(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return "no error";
    case ERROR_FILE_NOT_FOUND: return "the file does not exist";
    case ERROR_ACCESS_DENIED: return "access is denied";
    case ERROR_INVALID_HANDLE: return "the handle is not valid";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    case ERROR_INVALID_DATA: return "the data is not valid";
    case ERROR_READ_FAULT: return "the file cannot be read";
    case ERROR_NOT_SUPPORTED: return "the request is not supported";
    case ERROR_INVALID_PARAMETER: return "a parameter is not valid";
    case ERROR_OPEN_FAILED: return "the file cannot be opened";
    case ERROR_INSUFFICIENT_BUFFER: return "the buffer is too small";
    case ERROR_MOD_NOT_FOUND: return "the module does not exist";
    case ERROR_DISCARDED: return "the memory block is empty and cannot be locked";
    case ERROR_NOT_LOCKED: return "the memory block is not locked";
    case ERROR_BUSY: return "the object is in use";
    case ERROR_CANCELLED: return "the window procedure refused the window";
    case ERROR_INVALID_WINDOW_HANDLE: return "the window handle is not valid";
    case ERROR_TLW_WITH_WSCHILD: return "a child window needs a parent";
    case ERROR_CANNOT_FIND_WND_CLASS: return "the window class cannot be found";
    case ERROR_CLASS_ALREADY_EXISTS: return "the window class is already registered";
    case ERROR_CLASS_DOES_NOT_EXIST: return "the window class does not exist";
    case ERROR_DC_NOT_FOUND: return "the device context is not one of the window's";
    case ERROR_REQUIRES_INTERACTIVE_WINDOWSTATION: return "no window can be shown";
    case ERROR_RESOURCE_NAME_NOT_FOUND: return "the program has no such resource";
    case ERROR_INVALID_PIXEL_FORMAT: return "the pixel format is not valid";
    default: return nullptr;
  }
}

}  // namespace

// A null detail clears the detail left by an earlier failure rather than keeping it.
Failure Fail(DWORD code, const char* detail) {
  ++g_failures;
  g_code = code;
  g_detail = detail ? detail : "";
  return Failure{};
}

uint64_t FailuresSoFar() { return g_failures; }

// Both ENOENT and ENOTDIR read as a missing file. Any errno not listed becomes ERROR_OPEN_FAILED
// with strerror's text as the detail, so that text is not lost.
Failure FailFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return Fail(ERROR_FILE_NOT_FOUND);
    case EACCES:
    case EPERM: return Fail(ERROR_ACCESS_DENIED);
    case ENOMEM: return Fail(ERROR_NOT_ENOUGH_MEMORY);
    default: return Fail(ERROR_OPEN_FAILED, std::strerror(error));
  }
}

}  // namespace platform

DWORD GetLastError(void) { return platform::g_code; }

// Clearing the detail keeps an earlier failure's words from being joined to a code set here. The
// failure count is left as it is.
void SetLastError(DWORD dwErrCode) {
  platform::g_code = dwErrCode;
  platform::g_detail.clear();
}

// A listed code with a detail reads "words: detail (error N)". Code 12345 with no detail reads
// just "error 12345", since the number is never repeated in parentheses when there are no words.
LPCSTR PlatformLastErrorText(void) {
  using namespace platform;
  const std::string code = "error " + std::to_string(g_code);
  const char* words = WordsFor(g_code);
  g_text = words ? words : code;
  if (!g_detail.empty()) g_text += ": " + g_detail;
  if (words) g_text += " (" + code + ")";
  return g_text.c_str();
}
