#pragma once

class QTabWidget;
class QWidget;

// For review: when LUMENFOLD_GRAB_TABS names a folder, shows each tab of
// the window in turn, saves it there as tab-1.png, tab-2.png, ... and
// closes the window. Does nothing otherwise.
void grabTabsWhenAsked(QWidget& window);
