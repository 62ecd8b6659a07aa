/*
 * Answers every resource lookup with nothing, whatever name is asked.
 */
#include "platform/program_resource.h"

namespace platform {

std::optional<std::string_view> programResource(const char*) { return std::nullopt; }

}  // namespace platform
