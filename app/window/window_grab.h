#pragma once

class MainWindow;

// For review: when LUMENFOLD_GRAB_TABS names a folder, shows each tab of
// the window in turn and saves it there as tab-1.png, tab-2.png, ... With
// LUMENFOLD_GRAB_RUN set as well, it snapshots the window's root folder
// into snapshot.html beside the program and saves each tab before the run (before-tab-N.png),
// after a written page (written-), during a run (during-, the job held at
// its first report), after a cancelled run (cancelled-) and after a failed
// one (failed-, the template missing). Then it closes the window. Does
// nothing when LUMENFOLD_GRAB_TABS is unset.
void grabTabsWhenAsked(MainWindow& window);
