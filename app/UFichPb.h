#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

class QFile;
class TColorEdit;
class TCtrlFic;
class TDoUndo;
class TFileHeader;

// One named data section of a study, in a chain kept in creation order.
struct TCompoFichPb
{
    TCompoFichPb* chn = nullptr;
    QString NomCompoFPB; // at most 32 characters, in capitals
    QString TxtCompoFPB;
};

// One open study: the command text in its editor, the undo history, the named data sections,
// the file header and a private temporary folder (held by the lock file "blocage.txt").
//
// Failures: file and folder errors raise EErreurFichier; a version line that is no number raises
// EConvertError from LoadFromFile.
class TFichPb
{
public:
    explicit TFichPb(QObject* AOwner = nullptr);
    ~TFichPb();
    TFichPb(const TFichPb&) = delete;
    TFichPb& operator=(const TFichPb&) = delete;

    // Empties the temporary folder but for its lock file; the folder stays.
    void ClearTemp();
    void Clear();
    // Look-ups turn the key into capitals and compare exactly.
    QString GetData(const QString& motcle) const;
    bool NoData(const QString& motcle) const;
    // A changed content marks the document modified; a missing section is appended under the
    // name given (callers pass capitals), cut to 32 characters.
    void SetData(const QString& motcle, const QString& texte);
    void ClearData();
    QString NomGenerateur() const;
    QString GetDivData(const QString& nom) const;
    void SetDivData(const QString& nom, const QString& valeur);

    // Reads a problem file in any of its layouts; modif tells that the document should be marked
    // modified (older layouts). ok is also set when an exception leaves the reading.
    void LoadFromFile(const QString& NF, bool& ok, bool& modif);
    // Writes the version-6 layout.
    void SaveToFile(const QString& PF);
    // Versions 0 (".MVO"), 1 and 2.
    void LireAncienFormat(const QString& NF, bool& ok, bool& modif);

    TCompoFichPb* Data = nullptr;
    QFile* FicBlocage = nullptr;
    TColorEdit* Ed = nullptr;
    TDoUndo* DU = nullptr;
    QString pathFic;
    TCtrlFic* HF = nullptr;
    qint32 LigErr0 = -1;
    qint32 LigPAP0 = -1;
    qint32 DernLigCalculee = -1;
    bool NulActif = false;
    bool TitreLu = false;
    QString InfoDiv;
    QString InfoPb;
    TFileHeader* FH = nullptr;
    QString DirFichiersTemporaires; // with a final separator
    QString Boutons;
    QString ParamsVisu;
    qint32 NumVersionFichier = 6;

private:
    void Construire(QObject* AOwner);
    void Liberer();
    // Appends a section, its name cut to 32 characters.
    void Ajouter(const QString& nom, const QString& texte);
    TCompoFichPb* Trouver(const QString& motcle) const;

    std::unique_ptr<QFile> FBlocage;
    std::unique_ptr<TColorEdit> FEd;
    std::unique_ptr<TDoUndo> FDU;
    std::unique_ptr<TFileHeader> FFH;
    QString FDossier; // the folder this document made, the only one it ever deletes
};

namespace UFichPb {

// The active study, read by every subsystem that needs the study's data; none when no document
// is open.
extern TFichPb* FichPbCourant;

// First word of editor line Index of the active study: leading blanks removed, cut before the
// first blank, ";" or "/", in capitals.
QString PremierMotLigne(int Index);
// Index of the first editor line whose first word is mot (in capitals); -1 when none or when no
// study is open.
int ChercherLigneMot(const QString& mot);

// A problem file starts, after any byte-order mark, with the file header's magic line,
// "Tramvik version " or the version-3 item "17 Tramvik version 3". Any other file is a plain
// command text.
bool EstFichierProbleme(const QString& NF);

// Opens a study into a new document: a problem file (or any file with ancienFormat, or a ".mvo"
// name) is read in its layout and its editor loads section EDITEURTEXTE with the file properties
// expanded, the buttons being section BOUTONS trimmed; a plain command text becomes a version-6
// document whose editor text is the file's text. A missing, empty or unreadable file raises
// EErreurFichier.
void ChargerEtude(TFichPb& pb, const QString& NF, bool ancienFormat, bool& modif);

// (name chosen) Each line end of a command text made CR LF: CR LF, LF CR, LF or CR, the first that
// matches from the left; a text already in CR LF comes back unchanged.
QString FinsDeLigneCrLf(QString texte);

// What the removal of dead temporary folders freed.
struct TDossiersLiberes
{
    qint32 Dossiers = 0;
    qint64 Octets = 0;
};
// Removes every private temporary folder of a document (a GUID under the program's temporary
// folder) whose lock file is held by no process, whatever its size: what a process ended by a
// signal or a crash left. A folder without its lock file is left alone for a minute (a document
// being created). Failures to delete are skipped.
TDossiersLiberes SupprimerDossiersMorts();

} // namespace UFichPb
