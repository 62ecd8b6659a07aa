/*
 * Runs the system's folder and save dialogs and turns the chosen shell item into a path. Both need
 * COM initialised on the calling thread, and both give nothing on a failure as well as on a
 * cancel. The save dialog sits in a loop with the program's own question about replacing a file,
 * which can send the user back to it.
 */
#include "app/window_win32/shell_dialogs.h"

#include <shobjidl.h>

#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/wide_text_win32.h"

using user_texts::Text;

namespace {

// Releases a COM interface at the end of the scope.
template <typename T>
struct Released {
  // Filled through its address by the calls that create or return an interface; it stays null when
  // they fail, and nothing is released then.
  T* pointer = nullptr;
  ~Released() {
    if (pointer) pointer->Release();
  }
  T* operator->() const { return pointer; }
};

// The shell item of a folder path, to start a dialog in.
bool setStartFolder(IFileDialog* dialog, const std::string& folder) {
  // A folder that is empty or gone is no error: the callers ignore the result, and the dialog
  // opens where it would by itself.
  if (folder.empty() || !platform::folderExists(folder)) return false;
  Released<IShellItem> item;
  std::wstring path = platform::win32::widen(folder);
  if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item.pointer)))) return false;
  return SUCCEEDED(dialog->SetFolder(item.pointer));
}

std::optional<std::string> chosenPath(IFileDialog* dialog) {
  Released<IShellItem> result;
  if (FAILED(dialog->GetResult(&result.pointer))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
  std::string chosen = platform::win32::narrow(path);
  // The shell allocates the path and the caller must free it, which is done once the text has been
  // copied into chosen.
  CoTaskMemFree(path);
  return chosen;
}

std::optional<std::string> showSaveDialog(HWND owner, const SaveDialogRequest& request) {
  Released<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.pointer)))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Drops the dialog's own overwrite question, as askPageFileWithDialog() asks it.
  // FOS_FORCEFILESYSTEM limits the choice to items that have a file system path, which
  // chosenPath() needs.
  dialog->SetOptions((options & ~FOS_OVERWRITEPROMPT) | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  const std::wstring html = platform::win32::widen(user_texts::text(Text::HtmlFilesFilter));
  const std::wstring all = platform::win32::widen(user_texts::text(Text::AllFilesFilter));
  const COMDLG_FILTERSPEC filters[] = {{html.c_str(), L"*.html;*.htm"}, {all.c_str(), L"*.*"}};
  dialog->SetFileTypes(2, filters);
  dialog->SetDefaultExtension(L"html");
  setStartFolder(dialog.pointer, request.startFolder);
  const std::wstring name = platform::win32::widen(request.fileName);
  dialog->SetFileName(name.c_str());
  // Show also returns a failure code when the user cancels.
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  return chosenPath(dialog.pointer);
}

}  // namespace

std::optional<std::string> askFolderWithDialog(HWND owner, const std::string& current) {
  Released<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.pointer)))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  setStartFolder(dialog.pointer, current);
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  return chosenPath(dialog.pointer);
}

std::optional<std::string> askPageFileWithDialog(HWND owner, const SaveDialogRequest& request) {
  SaveDialogRequest asked = request;
  while (true) {
    std::optional<std::string> chosen = showSaveDialog(owner, asked);
    if (!chosen) return std::nullopt;
    // The dialog's own question would be about the name as typed; the page
    // is written under the name with ".html", so that is the one asked about.
    const std::string written = withHtmlExtension(*chosen);
    // Gives back the name as chosen, without the extension added for the check.
    if (!platform::isExistingFile(written)) return chosen;
    const std::string question = user_texts::fill(Text::ReplacePageQuestion, {platform::lastComponent(written)});
    // MB_DEFBUTTON2 makes No the default, so a stray Enter does not replace a file.
    if (MessageBoxW(owner, platform::win32::widen(question).c_str(), platform::win32::widen(app_info::name()).c_str(),
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
      return chosen;
    }
    // The next round starts in the folder and with the name just asked about, not with the first
    // request.
    asked = {platform::folderPart(written), platform::lastComponent(written)};
  }
}
