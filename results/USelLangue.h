#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The numbered texts of the calculation notes, in every language of the service file
// "textesndc.txt", and the current output language.
namespace USelLangue {

// The language names in file order, lower case, separated by CR LF, and their count.
extern QString LanguesNdC;
extern qint32 NbLanguesNdC;
// 0-based index of the current output language; 0 after loading.
extern qint32 LangueSorties;
// Entry n: the texts of number n, one CR LF ended line per language; empty until loaded.
extern std::vector<QString> TextesNdC;

// Loads "textesndc.txt" of the program folder; true when the whole file was read. With messages,
// a missing or unreadable file is reported in a message box.
bool ChargerTextesNdC(bool messages);

// Text n in the current language (the first language when it has none), each "$$$" a line
// break, after `avant` blanks, followed by " :" when deuxPoints is set and by `apres` blanks;
// "manque textesndc.txt" when the file could not be loaded.
QString TexteNdC(qint32 n, qint32 avant, qint32 apres, bool deuxPoints);

} // namespace USelLangue
