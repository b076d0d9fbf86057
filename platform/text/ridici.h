#pragma once
// A stored value shown in a message or a report line: its control
// characters (a NUL, a line break) as \xNN, so that a line stays one line
// and shows what the value holds.

#include <QString>

namespace text {

QString escapeControls(const QString& value);

}  // namespace text
