#pragma once

#include "foundation/KQZR.UtilsVect.h"
#include "model/UBaseDo.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class TBarre;
class TRepTrav;

// The result requests of the REQUETES block: a named query over the data and results of the last
// calculation (an entity, complements, a table and a condition) whose TAB-separated listing goes
// to the clipboard.
//
// Failures: a bad name in the block stops the reading with error 129 naming it; an unknown entity
// or table word copies nothing silently; an unknown complement, a missing "=" or a COMPO/POSICT
// value that is no integer shows its message and copies nothing; conditions never raise (a failed
// evaluation is false); an abandon in the progress copies nothing; an error during a listing
// copies nothing and goes on to the caller.
class TRequete : public TObjXQ
{
public:
    // Kind 131072 ("requête"), the text stored.
    static TRequete* Create(const QString& texte);
    TObjXQ* NouvelObjetNu() const override;

    QString TxtReq;
    QString Sres;
    qint32 PCavct = 0;
    quint16 EntiTbl = 0;
    QString cplCompo = QStringLiteral("123456");
    TRepTrav* cplRep = nullptr;
    qint32 cplPosictZ = 0;
    QString Conditions = QStringLiteral("()");
    quint64 CondiDefi = 0;
    qint32 condNUM = 0;
    qint32 condNUMCH = 0;
    qint32 condIXPTELT = 0;

    // Parses the text, lists and copies the result; false when nothing was copied.
    bool executer();
    bool ConditionsRemplies();
    QString ComposantesEnTexte(const TV6R& v, qint32 n) const;

private:
    // False when the user abandoned.
    bool Avancer(qint32 index, qint32 nombre);
    bool ListerCoordonnees();
    bool ListerDeplacements();
    bool ListerBarres(qint32 entite);
    bool ListerElementsFinis(qint32 codeCtr);
    bool ListerMaxi(qint32 entite);
};

namespace URequetes {

extern std::vector<TRequete*> Requetes;
extern TRequete* RequeteCourante;

// The code of a word in a keyword list (1 entities, 2 complements, 3 tables, 4 condition
// variables), -1 when absent; the word of item n of a list, empty for -1.
qint32 CodeMotRequete(const QString& mot, qint32 liste);
QString MotRequete(qint32 liste, qint32 n);

void InitRequetes();
void LibererRequetes();
// One line of the REQUETES block from the current reader (error 129 for a bad name).
void LireCommandeRequete();
TRequete* AjouterRequete(const QString& nom, const QString& texte);
TRequete* TrouverRequete(const QString& nom);
QString ListeRequetes();
// The wizard's text confirmed and added; the wizard is not built (error 103).
void AjouterRequeteParAssistant();

// The ratio line of a bar section of the section verification (CTMAX); while it is empty a
// CTMAX request stops with error 103.
extern std::function<QString(TBarre* barre, qint32 section)> ProcLigneVerifSection;

void DemarrerModule();
void ArreterModule();

} // namespace URequetes
