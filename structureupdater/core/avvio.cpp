/*
 * Turns the process arguments into a folder and a company code, and a company row into a
 * connection string. The folder's closing "/" matters later, when the database path is appended to
 * it without a separator.
 */
#include "structureupdater/core/avvio.h"

#include "platform/data/connectionstring.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

#include <QCoreApplication>
#include <QStringList>

namespace tiv::strubel {

std::optional<RigaComando> rigaDelProcesso() {
    QStringList argomenti = QCoreApplication::arguments();
    // The program name goes first. Joining the rest with blanks restores a folder that was split
    // at its blanks.
    argomenti.removeFirst();
    return leggiRigaComando(argomenti.join(u' '));
}

std::optional<RigaComando> leggiRigaComando(const QString& testo) {
    if (testo.isEmpty())
        return std::nullopt;
    const QStringList pezzi = testo.split(u',');
    if (pezzi.size() < 2)
        return std::nullopt;
    // For example " C:\Ludora , 01 ,x" gives the folder "C:/Ludora/" and the code "01".
    RigaComando riga;
    riga.cartella = pezzi[0].trimmed();
    riga.cartella.replace(u'\\', u'/');
    if (!riga.cartella.endsWith(u'/'))
        riga.cartella += u'/';
    riga.codice = pezzi[1].trimmed();
    return riga;
}

QString dialetto(const QString& testoConnessione) {
    const std::optional<data::Dialect> d = data::ConnectionString(testoConnessione).declaredDialect();
    if (!d)
        return {};
    switch (*d) {
    case data::Dialect::Access:
        return QString::fromLatin1(MSAccess);
    case data::Dialect::SqlServer:
        return QString::fromLatin1(MSSQL);
    case data::Dialect::MySql:
        return QString::fromLatin1(MySql);
    }
    return {};
}

QString testoConnessioneAzienda(const RigaAzienda& riga, const QString& cartella) {
    const auto testo = [](const QVariant& v) {
        if (sys::isNull(v))
            throw Error(ErrUsoNull, QStringLiteral("Uso non valido di Null"));
        return v.toString();
    };
    const QString database = testo(riga.database);
    const QString connessione = testo(riga.connessione);
    // With addPath true, "C:/Ludora/" becomes "C:/Ludora/database\"; otherwise the path stays
    // empty.
    const QString percorso = sys::truth(riga.addPath) ? cartella + QStringLiteral("database\\") : QString();
    return data::composeConnectionString(connessione, percorso, database, sys::nullVuoto(riga.connessione2));
}

} // namespace tiv::strubel
