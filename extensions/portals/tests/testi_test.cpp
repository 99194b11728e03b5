// The texts the reading windows look for, against the markup the browser adapter writes of pages that render
// them (written with indentation and line breaks, as portals write them) and cleaned by PulisciTesto; the
// cleaning itself; the cuts of the answer, the portal code and the remote-reading cells.

#include "extensions/portals/core/portale.h"
#include "platform/browser/tests/paginaprova.h"

#include <gtest/gtest.h>

// Google Test finds this overload through the argument type, so a failed comparison prints
// readable text between quotes instead of the raw contents of the QString.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::gestori::test {
namespace {

// Wraps a fragment in a whole page, lets the browser adapter write its body back, and cleans that.
// The cases therefore see the adapter's spelling of the markup and not the one typed here. A page
// without a body is recorded as a failure but goes on as empty text, so the caller's own check
// fails too and nothing is dereferenced.
QString paginaPulita(const QString& corpo) {
    const auto b =
        browser::test::paginaDiProva(QStringLiteral("<html>\n  <body>\n%1\n  </body>\n</html>\n").arg(corpo));
    std::optional<QString> c = b->corpo();
    EXPECT_TRUE(c.has_value());
    // A named, non-const string is needed because PulisciTesto changes its argument in place.
    QString testo = c.value_or(QString());
    return PulisciTesto(testo);
}

// The pages are written with lower-case tags and quoted attributes, while the texts expect what
// comes out: upper-case tags and no quotes around simple values. For example
// id="r3_InfoLetturaTeleC0" on a tr must be found as <TR id=r3_InfoLetturaTeleC0>, and colspan="7"
// as colSpan=7. A case fails when either the adapter's spelling or the cleaning changes.
TEST(TestiDeiPortali, OgniTestoCercatoSiTrovaNellaPaginaCheLoMostra) {
    struct Caso {
        const char* pagina;
        const char* testo;
        bool minuscolo; // looked for in the lower-cased markup
    };
    // Values that keep their quotes show them as apostrophes after the cleaning. An image titled
    // Risposta OK is therefore searched in pieces: the text up to the opening apostrophe, the
    // title itself, and the rest from the closing apostrophe on.
    const Caso casi[] = {
        {"    <span>Non sono state trovate AWP per il criterio di ricerca applicato</span>",
         "Non sono state trovate AWP per il criterio di ricerca applicato", false},
        {"    <span>Elementi trovati: 1</span>", "Elementi trovati:", false},
        {"    <table>\n      <tr onclick=\"location.href='RiepilogoAWP.aspx?codeid=P1'\">\n        "
         "<td>A</td>\n"
         "      </tr>\n    </table>",
         "location.href='RiepilogoAWP.aspx?codeid=", false},
        {"    <table><tr><td>Ricezione completata. <b>Messaggio accettato.</b></td></tr></table>",
         "Messaggio accettato.", false},
        {"    <table><tr><td>Ricezione completata. <b>Messaggio accettato.</b></td></tr></table>",
         "ricezione completata. ", true},
        {"    <table><tr><td>Ricezione completata. <b>Messaggio accettato.</b></td></tr></table>", "</td>",
         true},
        {"    <p>Ricezione fallita. Il PDA segnala l'AWP come spento o scollegato</p>",
         "Ricezione fallita. Il PDA segnala l'AWP come spento o scollegato", false},
        {"    <p>L'operazione è andata oltre il tempo limite, ritenta</p>",
         "L'operazione è andata oltre il tempo limite", false},
        {"    <p>L'operazione è andata oltre il tempo limite, ritenta</p>", "ritenta", false},
        {"    <p>\n      <b>0</b> elementi individuati\n    </p>", "<B>0</B> elementi individuati", false},
        {"    <p><b>1</b> elemento individuato</p>", "elemento", false},
        {"    <table>\n      <tr id=\"r3_InfoLetturaTeleC0\">\n        <td class=\"dati_apparecchio\">&nbsp;"
         "<b>12/03/2013</b></td>\n      </tr>\n    </table>",
         "<TR id=r3_InfoLetturaTeleC0>", false},
        {"    <table>\n      <tr id=\"r3_InfoLetturaTeleC0\">\n        <td class=\"dati_apparecchio\">&nbsp;"
         "<b>12/03/2013</b></td>\n      </tr>\n    </table>",
         "<TD class=dati_apparecchio>&nbsp;<B>", false},
        {"    <table>\n      <tr id=\"r3_InfoLetturaTeleC0\">\n        <td class=\"dati_apparecchio\">&nbsp;"
         "<b>12/03/2013</b></td>\n      </tr>\n    </table>",
         "</B></TD>", false},
        {"    <p>Un altro utente risulta connesso</p>", "Un altro utente", false},
        {"    <h3>Richiesta in corso</h3>", "Richiesta in corso", false},
        {"    <img src=\"img/wait_small.gif\">", "img/wait_small.gif", false},
        {"    <table>\n      <tbody>\n        <tr><th>Codice</th><th>Esito Aams</th></tr>\n"
         "        <tr><td>A1</td><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr>\n"
         "        <tr><td colspan=\"7\"><img title=\"Risposta KO\" src=\"img/normko.png\"></td></tr>\n"
         "      </tbody></table><br>",
         "Esito Aams</TH></TR>", false},
        {"    <table>\n      <tbody>\n        <tr><td>A1</td></tr>\n      </tbody></table><br>",
         "</TBODY></TABLE><BR>", false},
        {"    <table><tr><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr></table>",
         "Risposta OK", false},
        {"    <table><tr><td><img title=\"Risposta KO\" src=\"img/normko.png\"></td></tr></table>",
         "Risposta KO", false},
        {"    <table><tr><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr></table>",
         "<IMG title='", false},
        {"    <table><tr><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr></table>",
         "' src='img/normok.png'>", false},
        {"    <table><tr><td><img title=\"Risposta KO\" src=\"img/normko.png\"></td></tr></table>",
         "' src='img/normko.png'>", false},
        {"    <table><tr><td colspan=\"7\">KO</td></tr></table>", "<TD colSpan=7>", false},
        {"    <table><tr><td>A1</td></tr></table>", "<TR><TD>A1</TD></TR>", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        // The literals hold accented letters, as in "è andata oltre", so both page and text are
        // decoded as UTF-8.
        QString pagina = paginaPulita(QString::fromUtf8(c.pagina));
        // Only the page is lowered, after the cleaning, so a case with this flag must give its
        // text in lower case already: "</td>" then matches the </TD> of the markup.
        if (c.minuscolo)
            pagina = pagina.toLower();
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(c.testo))) << pagina.toStdString();
    }
}

