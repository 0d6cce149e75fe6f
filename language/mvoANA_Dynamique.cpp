#include "language/mvoANA_Dynamique.h"

#include "language/MVOANA_G.h"
#include "language/UO_Analfic.h"
#include "language/mvoANA.h"
#include "study/UOptionsEtude.h"
#include "study/UUnites.h"
#include "study/Uerr.h"

namespace mvoANA_Dynamique {

namespace {

constexpr qint32 CodeCALSIS = 902;

// The rank of the name in the list, error 2 with the name when it is not there.
qint32 Rang(const QString& nom, const QString& liste)
{
    const qint32 r = MVOANA_G::RangMotDansListe(u'*', nom.toUpper(), liste);
    if (r < 0)
        Uerr::SignalerErreur(2, QString(), QStringLiteral(" : ") + nom);
    return r;
}

qint32 RangParametre(TAnalFic& l, const QString& motCle, const QString& liste)
{
    QString nom;
    MVOANA_G::LireParamNom(l, motCle, nom, true);
    return Rang(nom, liste);
}

} // namespace

void LireOptionsDynamiques(qint32 code)
{
    using namespace UOptionsEtude;
    TAnalFic& l = MVOANA_G::LecteurEnCours();
    // 1.
    OptionDynamique = true;
    EtatEtude = code == CodeCALSIS ? 2 : 1;
    // 2.
    qint32 modes = 0;
    MVOANA_G::LireParamEntier(l, QStringLiteral("NBMODES"), modes, true);
    if (modes < 1)
        Uerr::SignalerErreur(106, QString(), QStringLiteral(" : NBMODES"));
    NbModes = modes;
    // 3. Without AMORT the modes stand undamped (a constant ratio of 0).
    QString nom;
    AmortissementAbsent = !MVOANA_G::LireParamNom(l, QStringLiteral("AMORT"), nom, false);
    ModeAmortissement = 0;
    ValeurAmortissement = 0;
    if (!AmortissementAbsent) {
        const qint32 rang = MVOANA_G::RangMotDansListe(u'*', nom.toUpper(), QStringLiteral("VAL*ELT*FREQ"));
        if (rang < 0)
            Uerr::SignalerErreur(106, QString(), QStringLiteral(" : AMORT : ") + nom);
        ModeAmortissement = rang;
        if (rang == 0 && !l.LireNbr(ValeurAmortissement, true))
            Uerr::SignalerErreur(106, QString(), QStringLiteral(" : AMORT : ") + nom);
    }
    // 4.
    if (EtatEtude != 2)
        return;
    if (AmortissementAbsent)
        Uerr::SignalerErreur(106, QString(), QStringLiteral(" : AMORT : "));
    // 5.
    TParametresSismiques& p = ParametresSismiques;
    MVOANA_G::LireParamEntier(l, QStringLiteral("ZS"), p.ZS, true);
    MVOANA_G::LireParamReel(l, QStringLiteral("AN"), p.AN, true);
    const double t = UUnites::FacteurTemps();
    p.AN *= UUnites::FacteurLongueur() / (t * t);
    MVOANA_G::LireParamReel(l, QStringLiteral("TAU"), p.TAU, true);
    p.GEOL = RangParametre(l, QStringLiteral("GEOL"),
                           ModeEC ? QStringLiteral("A*B*C*D*E") : QStringLiteral("S0*S1*S2*S3"));
    p.AXEG = RangParametre(l, QStringLiteral("AXEG"), QStringLiteral("X*Y*Z"));
    p.COMBIREP = RangParametre(l, QStringLiteral("COMBIREP"), QStringLiteral("SRSS*CQC*ADD"));
    p.TYPESPECTRE = RangParametre(l, QStringLiteral("TYPESPECTRE"), QStringLiteral("DSGN*ELAS"));
}

void DemarrerModule()
{
    mvoANA::LireOptionsDynamiques = LireOptionsDynamiques;
}

void ArreterModule()
{
    mvoANA::LireOptionsDynamiques = nullptr;
}

} // namespace mvoANA_Dynamique
