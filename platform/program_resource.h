#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The bytes of a data resource built into the program's executable under
// this name (an RCDATA resource on Windows), or nothing when it holds none.
// The bytes live as long as the program. POSIX builds carry none.
std::optional<std::string_view> programResource(const char* name);

// The name the page template is built in under.
inline constexpr char kTemplateResource[] = "TEMPLATE_HTML";

}  // namespace platform
