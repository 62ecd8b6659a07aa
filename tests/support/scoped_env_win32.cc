#include <cstdlib>

#include "tests/support/scoped_env.h"

namespace test_support {

namespace {

// The C runtime's copy of the environment, which getenv reads; an empty
// value removes the variable.
void Put(const std::string& name, const char* value) { _putenv_s(name.c_str(), value ? value : ""); }

}  // namespace

ScopedEnv::~ScopedEnv() {
  // Newest first, so that a variable set twice ends as it began.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    Put(it->first, it->second ? it->second->c_str() : nullptr);
  }
}

void ScopedEnv::set(const std::string& name, const char* value) {
  const char* old = std::getenv(name.c_str());
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  Put(name, value);
}

}  // namespace test_support
