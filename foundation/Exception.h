#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every exception of the program: it carries a French message for the user.
class Exception : public std::exception
{
public:
    explicit Exception(const QString& message = QString());
    ~Exception() override = default;

    const QString& Message() const noexcept { return FMessage; }
    void SetMessage(const QString& message);

    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Raised by the strict number readers when a field is empty or is not a number.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
