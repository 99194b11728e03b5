#pragma once

// The comparison on work tables filled by hand, and on a small model and company of the test's own.

#include "platform/data/connection.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/confrontastruttura.h"
#include "structureupdater/core/tabellelavoro.h"
#include "structureupdater/tests/catalogo_fixture.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tiv::strubel::test {

// The test build's executor: keeps the statements, sends none.
class Registratore : public Esecutore {
public:
    void esegui(const QString& istruzione) override { istruzioni << istruzione; }
    QStringList istruzioni;
};

inline std::unique_ptr<data::Connection> fileSqlite(const QString& file) {
    auto cn = std::make_unique<data::Connection>(testoAccess(file), data::MissingFile::Create);
    cn->open();
    return cn;
}

// What one comparison did: its outcome, its log lines, its progress values.
struct Risultato {
    int esito = -1;
    QStringList registro;
    QList<int> avanzamento;

    // The statements of the "DDL: " lines.
    QStringList ddl() const {
        QStringList out;
        for (const QString& r : registro)
            if (r.startsWith(QLatin1String("DDL: ")))
                out << r.mid(5);
        return out;
    }
    QStringList rifiutati() const {
        return registro.filter(QRegularExpression(QStringLiteral("^Rifiutato: ")));
    }
};

inline Risultato confronta(data::Connection& modello, data::Connection& azienda, const QString& dialetto,
                           Esecutore& esecutore) {
    Risultato out;
    Osservatore o;
    o.avanzamento = [&out](int v) { out.avanzamento << v; };
    out.esito = ConfrontaStruttura(modello, azienda, dialetto, esecutore, o,
                                   [&out](const QString& t) { out.registro << t; });
    return out;
}

// Work tables filled row by row by the test.
class Lavoro {
public:
    Lavoro() {
        EXPECT_TRUE(dir_.isValid());
        modello = fileSqlite(dir_.filePath(QStringLiteral("Ludora.mdb")));
        CreaTabelleLavoro(*modello);
    }

