#pragma once

// Loads Qt's own translations (the texts of the folder picker, the save
// dialog and the question boxes) for the program's language, so they match
// the window. English needs none; without them installed Qt's English stays.
// Gives whether the dialogs speak the program's language. Call once, after
// the application exists.
bool installQtTranslations();
