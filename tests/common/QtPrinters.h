#pragma once

// Readable GoogleTest output for Qt texts. Included in every test file by the build
// (-include), so that every translation unit prints them the same way.
#include <QByteArray>
#include <QChar>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& a, std::ostream* os)
{
    *os << "QByteArray(" << a.toHex(' ').toStdString() << ')';
}

inline void PrintTo(QChar c, std::ostream* os)
{
    *os << '\'' << QString(c).toStdString() << "' (U+" << QString::number(c.unicode(), 16).toStdString()
        << ')';
}
