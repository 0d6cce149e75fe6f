#pragma once

#include "foundation/UEvalExp.h"
#include "model/UParams.h"
#include "study/Uerr.h"

#include <QChar>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The reader of a command text: the whole text, handed out line by line (comments stripped,
// continued lines joined, constant texts substituted), and the readers of the items of the
// language at a character position of the current line. It also reads any short text item by
// item (a list given as text, a line of a data file).
//
// Lines end at CR LF only. Every item reader returns false, 0 or an empty text when nothing of
// its kind stands at the position (restoring the position where it says so) and reports nothing:
// the analyser reports the fault in its own words. The one error the reader reports itself is
// 15 (a constant text that keeps substituting itself) while it takes a line.

// A saved reading state (PushEtat).
struct TEtatLecture
{
    qint32 LigAct0 = 0;
    qint32 PCar = 1;
    QString Li;
    QString Stk;
};

class TAnalFic
{
public:
    // A reader without text: its first Ligne is false.
    TAnalFic();
    // Init: DoInit on the text; on the lines of a list joined with CR LF.
    explicit TAnalFic(const QString& texte);
    explicit TAnalFic(const QStringList& lignes);
    // Deep copies (Assign): the saved outer state of an inserted text is copied too.
    TAnalFic(const TAnalFic& autre);
    TAnalFic(TAnalFic&& autre) noexcept;
    TAnalFic& operator=(const TAnalFic& autre);
    TAnalFic& operator=(TAnalFic&& autre) noexcept;
    ~TAnalFic();

    // The constructors under their own names.
    [[nodiscard]] static TAnalFic Init(const QString& texte);
    [[nodiscard]] static TAnalFic Init(const QStringList& lignes);
    // Init, then Ligne: the first line is ready to be read item by item.
    [[nodiscard]] static TAnalFic InitStr(const QString& texte);

    // The text followed by CR LF and the end marker; line table rebuilt; back at the start of
    // the text. The function states, the inserted text, the queued line and the step mode stay.
    void DoInit(const QString& texte);
    void Assign(const TAnalFic& autre);

    qint32 Count() const { return NbLignes; }
    void PcDebutTexte();
    void PcDebutLigne() { PCar = 1; }
    qint32 PC() const { return PCar; }
    // Column PCar - 1 and line LigAct0 - 1 (0-based) of the outer text.
    QPoint PosPCxy00() const;
    // The line number shown in messages: that of the outer text while an inserted text is read.
    qint32 LigneEnCours1() const;

    // --- Lines ---
    // The next physical line into Li; false at the end of the text.
    bool Ligne();
    // The next logical line: comments removed, "///" continuations joined. Returns what the last
    // Ligne returned.
    bool LigneUtile();
    // Reads the text in place of the rest of the current one until its end marker; false when an
    // inserted text is already being read.
    bool AnalyserTable(const QString& texte);
    bool LectureTable() const { return SvgAnalFic != nullptr; }
    // Replaces every reference to a constant text (%#NAME, with an optional "#" after the name)
    // by its text, again and again; error 15 past 1000 substitutions or 100 000 characters.
    void SubstituerConstantes();

    // Reading states of user-function calls.
    void PushEtat();
    void PopEtat();
    qint32 ProfondeurEtats() const { return qint32(PileAF.size()); }
    void GotoFonc(qint32 ligne, bool avecResultat);
    void GotoLA(qint32 ligne)
    {
        NoterRupture();
        LigAct0 = ligne;
    }
    bool ProcFoncEnCours() const { return !PileAF.empty(); }
    bool FonctionEnCours() const { return !PileAF.empty() && FFoncResult; }

    // --- Ends of skipped blocks ---
    // A control block whose lines were all skipped once ends at the same FIN the next time, as
    // long as its lines are those of the text as written: a loop closed many times, or a block
    // nested in others that are skipped, is then passed over in one step instead of line by line.
    // True when the current logical line is one physical line of this text, read in order: no
    // inserted text, no "///" continuation, no constant text (%#) that could change its words.
    bool LigneSimple() const { return FLigneSimple; }
    // Counts every break in the plain reading of a text (jumps, saved states, tables, inserted or
    // joined lines, executed commands and lines with an effect while skipped): a block is known
    // only when no break happened between its first line and its FIN.
    static quint64 Ruptures() { return FRuptures; }
    // The lines handed out by every reader since the start of the run.
    static quint64 LignesLues() { return FLignesLues; }
    static void NoterRupture() { ++FRuptures; }
    // debut: LigAct0 after the block's first line; fin: LigAct0 after its FIN; avecSinon: the
    // block is a SI with its SINON.
    void NoterFinBloc(qint32 debut, qint32 fin, bool avecSinon);
    bool FinBlocConnue(qint32 debut, qint32& fin, bool& avecSinon) const;
    // To the line after a known FIN: a step of the plain reading, no break.
    void AllerFinBloc(qint32 fin) { LigAct0 = fin; }

    // --- Positions ---
    // Positions never survive a line (Ligne empties the stack); at most 255 characters of them
    // are kept, the oldest whole positions dropped first.
    void PushPC();
    void PopPC(bool justeEffacer = false);
    void IncPC(bool sauterBlancs);
    void DecPC();
    void SautBlancs();
    void SautCar();
    QChar CarPC() const;
    QChar UpCarPC() const;
    QChar LireCar(bool arretCommentaire);
    QChar LireUpCar();
    bool FinLigne() const;

