/*
 * Seeds the cash-day tables with SQL text and then works the window through child widgets looked
 * up by object name. The row helpers return ids that tests can use to read results back with
 * preChiusura. apri() must run before tab, label, casella, pulsante or a helper that clicks,
 * because they dereference finestra. Key presses go down one path: conteggia to digita, tasti,
 * clic and finally pulsante.
 */
#include "extensions/cashday/tests/prechiusurafixture.h"

#include "toolkit/journal/giornalesql.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tiv::conteggi::test {

qint64 PreChiusuraTest::aperta(QDate data, const QString& moneta) {
    const qint64 id = giorno(data, false, false);
    // The amount goes into the statement unquoted, so moneta must be valid SQL, with a point as
    // its decimal mark.
    run(QStringLiteral("update chiusure set AperturaMoneta = %1 where id = %2").arg(moneta).arg(id));
    return id;
}

qint64 PreChiusuraTest::intestazione(const QString& causale, QDate data, const QString& importo) {
    // Codes other than REF and CAM fall through to Pos, so the VER header of giornata has its 30
    // stored there too.
    const QString colonna = causale == u"REF"   ? QStringLiteral("RefillNoleggiatore")
                            : causale == u"CAM" ? QStringLiteral("cambiamonete")
                                                : QStringLiteral("Pos");
    run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, %1) "
                       "values ('%2', %3, '1', 0, 0, %4)")
            .arg(colonna, causale, giornale::sql::data(data),
                 importo.isEmpty() ? QStringLiteral("null") : importo));
    // The highest id is the row just inserted only while ids grow and nothing else inserts in
    // between.
    return valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
}

qint64 PreChiusuraTest::movimento(QDate data, const QString& caricoCarta, const QString& caricoMonete,
                                  const QString& scaricoCarta, const QString& scaricoMonete, qint64 idTesta,
                                  qint64 idChiusura) {
    // The five texts fill %1 to %5 in one pass; each later arg takes the lowest placeholder left,
    // so idTesta must come before idChiusura.
    run(QStringLiteral(
            "insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, CaricoCarta, "
            "CaricoMonete, ScaricoCarta, ScaricoMonete, IdTesta, IdChiusura) values (%1, 1, %2, %3, "
            "%4, %5, %6, %7)")
            .arg(giornale::sql::data(data), caricoCarta, caricoMonete, scaricoCarta, scaricoMonete)
            .arg(idTesta)
            .arg(idChiusura));
    return valore(QStringLiteral("select max(id) as n from NoteCambiamonete")).toLongLong();
}

QList<qint64> PreChiusuraTest::giornata() {
    aperta(Oggi, QStringLiteral("100"));
    fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    // A braced list is evaluated left to right, so the ids come back in the order POS, REF, VER,
    // CAM.
    QList<qint64> teste{intestazione(QStringLiteral("POS"), Oggi, QStringLiteral("50")),
                        intestazione(QStringLiteral("REF"), Oggi.addDays(-1), QStringLiteral("20")),
                        intestazione(QStringLiteral("VER"), Oggi, QStringLiteral("30")),
                        intestazione(QStringLiteral("CAM"), Oggi, QStringLiteral("10"))};
    movimento(Oggi, QStringLiteral("5"));
    // This id is left out of the result; a total that wrongly took in the later day would be off
    // by 1000.
    intestazione(QStringLiteral("POS"), Oggi.addDays(1), QStringLiteral("1000"));
    return teste;
}

FrmPreChiusura* PreChiusuraTest::apri() {
    // finestra keeps ownership: the returned pointer is valid until the next apri() or TearDown.
    finestra = std::make_unique<FrmPreChiusura>(app());
    finestra->show();
    return finestra.get();
}

QTabWidget* PreChiusuraTest::tab() const {
    return finestra->findChild<QTabWidget*>(QStringLiteral("Tab1"));
}

QLabel* PreChiusuraTest::label(const QString& nome) const {
    auto* l = finestra->findChild<QLabel*>(nome);
    // EXPECT_NE records the failure and lets the test go on, so callers must still cope with null,
    // as testo and clic do.
    EXPECT_NE(l, nullptr) << nome.toStdString();
    return l;
}

QLineEdit* PreChiusuraTest::casella(const char* nome) const {
    auto* c = finestra->findChild<QLineEdit*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

QPushButton* PreChiusuraTest::pulsante(const QString& nome) const {
    auto* b = finestra->findChild<QPushButton*>(nome);
    EXPECT_NE(b, nullptr) << nome.toStdString();
    return b;
}

QString PreChiusuraTest::testo(const QString& nome) const {
    QLabel* l = label(nome);
    return l ? l->text() : QString();
}

void PreChiusuraTest::clic(const QString& nome) {
    if (QPushButton* b = pulsante(nome))
        QTest::mouseClick(b, Qt::LeftButton);
}

void PreChiusuraTest::tasti(int pad, const QStringList& nomi) {
    // Key "Cmd5" on pad 1 becomes the object name "Cmd5(1)".
    for (const QString& n : nomi)
        clic(n + u'(' + QString::number(pad) + u')');
}

void PreChiusuraTest::digita(int pad, const QString& importo) {
    QStringList nomi;
    // "12,5" presses Cmd1, Cmd2, cmdVirgola and Cmd5; object names are case-sensitive, hence the
    // small c of cmdVirgola.
    for (const QChar c : importo)
        nomi << (c == u',' ? QStringLiteral("cmdVirgola") : QStringLiteral("Cmd") + c);
    tasti(pad, nomi);
}

// Expects the window on its first page. An empty amount presses no key and leaves that pad as it
// is.
void PreChiusuraTest::conteggia(const QString& monete, const QString& banconote) {
    clic(QStringLiteral("CmdAvanti"));
    digita(0, monete);
    clic(QStringLiteral("CmdAvanti"));
    digita(1, banconote);
    clic(QStringLiteral("CmdAvanti"));
}

QString PreChiusuraTest::preChiusura(qint64 id) {
    // With no row for the id, value(0) gives an empty string instead of failing.
    return righe(QStringLiteral("select ") + ColonnePreChiusura +
                 QStringLiteral(" from chiusure where id = ") + QString::number(id))
        .value(0);
}

} // namespace tiv::conteggi::test
