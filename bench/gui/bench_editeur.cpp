// The command editor's widget on study texts of 25,000, 50,000 and 100,000 lines: opening with the
// first paint, paging to the end, 1,000 keystrokes in the middle, a whole-text block shift and its
// undo, a replace-all of a word present on every line. Each time is also given as a ratio to
// QPlainTextEdit doing the same on the same text in the same run (offscreen platform).
#include "app/UAideEditeur.h"
#include "app/UDemarrage.h"
#include "foundation/CDoUndo.h"
#include "uikit/gui/CColorEdit2Gui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// The text has exactly n lines: two headers, then one node line for each i from 3 to n, so a
// node's number is also its line's rank counted from 1. Dropping the last line break avoids an
// empty line after it; n = 25,000 gives 24,998 node lines.
QString TexteEtude(int n)
{
    QString t = QStringLiteral("OPTIONS PS\r\nNOEUDS\r\n");
    for (int i = 3; i <= n; ++i)
        t += QStringLiteral("%1 %2 0 %3 ; noeud\r\n").arg(i).arg(i * 0.5).arg(i % 7);
    t.chop(2);
    return t;
}

double Secondes(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) * 1e-9;
}

std::unique_ptr<TColorEditGui> NotreEditeur(const QString& texte)
{
    auto ed = std::make_unique<TColorEditGui>();
    ed->resize(800, 600);
    ed->SetMargeGauche(20);
    ed->LoadFromString(texte);
    ed->show();
    return ed;
}

std::unique_ptr<QPlainTextEdit> SonEditeur(const QString& texte)
{
    auto ed = std::make_unique<QPlainTextEdit>();
    ed->resize(800, 600);
    ed->setLineWrapMode(QPlainTextEdit::NoWrap);
    ed->setFont(QFont(QStringLiteral("Courier New"), 10));
    // replace works in place, hence the copy: texte is const and serves both editors.
    ed->setPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ed->show();
    return ed;
}

// A paint of the visible page, whatever the platform shows.
void Peindre(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    // render draws at once, without waiting for the event loop, so the painting falls inside the
    // caller's timer.
    w->render(&img);
    benchmark::DoNotOptimize(img.constBits());
}

// Takes the two totals in seconds: 0.6 and 0.3 over one iteration give 600 ms, 300 ms and a ratio
// of 2. Above 1, the program's editor is the slower.
void Rapport(benchmark::State& state, double nous, double eux)
{
    state.counters["nous_ms"] = nous * 1e3 / double(state.iterations());
    state.counters["qplaintextedit_ms"] = eux * 1e3 / double(state.iterations());
    state.counters["rapport"] = nous / eux;
}

void BM_OuvertureEtPremierePeinture(benchmark::State& state)
{
    const QString texte = TexteEtude(int(state.range(0)));
    double nous = 0, eux = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            // The inner block ends the widget's life before the timer is read, so its destruction
            // counts, here as for the other editor.
            auto ed = NotreEditeur(texte);
            Peindre(ed->viewport());
        }
        nous += Secondes(t);
        t.restart();
        {
            auto ed = SonEditeur(texte);
            Peindre(ed->viewport());
        }
        eux += Secondes(t);
    }
    Rapport(state, nous, eux);
}

void BM_PagesJusquALaFin(benchmark::State& state)
{
    const QString texte = TexteEtude(int(state.range(0)));
    auto a = NotreEditeur(texte);
    auto b = SonEditeur(texte);
    double nous = 0, eux = 0;
    for (auto _ : state) {
        // The editors outlive the iterations, so each one goes back to the top of the text before
        // its timer starts.
        a->SetPosCaretXY(QPoint(0, 0));
        QElapsedTimer t;
        t.start();
        while (a->FCaret.y() < a->Count() - 1) {
            a->ToucheEnfoncee(Qt::Key_PageDown, Qt::NoModifier);
            Peindre(a->viewport());
        }
        nous += Secondes(t);
        b->moveCursor(QTextCursor::Start);
        t.restart();
        while (b->textCursor().blockNumber() < b->document()->blockCount() - 1) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(b.get(), &e);
            Peindre(b->viewport());
        }
        eux += Secondes(t);
    }
    Rapport(state, nous, eux);
}

