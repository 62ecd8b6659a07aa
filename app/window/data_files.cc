#include "app/window/data_files.h"

#include "page/page_writer.h"
#include "platform/desktop.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

std::string FirstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (platform::IsExistingFile(candidate)) return candidate;
  }
  return candidates.empty() ? std::string() : candidates.front();
}

}  // namespace

std::string ProgramDataFile(const std::string& name) {
  return FirstExisting(platform::ProgramDataFileCandidates(name));
}

std::string ReadMePath() { return ProgramDataFile("ReadMe.txt"); }

std::string TemplatePathForEditing() { return FirstExisting(TemplateCandidates()); }
