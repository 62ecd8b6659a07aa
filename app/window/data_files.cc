#include "app/window/data_files.h"

#include <sys/stat.h>

#include "page/page_writer.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FirstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (IsFile(candidate)) return candidate;
  }
  return candidates.empty() ? std::string() : candidates.front();
}

}  // namespace

std::string ProgramDataFile(const std::string& name) {
  std::string folder = platform::ExecutableFolder();
  return FirstExisting({platform::JoinPath(folder, name),
                        platform::JoinPath(folder, "../share/lumenfold/" + name)});
}

std::string ReadMePath() { return ProgramDataFile("ReadMe.txt"); }

std::string TemplatePathForEditing() { return FirstExisting(TemplateCandidates()); }
