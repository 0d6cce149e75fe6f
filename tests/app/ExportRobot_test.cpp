// The model written as a ROBOT97 text: a plane frame with Z vertical and a space frame, against
// their golden files (each line checked by hand against the format), the file's bytes, and the
// list form.
#include "FichiersTexte.h"
#include "common/EtudeResolueTest.h"
#include "foundation/KQZR.StringUtils.h"
#include "model/UBaseDo.h"
#include "model/UO_Chrgt.h"
#include "results/UExportRobot.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four bars of four kinds of section and two materials, a node no bar uses (descriptive); supports
// fixed and pinned; self weight, uniform, point, fractional and linear bar loads (one starting from
// zero), an imposed displacement, a temperature, a case whose loads are all zero and a combination.
const QStringList Plan = {"OPTIONS PP Z",
                          "TITRE Portique export",
                          "NOEUDS",
                          "1 0 0",
                          "2 0 4",
                          "3 3 4",
                          "4 6 4",
                          "5 6 0",
                          "6 3 0",
                          "BARRES",
                          "CARMAT ACIER 210000 81000 7850",
                          "TYPE 5.38E-3 2.57E-3 8356E-8 = 1 POTEAU",
                          "1 1 2",
                          "CAT HEA200",
                          "2 2 3",
                          "CARMAT ALU 70000 26000 2700",
                          "REC 0.2 0.4",
                          "3 3 4",
                          "ROND 0.1683 0.008",
                          "4 4 5",
                          "LIAISONS",
                          "A 1 *B-B-B-",
                          "A 5 *B-B-L-",
                          "CHARGES",
                          "CAS 1 = permanentes",
                          "G",
                          "B 2 U G 0 -500",
                          "CAS 2 = exploitation",
                          "B 3 P G 1.5 0 -2000 0",
                          "B 1 P G F 0.5 1000 0 0",
                          "B 4 R G D 0.5 0 -100 : F 3 0 -300",
                          "B 2 R G D 1 0 0 : F 2 0 -300",
                          "CAS 3 = tassement",
                          "D 1 0 -0.01 0",
                          "T 20 1,2",
                          "CAS 4 = vide",
                          "N 3 0 0 0",
                          "B 2 U G 0 0",
                          "COMBI 5 : 1 1.35 2 1.5 = ELU"};

// Twelve bars of a box frame: top ring 1 to 4 (direct characteristics), bottom ring 5 to 8
// (angles), columns 9 to 12 (HEA); a support with only RZ free; nodal loads on 1 to 3 and 5.
const QStringList Espace = {"OPTIONS PS Z",
                            "TITRE Cadre spatial",
                            "NOEUDS",
                            "1 0 0 3",
                            "2 4 0 3",
                            "3 4 4 3",
                            "5 0 4 3",
                            "4 0 0 0",
                            "6 4 0 0",
                            "7 4 4 0",
                            "8 0 4 0",
                            "BARRES",
                            "CARMAT ACIER 210000 81000 7850",
                            "TYPE 1E-2 5E-3 5E-3 2E-5 1E-5 1E-5 = 1 TUBE",
                            "1 1 2",
                            "2 2 3",
                            "3 3 5",
                            "4 5 1",
                            "CAT L50x5",
                            "5 4 6",
                            "6 6 7",
                            "7 7 8",
                            "8 8 4",
                            "CAT HEA200",
                            "9 4 1",
                            "10 6 2",
                            "11 7 3",
                            "12 8 5",
                            "LIAISONS",
                            "A 4,7,8 *BBBBBB",
                            "A 6 *BBBBBL",
                            "CHARGES",
                            "CAS 1 = poids",
                            "G",
                            "N 1A3,5 0 0 -1000",
                            "CAS 2 = vent",
                            "G 1A4 Z 0.5",
                            "B 1A4 U L 0 0 -200",
                            "COMBI 3 : 1 1.35 2 1.5 = ELU"};

class ExportRobot : public EtudeResolueTest
{
protected:
    void Exporter(const QStringList& etude, const char* golden)
    {
        Resoudre(etude, [&] {
            const QString texte = UExportRobot::TexteExportStr();
            ComparerOr(QString::fromLatin1(golden), texte);
            // The file: the same text in Windows-1252, no byte-order mark, replaced whole.
            const QString f = Dossier.filePath(QStringLiteral("export.str"));
            KQZR::StringUtils::RangerFichier(QStringLiteral("ancien"), f);
            UExportRobot::ExporterStr(f);
            QFile fichier(f);
            ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
            const QByteArray octets = fichier.readAll();
            EXPECT_FALSE(octets.startsWith("\xEF\xBB\xBF"));
            EXPECT_TRUE(octets.contains("NUM\xE9rotation DIScontinue\r\n"));
            EXPECT_EQ(KQZR::StringUtils::AnsiVersTexte(octets), texte);
        });
    }
};

} // namespace

TEST_F(ExportRobot, PlaneFrameWithZVertical)
{
    Exporter(Plan, "export-plan.str");
}

TEST_F(ExportRobot, SpaceFrame)
{
    Exporter(Espace, "export-espace.str");
}

TEST_F(ExportRobot, CompactListsBecomeTheExportForm)
{
    const struct
    {
        const char* compacte;
        const char* robot;
    } cas[] = {
        {"1A10", "1 A 10"}, {"2A8I2", "2 A 8 P 2"}, {"1A3,5", "1 A 3 5"}, {"4,7,8", "4 7 8"}, {"", ""}};
    for (const auto& c : cas)
        EXPECT_EQ(UExportRobot::ListeRobot(QString::fromLatin1(c.compacte)), QString::fromLatin1(c.robot))
            << c.compacte;
    KQZR::Utils::ArrayOfInteger pairs = {8, 2, 6, 4};
    EXPECT_EQ(UExportRobot::ListeRobot(UBaseDo::TexteListeEntiersTriee(pairs, true)),
              QStringLiteral("2 A 8 P 2"));
}

TEST_F(ExportRobot, DynamicAndSeismicCasesGiveNoText)
{
    for (qint32 genre : {12, 13, 5}) {
        const std::unique_ptr<TChrgt> cas(TObjXQ::CreateTemp<TChrgt>());
        cas->NumExOXQ = 7;
        cas->FChKC = genre;
        EXPECT_TRUE(UExportRobot::TexteCasRobot(cas.get()).isEmpty()) << genre;
    }
}
