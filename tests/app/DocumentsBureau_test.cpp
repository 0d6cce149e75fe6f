// The office documents' seams: each fails loudly with error 103 and its name until an office
// library installs it, and then calls what was installed.
#include "common/ProgrammeTest.h"
#include "foundation/Exception.h"
#include "results/UDocumentsBureau.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs f and returns the message of the Exception it throws. An empty result means that nothing
// was thrown, so a call that succeeds fails the comparison with the expected text. Other exception
// types pass through to the test framework.
QString Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

class DocumentsBureau : public ProgrammeTest
{
};

} // namespace

TEST_F(DocumentsBureau, StandInsRaiseError103WithTheirName)
{
    // nom is the name quoted in the message, which can differ from the function called:
    // CreerWinWord reports TWinWord.
    const struct
    {
        const char* nom;
        std::function<void()> appel;
    } cas[] = {
        {"TWinWord", [] { UDocumentsBureau::CreerWinWord(); }},
        {"EcrirePropsPersoTexte", [] { UDocumentsBureau::EcrirePropsPersoTexte(QStringLiteral("A=1"), 1); }},
        {"TOOoWriter.OpenDocument", [] { UDocumentsBureau::OuvrirDocumentWriter(QStringLiteral("x.odt")); }},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Message(c.appel), QStringLiteral("spécification non implantée : ") + QLatin1String(c.nom) +
                                        QStringLiteral(" (erreur 103)"));
}

TEST_F(DocumentsBureau, AnInstalledRoutineIsCalled)
{
    QString recu;
    UDocumentsBureau::ProcEcrirePropsPersoTexte = [&](const QString& t, qint32 cible) {
        // Joining both arguments lets one comparison check them: "CLIENT=X" and 2 give
        // "CLIENT=X2".
        recu = t + QString::number(cible);
    };
    UDocumentsBureau::EcrirePropsPersoTexte(QStringLiteral("CLIENT=X"), 2);
    EXPECT_EQ(recu, QStringLiteral("CLIENT=X2"));
    // True only for the expected name, so the check covers both the argument passed in and the
    // result handed back.
    UDocumentsBureau::ProcOuvrirDocumentWriter = [](const QString& f) {
        return f == QStringLiteral("a.odt");
    };
    EXPECT_TRUE(UDocumentsBureau::OuvrirDocumentWriter(QStringLiteral("a.odt")));
}
