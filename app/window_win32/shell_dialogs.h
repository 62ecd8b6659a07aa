#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/window_model/page_file_name.h"

// The system's own file dialogs (the common item dialogs).

// The folder picker, opened at current when it is a folder; the chosen
// folder, or nothing when cancelled.
std::optional<std::string> askFolderWithDialog(HWND owner, const std::string& current);

// The save dialog for a page, prefilled as asked. It adds ".html" to a name
// typed without an extension, and asks before replacing the file the page
// will be written to (the name with ".html", as the window writes it); No
// opens the dialog again.
std::optional<std::string> askPageFileWithDialog(HWND owner, const SaveDialogRequest& request);
