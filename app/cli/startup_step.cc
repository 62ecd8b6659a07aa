#include "app/cli/startup_step.h"

#include <stdexcept>
#include <string_view>

#include "app/cli/option_values.h"
#include "app/cli/program_words.h"
#include "app/cli/scan_options.h"
#include "app/cli/split_option.h"
#include "app/common/printable_text.h"
#include "app/common/user_texts.h"
#include "job/job_settings.h"
#include "platform/paths.h"
#include "platform/process.h"

ProgramCommandLine parseProgramArguments(const std::vector<std::string>& tokens,
                                         const std::function<bool(const std::string&)>& folderExists) {
  ProgramWords words = readProgramWords(tokens, folderExists);
  ProgramCommandLine line;
  line.arguments = CommandLineArguments(words.tokens, platform::commandLineValuesKeepQuotes());
  line.tokens = std::move(words.tokens);
  line.operands = std::move(words.operands);
  return line;
}

bool isAutomatedRun(const ProgramCommandLine& line) {
  const CommandLineArguments& arguments = line.arguments;
  const bool source = arguments.exists("path") || !line.operands.empty() || arguments.exists("from");
  return source && (arguments.exists("outfile") || arguments.exists("ncdu"));
}

namespace {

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
    // Any other option is a typing mistake that would otherwise open a
    // window waiting for nobody, or write a different page.
    if (isKnownOption(*name)) continue;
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
    case StartupErrorKind::InputIsFile:
    case StartupErrorKind::OutputFolderMissing: return false;
    case StartupErrorKind::CommandLineError:
    case StartupErrorKind::UnknownOption:
    case StartupErrorKind::LinkRootRefused: return true;
  }
  return true;
}

namespace {

// Where an export goes, or why it cannot go there.
std::optional<StartupError> exportFolderProblem(const std::string& file,
                                                const std::function<bool(const std::string&)>& folderExists) {
  if (file == "-") return std::nullopt;
  std::string folder = platform::folderPart(file);
  if (folder.empty() || folderExists(folder)) return std::nullopt;  // a bare name: the current folder
  return startupError(StartupErrorKind::OutputFolderMissing, folder);
}

}  // namespace

StartupDecision decideStartup(const std::vector<std::string>& tokens,
                              const std::function<bool(const std::string&)>& folderExists) {
  try {
    ProgramCommandLine line = parseProgramArguments(tokens, folderExists);
    const CommandLineArguments& arguments = line.arguments;
    if (std::optional<StartupError> unknown = unknownOption(line.tokens)) return errorDecision(*unknown);
    StartupDecision decision;

    if (!isAutomatedRun(line)) {
      // One folder named on its own pre-fills the root of an interactive run.
      if (line.operands.size() == 1 && !arguments.exists("path") && folderExists(line.operands.front())) {
        decision.rootFolder = line.operands.front();
      }
      arguments.isTrue("silent");  // read in interactive runs too: a repeated value fails
      return decision;
    }

    JobSettings& settings = decision.settings;
    std::optional<std::string> path = arguments.single("path");
    if (!line.operands.empty()) {
      // A word of no option: a second folder, or the rest of a value that
      // holds spaces, as in -title:My files.
      auto secondFolder = [](const std::string& word, const std::string& first) {
        return std::invalid_argument(user_texts::fill(user_texts::Text::SecondFolder, {word, first}));
      };
      if (path) throw secondFolder(line.operands.front(), "-path:" + *path);
      if (line.operands.size() > 1) throw secondFolder(line.operands[1], line.operands.front());
      if (!arguments.exists("path")) path = line.operands.front();
    }
    const bool importing = arguments.exists("from");
    if (importing) {
      if (path || arguments.exists("path")) {
        throw std::invalid_argument(user_texts::text(user_texts::Text::FromWithFolder));
      }
      settings.importFile = requiredValue(arguments, "from", user_texts::Text::ValueImportFile);
    } else {
      settings.scan.rootFolder = path.value_or("");
      if (!path || !folderExists(*path)) {
        const bool isFile = path && platform::itemExists(*path);
        StartupError error = startupError(isFile ? StartupErrorKind::InputIsFile : StartupErrorKind::InputFolderMissing,
                                          settings.scan.rootFolder);
        if (!path) error.attachedForm = attachedForm(line.tokens, "path");
        error.silentRequested = arguments.exists("silent");
        return errorDecision(error);
      }
    }
    if (arguments.exists("outfile")) {
      std::optional<std::string> outfile = arguments.single("outfile");
      settings.page.outputFile = outfile.value_or("");
      std::string outputFolder = platform::folderPart(settings.page.outputFile);
      if (outputFolder.empty() || !folderExists(outputFolder)) {
        StartupError error = startupError(StartupErrorKind::OutputFolderMissing, outputFolder);
        if (!outfile) {
          error.attachedForm = attachedForm(line.tokens, "outfile");
        } else if (!outfile->empty() && platform::rootPart(*outfile).empty() &&
                   outfile->find('/') == std::string::npos) {
          error.bareFileName = *outfile;
        }
        error.silentRequested = arguments.exists("silent");
        return errorDecision(error);
      }
    }
    if (arguments.exists("compare"))
      settings.compareFile = requiredValue(arguments, "compare", user_texts::Text::ValueComparedPage);
    if (arguments.exists("ncdu")) {
      settings.exportFile = requiredValue(arguments, "ncdu", user_texts::Text::ValueExportFile);
      if (std::optional<StartupError> error = exportFolderProblem(settings.exportFile, folderExists)) {
        error->silentRequested = arguments.exists("silent");
        return errorDecision(*error);
      }
    }

    settings.scan.includeHidden = arguments.exists("hidden");
    settings.scan.includeSystem = arguments.exists("system");
    readScanOptions(arguments, settings.scan);
    readSplitOption(arguments, settings);
    settings.openInBrowser = false;
    settings.page.linkFiles = false;
    if (arguments.exists("link")) {
      settings.page.linkFiles = true;
      // Without a value the link root is the root folder itself, as the
      // window's default: links relative to the page would break for a
      // page saved anywhere but in the root folder. An export names its
      // root only once it is read.
      std::optional<std::string> linkRoot = arguments.single("link");
      if (linkRoot || !importing)
        settings.page.linkRoot = linkRoot.value_or(platform::fullPath(settings.scan.rootFolder));
      if (isRefusedLinkRoot(settings.page.linkRoot)) {
        return errorDecision(startupError(StartupErrorKind::LinkRootRefused, settings.page.linkRoot));
      }
    }
    settings.page.title = user_texts::text(user_texts::Text::DefaultTitlePrefix) + settings.scan.rootFolder;
    settings.titleNeedsRoot = importing;
    settings.page.language = pageLanguageOption(arguments);
    if (arguments.exists("title")) {
      settings.page.title = arguments.single("title").value_or("");
      settings.titleNeedsRoot = false;
    }

    decision.action = StartupDecision::Action::RunJob;
    decision.hideWindow = arguments.isTrue("silent");
    decision.quiet = arguments.exists("quiet");
    decision.verbose = arguments.exists("verbose");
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
    case StartupErrorKind::InputIsFile: return user_texts::inputIsFileText(error.detail);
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
