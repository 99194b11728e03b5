// The hall-cash deposit posting without its window, on a test company (SQLite, or the test MariaDB): the day
// header and its three lines updated in place, the other writer's headers, closed day headers, corrections,
// and the refusals.

#include "appobject/tests/avvisifuori.h"
#include "extensions/deposits/hallcash/postaversamenti.h"
#include "extensions/deposits/hallcash/tests/versamentifixture.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "toolkit/machineform/voce.h"

#include <gtest/gtest.h>

namespace tiv::versamenti::test {
namespace {

// Oggi is 20/05/2024 in these tests, so this is 19/05/2024.
const QDate Ieri = Oggi.addDays(-1);

// Calls the posting directly and then compares headers, lines and messages with what is expected.
// Each call builds a new PostaVersamenti, so successive deposits are tied together only by the
// rows in the database, as they would be between workstations.
class PostaVersamentiTest : public VersamentiTest {
protected:
    // An id of 0 posts a deposit to the header of the date; any other id corrects that header,
    // replacing its amount. The amount is text read with the given locale, so the comma is the
    // decimal separator.
    Esito posta(QDate giorno, const char* importo, int tipo, qint64 id = 0) {
        return PostaVersamenti(app()).SalvaRegistrazione(
            {giorno, QString::fromLatin1(importo), tipo, id, apparecchigiorno::test::Locale});
    }
    // Finds the lowest id among the open headers of the date; closed ones are skipped. It does not
    // look at the notes, so where the vault form has a header on the same date it may return that
    // one.
    qint64 testaDel(QDate giorno) {
        return valore(
                   QStringLiteral("select min(id) from NoteTeste where CodCausale = 'VER' and Chiuso = 0 and "
                                  "DataRegistrazione = #%1#")
                       .arg(giorno.toString(QStringLiteral("MM-dd-yyyy"))))
            .toLongLong();
    }
};

// Patterns for a line as linee() gives it: the bank carries its amount in the first figure, the
// two cash accounts in the second. Banca.arg(50) gives Versamento|50|0|01.01.20.
const QString Banca = QStringLiteral("Versamento|%1|0|01.01.20");
const QString Cassa = QStringLiteral("Cassa Ludora|0|%1|01.01.01");
const QString Vault = QStringLiteral("Cassa Caveau|0|%1|01.01.14");

TEST_F(PostaVersamentiTest, EachDepositGrowsTheDayHeaderAndUpdatesItsLinesInPlace) {
    struct Passo {
        QDate giorno;
        const char* importo;
        int tipo;
        const char* pos;
        QStringList linee;
    };
    // The steps build on one another and must keep their order. On the first date the header goes
    // 50, 150, 170, 180, 160 and 160,5, always the sum of the vault and hall-cash lines; at the
    // end that is 50,5 + 110. The vault line stays ahead of the hall-cash one because it was
    // created first.
    const Passo passi[] = {
        // A first vault deposit: the bank and vault lines only.
        {Oggi, "50", Caveau, "50", {Banca.arg(50), Vault.arg(50)}},
        // Contanti adds the hall-cash line and no second bank line.
        {Oggi, "100", Contanti, "150", {Banca.arg(150), Vault.arg(50), Cassa.arg(100)}},
        {Oggi, "20", Moneta, "170", {Banca.arg(170), Vault.arg(50), Cassa.arg(120)}},
        {Oggi, "10", CassaBar, "180", {Banca.arg(180), Vault.arg(50), Cassa.arg(130)}},
        // A negative amount lowers the header, the bank line and the type line.
        {Oggi, "-20", Contanti, "160", {Banca.arg(160), Vault.arg(50), Cassa.arg(110)}},
        {Oggi,
         "0,5",
         Caveau,
         "160,5",
         {Banca.arg(QStringLiteral("160,5")), Vault.arg(QStringLiteral("50,5")), Cassa.arg(110)}},
        // 0 on a new date: three rows of 0.
        {Ieri, "0", Moneta, "0", {Banca.arg(0), Cassa.arg(0)}},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.importo);
        ASSERT_EQ(posta(p.giorno, p.importo, p.tipo), Esito::Registrata)
            << boxes.texts().join(u'|').toStdString();
        const qint64 id = testaDel(p.giorno);
        EXPECT_EQ(linee(id), p.linee);
        const QString pos = QString::fromLatin1(p.pos);
        // The same figure three times: the header and its lines must agree after every step, not
        // only at the end.
        EXPECT_EQ(bilancio(id), pos + u'|' + pos + u'|' + pos);
    }
    EXPECT_EQ(
        teste(),
        (QStringList{QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|160,5").arg(testaDel(Oggi)),
                     QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|0").arg(testaDel(Ieri))}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PostaVersamentiTest, ZeroOnADayWithAHeaderStampsItAgain) {
    ASSERT_EQ(posta(Oggi, "100", Contanti), Esito::Registrata);
    const qint64 id = testaDel(Oggi);
    // Moves the clock from 09:30:15 to 10:30:15 and then changes the user, so that each row shows
    // which of the two deposits wrote it last.
    sys::Clock::setFixed(apparecchigiorno::test::Adesso.addSecs(3600));
    app().setUser(QStringLiteral("Secondo"));
    // The amount stays 100, yet the header and the bank line take the second user and time, and a
    // vault line of 0 is added. The hall-cash line is not part of this deposit and keeps its first
    // stamp.
    ASSERT_EQ(posta(Oggi, "0", Caveau), Esito::Registrata);
    EXPECT_EQ(righe(QStringLiteral("select IdOperatore, iddata, Pos from NoteTeste where id = %1").arg(id)),
              QStringList{QStringLiteral("Secondo|2024-05-20 10:30:15|100")});
    EXPECT_EQ(
        righe(QStringLiteral("select Descrizione, Avere, IdOperatore, iddata from NoteRighe where IdTesta = "
                             "%1 order by id")
                  .arg(id)),
        (QStringList{QStringLiteral("Versamento|0|Secondo|2024-05-20 10:30:15"),
                     QStringLiteral("Cassa Ludora|100|Cassiere|2024-05-20 09:30:15"),
                     QStringLiteral("Cassa Caveau|0|Secondo|2024-05-20 10:30:15")}));
}

TEST_F(PostaVersamentiTest, ABankLineDifferingOnlyInCaseIsTheBankLine) {
    // The accounts differ from those on the lines only in the case of their letters. An exact
    // comparison would miss both lines and add a second pair instead of bringing them to 10 + 5 =
    // 15.
    run(QStringLiteral("update TabAssociazioneConti set Banca = 'BNK.a', CassaLudora = 'Cas.B'"));
    const qint64 id = intestazione(QStringLiteral("VER"), Oggi, {}, QStringLiteral("10"));
    linea(id, QStringLiteral("Versamento"), QStringLiteral("bnk.A"), QStringLiteral("10"),
          QStringLiteral("0"));
    linea(id, QStringLiteral("Cassa Ludora"), QStringLiteral("CAS.b"), QStringLiteral("0"),
          QStringLiteral("10"));
    ASSERT_EQ(posta(Oggi, "5", Contanti), Esito::Registrata);
    // The updated lines also take the spelling of the accounts table.
    EXPECT_EQ(linee(id), (QStringList{QStringLiteral("Versamento|15|0|BNK.a"),
                                      QStringLiteral("Cassa Ludora|0|15|Cas.B")}));
    EXPECT_EQ(bilancio(id), QStringLiteral("15|15|15"));
}

TEST_F(PostaVersamentiTest, NullAmountsCountZeroAndAMissingBankLineIsAdded) {
    // Neither the header nor its only line has an amount. Each null must count as 0, or adding 30
    // to it would give null again.
    const qint64 id = intestazione(QStringLiteral("VER"), Oggi, {}, QStringLiteral("null"));
    linea(id, QStringLiteral("Cassa Ludora"), QStringLiteral("01.01.01"), QStringLiteral("null"),
          QStringLiteral("null"));
    ASSERT_EQ(posta(Oggi, "30", Moneta), Esito::Registrata);
    // The hall-cash line was already there, so the added bank line comes second.
    EXPECT_EQ(linee(id), (QStringList{Cassa.arg(30), Banca.arg(30)}));
    EXPECT_EQ(bilancio(id), QStringLiteral("30|30|30"));
}

TEST_F(PostaVersamentiTest, TheVaultFormsHeaderOfTheDateIsLeftAsItWas) {
    // Open, of the same date and with the same cause; the notes are what sets it apart from a day
    // header of this form.
    const qint64 caveau =
        intestazione(QStringLiteral("VER"), Oggi, QStringLiteral("Contanti"), QStringLiteral("300"));
    linea(caveau, QStringLiteral("Versamento Contanti"), QStringLiteral("01.01.20"), QStringLiteral("300"),
          QStringLiteral("0"));
    linea(caveau, QStringLiteral("Cassa Caveau"), QStringLiteral("01.01.14"), QStringLiteral("0"),
          QStringLiteral("300"));
    const QStringList prima = linee(caveau);
    ASSERT_EQ(posta(Oggi, "100", Contanti), Esito::Registrata);
    // Takes the newest header, because testaDel would give the lower id, which is the vault
    // form's.
    const qint64 id = ultimaTesta();
    ASSERT_NE(id, caveau);
    EXPECT_EQ(teste(),
              (QStringList{QStringLiteral("%1|Giroconto Versamento|Contanti|L'1||0|0|300").arg(caveau),
                           QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|100").arg(id)}));
    EXPECT_EQ(linee(caveau), prima);
    EXPECT_EQ(linee(id), (QStringList{Banca.arg(100), Cassa.arg(100)}));
}

TEST_F(PostaVersamentiTest, AClosedDayHeaderStaysClosedAndALaterDepositOpensANewOne) {
    ASSERT_EQ(posta(Oggi, "100", Contanti), Esito::Registrata);
    const qint64 chiusa = testaDel(Oggi);
    // The Import of 7 is a mark: if the later deposit rewrote the closed header, it would not
    // survive.
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 7 where id = %1").arg(chiusa));
    ASSERT_EQ(posta(Oggi, "40", Caveau), Esito::Registrata);
    // The closed header is no longer found, so this is the one opened by the second deposit. It
    // holds 40 alone and not 140.
    const qint64 nuova = testaDel(Oggi);
    ASSERT_NE(nuova, chiusa);
    EXPECT_EQ(teste(),
              (QStringList{QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|1|7|100").arg(chiusa),
                           QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|40").arg(nuova)}));
    EXPECT_EQ(linee(chiusa), (QStringList{Banca.arg(100), Cassa.arg(100)}));
    EXPECT_EQ(linee(nuova), (QStringList{Banca.arg(40), Vault.arg(40)}));
}

TEST_F(PostaVersamentiTest, ACorrectionSetsPosTheBankLineAndTheLoadedTypesLine) {
    struct Caso {
        int tipo;
        QString linea;
    };
    for (const Caso& c : {Caso{Contanti, Cassa}, Caso{Caveau, Vault}}) {
        SCOPED_TRACE(c.tipo);
        // Both tables are emptied for each type; otherwise the second case would post to the
        // header left by the first.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        ASSERT_EQ(posta(Oggi, "180", c.tipo), Esito::Registrata);
        const qint64 id = testaDel(Oggi);
        // A different operator on the header shows whether the correction stamps it again: Primo
        // must still be there afterwards.
        run(QStringLiteral("update NoteTeste set IdOperatore = 'Primo' where id = %1").arg(id));
        // Corrected with the picker on another date: the header keeps its date, the lines take the new one.
        ASSERT_EQ(posta(Ieri, "200", c.tipo, id), Esito::Registrata)
            << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(righe(QStringLiteral("select count(*) from NoteTeste")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(
            righe(QStringLiteral("select DataRegistrazione, IdOperatore, Pos from NoteTeste where id = %1")
                      .arg(id)),
            QStringList{QStringLiteral("2024-05-20 00:00:00|Primo|200")});
        EXPECT_EQ(linee(id), (QStringList{Banca.arg(200), c.linea.arg(200)}));
        // The lines were posted on 20/05, so a minimum of 19/05 shows that the correction moved
        // their date.
        EXPECT_EQ(valore(QStringLiteral("select min(Data) from NoteRighe where IdTesta = %1").arg(id)),
                  QStringLiteral("2024-05-19 00:00:00"));
    }
}

TEST_F(PostaVersamentiTest, ACorrectionOfAHeaderClosedDeletedOrHoldingBothTypesWritesNothing) {
    ASSERT_EQ(posta(Oggi, "130", Contanti), Esito::Registrata);
    const qint64 id = testaDel(Oggi);
    // Takes every column of both tables, so a changed stamp or operator is noticed as well as a
    // changed amount.
    const auto tutto = [this] {
        return righe(QStringLiteral("select * from NoteTeste")) +
               righe(QStringLiteral("select * from NoteRighe"));
    };

    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 3 where id = %1").arg(id));
    QStringList prima = tutto();
    {
        // The refusal is told once the registration has been rolled back, not under the lock.
        tiv::test::AvvisiFuoriTransazione avvisi(app().prConn());
        EXPECT_EQ(posta(Oggi, "200", Contanti, id), Esito::Scaduta);
        EXPECT_EQ(avvisi.texts(), QStringList{testoChiusaOEliminata()});
        EXPECT_EQ(avvisi.inTransazione, QList<bool>{false});
    }
    EXPECT_EQ(tutto(), prima);

    // Reopened, the header takes the vault deposit too. It then holds 130 of hall cash and 50 of
    // vault, and a single corrected amount cannot say how to divide itself between them.
    run(QStringLiteral("update NoteTeste set Chiuso = 0, Import = 0 where id = %1").arg(id));
    ASSERT_EQ(posta(Oggi, "50", Caveau), Esito::Registrata);
    boxes.clear();
    prima = tutto();
    EXPECT_EQ(posta(Oggi, "200", Contanti, id), Esito::Scaduta);
    EXPECT_EQ(tutto(), prima);
    EXPECT_EQ(boxes.texts(), QStringList{testoDueTipi()});

    boxes.clear();
    // No header has this id; the operator gets the same message as for a closed one.
    EXPECT_EQ(posta(Oggi, "200", Contanti, id + 100), Esito::Scaduta);
    EXPECT_EQ(tutto(), prima);
    EXPECT_EQ(boxes.texts(), QStringList{testoChiusaOEliminata()});
}

TEST_F(PostaVersamentiTest, NoSaveWithoutTheAccountsItPostsTo) {
    struct Caso {
        const char* aggiorna;
        int tipo;
    };
    // Each case removes only an account that its own type needs. Null, an empty string and a table
    // without rows must all be refused in the same way.
    const Caso casi[] = {
        {"update TabAssociazioneConti set Banca = null", Contanti},
        {"update TabAssociazioneConti set CassaLudora = ''", Moneta},
        {"update TabAssociazioneConti set CassaCaveau = null", Caveau},
        {"delete from TabAssociazioneConti", Contanti},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.aggiorna);
        // The full row is put back before each case, so only the account removed next is missing.
        run(QStringLiteral("delete from TabAssociazioneConti"));
        run(QStringLiteral(
            "insert into TabAssociazioneConti (CassaLudora, Banca, CassaCaveau) values ('01.01.01', "
            "'01.01.20', '01.01.14')"));
        run(QString::fromLatin1(c.aggiorna));
        boxes.clear();
        EXPECT_EQ(posta(Oggi, "10", c.tipo), Esito::Fallita);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("0"));
        EXPECT_EQ(boxes.texts(), QStringList{apparecchigiorno::testoAssociazioni()});
    }
}

TEST_F(PostaVersamentiTest, AnAmountItCannotTakeIsRefusedWithItsMessage) {
    // The first three are not numbers, the next two are numbers too large to hold, and the last
    // two have a valid amount but a type just outside the range from Contanti, 0, to Caveau, 3.
    const struct {
        const char* importo;
        int tipo;
        int errore;
    } casi[] = {
        {"abc", Contanti, err::TypeMismatch},
        {"", Moneta, err::TypeMismatch},
        {"12,5,0", Contanti, err::TypeMismatch},
        {"9999999999999999", Contanti, err::Overflow},
        {"-9999999999999999,99", Caveau, err::Overflow},
        {"10", Caveau + 1, err::InvalidCall},
        {"10", Contanti - 1, err::InvalidCall},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.importo);
        boxes.clear();
        EXPECT_EQ(posta(Oggi, c.importo, c.tipo), Esito::Fallita);
        ASSERT_EQ(boxes.boxes().size(), 1);
        // One box with the standard text of the error, so the failure reaches the operator as a
        // message and the caller as Fallita.
        EXPECT_EQ(boxes.box(0).text, Error::standardDescription(c.errore));
        EXPECT_EQ(boxes.box(0).title, Libreria);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("0"));
    }
}

TEST_F(PostaVersamentiTest, AFailingLineLeavesNoHeader) {
    // With writes to the lines refused, the registration must be undone as a whole: a header left
    // behind would carry an amount that no line explains.
    rifiuta(QStringLiteral("NoteRighe"));
    EXPECT_EQ(posta(Oggi, "10", Contanti), Esito::Fallita);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
    EXPECT_FALSE(boxes.texts().isEmpty());
}

} // namespace
} // namespace tiv::versamenti::test
