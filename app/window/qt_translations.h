#pragma once

// Loads Qt's own translations (the texts of the folder picker, the save
// dialog and the question boxes) for the program's language, Chinese, so
// they match the window. Without them installed Qt's English stays.
// Gives whether they were loaded. Call once, after the application exists.
bool installQtTranslations();
