#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QIODevice;

// Encoding recognised from the byte-order mark at the start of a file.
enum class TCodageTexte {
    Aucun, // fewer than two bytes
    Ansi,  // no mark: the 8-bit code page
    UTF8,
    UTF16LE,
    UTF16BE
};

// Called after the header has been read from or written to a stream, with the stream at the
// start of the payload and the caller's data.
using TFHLSevent = std::function<void(QIODevice* FS, void* data)>;

// A small versioned header in front of a file's content: the magic line, name=value property
// lines, an empty line, then the payload that the owner reads or writes. The header is 8-bit
// text (the program's code page); a file without the magic line is all payload.
//
// Failures: a stream that is not at its start is refused with a message box (nothing read or
// written); file errors of the whole-text routines raise EErreurFichier.
class TFileHeader : public QObject
{
public:
    static QString MagicLine(); // "TFileHeader V1.00 030504 01234qzrolvo43210"

    explicit TFileHeader(QObject* AOwner = nullptr);
    ~TFileHeader() override;

    // The file exists and, after any byte-order mark, starts with the magic line.
    bool IsAppFH(const QString& PF);

    // Opens the file for reading (when it exists) and calls LoadFromStream.
    void LoadFromFile(const QString& PF, void* data);
    // Loads the whole text (sets AU); with the magic line first, the lines up to the first empty
    // one become the properties and data keeps the rest; otherwise data is the whole text and the
    // properties stay as they were.
    void LoadFromFile(const QString& PF, QString& data);
    void LoadFromStream(QIODevice* FS, void* data);

    // Replaces the file by the header written by SaveToStream (then OnSave).
    void SaveToFile(const QString& PF, void* data);
    // The header text followed by data, as one 8-bit text file.
    void SaveToFile(const QString& PF, const QString& data);
    void SaveToStream(QIODevice* FS, void* data);

    // Replaces the header of an existing file by this one, the payload kept byte for byte.
    void UpdateFile(const QString& PF);

    void Init();
    int NbValeurs() const;
    QString GetNom(int index) const;
    // BEL turned back into CR LF; empty when absent. Names compare without regard to case.
    QString GetValeur(const QString& nom) const;
    // Line breaks stored as BEL; an existing property of that name is replaced, else appended.
    void SetValeur(const QString& nom, const QString& valeur);
    // Index of the property nom, -1 when absent.
    int IndexNom(const QString& nom) const;
    bool Modified() const;

    // The magic line, the property lines and the empty line, each ended by CR LF; memorises the
    // checksum of the properties.
    QString TexteEntete();

    const QStringList& Strings() const { return FSLprop; }
    TCodageTexte Codage() const { return FCodage; }

    TFHLSevent OnLoad;
    TFHLSevent OnSave;
    bool AU = false;
    qint32 Tag = 0;

private:
    quint32 CRCProprietes() const;

    QStringList FSLprop;
    quint32 CRC = 0;
    TCodageTexte FCodage = TCodageTexte::Aucun;
};
