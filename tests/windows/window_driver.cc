// Drives lumenfold.exe's window from outside, as a user's tools would see
// it: finds the window, reads its controls' texts and states through the
// Win32 API, fills in fields, presses buttons and keys, and answers the save
// dialog. Each test runs a copy of the program alone in a folder of its own
// (its settings beside it, the template built in). Needs a display: run
// under Wine with DISPLAY set (scripts/test-windows.sh starts Xvfb for it).
//   window_driver.exe [--screenshots=FOLDER] [GoogleTest options]
#include <windows.h>
// After windows.h, which declares what it uses.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/window_win32/control_ids.h"
#include "platform/wide_text_win32.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace ids = control_ids;
using platform::win32::narrow;
using platform::win32::widen;
using test_support::readFileContent;

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

std::string driverFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return narrow(std::filesystem::path(path).parent_path().wstring());
}

// Polls until the condition holds; false when it did not within the patience.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// A control's text as the control itself gives it (WM_GETTEXT crosses the process).
std::string textOf(HWND control) {
  wchar_t buffer[4096] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, &length);
  return narrow(std::wstring(buffer, length));
}

// The program speaks the user's language, as this driver sees it too:
// Chinese for a "zh" locale, English otherwise.
bool chineseLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return name[0] == L'z' && name[1] == L'h';
}

// The text in the program's language.
std::string said(const char* chinese, const char* english) { return chineseLocale() ? chinese : english; }

bool isChecked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool shown(HWND control) { return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// A copy of the program alone in a folder of its own, run with arguments.
class Program {
 public:
  explicit Program(const std::string& folder) : exe_(folder + "\\lumenfold.exe") {
    std::filesystem::copy_file(std::filesystem::path(widen(driverFolder() + "\\lumenfold.exe")),
                               std::filesystem::path(widen(exe_)), std::filesystem::copy_options::overwrite_existing);
  }
  ~Program() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }

  void start(const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + widen(exe_) + L"\"";
    for (const std::string& argument : arguments) line += L" \"" + widen(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_));
  }

  // The program's visible main window, once it is there.
  HWND window() {
    HWND found = nullptr;
    waitFor([&] {
      found = findWindow(L"LumenfoldWindow", true);
      return found != nullptr;
    });
    return found;
  }

  // A top-level window of the program with this class, or null.
  HWND findWindow(const wchar_t* windowClass, bool visibleOnly) const {
    struct Search {
      DWORD process;
      const wchar_t* windowClass;
      bool visibleOnly;
      HWND found;
    } search{process_.dwProcessId, windowClass, visibleOnly, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (owner != s->process || lstrcmpW(name, s->windowClass) != 0) return TRUE;
          if (s->visibleOnly && !IsWindowVisible(window)) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The exit status, once the program has ended; -1 when it did not.
  int exitStatus(std::chrono::milliseconds patience = kPatience) {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(patience.count())) != WAIT_OBJECT_0) return -1;
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return static_cast<int>(status);
  }
  bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  const std::string& path() const { return exe_; }

 private:
  std::string exe_;
  PROCESS_INFORMATION process_{};
};

// The controls of a found window, by their identifiers.
struct Window {
  HWND main;
  HWND page(int id) const { return GetDlgItem(main, id); }
  HWND snapshot(int id) const { return GetDlgItem(page(ids::kSnapshotPage), id); }
  HWND below(int id) const { return GetDlgItem(main, id); }
  HWND rootEdit() const { return FindWindowExW(snapshot(ids::kRootFolderBox), nullptr, L"Edit", nullptr); }
  std::string status() const { return textOf(below(ids::kStatusBar)); }
};

// Answers the save dialog or the folder picker: types the name and presses its button.
void answerFileDialog(Program& program, const std::string& file) {
  HWND dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = program.findWindow(L"#32770", true)) != nullptr; }));
  // The name field: the dialog's edit that is no part of its folder views.
  HWND name = nullptr;
  ASSERT_TRUE(waitFor([&] {
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) -> BOOL {
          wchar_t name[32] = {};
          GetClassNameW(child, name, 32);
          wchar_t parent[32] = {};
          GetClassNameW(GetParent(child), parent, 32);
          if (lstrcmpiW(name, L"Edit") == 0 && IsWindowVisible(child) && lstrcmpiW(parent, L"ComboBoxEx32") != 0 &&
              lstrcmpiW(parent, L"SysListView32") != 0) {
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&name));
    return name != nullptr;
  }));
  std::wstring wide = widen(file);
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  ASSERT_TRUE(waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
}

