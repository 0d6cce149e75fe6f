#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <vector>

class Tvaleur;

// The character-level reader of a command text. Begun here with what reading a short text item
// by item needs (a line of a data file, a list given as text); the reader of whole study texts
// completes the class in place.
class TAnalFic
{
public:
    // A reader over the text with its first line ready; the caller frees it.
    static TAnalFic* InitStr(const QString& texte);

    QString Li;         // the current line
    qint32 LigAct0 = 0; // lines already taken: the 1-based number of the current line
    qint32 PCar = 1;    // 1-based position of the next character of Li

    // A name in capitals: the value of a text expression after ":(", or the longest run that starts
    // with a letter A to Z or "_" and goes on with letters, digits, "_" or one of the extra
    // characters; the blanks after it are passed. Empty when no name stands here (the position is
    // then unchanged but for the blanks before it).
    QString LireNom(const QString& carsEnPlus = QString());
    // The character at PCar, then PCar + 1; #0 without moving past the end, and at a ";" when
    // arretCommentaire is set.
    QChar LireCar(bool arretCommentaire);
    // The character at PCar, #0 when PCar is 0 or past the end.
    QChar CarPC() const;
    // Passes blanks (code 32 only).
    void SautBlancs();
    // An expression (a blank ends it) whose value is an integer; false when there is none, when
    // the value is not an integer, or with nonNul when it is 0 (the position then stays after it).
    bool LireNbr(qint32& n, bool nonNul);
    // The same for an integer or a real value.
    bool LireNbr(double& x, bool nonNul);

private:
    TAnalFic() = default;

    QString Tx;                      // the text, CR LF and the end-marker line
    bool FinFic = false;             // the end of the text was reached
    QString Stk;                     // saved positions, most recent first
    std::vector<qint32> TableLignes; // 1-based start of each line in Tx
    qint32 NbLignes = 0;

    void DoInit(const QString& texte);
    bool Ligne();
    // #1 when an expression was read into v (PCar after it and its blanks), #255 when not (PCar
    // unchanged). Any failure inside the evaluation counts as no expression.
    QChar LireExp(Tvaleur& v, bool arretBlanc);
};
