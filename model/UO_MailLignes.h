#pragma once

#include "model/UO_Maillages.h"

#include <array>
#include <vector>

// Line meshes (straight segment, arc, circle, node list) cut into nodes with graded spacing, and
// contours (closed chains of lines in sides). Failures: numbered analysis errors through Uerr
// (130 no default segment length, 135 arc or circle frame impossible, 136 circle with fewer
// than 2 interior nodes).

class TMailLigne : public TObjMail
{
public:
    static constexpr qint32 CodeDRT = 1013, CodeARC = 215, CodeCER = 1014, CodeLISTE = 1036,
                            CodeSELECTION = 1033;

    qint32 typlig = CodeDRT;
    qint32 nbptsint = 0; // 0 at construction: computed from the default segment length
    std::array<TNoeud*, 2> NdOE{};
    std::array<double, 2> densOE{1, 1};
    std::vector<TNoeud*> NdsInt;
    TNoeud* MLcentre = nullptr;
    TNoeud* MLorient = nullptr;
    bool MLsensInv = false;
    double MLlgr = 0;
    double minseg = 0;
    std::vector<std::array<TNoeud*, 2>> SegsGMSH;

    TObjXQ* NouvelObjetNu() const override { return new TMailLigne; }

    // Both ends marked used, then the interior nodes by kind (lsegdef: the block's LSEGDEF).
    void Construire(double lsegdef);
    void ConstruireParListe(const std::vector<TNoeud*>& LN);
    // 1-based position along the line (from the end when sensinv); nil beyond the end.
    TNoeud* Noeud(qint32 num1, bool sensinv);
    void AjouterSeg(TNoeud* N1, TNoeud* N2);

    std::vector<TNoeud*> DupliquerNoeuds(const QString& mode, const TV3R& VecDepl) override;
    std::vector<TNoeud*> ListeDesNoeuds() override;
    std::vector<TNoeud*> ListeDesAretes() override;
    qint32 nbnds() override;
    qint32 NbMaillesU() override { return nbptsint + 1; }
    TNoeud* NoeudOrig() override { return NdOE[0]; }
    TNoeud* NoeudExtr() override { return NdOE[1]; }
    void CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl) override;
    TObjMail* DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl) override;
    QString ListerDonnees(bool raccourci) override;
    qint32 TypeMaillage() override { return 1; }
    bool LigneFermee() override { return NdOE[0] && NdOE[0] == NdOE[1]; }
    void IgnorerFlambtElFis() override {}
    TV3R VecteurU() override;
    void CalculerMasqueAffichage() override;

private:
    void ConstruireDRT(double lsegdef);
    void ConstruireARC(double lsegdef);
    void ConstruireCER(double lsegdef);
};

class TMailContour : public TObjMail
{
public:
    std::vector<std::vector<TNoeud*>> cotes; // "MCcotes": side × position
    TV3R cdg;
    double minseg = 0;

    TObjXQ* NouvelObjetNu() const override { return new TMailContour; }

    qint32 nbrcotes() const { return qint32(cotes.size()); }
    qint32 NbNdsCote(qint32 numcote0) const;
    TNoeud* NoeudDuCote(qint32 numcote0, qint32 numnoeud0) const;
    std::vector<TNoeud*> NoeudsDuCote(qint32 ix0, bool inverse) const;

    std::vector<TNoeud*> DupliquerNoeuds(const QString& mode, const TV3R& VecDepl) override;
    std::vector<TNoeud*> ListeDesNoeuds() override;
    std::vector<TNoeud*> ListeDesAretes() override;
    qint32 nbnds() override;
    qint32 NbMaillesU() override { return nbnds(); }
    TNoeud* NoeudOrig() override;
    TNoeud* NoeudExtr() override;
    void CopierSur(TObjMail* src, const QString& mode, const TV3R& VecDepl) override;
    TObjMail* DupliquerObj(qint32 numnv, const QString& mode, const TV3R& VecDepl) override;
    QString ListerDonnees(bool raccourci) override;
    qint32 TypeMaillage() override { return 2; }
    bool LigneFermee() override { return true; }
    void IgnorerFlambtElFis() override {}
    TV3R VecteurU() override;
    void CalculerMasqueAffichage() override;
};

namespace UO_MailLignes {

// The parameters t_1..t_n of n interior nodes between densities d0 (origin) and d1 (end).
std::vector<double> ParametresGradues(qint32 n, double d0, double d1);

} // namespace UO_MailLignes
