/*
 * Passes each office-document request to a routine installed at run time: the three public
 * functions test their procedure variable, then either forward the call or raise an exception
 * naming the absent routine.
 */
#include "results/UDocumentsBureau.h"

#include "foundation/Exception.h"

namespace UDocumentsBureau {

std::function<std::unique_ptr<TCoucheWord>()> ProcCreerWinWord;
std::function<void(const QString& texte, qint32 cible)> ProcEcrirePropsPersoTexte;
std::function<bool(const QString& fichier)> ProcOuvrirDocumentWriter;

namespace {

[[noreturn]] void NonImplante(const char* nom)
{
    throw Exception(QStringLiteral("spécification non implantée : ") + QLatin1String(nom) +
                    QStringLiteral(" (erreur 103)"));
}

} // namespace

std::unique_ptr<TCoucheWord> CreerWinWord()
{
    // Without this test, calling an empty std::function would throw std::bad_function_call, which
    // does not name the missing routine.
    if (!ProcCreerWinWord)
        NonImplante("TWinWord");
    return ProcCreerWinWord();
}

void EcrirePropsPersoTexte(const QString& texte, qint32 cible)
{
    if (!ProcEcrirePropsPersoTexte)
        NonImplante("EcrirePropsPersoTexte");
    ProcEcrirePropsPersoTexte(texte, cible);
}

bool OuvrirDocumentWriter(const QString& fichier)
{
    if (!ProcOuvrirDocumentWriter)
        NonImplante("TOOoWriter.OpenDocument");
    return ProcOuvrirDocumentWriter(fichier);
}

void DemarrerModule()
{
    // Drops whatever was installed, so a library must fill the variables after this call.
    ProcCreerWinWord = {};
    ProcEcrirePropsPersoTexte = {};
    ProcOuvrirDocumentWriter = {};
}

void ArreterModule()
{
    DemarrerModule();
}

} // namespace UDocumentsBureau
