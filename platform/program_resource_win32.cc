/*
 * Finds a named resource in the running executable's own module and returns a view straight onto
 * its loaded bytes, without copying them.
 */
#include "platform/program_resource.h"

#include <windows.h>

namespace platform {

std::optional<std::string_view> programResource(const char* name) {
  HMODULE program = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(program, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(program, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // The length comes from the resource entry, so zero bytes in the data do not end it.
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(program, found));
}

}  // namespace platform
