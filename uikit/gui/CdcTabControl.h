#pragma once

#include "uikit/gui/CTabsQZ.h"

#include <QString>

#include <functional>
#include <vector>

class TDataControl;

// The tabs of an editing window's pages, one page object per tab, the first being the general
// page "PG". It gives its data-bound panel the objects being edited (those of the selected tabs)
// and records its page operations (add, rename, delete, cut, copy, paste, drag) as undo steps of
// the panel, naming page objects by their UHandles handles in decimal. Pages taken off the strip
// are kept for undo until ClearObjects frees them. Failures: none.

// A page object: windows derive theirs and extend Assign.
class TObjTab
{
public:
    virtual ~TObjTab();
    // nomtab := the source's nomtab + "(2)".
    virtual void Assign(const TObjTab* source);
    QString nomtab;
};

class TdcTabControl : public TCustomTabsQZ
{
public:
    explicit TdcTabControl(QWidget* parent = nullptr);
    ~TdcTabControl() override;

    std::function<void(TObjTab*& ot)> OndcGetNouvelObjet;
    TDataControl* DataControl() const { return FDataControl; }
    void SetDataControl(TDataControl* dc);
    TObjTab* ObjetPG() const { return FOTPG; }
    TObjTab* ObjetTab(int ix) const { return static_cast<TObjTab*>(GetObjet(ix)); }

    void InitPG();
    void Init();
    void ClearObjects();
    void AddTOs(const std::vector<TObjTab*>& objets);
    std::vector<void*> ExclurePG(const std::vector<void*>& objets) const;
    std::vector<void*> ObjTabs() const;
    std::vector<void*> ObjTabsSel() const;
    void SetObjSel(const std::vector<void*>& objets);
    void SetObjSel(const QString& nom);
    void RendreVisible(int ix);
    bool TabsAColler() const { return !FTabsCC.empty(); }
    void CouperTab();
    void CopierTab();
    void CollerAvant();
    void CollerEnFin();
    void DupliquerEnFin();
    TObjTab* Ajouter(bool EnFin, const QString& NomPage = QString());
    void Renommer();
    void Supprimer();
    // The drop of dragged tabs at position p.
    void DeposerTabs(int p);
    // Undo (11) or redo (12) of an operation text; false for an unknown operation.
    bool DefaireRefaireOperation(int UR, const QString& op);
    QString TabsSupprimes() const { return FTabsSupprimes; }

protected:
    bool CanChangeSel(int ixNvTab, const QString& SelSrt) override;

private:
    TObjTab* NouvelObjet();
    void Garder(TObjTab* o);
    void Reprendre(TObjTab* o);
    void MajLibelles();
    void CollerApres(TObjTab* cible);
    void Enregistrer(const QString& libelle, const QString& op);
    void OterTout();
    void Placer(const std::vector<TObjTab*>& ordre);
    QString Identites() const;
    bool DemanderNom(const QString& titre, const QString& invite, QString& nom) const;
    static QString Id(const TObjTab* o);
    static TObjTab* DeId(const QString& id);

    TDataControl* FDataControl = nullptr;
    TObjTab* FOTPG = nullptr;
    QString FTabsSupprimes;
    std::vector<TObjTab*> FTabsCC;
    bool FcouperTabs = false;
};