void BM_MilleFrappesAuMilieu(benchmark::State& state)
{
    const QString texte = TexteEtude(int(state.range(0)));
    auto a = NotreEditeur(texte);
    auto b = SonEditeur(texte);
    // The same index serves both editors: 25,000 lines give 12,500, and the typing starts at
    // column 3 on each side.
    const int milieu = a->Count() / 2;
    double nous = 0, eux = 0;
    for (auto _ : state) {
        a->SetPosCaretXY(QPoint(3, milieu));
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < 1000; ++k) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(a.get(), &e);
            // Painting after each key makes the time cover 1,000 edits and 1,000 paints, on both
            // sides.
            Peindre(a->viewport());
        }
        nous += Secondes(t);
        QTextCursor c(b->document()->findBlockByNumber(milieu));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        b->setTextCursor(c);
        t.restart();
        for (int k = 0; k < 1000; ++k) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(b.get(), &e);
            Peindre(b->viewport());
        }
        eux += Secondes(t);
    }
    Rapport(state, nous, eux);
}

void BM_DecalageDuTexteEtAnnulation(benchmark::State& state)
{
    const QString texte = TexteEtude(int(state.range(0)));
    auto a = NotreEditeur(texte);
    auto b = SonEditeur(texte);
    double nous = 0, eux = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        a->SelectionnerTout();
        a->BlocDecalerLignes(2);
        a->FCompDoUndo->UndoAction();
        Peindre(a->viewport());
        nous += Secondes(t);
        t.restart();
        QTextCursor c(b->document());
        // The edit block groups the insertions on all the lines into one undo step; without it the
        // single undo() below would not take them all back. It has to be closed before that call.
        c.beginEditBlock();
        for (QTextBlock bl = b->document()->begin(); bl.isValid(); bl = bl.next()) {
            c.setPosition(bl.position());
            c.insertText(QStringLiteral("  "));
        }
        c.endEditBlock();
        b->document()->undo();
        Peindre(b->viewport());
        eux += Secondes(t);
    }
    Rapport(state, nous, eux);
}

void BM_RemplacerToutUnMotParLigne(benchmark::State& state)
{
    const QString texte = TexteEtude(int(state.range(0)));
    double nous = 0, eux = 0;
    for (auto _ : state) {
        // A replacement uses up the words, so each iteration needs two new editors. The pause acts
        // on the benchmark's own clock; the counters rest on t, which starts later.
        state.PauseTiming();
        auto a = NotreEditeur(texte);
        auto b = SonEditeur(texte);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // Remplacer is given the new word but not the old one, so this search has to come first to
        // set what is replaced.
        a->Rechercher(QStringLiteral("noeud"), true, false, 13);
        UAideEditeur::TOptionsRemplacement o;
        o.RemplTout = true;
        benchmark::DoNotOptimize(UAideEditeur::Remplacer(*a, QStringLiteral("nd"), o));
        Peindre(a->viewport());
        nous += Secondes(t);
        t.restart();
        QTextCursor c(b->document());
        c.beginEditBlock();
        QTextCursor trouve = b->document()->find(QStringLiteral("noeud"));
        while (!trouve.isNull()) {
            // insertText replaces the selected match and leaves the cursor after it, so the next
            // search starts past the new word. find returns a null cursor when no match is left,
            // which ends the loop.
            trouve.insertText(QStringLiteral("nd"));
            trouve = b->document()->find(QStringLiteral("noeud"), trouve);
        }
        c.endEditBlock();
        Peindre(b->viewport());
        eux += Secondes(t);
    }
    Rapport(state, nous, eux);
}

void Tailles(benchmark::internal::Benchmark* b)
{
    b->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_OuvertureEtPremierePeinture)->Apply(Tailles);
BENCHMARK(BM_PagesJusquALaFin)->Apply(Tailles);
BENCHMARK(BM_MilleFrappesAuMilieu)->Apply(Tailles);
BENCHMARK(BM_DecalageDuTexteEtAnnulation)->Apply(Tailles);
BENCHMARK(BM_RemplacerToutUnMotParLigne)->Apply(Tailles);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, whose constructor loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UDemarrage::DemarrerProgramme();
    CColorEdit2Gui::Installer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shutdown runs in the reverse order of the start. The editors belong to the benchmark
    // functions, so none is left at this point.
    CColorEdit2Gui::Desinstaller();
    UDemarrage::ArreterProgramme();
    return 0;
}
