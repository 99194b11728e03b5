// The reader of the persisted XML recordset against documents written by hand from the format's
// description, not by our own writer: the columns and their types, Null against empty text, entities and
// accented letters in Windows-1252; and the documents it refuses, each with its reason.

#include "extensions/sync/core/recordsetxml.h"
#include "platform/data/fieldtypes.h"
#include "platform/sys/cp1252.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>

namespace tiv::clientsala::test {
namespace {

// The bytes go in as Windows-1252 and the sample documents carry no XML declaration, so the reader
// has to know the encoding by itself: read as UTF-8, the single byte of "À" would be malformed.
// The buffer points at the local byte array without copying it, and both end with this function,
// so the returned recordset must hold its rows itself and not go back to the device.
std::shared_ptr<data::Recordset> leggi(const QString& documento) {
    QByteArray byte = sys::toWindows1252(documento);
    QBuffer buffer(&byte);
    buffer.open(QIODevice::ReadOnly);
    return leggiRecordsetXml(buffer);
}

// Machines as a head office would answer: the schema with rs:name for a column whose name is no XML name,
// every type the download uses, a row with its Null columns left out and one with an empty text.
const QString Apparecchi = QStringLiteral(
    R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
	xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly' rs:updatable='true'>
		<s:AttributeType name='linkscheda' rs:number='1' rs:writeunknown='true'>
			<s:datatype dt:type='i4' dt:maxLength='4' rs:precision='10' rs:fixedlength='true' rs:maybenull='false'/>
		</s:AttributeType>
		<s:AttributeType name='c1' rs:name='Nome Gioco' rs:number='2' rs:nullable='true'>
			<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='50'/>
		</s:AttributeType>
		<s:AttributeType name='CnTotIN' rs:number='3' rs:nullable='true'>
			<s:datatype dt:type='fixed.14.4' rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='Saldo' rs:number='4' rs:nullable='true'>
			<s:datatype dt:type='number' rs:dbtype='currency' dt:maxLength='8' rs:precision='19'/>
		</s:AttributeType>
		<s:AttributeType name='UltimoIncasso' rs:number='5' rs:nullable='true'>
			<s:datatype dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='attiva' rs:number='6'>
			<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='PercRange' rs:number='7' rs:nullable='true'>
			<s:datatype dt:type='r8' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='ChHopper1' rs:number='8' rs:nullable='true'>
			<s:datatype dt:type='i2' dt:maxLength='2' rs:precision='5' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='IdProdottoFinito' rs:number='9' rs:nullable='true'>
			<s:datatype dt:type='i8' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:extends type='rs:rowbase'/>
	</s:ElementType>
</s:Schema>
<rs:data>
	<z:row linkscheda='101' c1='Bar dell&apos;Àncora &amp; Figli' CnTotIN='1234.5678' Saldo='-12.5'
		 UltimoIncasso='2026-11-30T18:45:07' attiva='True' PercRange='0.25' ChHopper1='-3'
		 IdProdottoFinito='9007199254740993'/>
	<z:row linkscheda='102' c1='' attiva='False'/>
</rs:data>
</xml>)");

// The order of the checks matters: the cursor starts on the first row, and the two MoveNext calls
// carry it to the second row and then past the end. A value check moved across one of them would
// read another row.
TEST(RecordsetXml, ColonneTipiENulliDaUnDocumentoScrittoAMano) {
    // The first row fills each of the nine columns; the second gives three attributes and leaves
    // six out. Together they cover a value, an empty text and a Null.
    const auto rs = leggi(Apparecchi);
    ASSERT_EQ(rs->RecordCount(), 2);
    // The second column is declared with name='c1' and rs:name='Nome Gioco'. The recordset must
    // show the rs:name, while the rows still carry the value under c1, so the reader has to keep
    // both names. The columns come in the order of the schema.
    EXPECT_EQ(rs->fieldNames(), (QStringList{"linkscheda", "Nome Gioco", "CnTotIN", "Saldo", "UltimoIncasso",
                                             "attiva", "PercRange", "ChHopper1", "IdProdottoFinito"}));
    using namespace data::adtype;
    // The expected type does not follow from dt:type alone: Saldo is declared as 'number' and
    // becomes Currency through its rs:dbtype='currency', the same type CnTotIN reaches from
    // 'fixed.14.4'.
    const std::vector<std::pair<const char*, int>> tipi{
        {"linkscheda", Integer}, {"Nome Gioco", VarWChar}, {"CnTotIN", Currency},
        {"Saldo", Currency},     {"UltimoIncasso", Date},  {"attiva", Boolean},
        {"PercRange", Double},   {"ChHopper1", SmallInt},  {"IdProdottoFinito", BigInt}};
    for (const auto& [nome, tipo] : tipi)
        EXPECT_EQ(rs->Fields(QString::fromLatin1(nome)).type(), tipo) << nome;
    // The size comes from dt:maxLength='50' of the datatype element.
    EXPECT_EQ(rs->Fields(QStringLiteral("Nome Gioco")).definedSize(), 50);

    // From here to the MoveNext the values are those of row 101.
    EXPECT_EQ(rs->value("linkscheda").toLongLong(), 101);
    // Three things meet in this value: &apos; and &amp; are resolved, and "À" comes back from its
    // single Windows-1252 byte.
    EXPECT_EQ(rs->value("Nome Gioco").toString(), QStringLiteral("Bar dell'Àncora & Figli"));
    // Money counts in ten-thousandths: 1234.5678 is 12345678 units, so the four decimals must
    // arrive without rounding.
    EXPECT_EQ(rs->value("CnTotIN").value<Money>(), Money::fromUnits(12345678));
    // Fewer than four decimals are scaled up, not taken as they stand: -12.5 is -125000 units,
    // with the sign kept.
    EXPECT_EQ(rs->value("Saldo").value<Money>(), Money::fromUnits(-125000));
    EXPECT_EQ(rs->value("UltimoIncasso").toDateTime(), QDateTime(QDate(2026, 11, 30), QTime(18, 45, 7)));
    // True is stored as -1, the way Access and Visual Basic hold it, not as 1; the text in the
    // document is 'True'.
    EXPECT_EQ(rs->value("attiva").toInt(), -1);
    EXPECT_DOUBLE_EQ(rs->value("PercRange").toDouble(), 0.25);
    EXPECT_EQ(rs->value("ChHopper1").toInt(), -3);
    // Past the 53 bits of a double.
    EXPECT_EQ(rs->value("IdProdottoFinito").toLongLong(), Q_INT64_C(9007199254740993));

    rs->MoveNext();
    EXPECT_EQ(rs->value("linkscheda").toLongLong(), 102);
    // This is the check that tells an empty text from a Null. The comparison after it cannot,
    // because in Qt a null QString equals an empty one.
    EXPECT_FALSE(rs->value("Nome Gioco").isNull());
    EXPECT_EQ(rs->value("Nome Gioco").toString(), QString());
    EXPECT_EQ(rs->value("attiva").toInt(), 0);
    // A column whose attribute is missing from the row must read as Null, not as zero or as the
    // value of the row before: row 101 had a value in each of these six.
    for (const char* nullo :
         {"CnTotIN", "Saldo", "UltimoIncasso", "PercRange", "ChHopper1", "IdProdottoFinito"})
        EXPECT_TRUE(rs->value(QString::fromLatin1(nullo)).isNull()) << nullo;
    // Moving past the last row is allowed and sets the end-of-file state.
    rs->MoveNext();
    EXPECT_TRUE(rs->isEOF());
}

// A second document: double quotes, other whitespace, character references, the zoned date-time and the
// plain date, and no rows at all in one case.
TEST(RecordsetXml, SecondoDocumentoConRiferimentiEDateConFuso) {
    // %1 stands where the rows go, so one schema serves both a document with a row and one
    // without. The schema has no rs:name, rs:number or rs:dbtype, so the columns must be read from
    // name and dt:type alone.
    const QString documento = QStringLiteral(
        "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
        "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
        "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
        "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" "
        "content=\"eltOnly\">"
        "<s:AttributeType name=\"CodConcessionario\"><s:datatype dt:type=\"string\" dt:maxLength=\"20\"/>"
        "</s:AttributeType><s:AttributeType name=\"Password\"><s:datatype "
        "dt:type=\"string\"/></s:AttributeType>"
        "<s:AttributeType name=\"Dal\"><s:datatype dt:type=\"dateTime.iso8601tz\"/></s:AttributeType>"
        "<s:AttributeType name=\"Al\"><s:datatype dt:type=\"date\"/></s:AttributeType>"
        "<s:AttributeType name=\"Quota\"><s:datatype dt:type=\"float\"/></s:AttributeType>"
        "</s:ElementType></s:Schema><rs:data>%1</rs:data></xml>");
    // The password holds ";;;", which separates the parts of a message in the text protocol;
    // inside an attribute it is plain text and must come through whole, next to the resolved quote
    // and angle brackets.
    const auto rs = leggi(documento.arg(
        QStringLiteral("<z:row CodConcessionario=\"C&#233;1\" Password=\"a&quot;b&lt;c&gt;d;;;e\" "
                       "Dal=\"2026-01-02T03:04:05.250+01:00\" Al=\"2026-12-31\" Quota=\"1.5E+2\"/>")));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value("CodConcessionario").toString(), QStringLiteral("Cé1"));
    EXPECT_EQ(rs->value("Password").toString(), QStringLiteral("a\"b<c>d;;;e"));
    // The offset +01:00 is read but not applied: the date and the hour stay those written,
    // 03:04:05, where a conversion to UTC would give 02:04:05. The fraction .250 is accepted, and
    // the format used here leaves it out of the comparison.
    EXPECT_EQ(rs->value("Dal").toDateTime().date(), QDate(2026, 1, 2));
    EXPECT_EQ(rs->value("Dal").toDateTime().time().toString("HH:mm:ss"), QStringLiteral("03:04:05"));
    // A plain date becomes a date-time at midnight.
    EXPECT_EQ(rs->value("Al").toDateTime(), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    // The exponent form is accepted for a float: 1.5E+2 is 150.
    EXPECT_DOUBLE_EQ(rs->value("Quota").toDouble(), 150.0);

    // An empty rs:data element is a valid answer with no rows. The five columns are still there,
    // so a caller can ask for the fields before finding out that there is nothing to read.
    const auto vuoto = leggi(documento.arg(QString()));
    EXPECT_EQ(vuoto->RecordCount(), 0);
    EXPECT_EQ(vuoto->FieldCount(), 5);
    EXPECT_TRUE(vuoto->isEOF());
}

// Each document refused with the reason the step shows.
TEST(RecordsetXml, DocumentiRifiutatiConIlMotivo) {
    // The offset of the data element splits the good document in two: the part before it, a valid
    // schema, is reused by the cases below, each with data of its own.
    const qsizetype righe = Apparecchi.indexOf(QStringLiteral("<rs:data>"));
    const QString schema = Apparecchi.left(righe);
    // The data passed in must bring its own closing tags, since the schema part leaves the xml
    // element open.
    auto con = [&](const QString& dati) { return schema + dati; };
    // Most cases spoil one thing in an otherwise good document, so that the reason found is the
    // one meant. For instance 40000 is a valid integer but exceeds 32767, the largest i2, and
    // 2026-02-30 has the right form but is no real day. Replacing '#RowsetSchema' changes the
    // address bound to the prefix z and leaves the prefix alone, which shows that rows are
    // recognised by namespace.
    const struct {
        const char* caso;
        QString documento;
        // A part of the reason, looked for anywhere in the description. "(riga 37" depends on the
        // layout of Apparecchi: its schema takes 36 lines and the rs:data element begins on the
        // next, so a line added to or removed from the schema moves this number.
        const char* motivo;
    } casi[] = {
        {"troncato a metà riga", Apparecchi.left(Apparecchi.indexOf(QStringLiteral("UltimoIncasso='"))),
         "non è chiuso"},
        {"troncato dopo una riga",
         Apparecchi.left(Apparecchi.indexOf(QStringLiteral("<z:row linkscheda='102'"))), "non è chiuso"},
        {"immondizia dentro", con("<rs:data><z:row linkscheda='1'/>#@!garbage<<>></rs:data></xml>"),
         "testo fuori posto: #@!garbage"},
        {"marcatura rotta", con("<rs:data><z:row linkscheda='1'/><z:row <<>></rs:data></xml>"), "(riga 37"},
        {"colonna non dichiarata", con("<rs:data><z:row linkscheda='1' Segreto='x'/></rs:data></xml>"),
         "colonna non dichiarata: Segreto"},
        {"data che non si legge",
         con("<rs:data><z:row linkscheda='1' UltimoIncasso='2026-02-30T00:00:00'/></rs:data></xml>"),
         "il valore '2026-02-30T00:00:00' della colonna UltimoIncasso"},
        {"data in altra forma",
         con("<rs:data><z:row linkscheda='1' UltimoIncasso='30/11/2026'/></rs:data></xml>"),
         "della colonna UltimoIncasso"},
        {"intero oltre i2", con("<rs:data><z:row linkscheda='1' ChHopper1='40000'/></rs:data></xml>"),
         "della colonna ChHopper1"},
        {"importo con la virgola", con("<rs:data><z:row linkscheda='1' CnTotIN='12,5'/></rs:data></xml>"),
         "della colonna CnTotIN"},
        {"sì/no che non si legge", con("<rs:data><z:row linkscheda='1' attiva='forse'/></rs:data></xml>"),
         "della colonna attiva"},
        {"righe mancanti", schema + QStringLiteral("</xml>"), "mancano le righe"},
        {"testo dopo la fine", Apparecchi + QStringLiteral("<xml/>"), "Extra content"},
        {"un altro elemento tra le righe",
         con("<rs:data><rs:insert><z:row linkscheda='1'/></rs:insert></rs:data></xml>"),
         "elemento inatteso rs:insert"},
        {"tipo sconosciuto", QString(Apparecchi).replace(QStringLiteral("'i8'"), QStringLiteral("'bin.hex'")),
         "tipo 'bin.hex' della colonna IdProdottoFinito"},
        {"righe in un altro spazio dei nomi",
         QString(Apparecchi).replace(QStringLiteral("#RowsetSchema"), QStringLiteral("#AltroSchema")),
         "elemento inatteso z:row"},
        {"vuoto", QString(), "non è chiuso"},
        {"non è un recordset", QStringLiteral("<html><body/></html>"), "non comincia con l'elemento xml"},
    };
    // One refused document does not stop the others: the checks in the loop are the non-fatal kind
    // and name the case in their message.
    for (const auto& c : casi) {
        try {
            leggi(c.documento);
            // Reached only when the reader accepted the document; without it a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << c.caso << ": accettato";
        } catch (const Error& e) {
            // The refusals share one number, so a caller tells them apart by the description
            // alone.
            EXPECT_EQ(e.number(), err::InvalidCall) << c.caso;
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Risposta della sede non valida: ")))
                << c.caso << ": " << e.description().toStdString();
            // The reasons are narrow strings with accented letters such as "è", hence the
            // conversion from UTF-8; fromLatin1 would turn each into two characters and the search
            // would fail.
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.motivo)))
                << c.caso << ": " << e.description().toStdString();
        }
    }
}

} // namespace
} // namespace tiv::clientsala::test
