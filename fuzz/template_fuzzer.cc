// Placeholder substitution: any template with the page's own values must
// fill without fault, and with every placeholder standing for itself the
// filled template must be the template again (nothing lost, nothing read
// twice), split at its first "[DIR DATA]".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "page/placeholders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The text before the first NUL byte is the title and link root, the rest the template.
  std::size_t cut = input.find('\0');
  std::string_view field = cut == std::string_view::npos ? std::string_view() : input.substr(0, cut);
  std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);

  PageSettings settings;
  settings.title = std::string(field);
  settings.linkFiles = !field.empty() && field[0] % 2 == 0;
  settings.linkRoot = std::string(field);
  SnapshotTotals totals{3, 7, 12345, 4096, 0};
  ProgramInfo program{"Lumenfold", "1.0", "https://lumenfold.example.org/"};
  PlaceholderValues values = pagePlaceholders(settings, "/r", totals, PlaceholderClock{1700000000, 1700000000}, program);
  FilledTemplate filled = fillTemplate(text, values);
  bool hasDirData = text.find(kDirDataPlaceholder) != std::string_view::npos;
  if (filled.hasDirData != hasDirData) std::abort();
  if (text.find('[') == std::string_view::npos && filled.head != text) std::abort();

  PlaceholderValues identity;
  for (const auto& [placeholder, value] : values) identity.emplace_back(placeholder, placeholder);
  FilledTemplate same = fillTemplate(text, identity);
  std::string whole = same.head;
  if (same.hasDirData) whole += std::string(kDirDataPlaceholder) + same.tail;
  if (whole != text) std::abort();
  return 0;
}
