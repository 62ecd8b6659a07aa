#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn from the SVG files compiled into it.
namespace pictures {

inline const QString kLogo = QStringLiteral(":/lumenfold/logo.svg");
inline const QString kOpenFolder = QStringLiteral(":/lumenfold/open_folder.svg");
inline const QString kFloppyDisk = QStringLiteral(":/lumenfold/floppy_disk.svg");
inline const QString kPalette = QStringLiteral(":/lumenfold/palette.svg");
inline const QString kDonate = QStringLiteral(":/lumenfold/donate.svg");
inline const QString kCommandLine = QStringLiteral(":/lumenfold/command_line.svg");

// The picture at the given size in device-independent pixels, sharp on
// high-density screens.
QPixmap render(const QString& resource, QSize size, qreal devicePixelRatio = 1.0);
// The same for a picture with one word in it (its single <text>), drawn
// with the given word, in the window's language.
QPixmap renderWithWord(const QString& resource, QSize size, qreal devicePixelRatio, const QString& word);
// The picture at the usual icon sizes.
QIcon icon(const QString& resource);

}  // namespace pictures