TEST(TestiDeiPortali, UnTestoSpezzatoTraElementiNonSiTrova) {
    const QString pagina = paginaPulita(QStringLiteral(
        "    <p>Messaggio <span>accettato.</span> <i>elem</i>ento <b>0</b> <b>elementi</b> individuati</p>"));
    for (const char* testo : {"Messaggio accettato.", "elemento", "<B>0</B> elementi individuati"})
        EXPECT_FALSE(pagina.contains(QLatin1String(testo))) << testo;
}

TEST(TestiDeiPortali, PulisciTesto) {
    struct Caso {
        const char* prima;
        const char* dopo;
    };
    // Spaces go in pairs, so two or four vanish and three leave one. A CR LF pair vanishes, while
    // a lone CR or LF stays, which is why "a\r\r\nb" keeps its first CR. In "a \r\n b" the line
    // break must go first: that brings the two spaces together, and they are then removed as a
    // pair, giving "ab".
    const Caso casi[] = {
        {"a  b", "ab"},   {"a   b", "a b"},     {"a    b", "ab"}, {"a\r\nb", "ab"},   {"a\nb", "a\nb"},
        {"a\rb", "a\rb"}, {"a\r\r\nb", "a\rb"}, {"\"x\"", "'x'"}, {"a \r\n b", "ab"}, {"", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.prima);
        QString testo = QString::fromLatin1(c.prima);
        // The result is checked twice, as the returned value and as the changed argument, since
        // callers may rely on either.
        EXPECT_EQ(PulisciTesto(testo), QString::fromLatin1(c.dopo));
        EXPECT_EQ(testo, QString::fromLatin1(c.dopo));
    }
}

