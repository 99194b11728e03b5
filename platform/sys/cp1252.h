#pragma once

// Single-byte texts in Windows-1252, as the terminals' archive files and the head office's socket protocol
// carry them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tiv::sys {

// Each byte as its character; the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// as the control character of the same number, as Windows reads them.
QString fromWindows1252(QByteArrayView bytes);

// Each character as its byte; a character the code page cannot hold (a code point, not a UTF-16 unit) becomes
// "?".
QByteArray toWindows1252(QStringView text);

} // namespace tiv::sys
