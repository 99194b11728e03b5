#pragma once

// What the tests of the head-office connection share: a settings row holding a connection string, read
// through a recordset as the run reads it, and the descriptions the connection hands back on a failure.

#include "extensions/sync/core/sede.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::clientsala::test {

class SedeTest : public ::testing::Test {
protected:
    // The settings row whose stringaconnessione is `stringa` (Null when it is invalid), in a database file of
    // the test's own folder.
    std::shared_ptr<data::Recordset> impostazioni(const QVariant& stringa) {
        impostazioni_ = std::make_unique<data::Connection>(
            QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + cartella.filePath("ditta.mdb") +
                u';',
            data::MissingFile::Create);
        impostazioni_->open();
        impostazioni_->execute(QStringLiteral("drop table if exists TabConfigurazioni"));
        impostazioni_->execute(QStringLiteral("create table TabConfigurazioni (id integer primary key, "
                                              "stringaconnessione text)"));
        impostazioni_->execute(
            QStringLiteral("insert into TabConfigurazioni (stringaconnessione) values (%1)")
                .arg(stringa.isValid()
                         ? u'\'' + stringa.toString().replace(u'\'', QStringLiteral("''")) + u'\''
                         : QStringLiteral("null")));
        const QString sql = QStringLiteral("select * from TabConfigurazioni");
        return data::Recordset::open(impostazioni_->database(), impostazioni_->dialect(),
                                     impostazioni_->prepare(sql), sql, QString());
    }
    // ApriConnessioneRemota on a row of that string; the descriptions it reported go to `avvisi`.
    bool apri(const QVariant& stringa, const QString& percorso = {}) {
        auto riga = impostazioni(stringa);
        return sede.ApriConnessioneRemota(*riga, percorso, [this](const QString& d) { avvisi << d; });
    }
    // The rows of the statement on the head office, the column `d` as its date and `n`, one text per row.
    QStringList righe(const QString& statement) {
        QStringList r;
        auto rs = sede.ApriRecordsetRemoto(statement);
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            const QVariant d = rs->value(QStringLiteral("d"));
            r << (d.toDateTime().isValid() ? d.toDate().toString(Qt::ISODate) : d.toString().left(10)) +
                     u'|' + rs->value(QStringLiteral("n")).toString();
        }
        return r;
    }

    // The row "nuova" of the 17th of March 2011 added to t through a head-office recordset, which is
    // returned on the new row.
    std::shared_ptr<data::Recordset> aggiungiNuova() {
        auto rs = sede.ApriRecordsetRemoto(QStringLiteral("select * from t where id=-1"));
        rs->AddNew();
        rs->setValue(QStringLiteral("n"), QStringLiteral("nuova"));
        rs->setValue(QStringLiteral("d"), QDate(2011, 3, 17));
        rs->Update();
        return rs;
    }

    QTemporaryDir cartella;
    ConnessioneSede sede;
    QStringList avvisi;

private:
    std::unique_ptr<data::Connection> impostazioni_;
};

} // namespace tiv::clientsala::test
