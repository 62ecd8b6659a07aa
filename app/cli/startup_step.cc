#include "app/cli/startup_step.h"

#include <stdexcept>
#include <string_view>

#include "app/cli/scan_options.h"
#include "app/common/printable_text.h"
#include "app/common/user_texts.h"
#include "job/job_settings.h"
#include "platform/paths.h"
#include "platform/process.h"

CommandLineArguments parseProgramArguments(const std::vector<std::string>& tokens) {
  return CommandLineArguments(tokens, platform::commandLineValuesKeepQuotes());
}

bool isAutomatedRun(const CommandLineArguments& arguments) {
  return arguments.exists("path") && arguments.exists("outfile");
}

namespace {

// The options the program reads. Any other is a typing mistake that would
// otherwise open a window waiting for nobody, or write a different page.
constexpr std::string_view kKnownOptions[] = {"path",   "outfile", "hidden", "system",       "link",   "title",
                                              "silent", "follow",  "xdev",   "exclude",      "exclude-from",
                                              "threads"};

// The option name of a token written as an option ("-name", "--name" or
// "/name", up to the first ":" or "="), or nothing for a bare word.
std::optional<std::string> optionName(const std::string& token) {
  std::size_t start = token.starts_with("--") ? 2 : token.starts_with('-') || token.starts_with('/') ? 1 : 0;
  if (start == 0) return std::nullopt;
  return token.substr(start, token.find_first_of(":=", start) - start);
}

// A word beginning with "/" whose name holds another "/" is a path given
// where an option was expected, not a misspelt option.
bool looksLikePath(const std::string& token, const std::string& name) {
  return token.starts_with('/') && name.find('/') != std::string::npos;
}

// When the option was given bare ("-path") and the next word begins with
// "/", so that the grammar could not take it as the value: the word as the
// attached value, the way to write it ("-path:/x").
std::string attachedForm(const std::vector<std::string>& tokens, const std::string& name) {
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (optionName(tokens[i]) == name && tokens[i].find_first_of(":=") == std::string::npos &&
        tokens[i + 1].starts_with('/')) {
      return tokens[i] + ":" + tokens[i + 1];
    }
  }
  return {};
}

StartupError startupError(StartupErrorKind kind, std::string detail) {
  StartupError error;
  error.kind = kind;
  error.detail = std::move(detail);
  return error;
}

StartupDecision errorDecision(StartupError error) {
  StartupDecision decision;
  decision.action = StartupDecision::Action::ReportError;
  decision.error = std::move(error);
  return decision;
}

// The first word after the program path that names no known option, as an
// error; nothing when every option is known.
std::optional<StartupError> unknownOption(const std::vector<std::string>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::optional<std::string> name = optionName(tokens[i]);
    std::optional<std::string> previous = i > 1 ? optionName(tokens[i - 1]) : std::nullopt;
    // A path right after a bare -link or -title was meant as its value; the
    // option would silently take its default instead. (A missing -path or
    // -outfile is reported with the same hint when the folder is checked.)
    bool meantAsValue = previous && (*previous == "link" || *previous == "title") &&
                        tokens[i - 1].find_first_of(":=") == std::string::npos;
    if (!name || (looksLikePath(tokens[i], *name) && !meantAsValue)) continue;
    bool known = false;
    for (std::string_view option : kKnownOptions) known = known || *name == option;
    if (known) continue;
    StartupError error = startupError(StartupErrorKind::UnknownOption, tokens[i]);
    if (previous && tokens[i].starts_with('/')) error.attachedForm = attachedForm(tokens, *previous);
    return error;
  }
  return std::nullopt;
}

}  // namespace

bool isUsageError(const StartupError& error) {
  switch (error.kind) {
    case StartupErrorKind::InputFolderMissing:
    case StartupErrorKind::OutputFolderMissing: return false;
    case StartupErrorKind::CommandLineError:
    case StartupErrorKind::UnknownOption:
    case StartupErrorKind::LinkRootRefused: return true;
  }
  return true;
}

