#pragma once

#include "results/bureau/UOOoTools.h"
#include "results/bureau/UPropsPerso.h"

#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XComponent.hpp>

#include <memory>

// (name chosen) The custom properties over an office: a document's user-defined properties as the
// property routines of UPropsPerso see them, and the office as their server.
//
// Failures: the office's errors raised as UOOoTools::EOOoErreur.
namespace UPropsPersoOOo {

// The user-defined properties of one document, items from 1.
class TProprietesDoc : public UPropsPerso::TProprietesPerso
{
public:
    explicit TProprietesDoc(const com::sun::star::uno::Reference<com::sun::star::lang::XComponent>& doc);
    qint32 Count() override;
    QString Nom(qint32 item) override;
    void FixerValeur(qint32 item, const QString& valeur) override;
    void Ajouter(const QString& nom, const QString& valeur) override;

private:
    com::sun::star::uno::Reference<com::sun::star::beans::XPropertyContainer> fConteneur;
    com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet> fValeurs;
};

// The office's active document of the target: 1 the text document given (else the desktop's
// current one, else its first), 2 the desktop's current spreadsheet, else its first; none: null.
class TServeurOffice : public UPropsPerso::TServeurBureau
{
public:
    TServeurOffice(UOOoTools::TConnexion& connexion,
                   const com::sun::star::uno::Reference<com::sun::star::lang::XComponent>& texte = {});
    UPropsPerso::TProprietesPerso* ProprietesPerso(qint32 cible) override;

private:
    UOOoTools::TConnexion& fConnexion;
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> fTexte;
    // Per target, found on first use.
    std::unique_ptr<TProprietesDoc> fProps[2];
};

} // namespace UPropsPersoOOo
