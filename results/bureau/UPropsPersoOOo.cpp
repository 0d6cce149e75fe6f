/*
 * Lets the routines of UPropsPerso work on the user-defined properties of an open office document.
 * TServeurOffice finds the document for a target and wraps it in a TProprietesDoc, which it owns
 * and hands out again on later calls. That object holds two interfaces of one property container:
 * one adds properties, the other lists and sets them.
 */
#include "results/bureau/UPropsPersoOOo.h"

#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

namespace UPropsPersoOOo {

using namespace com::sun::star;
using UOOoTools::AppelUno;
using UOOoTools::EOOoErreur;
using UOOoTools::Texte;
using UOOoTools::Uno;

TProprietesDoc::TProprietesDoc(const uno::Reference<lang::XComponent>& doc)
{
    AppelUno([&] {
        uno::Reference<document::XDocumentPropertiesSupplier> s(doc, uno::UNO_QUERY_THROW);
        fConteneur = s->getDocumentProperties()->getUserDefinedProperties();
        fValeurs.set(fConteneur, uno::UNO_QUERY_THROW);
    });
}

// The list is fetched afresh, so a property just added is counted.
qint32 TProprietesDoc::Count()
{
    return AppelUno([&] { return qint32(fValeurs->getPropertySetInfo()->getProperties().getLength()); });
}

QString TProprietesDoc::Nom(qint32 item)
{
    return AppelUno([&] {
        const uno::Sequence<beans::Property> p = fValeurs->getPropertySetInfo()->getProperties();
        // Items count from 1 and the sequence from 0: with three properties, 1 to 3 read p[0] to
        // p[2], while 0 and 4 raise. AppelUno lets this error through unchanged, as it is not a
        // UNO exception.
        if (item < 1 || item > p.getLength())
            throw EOOoErreur(QStringLiteral("propriété inexistante : %1").arg(item));
        return Texte(p[item - 1].Name);
    });
}

void TProprietesDoc::FixerValeur(qint32 item, const QString& valeur)
{
    // Values are set by name, so the item is resolved first; one out of range raises before
    // anything is written.
    const QString nom = Nom(item);
    AppelUno([&] { fValeurs->setPropertyValue(Uno(nom), uno::Any(Uno(valeur))); });
}

void TProprietesDoc::Ajouter(const QString& nom, const QString& valeur)
{
    AppelUno([&] {
        fConteneur->addProperty(Uno(nom), beans::PropertyAttribute::REMOVABLE, uno::Any(Uno(valeur)));
    });
}

// The connection is held by reference, so it must outlive this server.
TServeurOffice::TServeurOffice(UOOoTools::TConnexion& connexion,
                               const uno::Reference<lang::XComponent>& texte)
    : fConnexion(connexion), fTexte(texte)
{
}

UPropsPerso::TProprietesPerso* TServeurOffice::ProprietesPerso(qint32 cible)
{
    const char* service = cible == UPropsPerso::CibleTexte      ? "com.sun.star.text.TextDocument"
                          : cible == UPropsPerso::CibleClasseur ? "com.sun.star.sheet.SpreadsheetDocument"
                                                                : nullptr;
    if (!service)
        return nullptr;
    // The return above leaves only targets 1 and 2, which index slots 0 and 1. A filled slot is
    // final: a later change of active document is not followed.
    std::unique_ptr<TProprietesDoc>& props = fProps[cible - 1];
    if (props)
        return props.get();
    const rtl::OUString s = rtl::OUString::createFromAscii(service);
    // UNO_QUERY gives null instead of raising, so a null component or one without XServiceInfo
    // simply does not match.
    auto estDuGenre = [&](const uno::Reference<uno::XInterface>& d) {
        uno::Reference<lang::XServiceInfo> i(d, uno::UNO_QUERY);
        return i.is() && i->supportsService(s);
    };
    uno::Reference<lang::XComponent> doc =
        cible == UPropsPerso::CibleTexte && fTexte.is() ? fTexte : uno::Reference<lang::XComponent>();
    AppelUno([&] {
        if (!doc.is()) {
            const uno::Reference<lang::XComponent> courant = fConnexion.Desktop->getCurrentComponent();
            if (estDuGenre(courant))
                doc = courant;
        }
        if (!doc.is()) {
            const uno::Reference<container::XEnumeration> e =
                fConnexion.Desktop->getComponents()->createEnumeration();
            while (!doc.is() && e->hasMoreElements()) {
                uno::Reference<lang::XComponent> d(e->nextElement(), uno::UNO_QUERY);
                if (estDuGenre(d))
                    doc = d;
            }
        }
    });
    // The slot stays empty, so the next call searches again.
    if (!doc.is())
        return nullptr;
    props = std::make_unique<TProprietesDoc>(doc);
    return props.get();
}

} // namespace UPropsPersoOOo