// The record lines of a page: its folders' paths, in order.
std::vector<std::string> recordedFolders(const std::string& page) {
  std::vector<std::string> folders;
  std::ifstream in(std::filesystem::path(widen(page)));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("D.p([\"", 0) != 0) continue;
    folders.push_back(line.substr(6, line.find('*') - 6));
  }
  return folders;
}

std::string slashed(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Types the text into a control, one character at a time.
void typeText(HWND control, const std::string& text) {
  for (wchar_t c : widen(text)) PostMessageW(control, WM_CHAR, c, 1);
}

// Presses a key in the window, as the keyboard would send it to the focus
// (or to the control given, as if it had the focus).
void pressKey(HWND window, WPARAM key) {
  HWND target = window;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const bool topLevel = GetParent(window) == nullptr;
  if (topLevel && GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) {
    target = info.hwndFocus;
  }
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

class WindowTest : public ::testing::Test {
 protected:
  test_support::TempDir dir_;
  std::string folder(const std::string& relative) const {
    std::string path = dir_ / relative;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
};

TEST_F(WindowTest, OpensWithItsControlsAndStaysOpenUntilClosed) {
  test_support::makeTree(dir_.path(), {"bin/", "tree/a.txt"});
  Program program(folder("bin"));
  program.start({});
  Window w{program.window()};
  ASSERT_NE(w.main, nullptr);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(program.running());

  // Texts, with their access keys.
  const std::tuple<int, const char*, const char*> texts[] = {
      {ids::kRootFolderLabel, "根文件夹(&R):", "&Root folder:"},
      {ids::kIncludeHiddenCheck, "包含隐藏项目(&H)", "Include &hidden items"},
      {ids::kIncludeSystemCheck, "包含系统项目(&S)", "Include &system items"},
      {ids::kTitleLabel, "页面标题(&T):", "Page &title:"},
      {ids::kLinkFilesCheck, "启用(&N)", "E&nable"},
      {ids::kCreateButton, " 创建快照(&C)", " &Create snapshot"},
      {ids::kOpenInBrowserCheck, "就绪后在浏览器中打开(&B)", "Open in &browser when ready"},
      {ids::kPageLanguageLabel, "页面语言(&G):", "Pa&ge language:"},
      {ids::kPageLanguageBox, "由浏览器决定", "Browser's choice"},
  };
  for (const auto& [id, chinese, english] : texts) EXPECT_EQ(textOf(w.snapshot(id)), said(chinese, english)) << id;
  EXPECT_EQ(textOf(w.below(ids::kCancelButton)), said("取消", "Cancel"));
  EXPECT_EQ(textOf(GetDlgItem(w.page(ids::kAboutPage), ids::kProductNameLabel)), "Lumenfold");
  EXPECT_EQ(textOf(GetDlgItem(w.page(ids::kAboutPage), ids::kVersionLabel)).rfind(said("版本 ", "Version "), 0), 0u);
  EXPECT_EQ(textOf(w.main), said("Lumenfold (帮助按 F1)", "Lumenfold (press F1 for help)"));

  // The manifest's common controls 6 (the links exist only there) and per-monitor DPI awareness.
  EXPECT_NE(GetDlgItem(w.page(ids::kAboutPage), ids::kTranslatorLink), nullptr);
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(w.main)), DPI_AWARENESS_PER_MONITOR_AWARE);

  // Laid out for the screen's density: the design's pixels at 96 dots per inch, scaled.
  const int dpi = static_cast<int>(GetDpiForWindow(w.main));
  RECT client{}, create{};
  GetClientRect(w.main, &client);
  GetClientRect(w.snapshot(ids::kCreateButton), &create);
  EXPECT_EQ(client.right, MulDiv(354, dpi, 96)) << dpi;
  EXPECT_EQ(client.bottom, MulDiv(464, dpi, 96)) << dpi;
  EXPECT_EQ(create.right, MulDiv(160, dpi, 96)) << dpi;

  // States before any run: nothing to create from, the link root locked,
  // no page to act on, the run's controls idle.
  EXPECT_EQ(textOf(w.rootEdit()), "");
  EXPECT_FALSE(IsWindowEnabled(w.snapshot(ids::kCreateButton)));
  EXPECT_FALSE(IsWindowEnabled(w.snapshot(ids::kLinkRootEdit)));
  EXPECT_FALSE(isChecked(w.snapshot(ids::kLinkFilesCheck)));
  EXPECT_TRUE(shown(w.below(ids::kProgressBar)));
  EXPECT_FALSE(IsWindowEnabled(w.below(ids::kCancelButton)));
  EXPECT_FALSE(shown(w.below(ids::kResultLabel)));
  EXPECT_TRUE(IsWindowVisible(w.page(ids::kSnapshotPage)));
  EXPECT_FALSE(IsWindowVisible(w.page(ids::kAboutPage)));

  // Typing a root enables Create; the link check unlocks the link root.
  typeText(w.rootEdit(), folder("tree"));
  EXPECT_TRUE(waitFor([&] { return IsWindowEnabled(w.snapshot(ids::kCreateButton)) != 0; }));
  SendMessageW(w.snapshot(ids::kLinkFilesCheck), BM_CLICK, 0, 0);
  EXPECT_TRUE(waitFor([&] { return IsWindowEnabled(w.snapshot(ids::kLinkRootEdit)) != 0; }));

  // The page's language, one down the list: Chinese.
  pressKey(w.snapshot(ids::kPageLanguageBox), VK_DOWN);
  EXPECT_TRUE(waitFor([&] { return textOf(w.snapshot(ids::kPageLanguageBox)) == said("中文", "Chinese"); }));

  // Closed, it ends with status 0 and keeps its place and fields beside the program.
  SetWindowPos(w.main, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PostMessageW(w.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.exitStatus(), 0);
  std::string settings = readFileContent(dir_ / "bin/Lumenfold.settings");
  EXPECT_NE(settings.find("<WindowLeft>40</WindowLeft>"), std::string::npos) << settings;
  EXPECT_NE(settings.find("<chkLinkFiles>True</chkLinkFiles>"), std::string::npos) << settings;
  EXPECT_NE(settings.find("<PageLanguage>zh</PageLanguage>"), std::string::npos) << settings;

  // Opened again, it comes back where it was, with the root it had.
  Program again(folder("bin"));
  again.start({});
  Window w2{again.window()};
  ASSERT_NE(w2.main, nullptr);
  RECT frame{};
  GetWindowRect(w2.main, &frame);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(textOf(w2.rootEdit()), folder("tree"));
  PostMessageW(w2.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(again.exitStatus(), 0);
}

// The control that has the keyboard focus in the program's window.
HWND focusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

TEST_F(WindowTest, TheKeyboardAndTheFolderPickerWorkTheSnapshotTab) {
  test_support::makeTree(dir_.path(), {"bin/", "tree/a.txt"});
  Program program(folder("bin"));
  program.start({folder("tree")});
  Window w{program.window()};
  ASSERT_NE(w.main, nullptr);
  ASSERT_TRUE(waitFor([&] { return focusOf(w.main) == w.rootEdit(); }));

  // Tab goes on to the folder button, Shift+Tab would come back.
  pressKey(w.main, VK_TAB);
  EXPECT_TRUE(waitFor([&] { return focusOf(w.main) == w.snapshot(ids::kBrowseButton); }));
  // Alt+H, the access key of the hidden items' box, ticks it.
  ASSERT_FALSE(isChecked(w.snapshot(ids::kIncludeHiddenCheck)));
  PostMessageW(focusOf(w.main), WM_SYSCHAR, L'h', 1 << 29);
  EXPECT_TRUE(waitFor([&] { return isChecked(w.snapshot(ids::kIncludeHiddenCheck)); }));
  // Alt+T takes the focus to the title, and Enter there presses Create: the save dialog opens.
  PostMessageW(focusOf(w.main), WM_SYSCHAR, L't', 1 << 29);
  EXPECT_TRUE(waitFor([&] { return focusOf(w.main) == w.snapshot(ids::kTitleEdit); }));
  pressKey(w.main, VK_RETURN);
  HWND dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = program.findWindow(L"#32770", true)) != nullptr; }));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }));
  // Cancelled, nothing runs.
  EXPECT_FALSE(shown(w.below(ids::kResultLabel)));

  // The folder button's picker chooses another root, and the title follows it.
  test_support::makeTree(dir_.path(), {"other/x.txt"});
  PostMessageW(w.snapshot(ids::kBrowseButton), BM_CLICK, 0, 0);
  answerFileDialog(program, folder("other"));
  EXPECT_TRUE(waitFor([&] { return textOf(w.rootEdit()) == folder("other"); })) << textOf(w.rootEdit());
  EXPECT_EQ(textOf(w.snapshot(ids::kTitleEdit)), said("快照 ", "Snapshot of ") + folder("other"));
  PostMessageW(w.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.exitStatus(), 0);
}

