#pragma once

#include "foundation/Exception.h"

#include <QString>

// The message of the exception of type E that f raises, "<aucune exception>" when it returns.
template <typename E = Exception, typename F> QString MessageDe(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<aucune exception>");
}
