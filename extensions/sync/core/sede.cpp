/*
 * Composes the head office's connection string from typed data, masks the passwords in such a
 * string, and keeps the connection that statements are opened on. ApriConnessioneRemota has to
 * succeed before ApriRecordsetRemoto: the first takes the stored string and opens it, telling a
 * failure through its callback, and the second translates the statement for the connected database
 * and raises when there is no open connection. connessioneSede() hands the same object to every
 * caller, so reopening it changes the connection for all of them.
 */
#include "extensions/sync/core/sede.h"

#include "appobject/translator/traducisql.h"
#include "platform/data/connection.h"
#include "platform/data/connectionstring.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"

#include <QDir>
#include <QStringList>

namespace tiv::clientsala {

namespace {

constexpr int ConnessioneChiusa = 3709;

// A port typed as a whole number from 1 to 65535, blanks around it allowed.
bool portaValida(const QString& porta) {
    const QString p = porta.trimmed();
    // At most five characters, so toInt() below cannot overflow.
    if (p.isEmpty() || p.size() > 5)
        return false;
    // isDigit() also accepts the digits of other scripts; the second test leaves only 0 to 9.
    for (const QChar c : p)
        if (!c.isDigit() || c.unicode() > u'9')
            return false;
    const int n = p.toInt();
    return n >= 1 && n <= 65535;
}

bool uguale(const QString& a, const char* b) {
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

// The string the connection opens: an Access file named by a relative path is taken from the installation
// folder; every other string as it is.
QString stringaDaAprire(const QString& stringa, const QString& percorso) {
    const data::ConnectionString cs(stringa);
    const QString file = cs.filePath();
    // Without percorso there is no installation folder to start from, so the string stays as it
    // is.
    if (cs.dialect() != data::Dialect::Access || file.isEmpty() || !QDir::isRelativePath(file) ||
        percorso.isEmpty())
        return stringa;
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
           data::odbcValue(sys::resolvePath(sys::installationFolder(percorso), file)) + u';';
}

} // namespace

std::optional<QString> stringaConnessione(const QString& tipoDatabase, const DatiSede& d) {
    using data::odbcValue;
    // The type is matched without regard to case or outer blanks; an unknown one gives nullopt,
    // not an empty string.
    const QString tipo = tipoDatabase.trimmed();
    if (uguale(tipo, "SQL"))
        return QStringLiteral("Provider=SqlOleDb;Data Source=") + odbcValue(d.server) +
               QStringLiteral(";Initial Catalog=") + odbcValue(d.database) + QStringLiteral(";User id=") +
               odbcValue(d.utente) + QStringLiteral(";Password=") + odbcValue(d.password) +
               QStringLiteral(";Persist Security Info=true;");
    if (uguale(tipo, "Access"))
        return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + odbcValue(d.database) +
               QStringLiteral(";Uid=Admin;Pwd=;");
    if (uguale(tipo, "mySQL")) {
        QString s = QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=") + odbcValue(d.server);
        // A port that is not valid is left out rather than refused, which leaves the choice to the
        // driver. Going through toInt() also normalises it: " 03306 " is written as 3306.
        if (portaValida(d.porta))
            s += QStringLiteral(";Port=") + QString::number(d.porta.trimmed().toInt());
        return s + QStringLiteral(";Database=") + odbcValue(d.database) + QStringLiteral(";Uid=") +
               odbcValue(d.utente) + QStringLiteral(";Pwd=") + odbcValue(d.password) + u';';
    }
    return std::nullopt;
}

QString stringaMascherata(const QString& stringa) {
    QString risultato;
    qsizetype i = 0;
    while (i < stringa.size()) {
        // One item: its key up to "=", its value up to the ";" outside braces.
        const qsizetype segno = stringa.indexOf(u'=', i);
        qsizetype fine = stringa.indexOf(u';', i);
        // An item with no "=" before its ";" has no value to mask and is copied whole, so its text
        // does not become part of the next item's key.
        if (segno < 0 || (fine >= 0 && fine < segno)) {
            const qsizetype dopo = fine < 0 ? stringa.size() : fine + 1;
            risultato += stringa.mid(i, dopo - i);
            i = dopo;
            continue;
        }
        const qsizetype inizioValore = segno + 1;
        qsizetype j = inizioValore;
        // Blanks before the brace are passed over, so "Pwd= {a;b}" is still recognised as a braced
        // value.
        while (j < stringa.size() && stringa.at(j) == u' ')
            ++j;
        if (j < stringa.size() && stringa.at(j) == u'{') {
            // A braced value ends at the "}" not doubled.
            ++j;
            while (j < stringa.size()) {
                if (stringa.at(j) == u'}') {
                    // A doubled "}" stands for the character itself: in "{a}};b}" the value runs
                    // to the last brace.
                    if (j + 1 < stringa.size() && stringa.at(j + 1) == u'}') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
        }
        // Searched from the end of the braces, so a ";" inside them does not cut the value short.
        // A brace never closed makes the rest of the string the value.
        fine = stringa.indexOf(u';', j);
        if (fine < 0)
            fine = stringa.size();
        const QString chiave = stringa.mid(i, segno - i).trimmed();
        risultato += stringa.mid(i, inizioValore - i);
        // One star for each character, braces and leading blanks included: "Pwd={a;b}" gives
        // "Pwd=*****".
        if (uguale(chiave, "Password") || uguale(chiave, "Pwd"))
            risultato += QString(fine - inizioValore, u'*');
        else
            risultato += stringa.mid(inizioValore, fine - inizioValore);
        // The ";" is put back only where there was one; without it, i passes the end and the loop
        // stops.
        if (fine < stringa.size())
            risultato += u';';
        i = fine + 1;
    }
    return risultato;
}

QString ConvertiSql(const QString& testo, const QString& dialetto) {
    return traduci::TraduciSql(testo, std::optional<data::Dialect>(traduci::dialettoDaNome(dialetto)));
}

ConnessioneSede::ConnessioneSede() = default;
ConnessioneSede::~ConnessioneSede() = default;

bool ConnessioneSede::ApriConnessioneRemota(data::Recordset& impostazioni, const QString& percorso,
                                            const Avviso& avviso) {
    // An earlier connection is closed before the string is even read, so a failed call never
    // leaves the old one in use. An error while closing is ignored, as it must not prevent the new
    // attempt.
    if (cn_) {
        try {
            cn_->close();
        } catch (const std::exception&) {
        }
    }
    try {
        const QString stringa = sys::nullVuoto(impostazioni.value(QStringLiteral("stringaconnessione")));
        if (stringa.trimmed().isEmpty())
            throw Error(err::InvalidCall, QStringLiteral("La stringa di connessione alla sede è vuota."));
        const QString daAprire = stringaDaAprire(stringa, percorso);
        // The same Connection object is kept from one call to the next and only its string
        // changes.
        if (cn_)
            cn_->setConnectionString(daAprire);
        else
            cn_ = std::make_unique<data::Connection>(daAprire);
        cn_->open();
        return true;
    } catch (const Error& e) {
        // Closes whatever the failed attempt left open. The object remains, so aperta() has to ask
        // it and not just test the pointer.
        if (cn_) {
            try {
                cn_->close();
            } catch (const std::exception&) {
            }
        }
        if (avviso)
            avviso(e.description());
        return false;
    }
}

std::shared_ptr<data::Recordset> ConnessioneSede::ApriRecordsetRemoto(const QString& statement) {
    // Covers both a connection never created and one closed since, before cn_ is used below.
    if (!aperta())
        throw Error(ConnessioneChiusa,
                    QStringLiteral("Impossibile utilizzare la connessione per eseguire l'operazione. La "
                                   "connessione è chiusa o non è valida in questo contesto."));
    data::SqlText testo(statement);
    // Translates the text in place, so the prepared statement and the source text given to the
    // recordset are the same. The dialect follows the connection string, which lets callers write
    // one notation for any of the databases.
    traduci::TraduciSql(testo, traduci::dialettoDa(cn_->connectionString()));
    data::RecordsetOptions opzioni;
    opzioni.lock = data::LockType::Pessimistic;
    return data::Recordset::open(cn_->database(), cn_->dialect(), cn_->prepare(testo), testo.toString(),
                                 cn_->description(), opzioni);
}

bool ConnessioneSede::aperta() const {
    return cn_ && cn_->isOpen();
}

QString ConnessioneSede::stringa() const {
    // Empty until a first ApriConnessioneRemota has created the connection object.
    return cn_ ? cn_->connectionString() : QString();
}

ConnessioneSede& connessioneSede() {
    // Never destroyed: the connection may outlive the database drivers at exit.
    static auto* sede = new ConnessioneSede;
    return *sede;
}

} // namespace tiv::clientsala
