/*
 * Runs full verification passes with the checks really registered for seven design codes, on one
 * bar per code. For each table row, Etude solves a bar of the given material and section, the rule
 * code found on the material is compared, and ExecuterPasse fills the section results that are
 * then examined.
 */
#include "checks/VerifCodesTest.h"

namespace {

// Adds nothing to its base and serves to give these tests a suite name of their own.
class VerifCodesPasse : public VerifCodesTest
{
};

} // namespace

// Every rule code of the verification regulations reaches its own check through a whole pass:
// no message, every combination verified without error, ratios computed and below the ceiling.
TEST_F(VerifCodesPasse, ChaqueReglementSaVerification)
{
    // These two strings must outlive the table, whose options member is a reference to one of
    // them.
    const QString fr = QStringLiteral("OPTIONS PP Z RGL DEFAUT_FR.RGC"),
                  ec = QStringLiteral("OPTIONS PP EC RGL DEFAUT_EC.RGC");
    const struct
    {
        const char* cas;
        const QString& options;
        const char* mat;
        const char* type;
        qint32 code;
    } cas[] = {{"CM66", fr, "E24", "CAT IPE300", 4113},
               {"AL", fr, "AL6082_T6", "CAT IPE300", 4129},
               {"F61T5", fr, "E24_F61T5", "CAT IPE300", 4114},
               {"CB71", fr, "RESINEUX_II", "REC 0.1 0.2", 4161},
               {"EC5", ec, "C24", "REC 0.1 0.2", 69698},
               {"EC6", ec, "TC1_B20_M10", "REC 0.3 0.2", 69890},
               {"EC9", ec, "AW6082T6_EP15", "PRS 0.15 0.012 0.25 0.008", 69666}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The load pushes node 2 towards node 1, putting the bar in axial compression. A study
        // that fails to solve ends the whole test, so later rows are not run.
        ASSERT_TRUE(Etude(c.options, QString::fromUtf8(c.mat), QString::fromUtf8(c.type),
                          QStringLiteral("LFD 3 3 3"), 3, QStringLiteral("N 2 -2000 0 0")))
            << Messages.join("\n").toStdString();
        EXPECT_EQ(B->matE->CodeReglement, c.code);
        Uversec::ExecuterPasse(nullptr, nullptr);
        EXPECT_TRUE(Uversec::VersecFaite);
        EXPECT_EQ(Uversec::MessagesVersec, QString());
        for (const TResulSection& s : B->ResulSecs) {
            // Without this, a section that was never checked would also show zero errors.
            EXPECT_GT(s.RCTM.nbchk, 0);
            EXPECT_EQ(s.RCTM.nberr, 0);
            EXPECT_FALSE(s.RCTM.SecNonCalc);
            EXPECT_GT(s.TxCtr[1], 0);
            EXPECT_LT(s.TxCtr[1], Uversec::TauxPlafond());
        }
        EXPECT_GT(Uversec::TauxMaxiCalcules[1], 0);
    }
}
