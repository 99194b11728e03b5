// The answers of the VLT portal's request list: a results table as the portal writes it, through the markup
// the browser adapter writes and PulisciTesto; then the lines and pages that give nothing.

#include "extensions/portals/core/portale.h"
#include "extensions/portals/core/richieste.h"
#include "platform/browser/tests/paginaprova.h"

#include <gtest/gtest.h>

namespace tiv::gestori::test {
namespace {

// Request tables are turned into text and given to risposteRichieste, whose answers scritte
// flattens into strings to compare. The first test goes the whole way: tabella builds markup in
// the portal's style, and this function wraps it in a page, takes the body back from the test
// browser and cleans it. The second skips the browser and writes the cleaned form by hand, to
// control each cell. The last needs no page and checks the texts made for a machine's node and for
// the list of requests.
QString paginaPulita(const QString& corpo) {
    const auto b =
        browser::test::paginaDiProva(QStringLiteral("<html>\n<body>\n%1\n</body>\n</html>\n").arg(corpo));
    std::optional<QString> c = b->corpo();
    EXPECT_TRUE(c.has_value());
    QString testo = c.value_or(QString());
    return PulisciTesto(testo);
}

// The table of the request list: its head, then the rows given as markup, then its end.
QString tabella(const QString& righe) {
    // The line breaks and lower-case tags are deliberate: cleaning has to remove the first and
    // raise the second before the table's head and end can be recognised.
    return QStringLiteral(
               "<p>Richiesta in corso</p>\n<table>\n<tbody>\n<tr><th>Codice</th><th>Tipo</th>"
               "<th>Inviata</th><th>Data</th><th>Stato</th><th>In</th><th>Out</th><th>Esito Aams</th>"
               "</tr>\n") +
           righe + QStringLiteral("</tbody>\n</table>\n<br>\n");
}

// No value and an empty list both give an empty result here, so a test that has to tell them apart
// checks has_value() first.
QStringList scritte(const std::optional<QList<RispostaRichiesta>>& r) {
    QStringList s;
    for (const RispostaRichiesta& x : r.value_or(QList<RispostaRichiesta>{}))
        s << QStringList{x.codice, x.stato, x.in, x.out, x.data}.join(u'|');
    return s;
}

// One row for each outcome: an answer with counters, a refusal whose wide cell replaces them, a
// request still waiting, and an answer with small counters.
TEST(RichiesteVLT, LeRisposteDellaTabellaComeIlPortaleLaScrive) {
    const QString pagina = paginaPulita(tabella(QStringLiteral(
        "<tr><td>A</td><td>AWP</td><td>x</td><td>05/03/2013 09:07:00</td><td>s</td><td>123456</td>"
        "<td>98765</td><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr>\n"
        "<tr><td>B</td><td>AWP</td><td>x</td><td>06/03/2013</td><td colspan=\"7\">"
        "<img title=\"Risposta KO\" src=\"img/normko.png\"></td></tr>\n"
        "<tr><td>C</td><td>AWP</td><td>x</td><td></td><td></td><td></td><td></td>"
        "<td><img src=\"img/wait_small.gif\"></td></tr>\n"
        "<tr><td>D</td><td>AWP</td><td>x</td><td>07/03/2013 23:59</td><td>s</td><td>0</td>"
        "<td>5</td><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr>\n")));
    // Checked first, so that a change in the cleaning is reported as such and not as missing
    // answers.
    ASSERT_TRUE(pagina.contains(QLatin1String("</TBODY></TABLE><BR>"))) << pagina.toStdString();
    // The portal gives counters in cents: 123456 becomes 1234,56 and 5 becomes 0,05. Dates lose
    // their leading zeros, and one without a time gets 0:0. B and C have no counters and give 0; C
    // has no date either, and its image has no title with an outcome, so it counts as waiting.
    EXPECT_EQ(scritte(risposteRichieste(pagina, true)),
              (QStringList{"A|Letto|1234,56|987,65|5/3/2013 - 9:7", "B|Non Letto|0|0|6/3/2013 - 0:0",
                           "C|In Attesa|0|0|", "D|Letto|0|0,05|7/3/2013 - 23:59"}));
    // A finished reading leaves the lines without an answer as they were.
    EXPECT_EQ(scritte(risposteRichieste(pagina, false)).size(), 3);
}

TEST(RichiesteVLT, RigheEPagineCheNonCambianoNulla) {
    // Already in cleaned form, upper case and without line breaks, because this text goes straight
    // to risposteRichieste.
    const QString testa =
        QStringLiteral("<P>Richiesta in corso</P><TABLE><TBODY><TR><TH>Esito Aams</TH></TR>");
    const QString fine = QStringLiteral("</TBODY></TABLE><BR>");
    // Follows each faulty row, to show that reading goes on after it. Its counters 100 and 200
    // come out as 1 and 2.
    const QString buona = QStringLiteral("<TR><TD>A</TD><TD>t</TD><TD>x</TD><TD>05/03/2013</TD><TD>s</TD>"
                                         "<TD>100</TD><TD>200</TD><TD>Risposta OK</TD></TR>");
    struct Caso {
        const char* nome;
        QString righe;
        QStringList attese;
    };
    // Fields are counted from 0: 3 is the date, 5 the IN, 6 the OUT. A row with an outcome but a
    // missing or unreadable field is dropped whole; it does not fall back to "In Attesa", even
    // though waiting rows are asked for here. The date is needed for a KO too.
    const Caso casi[] = {
        {"senza il campo 6",
         QStringLiteral("<TR><TD>X</TD><TD>t</TD><TD>x</TD><TD>05/03/2013</TD><TD>s</TD>"
                        "<TD>100</TD>Risposta OK</TR>") +
             buona,
         {"A|Letto|1|2|5/3/2013 - 0:0"}},
        {"contatore 12a",
         QStringLiteral("<TR><TD>X</TD><TD>t</TD><TD>x</TD><TD>05/03/2013</TD><TD>s</TD>"
                        "<TD>12a</TD><TD>200</TD><TD>Risposta OK</TD></TR>") +
             buona,
         {"A|Letto|1|2|5/3/2013 - 0:0"}},
        {"31/02/2013",
         QStringLiteral("<TR><TD>X</TD><TD>t</TD><TD>x</TD><TD>31/02/2013</TD><TD>s</TD>"
                        "<TD>100</TD><TD>200</TD><TD>Risposta OK</TD></TR>"
                        "<TR><TD>Y</TD><TD>t</TD><TD>x</TD><TD>31/02/2013</TD>"
                        "<TD colSpan=7>Risposta KO</TD></TR>") +
             buona,
         {"A|Letto|1|2|5/3/2013 - 0:0"}},
        {"KO senza il campo 3",
         QStringLiteral("<TR><TD>X</TD><TD>t</TD><TD colSpan=7>Risposta KO</TD></TR>") + buona,
         {"A|Letto|1|2|5/3/2013 - 0:0"}},
        {"tabella senza righe", QString(), {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const auto r = risposteRichieste(testa + c.righe + fine, true);
        // A table without rows is still a table: an empty list, not the missing value given below
        // when its head or end is absent.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(scritte(r), c.attese);
    }
    EXPECT_FALSE(risposteRichieste(testa + buona, true)) << "a table without its end";
    EXPECT_FALSE(risposteRichieste(QStringLiteral("<TABLE><TBODY>") + buona + fine, true))
        << "without its head";

    // A very long table is read whole.
    QString lunga;
    // Only the code cell matches ">A<", so the rows differ just in their codes, M0 to M99999. The
    // copy is needed because replace changes the string it is called on.
    for (int i = 0; i < 100000; ++i)
        lunga += QString(buona).replace(QLatin1String(">A<"), QStringLiteral(">M%1<").arg(i));
    // Every row has an answer, so leaving out the waiting ones must not lower the count.
    const auto r = risposteRichieste(testa + lunga + fine, false);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 100000);
    EXPECT_EQ(r->last().codice, QStringLiteral("M99999"));
}

// The node's text joins three fields with " - ", and the code has to be recoverable from it.
TEST(RichiesteVLT, IlNodoDiUnaMacchinaELElencoDelleRichieste) {
    const QString lungo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 characters
    // The code is cut to 20 characters, losing UVWXY; "INT 7" is filled with blanks to 20, and the
    // empty third field becomes 20 blanks.
    const QString nodo = testoNodo(lungo, QStringLiteral("INT 7"), QString());
    EXPECT_EQ(nodo, QStringLiteral("ABCDEFGHIJKLMNOPQRST - INT 7                - ") + QString(20, u' '));
    // The code a grid row and the request take is the cut one.
    EXPECT_EQ(codiceDelNodo(nodo), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // A short code comes back without any padding.
    EXPECT_EQ(codiceDelNodo(testoNodo(QStringLiteral("A1"), QStringLiteral("x"), QStringLiteral("y"))),
              QStringLiteral("A1"));

    // The last request comes first, and each line ends with CR LF, the final one included; no
    // requests give an empty text.
    EXPECT_EQ(elencoRichieste({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("C\r\nB\r\nA\r\n"));
    EXPECT_EQ(elencoRichieste({}), QString());
}

} // namespace
} // namespace tiv::gestori::test
