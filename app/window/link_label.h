#pragma once

#include <QLabel>

// A text that acts as a link: drawn in RGB(0, 0, 192), underlined only while
// the pointer is over it, with a hand cursor; a left click raises linkClicked.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void linkClicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setUnderline(bool on);
};

// The colour of every link in the window.
inline const QColor kLinkColor(0, 0, 192);
