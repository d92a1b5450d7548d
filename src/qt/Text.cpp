/*
 * Converts between QString and the core's byte strings: Windows-1252 text goes through UTF-8, and
 * paths use Qt's local file-name encoding.
 */
#include "qt/Text.h"

#include <QFile>

#include "platform/Cp1252.h"

namespace tolvik {

QString FromCp1252(const std::string& cp1252) {
  return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

std::string ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QString FromPathBytes(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace tolvik
