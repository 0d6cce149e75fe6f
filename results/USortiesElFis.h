#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class TObjXQ;

// The listing of the stresses in finite elements: one row per element and listable solved case,
// the element's stresses at the chosen position (stresses in axes or principal), the frame
// choice changing the heading only. Failures: the stop request raises EListageInterrompu, the
// rows written so far being shown; a cancelled choice writes nothing.
namespace USortiesElFis {

// The choices of the window "Listage des contraintes dans les éléments finis".
struct TChoixSortiesElFis
{
    QString ListeNums;   // element numbers, trimmed; empty: every element
    qint32 CtrXYPP0 = 0; // 0 stresses in axes, 1 principal stresses
    qint32 CtrPosiZ = 0; // 1 top face, 0 mid-plane, -1 bottom face
    qint32 CtrRep = 1;   // 0 element's frame, 1 mesh's frame
};
extern TChoixSortiesElFis Choix;

// The window: modal, true on OK with the choices set (headless: true, the choices unchanged).
extern std::function<bool(TChoixSortiesElFis& choix)> ProcChoisirSortiesElFis;

bool ChoisirSortiesElFis();
void DefinirCtrSortiesElFis(qint32 xyOuPrincipales, qint32 position, qint32 repere);
void ListerElFis();
// The rows of one object (nothing unless a finite element).
void ListerElFi(TObjXQ* objet);

void DemarrerModule();
void ArreterModule();

} // namespace USortiesElFis
