#pragma once

// A whole run on an old company from the program's command line, a registration through the journal
// service on the company it leaves, and a second run that finds nothing to do.

#include "appobject/applicazione.h"
#include "platform/com/plugin.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"
#include "structureupdater/tests/aggiornamento_fixture.h"
#include "structureupdater/tests/datisistema_fixture.h"
#include "toolkit/journal/giornale.h"

#include <QLibrary>

namespace tiv::strubel::test {

// Every row of every company table of schema/, table by table, as righeTabella writes them.
inline QStringList righeAzienda(data::Connection& azienda) {
    QStringList out;
    for (const schema::Table* t : schema::tablesOf(schema::DatabaseKind::Company)) {
        const schema::Column* contatore = t->counter();
        out << QStringLiteral("[%1]").arg(t->name);
        out << righeTabella(azienda, t->name, contatore ? contatore->name : t->columns.front().name);
    }
    return out;
}

// A registration of the day 05/01/2026 (a header and its line), through the application object opened on
// company 0001 of the installation in `cartella`: the lock first, then the header and the line, committed.
inline void registra(const QString& cartella) {
    ui::ScriptedMessages boxes;
    QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<com::CreateFunction>(plugin.resolve(com::CreateEntry));
    ASSERT_TRUE(create) << plugin.errorString().toStdString();
    std::unique_ptr<QObject> object(create(app::ProgId));
    app::ApplicazioneInterface* app = app::applicazione(object.get());
    ASSERT_TRUE(app);
    app->setPercorso(cartella);
    app->Connetti();
    app->setUser(QStringLiteral("Cassiere"));
    ASSERT_TRUE(app->ApriDitta(QStringLiteral("0001"))) << boxes.texts().join(u'|').toStdString();

    const QDate giorno(2026, 1, 5);
    giornale::Giornale g(*app, QStringLiteral("Strubel"));
    app->prConn()->beginTransaction();
    ASSERT_TRUE(g.bloccaRegistrazioni()) << boxes.texts().join(u'|').toStdString();
    const std::optional<qint64> testa = g.salvaTestaGiorno({QStringLiteral("CAI"), giorno, 0, {}, {}});
    ASSERT_TRUE(testa) << boxes.texts().join(u'|').toStdString();
    ASSERT_TRUE(g.sostituisciRighe(
        *testa, giorno, {{QStringLiteral("Fondo"), QStringLiteral("01.01.01"), Money::fromUnits(10000), {}}}))
        << boxes.texts().join(u'|').toStdString();
    app->prConn()->commit();
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The whole road on the old company 0001 of the installation in `cartella`, whose database `azienda` opens
// and which a company made new by the installation maker, `nuova`, is compared with: the company's rows at
// the end, for the engines to be compared.
inline QStringList aggiornaERegistra(const QString& cartella, data::Connection& azienda,
                                     data::Connection& nuova, const QString& dialetto) {
    invecchia(azienda);
    colonnaPropria(nuova);
    EXPECT_EQ(esegui(cartella + QStringLiteral(",0001")), 0) << registro(cartella).toStdString();
    verificaAggiornata(cartella, azienda, nuova, dialetto);
    // the lock's row, as a new company has it, in the one table that DatiSistema lists
    EXPECT_EQ(righeTabella(azienda, QStringLiteral("BloccoRegistrazioni"), QStringLiteral("id")),
              QStringList{"1|0"});
    EXPECT_EQ(righeTabella(azienda, QStringLiteral("BloccoRegistrazioni"), QStringLiteral("id")),
              righeTabella(nuova, QStringLiteral("BloccoRegistrazioni"), QStringLiteral("id")));
    // the running totals of the old lines and movements, kept from then on
    EXPECT_EQ(righeTabella(azienda, QStringLiteral("SaldiConti"), QStringLiteral("id")),
              (QStringList{"1|~|0|0", "2|01.01.01|2,25|0,5", "3|01.01.14|0|4"}));
    EXPECT_EQ(righeTabella(azienda, QStringLiteral("SaldiCambiamonete"), QStringLiteral("id")),
              (QStringList{"1|~|0|0|0|0", "2|7|7,5|0|0|0"}));

    sys::Clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(18, 30, 5)));
    registra(cartella);
    sys::Clock::reset();
    EXPECT_EQ(righeTabella(azienda, QStringLiteral("BloccoRegistrazioni"), QStringLiteral("id")),
              QStringList{"1|1"});
    EXPECT_EQ(righeTabella(azienda, QStringLiteral("SaldiConti"), QStringLiteral("id")),
              (QStringList{"1|~|0|0", "2|01.01.01|3,25|0,5", "3|01.01.14|0|4"}));

    const QStringList prima = righeAzienda(azienda);
    verificaNienteDaFare(cartella);
    EXPECT_EQ(righeAzienda(azienda), prima);
    return prima;
}

} // namespace tiv::strubel::test
