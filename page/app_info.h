#pragma once

#include <string>

// The product's name, version and home page, as the build defines them.
namespace app_info {

std::string Name();                // "Lumenfold"
std::string Version();             // the whole version, e.g. 2.13.0.0
std::string ShortVersion();        // its first two components, e.g. 2.13
std::string HomePage();            // the home-page address

// The first two dot-separated components of a version text.
std::string FirstTwoComponents(const std::string& version);

}  // namespace app_info