    // --- Items (each first passes blanks) ---
    QString LireFinLigne(bool saufCommentaire);
    QString LireCde();
    QString LireNom(const QString& carsSupp = QString());
    QString LireTexte(bool arretBlanc);
    QString LireNomMemo() { return LireTexte(false); }
    QString LireNomVarPre();
    QString LireNomVar();
    // QChar(1) when an expression was read into V, QChar(255) when not (the position unchanged).
    // A silent abort raised inside (a user function's error) goes through; any other exception
    // means no expression.
    QChar LireExp(Tvaleur& V, bool arretBlanc);
    bool LireNbr(qint32& n, bool nonNul);
    bool LireNbr(qint32& n, qint32 mini, qint32 maxi);
    bool LireNbr(double& x, bool nonNul);
    bool LireBool(bool& b, bool arretBlanc);
    bool LireStr(QString& s, bool arretBlanc);
    qint32 LireNumObj(bool accepterNegatif);
    // The list in its normalised form (numbers, "A" ranges, "I" steps, names, "," and "SAUF",
    // without blanks); empty and the position back at the start of the list on failure.
    QString LireListe();
    // The code of the reserved word here (the comma 320); 0 and the position restored otherwise.
    qint32 LireMotReserve();
    bool LireMotAttendu(qint32 code);

private:
    void CopierDepuis(const TAnalFic& autre);
    QString TexteLigne(qint32 index0) const;
    bool LireExpType(Tvaleur& V, bool arretBlanc);

    QString Tx;
    bool FFoncResult = false;
    bool FinFic = false;
    QString Stk;
    std::vector<TEtatLecture> PileAF; // most recent last
    std::unique_ptr<TAnalFic> SvgAnalFic;
    std::vector<qint32> TableLignes; // 1-based start of each line in Tx
    qint32 NbLignes = 0;
    // Known ends of blocks of Tx, shared by the copies that read the same text; a new text gets
    // a table of its own.
    struct TFinBloc
    {
        qint32 Fin = 0;
        bool AvecSinon = false;
    };
    std::shared_ptr<std::unordered_map<qint32, TFinBloc>> FFinsBlocs;
    bool FLigneSimple = false;
    static inline quint64 FRuptures = 0;
    static inline quint64 FLignesLues = 0;

public:
    QString LigneAInserer;
    QString Li;
    qint32 LigAct0 = 0;
    qint32 PCar = 1;
    bool ModeAnalysePAP = false;
};

class TFonction;

namespace UO_Analfic {

// The evaluator's two resolvers. A new copy of the variable of that exact name, null when none.
std::unique_ptr<Tvaleur> ResoudreVariable(const QString& nom);
// The built-ins that need the model (X, Y, Z, LB, FORMAT, DIST, INTERPOLCE, PARMI), then the user
// functions with a result; null for no value. A silent abort goes through.
std::unique_ptr<Tvaleur> EvaluerFonctionPredefinie(const QString& nom, const TValArray& arguments);

// Procedure variables filled at run time by the modules that own the services; while one is
// empty its built-in gives no value (and a user function cannot run: error 103).
// Runs the body of a user function, the reader already on its first line.
using TFonctionAppelFonction = std::function<void()>;
extern TFonctionAppelFonction FonctionAppelFonction;
// X, Y, Z: coordinate index (1..3) of a node in the working frame, over the unit factors; false
// when the node does not exist.
extern std::function<bool(double& resultat, qint32 index, qint32 numero)> FonctionCoordNoeud;
// DIST: the distance of two nodes over the length factor, 0 when one does not exist.
extern std::function<double(qint32 n1, qint32 n2)> FonctionDistNoeuds;
// LB: the length of a bar over the length factor; false when there is no such bar.
extern std::function<bool(double& resultat, qint32 numero)> FonctionLgBarre;
// INTERPOLCE: the coefficient of the tables by wall angle (first table, second table or empty,
// angle, value).
extern std::function<double(const QString& table1, const QString& table2, double angle, double valeur)>
    FonctionInterpolCe;

// For Uerr::FonctionPositionLecteur: the position of LecteurCourant, false when none.
bool PositionLecteurCourant(Uerr::TPositionLecteur& position);

} // namespace UO_Analfic

// The PARAMS analyser's reading (model/UParams) over a reader of the language: the caller's, or
// one of its own over a line of text.
class TLecteurParamsAnalFic final : public TLecteurParams
{
public:
    explicit TLecteurParamsAnalFic(TAnalFic& lecteur) : Lecteur(&lecteur) {}
    explicit TLecteurParamsAnalFic(const QString& ligne)
        : Propre(std::make_unique<TAnalFic>(TAnalFic::InitStr(ligne))), Lecteur(Propre.get())
    {
    }
    QString LireNom() override { return Lecteur->LireNom(); }
    QChar LireCar(bool arretCommentaire) override { return Lecteur->LireCar(arretCommentaire); }
    bool LireNbr(qint32& n, bool nonNul) override { return Lecteur->LireNbr(n, nonNul); }
    bool LireNbr(double& x, bool nonNul) override { return Lecteur->LireNbr(x, nonNul); }

private:
    std::unique_ptr<TAnalFic> Propre;
    TAnalFic* Lecteur;
};
