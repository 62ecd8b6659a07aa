#pragma once

#include <string>

#include "app/common/user_texts.h"
#include "page/page_settings.h"

class CommandLineArguments;

// The value of an option that cannot do without one; what: the text saying
// what it takes ("a number"). Throws std::invalid_argument when the option
// was given without one.
std::string requiredValue(const CommandLineArguments& arguments, const std::string& name, user_texts::Text what);

// The page's language from -lang:zh or -lang:en; without the option the
// viewer's browser chooses. Throws std::invalid_argument for any other value.
PageLanguage pageLanguageOption(const CommandLineArguments& arguments);
