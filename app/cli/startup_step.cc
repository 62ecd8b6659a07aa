#include "app/cli/startup_step.h"

#include <stdexcept>

#include "app/cli/arguments.h"
#include "platform/fs.h"

using CommandLine::Utility::Arguments;

bool StartupHost::FolderExists(const std::string& path) { return platform::FolderExists(path); }

bool IsAutomatedRun(const Arguments& arguments) {
  return arguments.Exists("path") && arguments.Exists("outfile");
}

StartupResult RunStartupStep(const std::vector<std::string>& tokens, StartupHost& host) {
  try {
    Arguments arguments(tokens);

    // One folder named on its own pre-fills the root of an interactive run.
    if (tokens.size() == 2 && !arguments.Exists("path") && host.FolderExists(tokens[1])) {
      host.SetRootPath(tokens[1], true);
    }

    bool automated = IsAutomatedRun(arguments);
    SnapSettings settings;
    if (automated) {
      host.SetRunningAutomated(true);
      std::optional<std::string> path = arguments.Single("path");
      std::optional<std::string> outfile = arguments.Single("outfile");
      settings.rootFolder = path.value_or("");
      settings.outputFile = outfile.value_or("");

      if (!path || !host.FolderExists(*path)) {
        host.ShowMessage(kAutomationErrorCaption, "输入路径不存在: " + settings.rootFolder,
                         arguments.Exists("silent"));
        host.EndProgram();
        return {StartupOutcome::FolderMissing, {}};
      }
      std::string outputFolder = platform::FolderPart(settings.outputFile);
      if (outputFolder.empty() || !host.FolderExists(outputFolder)) {
        host.ShowMessage(kAutomationErrorCaption, "输出路径不存在: " + outputFolder,
                         arguments.Exists("silent"));
        host.EndProgram();
        return {StartupOutcome::FolderMissing, {}};
      }

      settings.skipHiddenItems = !arguments.Exists("hidden");
      settings.skipSystemItems = !arguments.Exists("system");
      settings.openInBrowser = false;
      settings.linkFiles = false;
      if (arguments.Exists("link")) {
        settings.linkFiles = true;
        // Without a value the files are linked relative to the page.
        settings.linkRoot = arguments.Single("link").value_or("");
      }
      settings.title = kDefaultTitlePrefix + settings.rootFolder;
      if (arguments.Exists("title")) settings.title = arguments.Single("title").value_or("");
    }

    bool silent = arguments.IsTrue("silent");
    if (automated && silent) {
      host.Hide();
    } else {
      host.MakeOpaque();
    }

    if (!automated) return {StartupOutcome::Interactive, {}};
    host.StartProcessing(settings);
    return {StartupOutcome::JobStarted, {}};
  } catch (const std::invalid_argument& e) {
    return {StartupOutcome::CommandLineError, e.what()};
  }
}
