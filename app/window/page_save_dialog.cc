/*
 * Asks for a page's file name and checks it in accept() before the dialog may close. A failed
 * check returns before the base accept(), which leaves exec() running so the user can correct the
 * name.
 */
#include "app/window/page_save_dialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include "app/common/user_texts.h"
#include "app/window/window_text.h"

PageSaveDialog::PageSaveDialog(QWidget* parent, const SaveDialogRequest& request)
    : QFileDialog(parent) {
  setObjectName(QStringLiteral("pageSaveDialog"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setDefaultSuffix(QStringLiteral("html"));
  setNameFilters({windowText(user_texts::Text::HtmlFilesFilter), windowText(user_texts::Text::AllFilesFilter)});
  // Asked below, about the name that will be written.
  // The desktop's own dialog would skip that question.
  setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  // A root of / gives an empty start folder; the dialog then keeps its default directory.
  if (!request.startFolder.empty()) setDirectory(QString::fromStdString(request.startFolder));
  selectFile(QString::fromStdString(request.fileName));
}

void PageSaveDialog::accept() {
  const QStringList files = selectedFiles();
  if (files.isEmpty() || QFileInfo(files.front()).isDir()) {
    QFileDialog::accept();  // a folder: the dialog opens it
    return;
  }
  // Choosing list.txt checks list.txt.html, while a name already ending in .html is checked
  // unchanged.
  QFileInfo written(QString::fromStdString(withHtmlExtension(files.front().toStdString())));
  if (!QFileInfo(written.absolutePath()).isDir()) {
    QMessageBox::warning(this, windowTitle(),
                         QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                         "correct directory name was given.")
                             .arg(written.absolutePath()));
    return;
  }
  if (written.exists()) {
    // No is the default button, so pressing Enter by reflex keeps the existing file.
    QMessageBox::StandardButton answer = QMessageBox::warning(
        this, windowTitle(),
        QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(written.fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
  }
  QFileDialog::accept();
}

// The name comes back as the dialog holds it, without the .html that accept() added for its
// checks: list.txt is returned as list.txt, and extending it is left to the caller.
std::optional<std::string> askPageFileWithDialog(QWidget* parent, const SaveDialogRequest& request) {
  PageSaveDialog dialog(parent, request);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}
