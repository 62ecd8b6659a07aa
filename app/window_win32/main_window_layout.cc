// The window's controls: texts, mnemonics, sizes and places, scaled to the
// monitor's dots per inch.
#include <windows.h>
// After windows.h, which declares what it uses.
#include <commctrl.h>

#include <algorithm>
#include <cwctype>

#include "app/common/about_links.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "app/window_win32/control_ids.h"
#include "app/window_win32/main_window.h"
#include "platform/desktop.h"
#include "platform/wide_text_win32.h"

using user_texts::Text;

namespace ids = control_ids;

namespace {

// Sizes and places are design units: pixels at 96 dots per inch.
constexpr int kClientWidth = 354;
// The run's panel starts at 369 and its lowest buttons end at 44 + 24 below that, so 437 is the
// last unit they use. The 27 units left over are the status bar's room, and moving the panel down
// takes from it.
constexpr int kClientHeight = 464;
constexpr int kTabsLeft = 8;
constexpr int kTabsTop = 7;
constexpr int kTabsWidth = 338;
// The tabs end at 7 + 358 = 365, four units above the run's panel, so a taller tab control needs
// kRunPanelTop and kClientHeight moved with it.
constexpr int kTabsHeight = 358;
constexpr int kRunPanelLeft = 8;
constexpr int kRunPanelTop = 369;

// Where a control sits: on a tab's page (0, 1, 2) or below the tabs (-1,
// relative to the run's panel).
struct Placement {
  int id;
  // layOut() reads only the sign. A control on a page is a child of that page's window, so its x
  // and y already count from the page's corner, and moving one to another tab also means changing
  // its parent in createControls().
  int page;
  int x, y, width, height;
};

// The order here has no effect, since Tab order comes from the order of creation. In the run's
// panel the progress bar (y 2 to 22) and the result label (y 0 to 38) take the same room, as do
// the path label and the result, so they cannot be shown together without one covering the other.
constexpr Placement kPlacements[] = {
    {ids::kRootFolderLabel, 0, 8, 10, 260, 16},
    {ids::kRootFolderBox, 0, 10, 28, 266, 200},  // the height holds the drop-down list
    {ids::kBrowseButton, 0, 282, 27, 28, 26},
    {ids::kIncludeHiddenCheck, 0, 10, 60, 155, 18},
    {ids::kIncludeSystemCheck, 0, 10, 82, 155, 18},
    {ids::kFollowLinksCheck, 0, 170, 60, 150, 18},
    {ids::kStayOnFileSystemCheck, 0, 170, 82, 150, 18},
    {ids::kTitleLabel, 0, 8, 110, 260, 16},
    {ids::kTitleEdit, 0, 10, 128, 300, 24},
    {ids::kLinkFilesLabel, 0, 8, 160, 70, 16},
    {ids::kLinkFilesCheck, 0, 80, 158, 200, 18},
    {ids::kLinkRootEdit, 0, 10, 180, 300, 24},
    {ids::kLeaveOutLabel, 0, 8, 210, 260, 16},
    {ids::kLeaveOutEdit, 0, 10, 228, 300, 24},
    {ids::kPageLanguageLabel, 0, 8, 262, 135, 16},
    {ids::kPageLanguageBox, 0, 10, 280, 130, 120},  // the height holds the drop-down list
    {ids::kCreateButton, 0, 150, 260, 160, 37},
    {ids::kOpenInBrowserCheck, 0, 150, 301, 175, 18},

    {ids::kCustomDesignIntroLabel, 1, 8, 10, 314, 50},
    {ids::kCustomDesignTemplateLabel, 1, 8, 66, 314, 36},
    {ids::kEditTemplateLink, 1, 8, 108, 314, 18},
    {ids::kContactLabel, 1, 8, 144, 314, 16},
    {ids::kContactLink, 1, 8, 164, 180, 18},

    {ids::kProductNameLabel, 2, 14, 14, 300, 36},
    {ids::kVersionLabel, 2, 16, 56, 300, 16},
    {ids::kTranslatorLink, 2, 16, 80, 300, 18},
    {ids::kDonateLink, 2, 16, 106, 300, 18},
    {ids::kMoreUtilitiesBox, 2, 6, 140, 318, 136},
    {ids::kCommandLineTitle, 2, 16, 162, 220, 16},
    {ids::kCommandLineLink, 2, 246, 162, 72, 16},
    {ids::kCommandLineText, 2, 16, 180, 300, 32},
    {ids::kViewerTitle, 2, 16, 218, 220, 16},
    {ids::kViewerLink, 2, 246, 218, 72, 16},
    {ids::kViewerText, 2, 16, 236, 300, 32},

    {ids::kProgressBar, -1, 0, 2, 254, 20},
    {ids::kCancelButton, -1, 262, 0, 76, 24},
    {ids::kCurrentPathLabel, -1, 0, 28, 338, 20},
    {ids::kResultLabel, -1, 0, 0, 338, 38},
    {ids::kOpenPageButton, -1, 0, 44, 76, 24},
    {ids::kShowInFolderButton, -1, 82, 44, 120, 24},
    {ids::kCopyPathButton, -1, 208, 44, 96, 24},
};

// The text with an access key: "&" before the first letter that matches
// (in either case), or "(&X)" before a closing colon or at the end when the
// text has no such letter, as Chinese labels write it. A "&" of the text
// itself stays one.
std::wstring withMnemonic(const std::string& text, wchar_t letter) {
  // Doubling comes first, so that an "&" of the text is not taken for an access key: "A&B" becomes
  // "A&&B", which is drawn as "A&B".
  std::wstring wide;
  for (wchar_t c : platform::win32::widen(text)) {
    wide += c;
    if (c == L'&') wide += L'&';
  }
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // The letter must be passed in upper case, because only the text's side is raised. A letter
    // straight after an "&" is passed over: "R&D" with D gets no mark inside and ends as
    // "R&&D(&D)".
    if (std::towupper(wide[i]) == letter && (i == 0 || wide[i - 1] != L'&')) {
      wide.insert(i, 1, L'&');
      return wide;
    }
  }
  // Steps back over closing colons, ASCII or full-width, and spaces, so "Name:" with X gives
  // "Name(&X):". An empty text gives just "(&X)".
  std::size_t at = wide.size();
  while (at > 0 && (wide[at - 1] == L':' || wide[at - 1] == L'\xFF1A' || wide[at - 1] == L' ')) --at;
  wide.insert(at, std::wstring(L"(&") + letter + L")");
  return wide;
}

