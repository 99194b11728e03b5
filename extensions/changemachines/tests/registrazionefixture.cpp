/*
 * Gives the tests a small seeded database, request objects for active location L7 and a
 * consistency check on what gets written. SetUp logs in on either of two database back ends,
 * chosen at compile time, and then seeds through run, which sends SQL through the application's
 * own connection. Tests can add earlier movements, or install a trigger that makes writes to one
 * table fail. After a registration, invarianti compares the rows stored under one header id.
 */
#include "extensions/changemachines/tests/registrazionefixture.h"

#include "platform/data/recordset.h"
#include "platform/sys/money.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/journal/giornalesql.h"

namespace tiv::cambiamonete::test {

Money euro(const char* testo) {
    return *Money::parse(QString::fromLatin1(testo));
}

void RegistrazioneTest::SetUp() {
    AppTest::SetUp();
#ifdef TIV_CAMBIAMONETE_SU_MARIADB
    // The server check comes before the login that uses it. A fatal failure in that login ends
    // SetUp at once, so nothing is seeded without a session.
    TIV_REQUIRE_MARIADB(server);
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_cambiamonete")));
#else
    login();
#endif
    // Same name that reg puts in utente; keep the two aligned.
    app().setUser(QStringLiteral("Cassiere"));
    // L0 is inactive and L7 active, so the data holds one location of each kind.
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L0', 0)"));
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L7', 1)"));
    run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaHopperCambiam, Ammanchi, Cassa) "
                       "values ('%1', '%2', '%3', '09.09.09')")
            .arg(ContoCassa, ContoHopper, ContoAmmanchi));
    macchina(11);
    macchina(12);
    // Machine 13 has null NomeMobile and CodiceAAMS, for the cases where those texts are absent.
    macchina(13, false);
}

void RegistrazioneTest::run(const QString& statement) {
    // A failed ASSERT returns only from run, so the caller goes on to its next statement. The
    // texts of the message boxes are added to the failure to show the cause.
    ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
}

// One arg call replaces every %1, so the id fills several columns. For 11 the row has idscheda 11,
// Idapparecchio 5011, 'Cambio 11', 'M11' and OrdineIncasso 11.
void RegistrazioneTest::macchina(qint64 idScheda, bool conNomi) {
    run(QStringLiteral(
            "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
            "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values (%1, %2, "
            "'Cambio %1', %3, 'M%1', %4, 2, %1, 'CAMB', 1)")
            .arg(idScheda)
            .arg(5000 + idScheda)
            .arg(conNomi ? QStringLiteral("'Mobile %1'").arg(idScheda) : QStringLiteral("null"),
                 conNomi ? QStringLiteral("'AAMS%1'").arg(idScheda) : QStringLiteral("null")));
}

// The amounts are spliced in unquoted, so they must be valid SQL number literals. The paper
// amounts are fixed at 0.
void RegistrazioneTest::movimento(qint64 m, QDate data, const char* caricoMonete, qint64 idTesta,
                                  const char* scaricoMonete) {
    run(QStringLiteral("insert into NoteCambiamonete (DataOperazione, iddata, idoperatore, LinkCambiamonete, "
                       "CaricoMonete, ScaricoMonete, CaricoCarta, ScaricoCarta, IdTesta) values (%1, %1, "
                       "'Altro', %2, %3, %4, 0, 0, %5)")
            .arg(giornale::sql::data(data))
            .arg(m)
            .arg(QLatin1String(caricoMonete), QLatin1String(scaricoMonete))
            .arg(idTesta));
}

// The trigger has a fixed name, so remove it with togliRifiuto before installing another. Each
// branch uses its own engine's syntax to abort the statement.
void RegistrazioneTest::rifiuta(const QString& tabella, const QString& evento) {
#ifdef TIV_CAMBIAMONETE_SU_MARIADB
    run(QStringLiteral("create trigger rifiuta before %1 on %2 for each row signal sqlstate '45000' set "
                       "message_text = 'scrittura rifiutata'")
            .arg(evento, tabella));
#else
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("create trigger rifiuta before %1 on %2 begin select raise(abort, "
                                  "'scrittura rifiutata'); end")
                       .arg(evento, tabella));
#endif
}

void RegistrazioneTest::togliRifiuto() {
    run(QStringLiteral("drop trigger rifiuta"));
}

Registrazione RegistrazioneTest::reg(const QString& operazione, qint64 m, const char* mi, const char* bi,
                                     const char* mp, const char* bp, QDate data) const {
    Registrazione r;
    r.modo = operazione;
    r.scarico = operazione == modo::Scarico;
    r.movimento = {data, m, euro(mi), euro(bi), euro(mp), euro(bp)};
    r.codLocale = QStringLiteral("L7");
    r.utente = QStringLiteral("Cassiere");
    return r;
}

giornale::AssociazioneConti RegistrazioneTest::conti() {
    const auto a = giornale::Giornale(app(), Libreria).associazioneConti();
    // EXPECT rather than ASSERT, because ASSERT cannot return from a function with a result;
    // value_or then supplies an empty association.
    EXPECT_TRUE(a);
    return a.value_or(giornale::AssociazioneConti());
}

// Returns one text per broken rule, so an empty list means that all three hold.
QStringList RegistrazioneTest::invarianti(qint64 h) {
    QStringList guasti;
    const QString id = QString::number(h);
    const auto somma = [&](const QString& query) { return valore(query.arg(id)); };
    // A sum over no rows is null; reading an empty text as "0" lets it match a stored zero.
    const auto zero = [](QString s) { return s.isEmpty() ? QStringLiteral("0") : s; };
    if (zero(somma(QStringLiteral("select sum(Dare) from NoteRighe where IdTesta = %1"))) !=
        zero(somma(QStringLiteral("select sum(Avere) from NoteRighe where IdTesta = %1"))))
        guasti << QStringLiteral("dare <> avere");
    // With 50 and 20 added and 30 withdrawn, the header must hold 40.
    if (zero(somma(QStringLiteral("select cambiamonete from NoteTeste where id = %1"))) !=
        zero(somma(QStringLiteral("select sum(BanconoteAggiunte + MonetaAggiunta - BanconoteRitirate - "
                                  "MonetaRitirata) from NoteIncassi where IdTesta = %1"))))
        guasti << QStringLiteral("cambiamonete <> A - R");
    // Both queries list coins in, notes in, coins out, notes out. The lists are compared by
    // position, so change the column order in both together.
    const QStringList incassi = righe(QStringLiteral("select sum(MonetaAggiunta), sum(BanconoteAggiunte), "
                                                     "sum(MonetaRitirata), sum(BanconoteRitirate) from "
                                                     "NoteIncassi where IdTesta = %1")
                                          .arg(id));
    const QStringList movimenti = righe(QStringLiteral("select sum(CaricoMonete), sum(CaricoCarta), "
                                                       "sum(ScaricoMonete), sum(ScaricoCarta) from "
                                                       "NoteCambiamonete where IdTesta = %1")
                                            .arg(id));
    if (incassi != movimenti)
        guasti << QStringLiteral("incasso %1 <> movimenti %2").arg(incassi.join(u','), movimenti.join(u','));
    return guasti;
}

} // namespace tiv::cambiamonete::test
