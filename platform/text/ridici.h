#pragma once
// A stored value shown in a message or a report line: its control
// characters (a NUL, a line break) as \xNN, so that a line stays one line
// and shows what the value holds.

#include <QString>

namespace text {

QString escapeControls(const QString& value);
// The same for a message's whole text: its own line breaks and tabs stay,
// every other control character (of a stored value in it) is escaped.
QString escapeControlsInMessage(const QString& text);

}  // namespace text