// The first face of these the system has; empty for none.
std::wstring installedFace(std::initializer_list<const wchar_t*> faces) {
  HDC screen = GetDC(nullptr);
  std::wstring found;
  for (const wchar_t* face : faces) {
    LOGFONTW wanted{};
    // With this character set and a face name, the enumeration covers that face in whatever
    // character sets it has, so a face is not missed for lacking one of them.
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool exists = false;
    // The callback runs only when a font of this name is found, so being called at all is the
    // answer.
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
          *reinterpret_cast<bool*>(seen) = true;
          // Zero ends the enumeration, as one match is enough.
          return 0;
        },
        reinterpret_cast<LPARAM>(&exists), 0);
    if (exists) {
      // The list is in order of preference, so the search stops at the first hit.
      found = face;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

HWND MainWindow::addControl(HWND parent, int id, const wchar_t* windowClass, const std::string& text, DWORD style,
                            DWORD extendedStyle) {
  std::wstring wide = platform::win32::widen(text);
  // A child window takes its id through the menu argument, and control() finds it again by that
  // id. It starts with no size: layOut() gives it its place, and a control without an entry in
  // kPlacements stays at zero size unless it is placed some other way.
  HWND created =
      CreateWindowExW(extendedStyle, windowClass, wide.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  return created;
}

// A link control: the whole text is its one link.
HWND MainWindow::addLink(HWND parent, int id, const std::string& text) {
  HWND created = addControl(parent, id, WC_LINK, "", WS_TABSTOP);
  // The markup makes the whole text clickable. A click or Enter on it arrives at onNotify() as
  // NM_CLICK or NM_RETURN, passed on by the page, and is told apart there by the control's id.
  std::wstring markup = L"<a>" + platform::win32::widen(text) + L"</a>";
  SetWindowTextW(created, markup.c_str());
  return created;
}

// Makes the three fonts anew for the present dpi_. The old ones are deleted here while controls
// may still hold their handles, so layOut(), which hands out the new ones, must follow every call
// once controls exist.
void MainWindow::makeFonts() {
  for (HFONT* font : {&font_, &titleFont_, &boldFont_}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi_);
  LOGFONTW base = metrics.lfMessageFont;
  // The texts are Chinese as often as not: a face that has their characters,
  // where the message font may not.
  std::wstring face = installedFace({L"Microsoft YaHei UI", L"Microsoft YaHei", L"Noto Sans CJK SC"});
  // With none of the faces installed, the message font's own face stays.
  if (!face.empty()) lstrcpynW(base.lfFaceName, face.c_str(), LF_FACESIZE);
  // A negative height asks for the height of the characters without the leading above them. Nine
  // points are 12 pixels at 96 dots per inch and 18 at 144.
  base.lfHeight = -MulDiv(9, static_cast<int>(dpi_), 72);
  font_ = CreateFontIndirectW(&base);
  LOGFONTW bold = base;
  bold.lfWeight = FW_BOLD;
  boldFont_ = CreateFontIndirectW(&bold);
  LOGFONTW title = base;
  title.lfHeight = -MulDiv(18, static_cast<int>(dpi_), 72);
  titleFont_ = CreateFontIndirectW(&title);
}

// Creates every control once, in an order that matters: within one parent, Tab moves in the order
// of creation, and a label's access key goes to the control created after it. create() runs this
// before it connects refresh() to the model, which needs the controls to draw into.
void MainWindow::createControls() {
  // Replaces the default of 96 before anything is measured, since both the fonts and the layout
  // are computed from it.
  dpi_ = GetDpiForWindow(window_);
  makeFonts();
  HINSTANCE instance = GetModuleHandleW(nullptr);

  // The pages are children of the window, not of the tab control, so the two are overlapping
  // siblings. Clipping keeps the tab control from painting over the pages.
  tabs_ = addControl(window_, ids::kTabs, WC_TABCONTROLW, "", WS_CLIPSIBLINGS | WS_TABSTOP);
  const char* tabNames[] = {user_texts::text(Text::SnapshotTab), user_texts::text(Text::CustomDesignTab),
                            user_texts::text(Text::AboutTab)};
  const int pageIds[] = {ids::kSnapshotPage, ids::kCustomDesignPage, ids::kAboutPage};
  // The index ties a tab to its page: showTab() uses one number for both, and the count of three
  // also stands there and in translateKey().
  for (int i = 0; i < 3; ++i) {
    std::wstring name = platform::win32::widen(tabNames[i]);
    // The item's text pointer is not const, so the name is held in a writable string that lasts
    // until the insertion below is done.
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = name.data();
    SendMessageW(tabs_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    // A page holds its tab's controls; Tab moves through them as through the window's own.
    pages_[i] =
        CreateWindowExW(WS_EX_CONTROLPARENT, L"LumenfoldPage", L"", WS_CHILD | (i == 0 ? WS_VISIBLE : 0), 0, 0, 0, 0,
                        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(pageIds[i])), instance, this);
  }

  // The Snapshot tab, in its Tab order.
  HWND page = pages_[0];
  // These labels leave out SS_NOPREFIX, unlike the plain texts of the other tabs, because here "&"
  // has to work as an access key.
  auto label = [&](HWND parent, int id, const std::wstring& text, DWORD style = SS_LEFT) {
    HWND created = addControl(parent, id, L"STATIC", "", style);
    SetWindowTextW(created, text.c_str());
    return created;
  };
  // Takes page by reference, so the box goes on whichever page that variable names at the call. It
  // must be used before page is moved on to the next tab.
  auto checkBox = [&](int id, const char* text, wchar_t letter) {
    HWND created = addControl(page, id, L"BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP);
    SetWindowTextW(created, withMnemonic(text, letter).c_str());
  };
  // The letters given to access keys on this tab and on the buttons below the tabs are all
  // different. With one used twice, the key would no longer lead straight to one control.
  label(page, ids::kRootFolderLabel, withMnemonic(user_texts::text(Text::RootFolderLabel), L'R'));
  addControl(page, ids::kRootFolderBox, WC_COMBOBOXW, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP);
  addControl(page, ids::kBrowseButton, L"BUTTON", "...", BS_PUSHBUTTON | WS_TABSTOP);
  checkBox(ids::kIncludeHiddenCheck, user_texts::text(Text::IncludeHidden), L'H');
  checkBox(ids::kIncludeSystemCheck, user_texts::text(Text::IncludeSystem), L'S');
  checkBox(ids::kFollowLinksCheck, user_texts::text(Text::FollowLinks), L'F');
  checkBox(ids::kStayOnFileSystemCheck, user_texts::text(Text::StayOnFileSystem), L'M');
  label(page, ids::kTitleLabel, withMnemonic(user_texts::text(Text::TitleLabel), L'T'));
  addControl(page, ids::kTitleEdit, L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
  // This label stands before a check box that has a key of its own, so K moves the focus to the
  // box while N works the box itself.
  label(page, ids::kLinkFilesLabel, withMnemonic(user_texts::text(Text::LinkFilesLabel), L'K'));
  checkBox(ids::kLinkFilesCheck, user_texts::text(Text::LinkFilesCheck), L'N');
  addControl(page, ids::kLinkRootEdit, L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
  label(page, ids::kLeaveOutLabel, withMnemonic(user_texts::text(Text::LeaveOutLabel), L'X'));
  addControl(page, ids::kLeaveOutEdit, L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
  // Each item's data is its PageLanguage.
  label(page, ids::kPageLanguageLabel, withMnemonic(user_texts::text(Text::PageLanguageLabel), L'G'));
  HWND languages =
      addControl(page, ids::kPageLanguageBox, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  for (auto [language, key] : {std::pair{PageLanguage::ViewerChooses, Text::PageLanguageViewerChooses},
                               std::pair{PageLanguage::Chinese, Text::PageLanguageChinese},
                               std::pair{PageLanguage::English, Text::PageLanguageEnglish}}) {
    std::wstring name = platform::win32::widen(user_texts::text(key));
    LRESULT index = SendMessageW(languages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The data goes to the index that adding returned. onCommand() reads the language back from
    // this data and not from the position, so the items can be reordered or reworded freely.
    SendMessageW(languages, CB_SETITEMDATA, index, static_cast<LPARAM>(language));
  }
  // The style gives the button its default look. Enter reaches it through the window's answer to
  // DM_GETDEFID, so both name the same button.
  HWND create = addControl(page, ids::kCreateButton, L"BUTTON", "", BS_DEFPUSHBUTTON | WS_TABSTOP);
  SetWindowTextW(create, withMnemonic(user_texts::text(Text::CreateButton), L'C').c_str());
  checkBox(ids::kOpenInBrowserCheck, user_texts::text(Text::OpenInBrowser), L'B');

  // The Custom design tab.
  page = pages_[1];
  // SS_NOPREFIX shows an "&" in the text as it is, instead of underlining the letter after it.
  addControl(page, ids::kCustomDesignIntroLabel, L"STATIC", user_texts::text(Text::CustomDesignIntro),
             SS_LEFT | SS_NOPREFIX);
  addControl(page, ids::kCustomDesignTemplateLabel, L"STATIC", user_texts::text(Text::CustomDesignTemplate),
             SS_LEFT | SS_NOPREFIX);
  addLink(page, ids::kEditTemplateLink, user_texts::editTemplateLinkText(platform::textEditor()));
  addControl(page, ids::kContactLabel, L"STATIC", user_texts::text(Text::ContactLabel), SS_LEFT | SS_NOPREFIX);
  addLink(page, ids::kContactLink, user_texts::text(Text::ContactLink));

  // The About tab.
  page = pages_[2];
  addControl(page, ids::kProductNameLabel, L"STATIC", app_info::name(), SS_LEFT | SS_NOPREFIX);
  addControl(page, ids::kVersionLabel, L"STATIC",
             std::string(user_texts::text(Text::VersionPrefix)) + app_info::shortVersion(), SS_LEFT | SS_NOPREFIX);
  // The translator the build names, or the project's contributors.
  const std::string configured = about_links::kTranslatorName;
  std::string translator = user_texts::fill(
      Text::TranslatorLink, {configured.empty() ? user_texts::text(Text::ProjectContributors) : configured});
  addLink(page, ids::kTranslatorLink, translator);
  addLink(page, ids::kDonateLink, user_texts::text(Text::DonateLink));
  // Only a frame: the titles, links and texts inside it are children of the page like the box
  // itself, and appear within it by their coordinates alone. It spans y 140 to 276, and the last
  // text ends at 268.
  addControl(page, ids::kMoreUtilitiesBox, L"BUTTON", user_texts::text(Text::MoreUtilities), BS_GROUPBOX);
  addControl(page, ids::kCommandLineTitle, L"STATIC", user_texts::text(Text::CommandLineTitle), SS_LEFT | SS_NOPREFIX);
  // The viewer's link below has the same wording, so only the ids tell them apart: this one opens
  // the read-me, the other a web page.
  addLink(page, ids::kCommandLineLink, user_texts::text(Text::MoreInformation));
  addControl(page, ids::kCommandLineText, L"STATIC", user_texts::text(Text::CommandLineText), SS_LEFT | SS_NOPREFIX);
  addControl(page, ids::kViewerTitle, L"STATIC", user_texts::text(Text::ViewerTitle), SS_LEFT | SS_NOPREFIX);
  addLink(page, ids::kViewerLink, user_texts::text(Text::MoreInformation));
  addControl(page, ids::kViewerText, L"STATIC", user_texts::text(Text::ViewerText), SS_LEFT | SS_NOPREFIX);

  // Below the tabs, outside them, so Cancel stays live while they are locked.
  addControl(window_, ids::kProgressBar, PROGRESS_CLASSW, "", 0);
  // Positions on the bar are thus thousandths of the whole.
  SendMessageW(control(ids::kProgressBar), PBM_SETRANGE32, 0, 1000);
  addControl(window_, ids::kCancelButton, L"BUTTON", user_texts::text(Text::CancelButton), BS_PUSHBUTTON | WS_TABSTOP);
  // A path too long for the label is shortened in its middle, so its last part stays readable.
  addControl(window_, ids::kCurrentPathLabel, L"STATIC", "", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
  addControl(window_, ids::kResultLabel, L"STATIC", "", SS_LEFT | SS_NOPREFIX);
  auto button = [&](int id, const char* text, wchar_t letter) {
    HWND created = addControl(window_, id, L"BUTTON", "", BS_PUSHBUTTON | WS_TABSTOP);
    SetWindowTextW(created, withMnemonic(text, letter).c_str());
  };
  button(ids::kOpenPageButton, user_texts::text(Text::OpenPageButton), L'O');
  button(ids::kShowInFolderButton, user_texts::text(Text::ShowInFolderButton), L'D');
  button(ids::kCopyPathButton, user_texts::text(Text::CopyPathButton), L'P');
  // The bar has no entry in kPlacements, because it places itself along the bottom edge. Its style
  // lets it show a tip for text that does not fit.
  statusBar_ = addControl(window_, ids::kStatusBar, STATUSCLASSNAMEW, "", SBARS_TOOLTIPS);
  // Comes after all the controls, since the tips are tied to their window handles.
  addToolTips();

  // Comes last: it sends fonts and places to everything made above, the tool tips included.
  layOut();
}

void MainWindow::addToolTips() {
  toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                              0, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Long tips wrap at a readable width.
  SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, MulDiv(320, static_cast<int>(dpi_), 96));
  const std::pair<int, Text> tips[] = {
      {ids::kRootFolderBox, Text::RecentRootsTip},
      {ids::kBrowseButton, Text::BrowseTip},
      {ids::kIncludeHiddenCheck, Text::FilesAndFoldersTip},
      {ids::kIncludeSystemCheck, Text::FilesAndFoldersTip},
      {ids::kFollowLinksCheck, Text::FollowLinksTip},
      {ids::kStayOnFileSystemCheck, Text::StayOnFileSystemTip},
      {ids::kTitleEdit, Text::TitleTip},
      {ids::kLinkFilesCheck, Text::LinkFilesTip},
      {ids::kLinkRootEdit, Text::LinkRootTip},
      {ids::kLeaveOutEdit, Text::LeaveOutTip},
  };
  for (const auto& [id, tip] : tips) {
    std::wstring text = platform::win32::widen(user_texts::text(tip));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The first flag says that the id is a window handle. The second lets the tip window watch
    // that control's mouse messages itself, so the message loop has nothing to pass on.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control(id));
    tool.lpszText = text.data();
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Sets the window's size and places everything in it from the design units and dpi_, never from
// earlier pixel sizes, so it can be repeated after a change of density without rounding errors
// adding up. It moves no window to another spot on the screen, and it needs makeFonts() to have
// run for the same dpi_.
void MainWindow::layOut() {
  // At 144 dots per inch the client width of 354 becomes 531 pixels.
  auto scaled = [this](int units) { return MulDiv(units, static_cast<int>(dpi_), 96); };
  // The outer size for the client area at this density.
  RECT outer{0, 0, scaled(kClientWidth), scaled(kClientHeight)};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
  // The rectangle grows outwards around the client area, so its left and top usually turn negative
  // and the size has to be taken as a difference. FALSE stands for having no menu bar.
  AdjustWindowRectExForDpi(&outer, style, FALSE, extended, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  auto setFont = [](HWND target, HFONT font) {
    SendMessageW(target, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  };
  // The tab control needs its font before its inner area is asked for below, as the height of the
  // row of tabs depends on it.
  setFont(tabs_, font_);
  setFont(statusBar_, font_);
  setFont(toolTips_, font_);
  MoveWindow(tabs_, scaled(kTabsLeft), scaled(kTabsTop), scaled(kTabsWidth), scaled(kTabsHeight), TRUE);
  RECT display{0, 0, scaled(kTabsWidth), scaled(kTabsHeight)};
  // FALSE turns the control's outer rectangle into the area left for a page. The rectangle started
  // at 0, 0, so the answer counts from the tab control's corner, and the control's own position is
  // added when the pages are moved.
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  for (HWND page : pages_) {
    MoveWindow(page, scaled(kTabsLeft) + display.left, scaled(kTabsTop) + display.top, display.right - display.left,
               display.bottom - display.top, TRUE);
    // Above the tab control, which would otherwise draw over them.
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (const Placement& place : kPlacements) {
    HWND target = control(place.id);
    // A control that could not be created is skipped, and the others still get their places.
    if (!target) continue;
    // The panel is no window of its own, so its offset is added here: Cancel at 262, 0 lands at
    // 270, 369 in the window. Adding before scaling means each position is rounded once.
    int x = place.page < 0 ? kRunPanelLeft + place.x : place.x;
    int y = place.page < 0 ? kRunPanelTop + place.y : place.y;
    MoveWindow(target, scaled(x), scaled(y), scaled(place.width), scaled(place.height), TRUE);
    const bool bold = place.id == ids::kCommandLineTitle || place.id == ids::kViewerTitle;
    setFont(target, place.id == ids::kProductNameLabel ? titleFont_ : bold ? boldFont_ : font_);
  }
  // Texts longer than the design's room (English ones, mostly) get the room
  // they need, growing to the left from where they must end.
  const int pageRight = scaled(326);
  // The extra width is for the check box's square and the gap beside it, which the measured text
  // does not include.
  fitToText(control(ids::kOpenInBrowserCheck), pageRight, scaled(22));
  for (int id : {ids::kCommandLineLink, ids::kViewerLink}) {
    HWND link = control(id);
    RECT place{};
    GetWindowRect(link, &place);
    // The rectangle comes in screen coordinates, while moving a child takes those of its parent.
    // The link's own right edge, 318 in design units, then serves as the limit, so a longer text
    // keeps its right end in line.
    MapWindowPoints(nullptr, GetParent(link), reinterpret_cast<POINT*>(&place), 2);
    fitToText(link, place.right, scaled(4));
  }
  // The status bar answers this message by fitting itself to the window's bottom edge and width,
  // so the zeros are not a size.
  SendMessageW(statusBar_, WM_SIZE, 0, 0);
}

// Only ever widens, so the control must already have its design place and its font. For example,
// at 96 dots per inch a check box at 150, 175 wide, with 190 pixels of text and 22 extra needs
// 212: with the limit at 326 it moves to 114 and ends exactly there.
void MainWindow::fitToText(HWND target, int rightLimit, int extra) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(target)) + 1, L'\0');
  // Cut to the number of characters really copied, which also drops the closing null.
  text.resize(static_cast<std::size_t>(GetWindowTextW(target, text.data(), static_cast<int>(text.size()))));
  // What is drawn: without a link's markup or an access key's "&".
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, L"<a>") == 0 || text.compare(i, 4, L"</a>") == 0) {
      // Jumps to the tag's end, and the loop's own step passes it: "<a>More</a>" is measured as
      // "More".
      i = text.find(L'>', i);
      continue;
    }
    // Skips the mark and takes the character after it, so "&Open" counts as "Open" and "&&" as one
    // "&". A single "&" at the very end is kept.
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  HDC dc = GetDC(target);
  // A fresh device context holds the system's default font, so the control's own is selected for
  // measuring, and the former one is put back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(target, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(target, dc);
  RECT place{};
  GetWindowRect(target, &place);
  MapWindowPoints(nullptr, GetParent(target), reinterpret_cast<POINT*>(&place), 2);
  const int needed = size.cx + extra;
  if (needed <= place.right - place.left) return;
  // The left edge never moves right. Where the wider control still fits before the limit, it stays
  // where it is and grows to the right; otherwise it moves left just far enough.
  const int left = std::min<int>(place.left, rightLimit - needed);
  MoveWindow(target, left, place.top, needed, place.bottom - place.top, TRUE);
}

void MainWindow::showTab(int index) {
  // Exactly one page shows for an index from 0 to 2; any other value would hide all three.
  for (int i = 0; i < 3; ++i) ShowWindow(pages_[i], i == index ? SW_SHOW : SW_HIDE);
  // After a click the tab control has already moved its selection, but after Ctrl+Tab it has not.
  // Setting it by message sends no TCN_SELCHANGE, so this does not call back into onNotify().
  if (static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)) != index) SendMessageW(tabs_, TCM_SETCURSEL, index, 0);
}
