#include "app/cli/startup_step.h"

#include <stdexcept>
#include <string_view>

#include "app/cli/arguments.h"
#include "app/cli/scan_options.h"
#include "page/job_settings.h"
#include "platform/fs.h"
#include "platform/process.h"

using CommandLine::Utility::Arguments;

namespace {

// The options the program reads. Any other is a typing mistake that would
// otherwise open a window waiting for nobody, or write a different page.
constexpr std::string_view kKnownOptions[] = {"path",   "outfile", "hidden", "system",       "link",   "title",
                                              "silent", "follow",  "xdev",   "exclude",      "exclude-from",
                                              "threads"};
constexpr char kUnknownOption[] = "未知选项: ";
constexpr char kHelpHint[] = "(--help lists the options)";

// The option name of a token written as an option ("-name", "--name" or
// "/name", up to the first ":" or "="), or nothing for a bare word.
std::optional<std::string> OptionName(const std::string& token) {
  std::size_t start = token.starts_with("--") ? 2 : token.starts_with('-') || token.starts_with('/') ? 1 : 0;
  if (start == 0) return std::nullopt;
  return token.substr(start, token.find_first_of(":=", start) - start);
}

// A word beginning with "/" whose name holds another "/" is a path given
// where an option was expected, not a misspelt option.
bool LooksLikePath(const std::string& token, const std::string& name) {
  return token.starts_with('/') && name.find('/') != std::string::npos;
}

// When the option was given bare ("-path") and the next word begins with
// "/", so that the grammar could not take it as the value: the word as the
// attached value, the way to write it ("-path:/x").
std::optional<std::string> AttachedForm(const std::vector<std::string>& tokens, const std::string& name) {
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (OptionName(tokens[i]) == name && tokens[i].find_first_of(":=") == std::string::npos &&
        tokens[i + 1].starts_with('/')) {
      return tokens[i] + ":" + tokens[i + 1];
    }
  }
  return std::nullopt;
}

std::string AttachHint(const std::string& attached) {
  return "\n(attach the value with ':', as in " + attached + ")";
}

// The first word after the program path that names no known option, with
// the message about it; nothing when every option is known.
std::optional<std::string> UnknownOptionMessage(const std::vector<std::string>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::optional<std::string> name = OptionName(tokens[i]);
    std::optional<std::string> previous = i > 1 ? OptionName(tokens[i - 1]) : std::nullopt;
    // A path right after a bare -link or -title was meant as its value; the
    // option would silently take its default instead. (A missing -path or
    // -outfile is reported with the same hint when the folder is checked.)
    bool meantAsValue = previous && (*previous == "link" || *previous == "title") &&
                        tokens[i - 1].find_first_of(":=") == std::string::npos;
    if (!name || (LooksLikePath(tokens[i], *name) && !meantAsValue)) continue;
    bool known = false;
    for (std::string_view option : kKnownOptions) known = known || *name == option;
    if (known) continue;
    std::string message = kUnknownOption + tokens[i];
    if (previous && tokens[i].starts_with('/')) {
      if (std::optional<std::string> attached = AttachedForm(tokens, *previous)) return message + AttachHint(*attached);
    }
    return message + "\n" + kHelpHint;
  }
  return std::nullopt;
}

}  // namespace

bool StartupHost::FolderExists(const std::string& path) { return platform::FolderExists(path); }

Arguments ParseProgramArguments(const std::vector<std::string>& tokens) {
  return Arguments(tokens, platform::CommandLineValuesKeepQuotes());
}

bool IsAutomatedRun(const Arguments& arguments) {
  return arguments.Exists("path") && arguments.Exists("outfile");
}

StartupResult RunStartupStep(const std::vector<std::string>& tokens, StartupHost& host) {
  try {
    Arguments arguments = ParseProgramArguments(tokens);
    if (std::optional<std::string> unknown = UnknownOptionMessage(tokens)) {
      return {StartupOutcome::CommandLineError, *unknown};
    }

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
        std::string text = "输入路径不存在: " + settings.rootFolder;
        if (std::optional<std::string> attached = path ? std::nullopt : AttachedForm(tokens, "path")) {
          text += AttachHint(*attached);
        }
        host.ShowMessage(kAutomationErrorCaption, text, arguments.Exists("silent"));
        host.EndProgram();
        return {StartupOutcome::FolderMissing, {}};
      }
      std::string outputFolder = platform::FolderPart(settings.outputFile);
      if (outputFolder.empty() || !host.FolderExists(outputFolder)) {
        std::string text = "输出路径不存在: " + outputFolder;
        if (std::optional<std::string> attached = outfile ? std::nullopt : AttachedForm(tokens, "outfile")) {
          text += AttachHint(*attached);
        } else if (outfile && !outfile->empty() && platform::RootPart(*outfile).empty() &&
                   outfile->find('/') == std::string::npos) {
          // A bare file name has no folder part; the current folder must be named.
          text += "\n(for a page in the current folder: -outfile:./" + *outfile + ")";
        }
        host.ShowMessage(kAutomationErrorCaption, text, arguments.Exists("silent"));
        host.EndProgram();
        return {StartupOutcome::FolderMissing, {}};
      }

      settings.skipHiddenItems = !arguments.Exists("hidden");
      settings.skipSystemItems = !arguments.Exists("system");
      ReadScanOptions(arguments, settings);
      settings.openInBrowser = false;
      settings.linkFiles = false;
      if (arguments.Exists("link")) {
        settings.linkFiles = true;
        // Without a value the link root is the root folder itself, as the
        // window's default: links relative to the page would break for a
        // page saved anywhere but in the root folder.
        settings.linkRoot = arguments.Single("link").value_or(platform::FullPath(settings.rootFolder));
        if (std::optional<std::string> refusal = LinkRootRefusal(settings.linkRoot)) {
          return {StartupOutcome::CommandLineError, *refusal};
        }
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