TEST(TestiDeiPortali, LePartiTagliateDallaPagina) {
    // The opening phrase is recognised whatever its case, the answer ends at the first closing TD,
    // and the B tags inside it are dropped. The "x" after that cell must not appear.
    EXPECT_EQ(testoRispostaAWP(QStringLiteral("<TD>RICEZIONE COMPLETATA. <B>Messaggio</B> ok</TD> x</td>")),
              QStringLiteral("Messaggio ok"));
    // Without the opening phrase there is no answer at all, which is told apart from an empty one.
    EXPECT_EQ(testoRispostaAWP(QStringLiteral("<TD>Messaggio accettato.</TD>")), std::nullopt);
    // The code runs from after "codeid=" to the next apostrophe.
    EXPECT_EQ(codicePortaleAWP(QStringLiteral("<TR onclick='location.href='RiepilogoAWP.aspx?codeid=P12'>")),
              QStringLiteral("P12"));
    EXPECT_EQ(codicePortaleAWP(QStringLiteral("Elementi trovati: 1")), std::nullopt);
    const QString cella = QStringLiteral("<TD class=dati_apparecchio>&nbsp;<B>%1</B></TD>");
    // Four cells are given although a reading takes three: date, in and out come from the first
    // three in order, and the fourth is ignored.
    const QString riga = QStringLiteral("<TR id=r3_InfoLetturaTeleC0>") +
                         cella.arg(QStringLiteral("12/03/2013")) + cella.arg(QStringLiteral("1234,56")) +
                         cella.arg(QStringLiteral("987,65")) + cella.arg(QStringLiteral("x"));
    const std::optional<CelleLettura> celle = celleLetturaVLT(riga);
    // An ASSERT stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(celle.has_value());
    EXPECT_EQ(celle->data, QStringLiteral("12/03/2013"));
    EXPECT_EQ(celle->in, QStringLiteral("1234,56"));
    EXPECT_EQ(celle->out, QStringLiteral("987,65"));
    // The row's own spelling decides its presence; two cells are not a reading.
    EXPECT_EQ(celleLetturaVLT(QString(riga).replace(QStringLiteral("<TR id"), QStringLiteral("<tr id"))),
              std::nullopt);
    EXPECT_EQ(celleLetturaVLT(QStringLiteral("<TR id=r3_InfoLetturaTeleC0>") + cella.arg(1) + cella.arg(2)),
              std::nullopt);
    // A long page that holds nothing to read.
    EXPECT_EQ(celleLetturaVLT(QString(100000, u'x')), std::nullopt);
    EXPECT_EQ(testoRispostaAWP(QString(100000, u'x')), std::nullopt);
}

TEST(TestiDeiPortali, GliIndirizziDeiPortali) {
    EXPECT_EQ(
        indirizzoPortale(QStringLiteral("portale.example:8443"), QStringLiteral("/portaleVLT/login.htm")),
        QUrl(QStringLiteral("https://portale.example:8443/portaleVLT/login.htm")));
    // Only a host with an optional numeric port is accepted. A blank inside, a path, a scheme, a
    // query or a port in letters makes the whole address invalid, so none of them can alter the
    // path appended to it.
    for (const char* host : {"", "a b", "h/x", "https://h", "h:porta", "h?x"})
        EXPECT_FALSE(indirizzoPortale(QString::fromLatin1(host), QStringLiteral("/x")).isValid()) << host;
}

} // namespace
} // namespace tiv::gestori::test
