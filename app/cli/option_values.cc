#include "app/cli/option_values.h"

#include <stdexcept>

#include "app/cli/command_line_arguments.h"
#include "app/common/printable_text.h"

using user_texts::Text;

std::string requiredValue(const CommandLineArguments& arguments, const std::string& name, Text what) {
  std::optional<std::string> value = arguments.single(name);
  if (!value || value->empty()) {
    throw std::invalid_argument(user_texts::fill(Text::OptionNeedsValue, {name, user_texts::text(what)}));
  }
  return *value;
}

PageLanguage pageLanguageOption(const CommandLineArguments& arguments) {
  if (!arguments.exists("lang")) return PageLanguage::ViewerChooses;
  const std::string code = requiredValue(arguments, "lang", Text::ValueLanguage);
  const PageLanguage language = pageLanguageOfCode(code);
  if (language == PageLanguage::ViewerChooses) {
    throw std::invalid_argument(user_texts::fill(Text::LanguageRefused, {code}));
  }
  return language;
}
