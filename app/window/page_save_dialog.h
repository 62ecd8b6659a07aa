#pragma once

#include <QFileDialog>

#include <optional>
#include <string>

#include "app/window_model/page_file_name.h"

// The save dialog for a page. The window adds ".html" to a chosen name that
// lacks it, so the dialog asks before replacing the file that will really be
// written, not the one whose name was typed; and it stays open while the
// chosen folder does not exist.
class PageSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  PageSaveDialog(QWidget* parent, const SaveDialogRequest& request);

  void accept() override;
};

// Shows the dialog; gives the chosen name, or nothing when cancelled.
std::optional<std::string> askPageFileWithDialog(QWidget* parent, const SaveDialogRequest& request);
