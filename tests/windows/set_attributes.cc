// Sets file attributes through the system's own call, for fixture trees made
// from outside the Windows build (the end-to-end test under Wine):
//   set_attributes.exe hidden|system|hidden+system PATH...
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: set_attributes hidden|system|hidden+system PATH...\n", stderr);
    return 2;
  }
  std::wstring which = argv[1];
  DWORD attributes = 0;
  if (which.find(L"hidden") != std::wstring::npos) attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (which.find(L"system") != std::wstring::npos) attributes |= FILE_ATTRIBUTE_SYSTEM;
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    std::wstring path = argv[i];
    DWORD old = GetFileAttributesW(path.c_str());
    if (old == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(path.c_str(), (old & ~FILE_ATTRIBUTE_NORMAL) | attributes)) {
      std::fprintf(stderr, "set_attributes: %ls: error %lu\n", path.c_str(), GetLastError());
      status = 1;
    }
  }
  return status;
}
