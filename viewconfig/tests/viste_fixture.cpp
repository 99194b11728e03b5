/*
 * Runs the view dialog as each build opens it and captures what the tests compare: the rows of
 * viste and the bytes of files. The base SetUp comes first, because binding the grid and placing
 * the folders use what it prepared. The opener blocks while the dialog is modal, so the test body
 * is driven by a timer inside that loop. The two readers return plain values that can be taken
 * before and after an action and compared.
 */
#include "viewconfig/tests/viste_fixture.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace tiv::viewconfig::test {

void InstallationTest::SetUp() {
    SqliteGridTest::SetUp();
    w.bind(openRows());
    inst = dir.filePath("inst") + "/";
    QDir().mkpath(inst + "pers");
    QDir().mkpath(inst + "parametri");
}

void InstallationTest::writeLayout(const QString& relative, const QString& layout) {
    // The column is hidden only while the layout is stored. A test that later finds Nome hidden
    // therefore knows that the layout was loaded.
    w.grid->column(ui::test::Nome)->setVisible(false);
    w.grid->setLayoutFileName(inst + relative);
    w.grid->addLayout(layout);
    w.grid->column(ui::test::Nome)->setVisible(true);
}

bool throughOpener(const Contesto& c, std::shared_ptr<data::Recordset> rows,
                   const std::function<void(FrmConfigura&)>& body, Prove prove) {
    bool ran = false;
    // Retries every 5 ms until the active modal widget is the dialog and its Timer1 has stopped.
    std::function<void()> inspect = [&] {
        QPointer<FrmConfigura> d = qobject_cast<FrmConfigura*>(QApplication::activeModalWidget());
        if (!d || d->Timer1->isActive()) {
            QTimer::singleShot(5, inspect);
            return;
        }
        ran = true;
        body(*d);
        // The body may have closed the dialog itself, and the QPointer turns null if it was
        // destroyed.
        if (d && d->isVisible())
            d->reject();
    };
    QTimer::singleShot(0, inspect);
    if (c.build == Build::Toolkit)
        apriConfigura(ModuloDichiarazioni{c.operatore, c.ricerca, c.percorso, c.percorsoPers, c.viste,
                                          c.utente, c.percorsoApplicazione, c.applicazione},
                      std::move(rows), nullptr, std::move(prove));
    else
        apriConfigura(Ingressi{c.ricerca, c.operatore, c.percorso, c.percorsoPers, c.viste, c.applicazione,
                               c.caricaVista},
                      std::move(rows), nullptr, std::move(prove));
    // Objects given to deleteLater would otherwise wait for an event loop that a test does not
    // return to.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ran;
}

QStringList visteRows(data::Connection& connection) {
    QStringList out;
    const QString sql = QStringLiteral("select * from viste order by id");
    auto rs = data::Recordset::open(connection.database(), connection.dialect(), connection.prepare(sql), sql,
                                    connection.connectionString());
    // An empty table returns before any move is tried.
    if (rs->RecordCount() == 0)
        return out;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(rs->value("codiceoperatore").toString(), rs->value("codicericerca").toString(),
                        rs->value("NomeVista").toString())
                   .arg(rs->value("preferito").toLongLong() != 0 ? 1 : 0);
    return out;
}

QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // An unreadable file keeps its entry under a marker, so it still counts in a comparison.
        out.insert(QDir(folder).relativeFilePath(path),
                   f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}

} // namespace tiv::viewconfig::test
