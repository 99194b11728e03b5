/*
 * Lets a test set up and inspect the halls of a server running in another process, with a shared
 * folder as the channel between them. find() reads the port that process wrote, sala() writes a
 * hall's settings and drops its log, and ricevuti() and connessioni() read the log back. A hall
 * must be written before a client logs in with its code, because the server looks the file up at
 * the login. recordsetXml() works apart from the folder and turns an open recordset into an
 * answer's document.
 */
#include "tests/support/sedesocket.h"

#include "tests/support/mariadbserver.h"

#include "platform/data/fieldtypes.h"
#include "platform/data/recordset.h"
#include "platform/sys/cp1252.h"
#include "platform/sys/money.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QXmlStreamWriter>

namespace tiv::test {

namespace {

// A hall's files are named by its code in hexadecimal.
QString nome(const QString& codice) {
    // The server builds the same name from the code it receives, so both sides have to change
    // together. The code "A1" gives "4131".
    return QString::fromLatin1(codice.toUtf8().toHex());
}

} // namespace

std::optional<SedeSocket> SedeSocket::find() {
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/sedesocket/");
    bool ok = false;
    // Text that is not a number leaves ok false. The upper bound matters because the cast to
    // quint16 below would turn 65536 into 0.
    const uint porta = readFirstLine(cartella + QStringLiteral("port")).toUInt(&ok);
    if (!ok || porta == 0 || porta > 65535)
        return std::nullopt;
    return SedeSocket{cartella, quint16(porta)};
}

void SedeSocket::sala(const QString& codice, const QString& password,
                      const QMap<QString, QString>& opzioni) const {
    // A log left by an earlier use of the same code would otherwise be counted among this test's
    // connections.
    QFile::remove(cartella + nome(codice) + QStringLiteral(".ricevuti"));
    QSettings f(cartella + nome(codice) + QStringLiteral(".sala"), QSettings::IniFormat);
    f.clear();
    f.setValue(QStringLiteral("password"), password);
    for (auto it = opzioni.cbegin(); it != opzioni.cend(); ++it)
        f.setValue(it.key(), it.value());
    f.sync();
}

QByteArray SedeSocket::ricevuti(const QString& codice) const {
    QFile f(cartella + nome(codice) + QStringLiteral(".ricevuti"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> SedeSocket::connessioni(const QString& codice) const {
    // The log "\x01A\x01B" splits into an empty piece, "A" and "B". An empty log splits into one
    // empty piece, so there is one to remove here in either case.
    QList<QByteArray> c = ricevuti(codice).split('\x01');
    c.removeFirst();
    return c;
}

// Writes the schema first, then the rows, and leaves the recordset at its end.
QByteArray recordsetXml(data::Recordset& rs) {
    QString testo;
    QXmlStreamWriter x(&testo);
    x.writeStartElement(QStringLiteral("xml"));
    x.writeAttribute(QStringLiteral("xmlns:s"), QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"));
    x.writeAttribute(QStringLiteral("xmlns:dt"), QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"));
    x.writeAttribute(QStringLiteral("xmlns:rs"), QStringLiteral("urn:schemas-microsoft-com:rowset"));
    x.writeAttribute(QStringLiteral("xmlns:z"), QStringLiteral("#RowsetSchema"));
    x.writeStartElement(QStringLiteral("s:Schema"));
    x.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    x.writeStartElement(QStringLiteral("s:ElementType"));
    x.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    x.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    const int n = rs.FieldCount();
    std::vector<int> tipi;
    for (int i = 0; i < n; ++i) {
        const data::Field f = rs.Fields(i);
        using namespace data::adtype;
        const int t = f.type();
        tipi.push_back(t);
        QString dt = QStringLiteral("string");
        switch (t) {
        case SmallInt:
        case TinyInt:
            dt = QStringLiteral("i2");
            break;
        case Integer:
        case BigInt:
            dt = QStringLiteral("i8");
            break;
        case Single:
        case Double:
            dt = QStringLiteral("r8");
            break;
        case Currency:
            dt = QStringLiteral("fixed.14.4");
            break;
        case Decimal:
        case Numeric:
            dt = QStringLiteral("number");
            break;
        case Boolean:
            dt = QStringLiteral("boolean");
            break;
        case Date:
            dt = QStringLiteral("dateTime");
            break;
        default:
            break;
        }
        x.writeStartElement(QStringLiteral("s:AttributeType"));
        // Rows carry their values in attributes called c0, c1 and so on, since a column name may
        // hold characters XML forbids in an attribute name.
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("c%1").arg(i));
        x.writeAttribute(QStringLiteral("rs:name"), f.name());
        x.writeAttribute(QStringLiteral("rs:number"), QString::number(i + 1));
        x.writeEmptyElement(QStringLiteral("s:datatype"));
        x.writeAttribute(QStringLiteral("dt:type"), dt);
        if (dt == u"string")
            x.writeAttribute(QStringLiteral("dt:maxLength"), QString::number(f.definedSize()));
        x.writeEndElement();
    }
    x.writeEmptyElement(QStringLiteral("s:extends"));
    x.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("rs:data"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        x.writeEmptyElement(QStringLiteral("z:row"));
        for (int i = 0; i < n; ++i) {
            const QVariant v = rs.value(i);
            // A Null leaves no attribute while an empty text is written as an empty one, which
            // keeps the two apart for the reader.
            if (v.isNull())
                continue;
            QString s;
            switch (data::typeClass(tipi[std::size_t(i)])) {
            case data::TypeClass::Date:
                s = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
                break;
            case data::TypeClass::Boolean:
                s = v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
                break;
            case data::TypeClass::Currency:
                s = v.value<Money>().toSqlText();
                break;
            case data::TypeClass::Number:
                // Seventeen significant digits bring a double back to the same value when parsed:
                // 0.1 is written as 0.10000000000000001.
                s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString();
                break;
            default:
                s = v.toString();
            }
            x.writeAttribute(QStringLiteral("c%1").arg(i), s);
        }
    }
    x.writeEndElement();
    x.writeEndElement();
    return sys::toWindows1252(testo);
}

} // namespace tiv::test