TEST_F(WindowTest, CreateWritesThePageFromTheBuiltInTemplateAndReportsIt) {
  test_support::makeTree(dir_.path(), {"bin/", "out/", "tree/a.txt", "tree/sub/b.txt"});
  Program program(folder("bin"));
  // Opened with a folder: the root is filled in, and the title with it.
  program.start({folder("tree")});
  Window w{program.window()};
  ASSERT_NE(w.main, nullptr);
  EXPECT_EQ(textOf(w.rootEdit()), folder("tree"));
  EXPECT_EQ(textOf(w.snapshot(ids::kTitleEdit)), said("快照 ", "Snapshot of ") + folder("tree"));
  ASSERT_TRUE(IsWindowEnabled(w.snapshot(ids::kCreateButton)));

  PostMessageW(w.snapshot(ids::kCreateButton), BM_CLICK, 0, 0);
  const std::string page = folder("out") + "\\tree.html";
  answerFileDialog(program, page);
  ASSERT_TRUE(waitFor([&] { return shown(w.below(ids::kResultLabel)); }));
  const std::string result = textOf(w.below(ids::kResultLabel));
  EXPECT_NE(result.find(page), std::string::npos) << result;
  EXPECT_TRUE(IsWindowEnabled(w.below(ids::kOpenPageButton)));
  EXPECT_TRUE(IsWindowEnabled(w.below(ids::kCopyPathButton)));
  EXPECT_FALSE(shown(w.below(ids::kProgressBar)));

  const std::vector<std::string> expected = {slashed(folder("tree")), slashed(folder("tree")) + "/sub"};
  EXPECT_EQ(recordedFolders(page), expected);
  // The program lies alone in its folder: the page came from the built-in template.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(widen(folder("bin") + "\\template.html"))));
  EXPECT_NE(readFileContent(page).find("</html>"), std::string::npos);

  // Copy path puts the page's path on the clipboard.
  PostMessageW(w.below(ids::kCopyPathButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(waitFor([&] { return w.status() == said("路径已复制", "Path copied"); })) << w.status();

  // The same name again, typed without its extension: the question is about
  // the page that would be replaced, and No opens the dialog again.
  PostMessageW(w.snapshot(ids::kCreateButton), BM_CLICK, 0, 0);
  answerFileDialog(program, folder("out") + "\\tree");
  HWND question = nullptr;
  ASSERT_TRUE(waitFor([&] { return (question = program.findWindow(L"#32770", true)) != nullptr; }));
  EXPECT_NE(textOf(GetDlgItem(question, 0xFFFF)).find("tree.html"), std::string::npos);
  PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  ASSERT_TRUE(waitFor([&] { return !IsWindow(question); }));
  HWND again = nullptr;
  ASSERT_TRUE(waitFor([&] { return (again = program.findWindow(L"#32770", true)) != nullptr; }));
  PostMessageW(again, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(waitFor([&] { return !IsWindow(again) || !IsWindowVisible(again); }));
  EXPECT_EQ(textOf(w.below(ids::kResultLabel)), result);
  PostMessageW(w.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.exitStatus(), 0);
}

TEST_F(WindowTest, EscCancelsARunAndKeepsTheOldPage) {
  test_support::makeTree(dir_.path(), {"bin/", "small/a.txt"});
  // Enough folders that the run is still going when Esc comes.
  std::vector<std::string> many;
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 150; ++j) many.push_back("big/f" + std::to_string(i) + "/g" + std::to_string(j) + "/");
  }
  test_support::makeTree(dir_.path(), many);
  const std::string page = folder("page.html");
  Program first(folder("bin"));
  first.start({"-path:" + folder("small"), "-outfile:" + page, "-silent"});
  ASSERT_EQ(first.exitStatus(), 0);
  const std::string oldPage = readFileContent(dir_ / "page.html");
  ASSERT_FALSE(oldPage.empty());

  // An automated run with its window: the window shows the run, Esc ends it.
  Program program(folder("bin"));
  program.start({"-path:" + folder("big"), "-outfile:" + page});
  Window w{program.window()};
  ASSERT_NE(w.main, nullptr);
  ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(w.below(ids::kCancelButton)) != 0; }));
  EXPECT_FALSE(IsWindowEnabled(w.snapshot(ids::kCreateButton)));
  EXPECT_FALSE(IsWindowEnabled(w.snapshot(ids::kTitleEdit)));
  EXPECT_EQ(textOf(w.main),
            said("Lumenfold (正在工作... 按 Esc 键取消)", "Lumenfold (working... press Esc to cancel)"));
  pressKey(w.main, VK_ESCAPE);
  EXPECT_EQ(program.exitStatus(), 130);
  EXPECT_EQ(readFileContent(dir_ / "page.html"), oldPage);
}

