// Main of a fuzz target in the ordinary build: every file under the folders (or the files) named
// on the command line goes once through the target's entry point, in name order. A crash or a
// sanitizer report fails the test the way it fails the fuzzer.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    QStringList fichiers;
    for (int i = 1; i < argc; ++i) {
        const QString nom = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(nom).isDir()) {
            QDirIterator it(nom, QDir::Files, QDirIterator::Subdirectories);
            QStringList dans;
            while (it.hasNext())
                dans << it.next();
            dans.sort();
            fichiers << dans;
        } else {
            fichiers << nom;
        }
    }
    if (fichiers.isEmpty()) {
        std::fprintf(stderr, "no seed file\n");
        return 1;
    }
    for (const QString& f : fichiers) {
        QFile fichier(f);
        if (!fichier.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
            return 1;
        }
        const QByteArray octets = fichier.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(octets.constData()), size_t(octets.size()));
    }
    std::printf("%lld seed files read\n", static_cast<long long>(fichiers.size()));
    return 0;
}