    struct Campo {
        const char* tabella;
        const char* campo;
        int tipo;
        int dimensione = 0;
        bool nullable = true;
        const char* predefinito = nullptr;
        bool contatore = false;
        int scala = 0;
    };
    // The columns of one kind ("Base" or "Dest"), numbered per table in the order given.
    void colonne(const char* tipo, std::initializer_list<Campo> campi) {
        QHash<QString, int> ordine;
        for (const Campo& c : campi) {
            QSqlQuery q(modello->database());
            q.prepare(
                QStringLiteral("INSERT INTO %1 (nometabella, nomecampo, tipo, dimensione, scala, "
                               "attributo, contatore, ordine, predefinito) VALUES (?, ?, ?, ?, ?, ?, ?, "
                               "?, ?)")
                    .arg(tabelleLavoro(QString::fromLatin1(tipo)).colonne));
            for (const QVariant& v :
                 {QVariant(QString::fromLatin1(c.tabella)), QVariant(QString::fromLatin1(c.campo)),
                  QVariant(c.tipo), QVariant(c.dimensione), QVariant(c.scala),
                  QVariant(c.nullable ? QStringLiteral("2") : QStringLiteral("0")),
                  QVariant(c.contatore ? -1 : 0), QVariant(++ordine[QString::fromLatin1(c.tabella)]),
                  c.predefinito ? QVariant(QString::fromLatin1(c.predefinito)) : QVariant()})
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }

    struct Indice {
        const char* tabella;
        const char* indice;
        const char* campo;
        int posizione;
        bool primaria = false;
        bool univoco = false;
    };
    void indici(const char* tipo, std::initializer_list<Indice> righe) {
        for (const Indice& r : righe) {
            QSqlQuery q(modello->database());
            q.prepare(QStringLiteral("INSERT INTO %1 (nometabella, nomeindice, nomecampo, chiaveprimaria, "
                                     "posizione, univoco) VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(tabelleLavoro(QString::fromLatin1(tipo)).indici));
            for (const QVariant& v :
                 {QVariant(QString::fromLatin1(r.tabella)), QVariant(QString::fromLatin1(r.indice)),
                  QVariant(QString::fromLatin1(r.campo)), QVariant(r.primaria ? -1 : 0),
                  QVariant(r.posizione), QVariant(r.univoco ? -1 : 0)})
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }

    // The comparison in `dialetto` with the statements recorded; the company connection is never used.
    Risultato confronta(const QString& dialetto, Registratore& registratore) {
        return test::confronta(*modello, *modello, dialetto, registratore);
    }

    std::unique_ptr<data::Connection> modello;

private:
    QTemporaryDir dir_;
};

// A company's catalogue as the readers give it, one sorted line per column and per index column, without
// the column's place: "t.c tipo dimensione scala attributo contatore predefinito" and
// "t.i#campo posizione chiaveprimaria univoco", names in lower case.
inline QStringList catalogo(data::Connection& azienda, const QString& dialetto) {
    QTemporaryDir dir;
    auto lavoro = fileSqlite(dir.filePath(QStringLiteral("lavoro.mdb")));
    CreaTabelleLavoro(*lavoro);
    EstraiCatalogo(*lavoro, azienda, QString::fromLatin1(Dest), dialetto);
    const TabelleLavoro t = tabelleLavoro(QString::fromLatin1(Dest));
    QStringList out;
    for (const QVariantMap& r : righe(*lavoro, t.colonne))
        out << QStringList{(nome(r[QStringLiteral("nometabella")]) + u'.' +
                            nome(r[QStringLiteral("nomecampo")]))
                               .toLower(),
                           r[QStringLiteral("tipo")].toString(),
                           r[QStringLiteral("dimensione")].toString(),
                           r[QStringLiteral("scala")].toString(),
                           nome(r[QStringLiteral("attributo")]),
                           r[QStringLiteral("contatore")].toString(),
                           nome(r[QStringLiteral("predefinito")])}
                   .join(u' ');
    for (const QVariantMap& r : righe(*lavoro, t.indici))
        out << QStringList{(nome(r[QStringLiteral("nometabella")]) + u'.' +
                            nome(r[QStringLiteral("nomeindice")]) + u'#' +
                            nome(r[QStringLiteral("nomecampo")]))
                               .toLower(),
                           r[QStringLiteral("posizione")].toString(),
                           r[QStringLiteral("chiaveprimaria")].toString(),
                           r[QStringLiteral("univoco")].toString()}
                   .join(u' ');
    out.sort();
    return out;
}

// A model and a company of the test's own: the model an SQLite file, the company one too or a database of
// the test MariaDB server; both catalogues extracted into the model's work tables before each comparison.
class Prova {
public:
    explicit Prova(const QString& aziendaConnessione = {}) {
        EXPECT_TRUE(dir_.isValid());
        modello = fileSqlite(dir_.filePath(QStringLiteral("Ludora.mdb")));
        if (aziendaConnessione.isEmpty()) {
            azienda = fileSqlite(dir_.filePath(QStringLiteral("ditta.mdb")));
            dialetto = QString::fromLatin1(MSAccess);
        } else {
            azienda = std::make_unique<data::Connection>(aziendaConnessione);
            azienda->open();
            dialetto = QString::fromLatin1(MySql);
        }
    }

    void nelModello(const QStringList& istruzioni) {
        for (const QString& s : istruzioni)
            diretta(*modello, s);
    }
    void nellAzienda(const QStringList& istruzioni) {
        for (const QString& s : istruzioni)
            diretta(*azienda, s);
    }

    // `ritocca` runs on the work tables once they are filled.
    Risultato confronta(const std::function<void(data::Connection& modello)>& ritocca = {}) {
        CreaTabelleLavoro(*modello);
        verificaTabelleLavoro(*modello);
        EstraiCatalogo(*modello, *modello, QString::fromLatin1(Base), QString::fromLatin1(MSAccess));
        EstraiCatalogo(*modello, *azienda, QString::fromLatin1(Dest), dialetto);
        if (ritocca)
            ritocca(*modello);
        EsecutoreAzienda esecutore(*azienda);
        return test::confronta(*modello, *azienda, dialetto, esecutore);
    }

    // One value of a query on the company.
    QVariant valore(const QString& query) {
        QSqlQuery q(azienda->database());
        EXPECT_TRUE(q.exec(query) && q.next())
            << query.toStdString() << " " << q.lastError().text().toStdString();
        return q.value(0);
    }

    std::unique_ptr<data::Connection> modello;
    std::unique_ptr<data::Connection> azienda;
    QString dialetto;

private:
    // Past the Access notation's rewriting: the test writes SQLite's own statements.
    static void diretta(data::Connection& cn, const QString& istruzione) {
        QSqlQuery q(cn.database());
        ASSERT_TRUE(q.exec(istruzione))
            << istruzione.toStdString() << ": " << q.lastError().text().toStdString();
    }

    QTemporaryDir dir_;
};

} // namespace tiv::strubel::test
