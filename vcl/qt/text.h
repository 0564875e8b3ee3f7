// UTF-8, the class library's 8-bit text, to and from Qt's.
#pragma once

#include <QString>

#include <string>

namespace vcl::qt {

inline QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStdString(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace vcl::qt
