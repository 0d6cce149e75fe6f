#pragma once

#include "foundation/KQZR.Utils.h"

#include <QStringList>

// The texts of the message boxes shown while it lives (each answered by its default button); the
// handler before it is put back at its end.
class TCaptureMessages
{
public:
    TCaptureMessages()
    {
        FAncien = KQZR::Utils::FixerProcMessage([this](const KQZR::Utils::TDemandeMessage& m) {
            Textes << m.Texte;
            return KQZR::Utils::ReponseParDefaut(m);
        });
    }
    ~TCaptureMessages() { KQZR::Utils::FixerProcMessage(FAncien); }
    TCaptureMessages(const TCaptureMessages&) = delete;
    TCaptureMessages& operator=(const TCaptureMessages&) = delete;

    QStringList Textes;

private:
    KQZR::Utils::TProcMessage FAncien;
};
