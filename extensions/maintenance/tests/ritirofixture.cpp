#include "extensions/maintenance/tests/ritirofixture.h"

#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "tests/support/mariadbserver.h"

#include <QApplication>
#include <QWidget>

namespace tiv::manutenzione::test {

namespace {

QString testo(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toText();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble()).toText();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

} // namespace

void RitiroTest::SetUp() {
    AppTest::SetUp();
    static const int registrata =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivManutenzione.so"), false);
    ASSERT_EQ(registrata, com::registration::Done);
    sys::Clock::setFixed(Adesso);
#ifdef TIV_RITIRO_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_manutenzione")));
#else
    login();
#endif
    app().setUser(QStringLiteral("Cassiere"));
    run(QStringLiteral(
        "insert into AnagraficaLocali (codlocale, insegna, attiva) values ('L7', 'Sala Sette', 1)"));
}

void RitiroTest::TearDown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmArchivi"))
            delete w;
    sys::Clock::reset();
}

void RitiroTest::run(const QString& statement) {
    ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
}

void RitiroTest::apparecchi(int n, int tipologia, int attiva, int primo) {
    for (int i = primo; i < primo + n; ++i)
        run(QStringLiteral(
                "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
                "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values "
                "(%1, %2, 'Slot %3', 'Mobile %3', 'M%3', 'AAMS%3', %4, %3, 'AWP', %5)")
                .arg(100 + i)
                .arg(5000 + i)
                .arg(i)
                .arg(tipologia)
                .arg(attiva));
}

QStringList RitiroTest::righe(const QString& query) {
    QStringList risultato;
    const app::RecordsetPtr rs = app().OpenRecordSet(query);
    EXPECT_TRUE(rs && rs->State() == 1) << query.toStdString();
    if (!rs || rs->State() != 1)
        return risultato;
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList campi;
        for (const QString& nome : rs->fieldNames())
            campi << testo(rs->value(nome));
        risultato << campi.join(u'|');
    }
    return risultato;
}

QString RitiroTest::valore(const QString& query) {
    const QStringList r = righe(query);
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

} // namespace tiv::manutenzione::test