TEST_F(WindowTest, ClosingDuringARunAsksAndCancelsItBeforeTheWindowCloses) {
  std::vector<std::string> many = {"bin/"};
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 150; ++j) many.push_back("big/f" + std::to_string(i) + "/g" + std::to_string(j) + "/");
  }
  test_support::makeTree(dir_.path(), many);
  Program program(folder("bin"));
  program.start({folder("big")});
  Window w{program.window()};
  ASSERT_NE(w.main, nullptr);
  PostMessageW(w.snapshot(ids::kCreateButton), BM_CLICK, 0, 0);
  answerFileDialog(program, folder("page.html"));
  ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(w.below(ids::kCancelButton)) != 0; }));

  // The close asks first: No keeps the window and its run.
  auto askToClose = [&]() -> HWND {
    PostMessageW(w.main, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    waitFor([&] { return (question = program.findWindow(L"#32770", true)) != nullptr; });
    return question;
  };
  HWND question = askToClose();
  ASSERT_NE(question, nullptr);
  PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  ASSERT_TRUE(waitFor([&] { return !IsWindow(question); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.running());
  EXPECT_TRUE(IsWindowVisible(w.main));
  // Yes cancels the run (unless it ended while the question waited), and the
  // window closes once it has ended: no page, or a whole one.
  if (IsWindowEnabled(w.below(ids::kCancelButton))) {
    question = askToClose();
    ASSERT_NE(question, nullptr);
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  } else {
    PostMessageW(w.main, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(program.exitStatus(), 0);
  const std::string page = readFileContent(dir_ / "page.html");
  EXPECT_TRUE(page.empty() || page.find("</html>") != std::string::npos);
}

TEST_F(WindowTest, AnAutomatedRunWithItsWindowWritesThePageAndEnds) {
  test_support::makeTree(dir_.path(), {"bin/", "tree/a.txt", "tree/b/c.txt"});
  Program program(folder("bin"));
  program.start({"-path:" + folder("tree"), "-outfile:" + folder("page.html")});
  EXPECT_EQ(program.exitStatus(), 0);
  EXPECT_EQ(recordedFolders(folder("page.html")),
            (std::vector<std::string>{slashed(folder("tree")), slashed(folder("tree")) + "/b"}));
  // An automated run leaves the window's settings alone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(widen(folder("bin") + "\\Lumenfold.settings"))));
}

TEST_F(WindowTest, ATemplateBesideTheProgramWinsOverTheBuiltInOne) {
  test_support::makeTree(dir_.path(), {"bin/", "tree/a.txt"});
  test_support::writeFileContent(dir_ / "bin/template.html",
                                 "<html><title>[TITLE]</title><script>\n[DIR DATA]\n</script>beside</html>");
  Program program(folder("bin"));
  program.start({"-path:" + folder("tree"), "-outfile:" + folder("page.html"), "-silent"});
  ASSERT_EQ(program.exitStatus(), 0);
  const std::string written = readFileContent(dir_ / "page.html");
  EXPECT_NE(written.find("beside</html>"), std::string::npos);
  EXPECT_EQ(recordedFolders(folder("page.html")), std::vector<std::string>{slashed(folder("tree"))});
}

// Pictures of the three tabs, as 24-bit BMP files (the screenshot script makes PNGs of them).
void saveWindowPicture(HWND window, const std::string& file) {
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  BITMAPFILEHEADER fileHeader{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof header + pixels.size()), 0,
                              0, sizeof(BITMAPFILEHEADER) + sizeof header};
  std::ofstream out(std::filesystem::path(widen(file)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

int takeScreenshots(const std::string& outputFolder) {
  test_support::TempDir dir;
  test_support::makeTree(dir.path(), {"bin/", "Photos/2024/a.jpg"});
  std::string root = dir / "Photos";
  for (char& c : root) {
    if (c == '/') c = '\\';
  }
  std::string bin = dir / "bin";
  for (char& c : bin) {
    if (c == '/') c = '\\';
  }
  Program program(bin);
  program.start({root});
  Window w{program.window()};
  if (!w.main) return 1;
  SetWindowPos(w.main, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
  HWND tabs = w.page(ids::kTabs);
  for (int tab = 0; tab < 3; ++tab) {
    // Focus moves the selection, and the window hears of it.
    SendMessageW(tabs, TCM_SETCURFOCUS, tab, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    saveWindowPicture(w.main, outputFolder + "\\windows-tab-" + std::to_string(tab + 1) + ".bmp");
  }
  PostMessageW(w.main, WM_CLOSE, 0, 0);
  return program.exitStatus() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind("--screenshots=", 0) == 0) return takeScreenshots(argument.substr(14));
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
