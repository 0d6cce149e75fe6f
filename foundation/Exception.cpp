/*
 * Keeps a message and its UTF-8 copy in step for what().
 */
#include "foundation/Exception.h"

Exception::Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}

void Exception::SetMessage(const QString& message)
{
    FMessage = message;
    FUtf8 = message.toUtf8();
}
