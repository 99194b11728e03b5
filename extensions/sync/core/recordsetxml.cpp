/*
 * Turns an XML document of persisted rows into an in-memory recordset in one forward pass.
 * Lettore::leggi walks the elements through prossimo(): the schema fills colonne_ and
 * perAttributo_, then each row's attributes are converted by valore() and collected in righe_. The
 * schema has to come first, because a row can be read only against columns already declared. A
 * failed check goes to rifiuta(), which throws, so a partly read recordset is never returned.
 */
#include "extensions/sync/core/recordsetxml.h"

#include "platform/sys/cp1252.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tiv::clientsala {

namespace {

// How a column's values are read.
enum class Lettura { Testo, Intero, Reale, Decimale, Importo, SiNo, DataOra, Data };

// The attribute name is the key for finding the column in a row, while nome is what the recordset
// and most messages show. The two bounds count for Lettura::Intero only.
struct Colonna {
    QString nome;      // the column's name
    QString attributo; // the name of its attribute in the rows
    data::FieldType tipo;
    Lettura lettura = Lettura::Testo;
    qint64 minimo = std::numeric_limits<qint64>::min();
    qint64 massimo = std::numeric_limits<qint64>::max();
};

// Being noreturn, it lets valore() and prossimo() end on a refusal without a return value.
[[noreturn]] void rifiuta(const QString& motivo) {
    throw Error(err::InvalidCall, QStringLiteral("Risposta della sede non valida: ") + motivo);
}

// Sets both the type the recordset declares and the way values are read, which must agree. The
// dbType counts only for "number": "currency" makes it an amount, anything else a Numeric read as
// a double. False means an unknown type and leaves the column untouched.
bool tipoDi(const QString& dtType, const QString& dbType, Colonna& c) {
    using namespace data::adtype;
    const QString t = dtType.toLower();
    auto intero = [&](int tipo, qint64 minimo, qint64 massimo) {
        c.tipo.type = tipo;
        c.lettura = Lettura::Intero;
        c.minimo = minimo;
        c.massimo = massimo;
    };
    if (t == u"string") {
        c.tipo.type = VarWChar;
    } else if (t == u"i2") {
        // The bounds make valore() refuse a number too large for the declared type: 40000 in an i2
        // column raises instead of being cut.
        intero(SmallInt, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    } else if (t == u"i4" || t == u"int") {
        intero(Integer, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    } else if (t == u"i8") {
        intero(BigInt, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    } else if (t == u"r8" || t == u"float") {
        c.tipo.type = Double;
        c.lettura = Lettura::Reale;
    } else if (t == u"number") {
        const bool importo = dbType.compare(u"currency", Qt::CaseInsensitive) == 0;
        c.tipo.type = importo ? Currency : Numeric;
        c.lettura = importo ? Lettura::Importo : Lettura::Decimale;
    } else if (t == u"fixed.14.4") {
        c.tipo.type = Currency;
        c.lettura = Lettura::Importo;
    } else if (t == u"boolean") {
        c.tipo.type = Boolean;
        c.lettura = Lettura::SiNo;
    } else if (t == u"datetime" || t == u"datetime.iso8601tz") {
        c.tipo.type = Date;
        c.lettura = Lettura::DataOra;
    } else if (t == u"date") {
        c.tipo.type = Date;
        c.lettura = Lettura::Data;
    } else {
        return false;
    }
    // For text 255 is only a starting size, which leggiColonna replaces when the schema gives a
    // maxLength.
    c.tipo.definedSize = c.tipo.type == VarWChar ? 255 : 8;
    return true;
}

// The day and time as written, whatever offset follows them: the hall keeps the head office's clock.
QDateTime dataOra(const QString& testo, bool soloData) {
    // Seconds, fraction and offset are optional, and an offset can only follow a time. It is
    // matched but not captured: "2024-03-05T10:20:30+02:00" gives 10:20:30.
    static const QRegularExpression forma(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)"
                       R"((?:Z|[+-]\d{2}:?\d{2})?)?$)"));
    const QRegularExpressionMatch m = forma.match(testo);
    // A date-only column refuses a value with a time, even midnight.
    if (!m.hasMatch() || (soloData && m.capturedLength(4) > 0))
        return {};
    const QDate giorno(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that matched nothing convert to 0, so a bare date becomes midnight. The fraction is
    // cut or padded to three digits: ".5" gives 500 ms and ".123456" gives 123 ms.
    const QTime ora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                    m.captured(7).left(3).leftJustified(3, u'0').toInt());
    // The pattern checks digits only; 2023-02-30 or 25:00 is caught here.
    if (!giorno.isValid() || !ora.isValid())
        return {};
    return QDateTime(giorno, ora);
}

// A case either returns a value or breaks to the refusal at the end, so unreadable text never
// turns into 0 or Null.
QVariant valore(const Colonna& c, const QString& testo) {
    bool ok = false;
    switch (c.lettura) {
    case Lettura::Testo:
        return testo;
    case Lettura::Intero: {
        const qint64 n = testo.toLongLong(&ok);
        if (ok && n >= c.minimo && n <= c.massimo)
            return n;
        break;
    }
    case Lettura::Reale:
    case Lettura::Decimale: {
        const double d = testo.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        break;
    }
    case Lettura::Importo:
        // Text with a comma, or blank, is turned away before Money::parse sees it: "12,50" raises
        // rather than being taken for some amount.
        if (!testo.contains(u',') && !testo.trimmed().isEmpty())
            if (const auto m = Money::parse(testo))
                return QVariant::fromValue(*m);
        break;
    case Lettura::SiNo:
        // True is stored as -1, whichever of the three forms was written; a number such as "2" is
        // refused.
        if (testo.compare(u"true", Qt::CaseInsensitive) == 0 || testo == u"1" || testo == u"-1")
            return -1;
        if (testo.compare(u"false", Qt::CaseInsensitive) == 0 || testo == u"0")
            return 0;
        break;
    case Lettura::DataOra:
    case Lettura::Data:
        if (const QDateTime dt = dataOra(testo, c.lettura == Lettura::Data); dt.isValid())
            return dt;
        break;
    }
    rifiuta(QStringLiteral("il valore '%1' della colonna %2 non è del suo tipo").arg(testo, c.nome));
}

class Lettore {
public:
    explicit Lettore(const QString& documento)
        : x_(documento) {}

    std::shared_ptr<data::Recordset> leggi(const QString& origine) {
        if (!prossimo() || x_.name() != u"xml" || !x_.namespaceUri().isEmpty())
            rifiuta(QStringLiteral("il documento non comincia con l'elemento xml"));
        bool schema = false, dati = false;
        // Goes over the root's children. The two flags demand one schema and then one data
        // element: a repetition or the reverse order ends in inatteso().
        while (prossimo()) {
            if (tag(NsSchema, u"Schema") && !schema && !dati) {
                leggiSchema();
                schema = true;
            } else if (tag(NsRowset, u"data") && schema && !dati) {
                leggiRighe();
                dati = true;
            } else {
                inatteso();
            }
        }
        // A missing schema ends here too, if nothing else was found, since dati is set only after
        // it.
        if (!dati)
            rifiuta(QStringLiteral("mancano le righe (rs:data)"));
        // Nothing may follow the document's end.
        while (!x_.atEnd() && !x_.hasError())
            if (const auto t = x_.readNext(); t != QXmlStreamReader::Comment &&
                                              t != QXmlStreamReader::EndDocument &&
                                              t != QXmlStreamReader::ProcessingInstruction &&
                                              t != QXmlStreamReader::Invalid && !x_.isWhitespace())
                rifiuta(QStringLiteral("altro testo dopo la fine del documento"));
        // The loop above also stops at a parser error, which is reported only here.
        errore();
        std::vector<data::Recordset::Column> colonne;
        colonne.reserve(colonne_.size());
        for (const Colonna& c : colonne_)
            colonne.push_back({c.nome, c.tipo});
        return data::Recordset::fromRows(colonne, righe_, origine);
    }

private:
    // Reads to the next child element of the current element; false at the current element's end.
    bool prossimo() {
        // The first end tag met is taken as the current element's end, so a caller must read each
        // child through to its end before asking for the next one. Comments and processing
        // instructions are passed over.
        while (!x_.atEnd()) {
            switch (x_.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!x_.isWhitespace())
                    rifiuta(QStringLiteral("testo fuori posto: ") + x_.text().left(40).toString());
                break;
            default:
                break;
            }
        }
        // atEnd() is also true after a parser error, so the parser's own reason is given first.
        errore();
        rifiuta(QStringLiteral("il documento non è chiuso"));
    }
    bool tag(QLatin1StringView ns, QStringView nome) const {
        return x_.namespaceUri() == ns && x_.name() == nome;
    }
    [[noreturn]] void inatteso() {
        errore();
        rifiuta(QStringLiteral("elemento inatteso ") + x_.qualifiedName().toString());
    }
    void errore() {
        if (x_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            rifiuta(QStringLiteral("il documento non è chiuso"));
        if (x_.hasError())
            rifiuta(QStringLiteral("%1 (riga %2, colonna %3)")
                        .arg(x_.errorString())
                        .arg(x_.lineNumber())
                        .arg(x_.columnNumber()));
    }
    void salta() {
        // Each child found is skipped by a nested call, which leaves the reader at the end of the
        // element it started on. Text inside a skipped element still raises, through prossimo().
        while (prossimo())
            salta();
    }

    void leggiSchema() {
        bool riga = false;
        while (prossimo()) {
            // A single row type is accepted, because all the columns go into one list.
            if (!tag(NsSchema, u"ElementType") || riga)
                inatteso();
            riga = true;
            while (prossimo()) {
                if (tag(NsSchema, u"AttributeType"))
                    leggiColonna();
                else if (tag(NsSchema, u"extends"))
                    salta();
                else
                    inatteso();
            }
        }
        // Also reached when the schema has no ElementType at all.
        if (colonne_.empty())
            rifiuta(QStringLiteral("lo schema non dichiara colonne"));
    }

    void leggiColonna() {
        Colonna c;
        // Copied now, because the later prossimo() calls move the reader on and its attributes
        // change.
        const QXmlStreamAttributes a = x_.attributes();
        // The empty namespace keeps rs:name from being taken for the attribute's name.
        c.attributo = a.value(QString(), QStringLiteral("name")).toString();
        if (c.attributo.isEmpty())
            rifiuta(QStringLiteral("una colonna dello schema è senza nome"));
        c.nome = a.hasAttribute(NsRowset, QStringLiteral("name"))
                     ? a.value(NsRowset, QStringLiteral("name")).toString()
                     : c.attributo;
        // A second insert would replace the first position in perAttributo_, leaving the earlier
        // column without values.
        if (perAttributo_.contains(c.attributo))
            rifiuta(QStringLiteral("la colonna %1 è dichiarata due volte").arg(c.attributo));
        bool tipo = false;
        while (prossimo()) {
            if (!tag(NsSchema, u"datatype") || tipo)
                inatteso();
            const QXmlStreamAttributes d = x_.attributes();
            const QString dt = d.value(NsDatatype, QStringLiteral("type")).toString();
            if (!tipoDi(dt, d.value(NsRowset, QStringLiteral("dbtype")).toString(), c))
                rifiuta(QStringLiteral("tipo '%1' della colonna %2 non gestito").arg(dt, c.nome));
            if (c.tipo.type == data::adtype::VarWChar) {
                bool ok = false;
                const int lunghezza = d.value(NsDatatype, QStringLiteral("maxLength")).toInt(&ok);
                // A length that is missing, zero or not a number keeps the 255 set by tipoDi.
                if (ok && lunghezza > 0)
                    c.tipo.definedSize = lunghezza;
            }
            tipo = true;
            // Reads datatype to its end; otherwise its end tag would be taken for that of the
            // AttributeType.
            salta();
        }
        if (!tipo)
            rifiuta(QStringLiteral("la colonna %1 è senza tipo").arg(c.nome));
        // Must come before push_back: the size is then the position the column is about to take.
        perAttributo_.insert(c.attributo, int(colonne_.size()));
        colonne_.push_back(c);
    }

    void leggiRighe() {
        while (prossimo()) {
            if (!tag(NsRow, u"row"))
                inatteso();
            // Starts with one Null per column, so a column whose attribute is missing from the row
            // stays Null.
            QVariantList riga(qsizetype(colonne_.size()));
            for (const QXmlStreamAttribute& a : x_.attributes()) {
                // Attributes with a namespace are never looked up and count as undeclared.
                const auto it = a.namespaceUri().isEmpty() ? perAttributo_.constFind(a.name().toString())
                                                           : perAttributo_.constEnd();
                if (it == perAttributo_.constEnd())
                    rifiuta(QStringLiteral("colonna non dichiarata: ") + a.qualifiedName().toString());
                riga[*it] = valore(colonne_[std::size_t(*it)], a.value().toString());
            }
            // Besides refusing child elements, this reads the row's end tag, which the outer loop
            // would otherwise take for the end of the data.
            if (prossimo())
                inatteso();
            righe_.push_back(std::move(riga));
        }
    }

    QXmlStreamReader x_;
    std::vector<Colonna> colonne_;
    // From attribute name to position, the same in colonne_ and in each row of righe_.
    QHash<QString, int> perAttributo_;
    std::vector<QVariantList> righe_;
};

} // namespace

std::shared_ptr<data::Recordset> leggiRecordsetXml(QIODevice& documento, const QString& origine) {
    // Reads from the device's current position and holds the whole document in memory. Decoding it
    // here hands the parser characters, so it has no encoding to detect.
    const QByteArray byte = documento.readAll();
    Lettore lettore(sys::fromWindows1252(byte));
    return lettore.leggi(origine);
}

} // namespace tiv::clientsala
