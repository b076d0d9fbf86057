#pragma once
// Code page 1250 (Central European single-byte text) <-> Unicode, by ICU.

#include <QByteArray>
#include <QString>

namespace text {

// Characters that code page 1250 cannot hold become '?'.
QByteArray toCp1250(const QString& s);
// Bytes that code page 1250 leaves undefined (0x81, 0x83, ...) become the
// control characters of the same number, so they survive a round trip.
QString fromCp1250(const QByteArray& bytes);
// True when bytes are well-formed UTF-8 (an empty or ASCII text is).
bool isValidUtf8(const QByteArray& bytes);

}  // namespace text
