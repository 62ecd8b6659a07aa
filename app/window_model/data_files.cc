/*
 * Turns the name of a shipped file into one path to open. The candidates are tried in order and
 * the first existing file wins.
 */
#include "app/window_model/data_files.h"

#include "app/common/user_texts.h"
#include "page/page_writer.h"
#include "platform/desktop.h"
#include "platform/process.h"

namespace {

// When no candidate exists the first one is still returned, so a caller can name it in an error;
// an empty list gives an empty string.
std::string firstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (platform::isExistingFile(candidate)) return candidate;
  }
  return candidates.empty() ? std::string() : candidates.front();
}

}  // namespace

std::string programDataFile(const std::string& name) {
  return firstExisting(platform::programDataFileCandidates(name));
}

std::string readMePath() {
  // The Chinese read-me for a Chinese window, while it is there.
  if (user_texts::language() == Language::Chinese) {
    const std::string chinese = programDataFile("ReadMe.zh_CN.txt");
    // Checked again because programDataFile returns a path even when the file is nowhere.
    if (platform::isExistingFile(chinese)) return chinese;
  }
  return programDataFile("ReadMe.txt");
}

std::string templatePathForEditing() { return firstExisting(templateCandidates()); }
