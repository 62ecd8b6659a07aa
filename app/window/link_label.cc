/*
 * Shows a text as a link: the palette colours it, the pointer entering and leaving switches the
 * underline, and a left release inside the label emits linkClicked.
 */
#include "app/window/link_label.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, kLinkColor);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, kLinkColor.lighter(180));
  setPalette(palette);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void LinkLabel::setUnderline(bool on) {
  QFont f = font();
  f.setUnderline(on);
  setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  setUnderline(true);
  QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  setUnderline(false);
  QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A release also arrives after the pointer was dragged off the label, so its position decides
  // whether it counts.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit linkClicked();
  }
  QLabel::mouseReleaseEvent(event);
}
