/*
 * Tells whether a root can be used by opening it as a folder, so a folder that exists but cannot
 * be opened is found too. Only that last case carries the system's message.
 */
#include "app/window_model/root_check.h"

#include "platform/desktop.h"
#include "platform/folder_handle.h"

RootCheck checkRootFolder(const std::string& path) {
  if (path.empty()) return {RootProblem::Missing, {}};
  const platform::FsResult<platform::FolderHandle> folder = platform::FolderHandle::openPath(path);
  if (folder) return {};
  const platform::FsFailure& failure = folder.error();
  switch (failure.kind) {
    case platform::FsFailureKind::NotFound:
      // A path reported as not found is looked up once more as a file, to tell a wrong kind of
      // path from a missing one.
      return {platform::isExistingFile(path) ? RootProblem::NotAFolder : RootProblem::Missing, {}};
    case platform::FsFailureKind::NotAFolder: return {RootProblem::NotAFolder, {}};
    default: return {RootProblem::Unreadable, failure.systemMessage};
  }
}
