// The browser adapter on pages it is given: the body written as the old browser wrote it, the element by id
// or else by name, scripts that run or throw, and waits that end at their limit.

#include "platform/browser/tests/paginaprova.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::browser::test {
namespace {

TEST(Serializzatore, ScriveIlCorpoComeIlVecchioBrowser) {
    struct Caso {
        const char* pagina;
        const char* atteso;
    };
    const Caso casi[] = {
        // Upper-case tags, bare values of letters, digits, "_" and "-", quoted values otherwise.
        {R"(<div id="uno-1" class="dati_apparecchio" title="a b">x</div>)",
         R"(<DIV id=uno-1 class=dati_apparecchio title="a b">x</DIV>)"},
        // The DOM's attribute names; no TBODY the parser added.
        {R"(<table><tr><td colspan="7" rowspan="2">x</td></tr></table>)",
         R"(<TABLE><TR><TD colSpan=7 rowSpan=2>x</TD></TR></TABLE>)"},
        // A TBODY the page wrote stays.
        {"<table><tbody>\n<tr><th>Esito Aams</th></tr></tbody></table><br>",
         "<TABLE><TBODY>\r\n<TR><TH>Esito Aams</TH></TR></TBODY></TABLE><BR>"},
        {R"(<img title="Risposta OK" src="img/normok.png">)",
         R"(<IMG title="Risposta OK" src="img/normok.png">)"},
        // The four entities; CR LF for every line end of the text.
        {"<b>a&nbsp;&amp;&lt;&gt;</b>\n<p>1\n2</p>", "<B>a&nbsp;&amp;&lt;&gt;</B>\r\n<P>1\r\n2</P>"},
        {R"(<span onclick="location.href='RiepilogoAWP.aspx?codeid=P1'">v</span>)",
         R"(<SPAN onclick="location.href='RiepilogoAWP.aspx?codeid=P1'">v</SPAN>)"},
        // Void elements without end tag; scripts as written.
        {R"(<input type="text" name="nome"><br><hr>)", R"(<INPUT type=text name=nome><BR><HR>)"},
        {"<script>if (1 < 2 && 3 > 2) void 0;</script>", "<SCRIPT>if (1 < 2 && 3 > 2) void 0;</SCRIPT>"},
        // A style a script emptied is not written.
        {R"(<p id="s" style="display:none">y</p><script>document.getElementById('s').style.display='';</script>)",
         R"(<P id=s>y</P><SCRIPT>document.getElementById('s').style.display='';</SCRIPT>)"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.pagina);
        const auto b =
            paginaDiProva(QStringLiteral("<html><body>%1</body></html>").arg(QString::fromUtf8(c.pagina)));
        const std::optional<QString> corpo = b->corpo();
        ASSERT_TRUE(corpo.has_value());
        EXPECT_EQ(*corpo, QStringLiteral("<BODY>%1</BODY>").arg(QString::fromUtf8(c.atteso)));
    }
}

TEST(Browser, LElementoPerIdAltrimentiIlPrimoDelNome) {
    const auto b = paginaDiProva(
        QStringLiteral("<html><body><input id='campo'><input name='doppio'><input name='doppio'>"
                       "<button id='tasto' onclick=\"document.title='premuto'\">x</button></body></html>"));
    EXPECT_TRUE(b->impostaValore(QStringLiteral("campo"), QStringLiteral("a \"b\" \\ c")));
    EXPECT_TRUE(b->impostaValore(QStringLiteral("doppio"), QStringLiteral("primo")));
    EXPECT_FALSE(b->impostaValore(QStringLiteral("manca"), QStringLiteral("x")));
    EXPECT_EQ(b->valutaScript(QStringLiteral("document.getElementById('campo').value")).toString(),
              QStringLiteral("a \"b\" \\ c"));
    EXPECT_EQ(b->valutaScript(QStringLiteral("document.getElementsByName('doppio')[0].value + '|' + "
                                             "document.getElementsByName('doppio')[1].value"))
                  .toString(),
              QStringLiteral("primo|"));
    EXPECT_TRUE(b->clic(QStringLiteral("tasto")));
    EXPECT_FALSE(b->clic(QStringLiteral("manca")));
    EXPECT_EQ(b->valutaScript(QStringLiteral("document.title")).toString(), QStringLiteral("premuto"));
    EXPECT_TRUE(b->esegui(QStringLiteral("var x = 1; document.title = 'eseguito'")));
    EXPECT_EQ(b->valutaScript(QStringLiteral("document.title")).toString(), QStringLiteral("eseguito"));
    EXPECT_FALSE(b->esegui(QStringLiteral("funzioneCheNonEsiste()")));
    EXPECT_FALSE(b->esegui(QStringLiteral("((")));
}

TEST(Browser, LeAtteseFinisconoAlLimiteEVedonoGliElementiTardivi) {
    const auto b = paginaDiProva(
        QStringLiteral("<html><body><script>setTimeout(function () { var i = document.createElement('input');"
                       " i.id = 'tardi'; document.body.appendChild(i); }, 300);</script></body></html>"));
    b->setLimite(3000);
    EXPECT_TRUE(b->attendiElemento(QStringLiteral("tardi")));
    b->setLimite(500);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(b->attendiElemento(QStringLiteral("mai")));
    EXPECT_FALSE(b->attendiTesto(QStringLiteral("mai")));
    EXPECT_LT(t.elapsed(), 2500);
    // A click that does not navigate costs the grace, then the page is ready.
    EXPECT_TRUE(b->attendiDocumento());
    EXPECT_TRUE(b->paginaPronta());
}

} // namespace
} // namespace tiv::browser::test
