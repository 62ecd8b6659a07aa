#pragma once

#include <QString>

#include "app/common/user_texts.h"

// A text of the program's language as Qt takes it.
inline QString windowText(user_texts::Text key) { return QString::fromUtf8(user_texts::text(key)); }