StartupDecision decideStartup(const std::vector<std::string>& tokens,
                              const std::function<bool(const std::string&)>& folderExists) {
  try {
    CommandLineArguments arguments = parseProgramArguments(tokens);
    if (std::optional<StartupError> unknown = unknownOption(tokens)) return errorDecision(*unknown);
    StartupDecision decision;

    if (!isAutomatedRun(arguments)) {
      // One folder named on its own pre-fills the root of an interactive run.
      if (tokens.size() == 2 && !arguments.exists("path") && folderExists(tokens[1])) {
        decision.rootFolder = tokens[1];
      }
      arguments.isTrue("silent");  // read in interactive runs too: a repeated value fails
      return decision;
    }

    JobSettings& settings = decision.settings;
    std::optional<std::string> path = arguments.single("path");
    std::optional<std::string> outfile = arguments.single("outfile");
    settings.scan.rootFolder = path.value_or("");
    settings.page.outputFile = outfile.value_or("");
    if (!path || !folderExists(*path)) {
      StartupError error = startupError(StartupErrorKind::InputFolderMissing, settings.scan.rootFolder);
      if (!path) error.attachedForm = attachedForm(tokens, "path");
      error.silentRequested = arguments.exists("silent");
      return errorDecision(error);
    }
    std::string outputFolder = platform::folderPart(settings.page.outputFile);
    if (outputFolder.empty() || !folderExists(outputFolder)) {
      StartupError error = startupError(StartupErrorKind::OutputFolderMissing, outputFolder);
      if (!outfile) {
        error.attachedForm = attachedForm(tokens, "outfile");
      } else if (!outfile->empty() && platform::rootPart(*outfile).empty() &&
                 outfile->find('/') == std::string::npos) {
        error.bareFileName = *outfile;
      }
      error.silentRequested = arguments.exists("silent");
      return errorDecision(error);
    }

    settings.scan.includeHidden = arguments.exists("hidden");
    settings.scan.includeSystem = arguments.exists("system");
    readScanOptions(arguments, settings.scan);
    settings.openInBrowser = false;
    settings.page.linkFiles = false;
    if (arguments.exists("link")) {
      settings.page.linkFiles = true;
      // Without a value the link root is the root folder itself, as the
      // window's default: links relative to the page would break for a
      // page saved anywhere but in the root folder.
      settings.page.linkRoot = arguments.single("link").value_or(platform::fullPath(settings.scan.rootFolder));
      if (isRefusedLinkRoot(settings.page.linkRoot)) {
        return errorDecision(startupError(StartupErrorKind::LinkRootRefused, settings.page.linkRoot));
      }
    }
    settings.page.title = user_texts::kDefaultTitlePrefix + settings.scan.rootFolder;
    if (arguments.exists("title")) settings.page.title = arguments.single("title").value_or("");

    decision.action = StartupDecision::Action::RunJob;
    decision.hideWindow = arguments.isTrue("silent");
    return decision;
  } catch (const std::invalid_argument& e) {
    return errorDecision(startupError(StartupErrorKind::CommandLineError, e.what()));
  }
}

std::string startupErrorText(const StartupError& error) {
  switch (error.kind) {
    case StartupErrorKind::InputFolderMissing:
      return user_texts::inputFolderMissingText(error.detail, error.attachedForm);
    case StartupErrorKind::OutputFolderMissing:
      return user_texts::outputFolderMissingText(error.detail, error.attachedForm, error.bareFileName);
    case StartupErrorKind::UnknownOption: return user_texts::unknownOptionText(error.detail, error.attachedForm);
    case StartupErrorKind::LinkRootRefused: return user_texts::linkRootRefusedText(error.detail);
    case StartupErrorKind::CommandLineError: break;
  }
  // The parser's words quote the values given, which may steer a terminal.
  return printableText(error.detail);
}

void carryOut(const StartupDecision& decision, StartupHost& host) {
  switch (decision.action) {
    case StartupDecision::Action::OpenWindow: host.openWindow(decision.rootFolder); return;
    case StartupDecision::Action::RunJob: host.runAutomatedJob(decision.settings, decision.hideWindow); return;
    case StartupDecision::Action::ReportError: host.reportStartupError(decision.error); return;
  }
}
