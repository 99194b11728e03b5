// The main window: caption, status line, ribbon, clock, theme, and both menu styles reaching the launcher.
#include "shell/window/frmmenuprincipale.h"

#include "shell/ribbon/lumribbon.h"
#include "shell/window/filmatomenu.h"
#include "shell/window/orologio.h"
#include "shell/window/tests/finestrafixture.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>

using namespace tiv::shell;
using namespace tiv::shell::test;
using K = RibbonElementKind;

namespace {

QImage figura(const QColor& colour, QSize size = QSize(48, 40)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

void passaSopra(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

class Finestra : public FinestraTest {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        stile(QStringLiteral("Statico"));
    }

    // A menu file of `icone` icons, each with its own GIF picture under img/.
    void scriviMenu(int icone) {
        QByteArray xml("<?xml version=\"1.0\"?>\r\n<menu>\r\n");
        QDir().mkpath(inst().file("img"));
        for (int i = 0; i < icone; ++i) {
            xml +=
                QStringLiteral("<icon image=\"img/icona%1.png\" Comando=\"COD%1\" tooltip=\"Voce %1\"/>\r\n")
                    .arg(i)
                    .toLatin1();
            // The menu names its pictures .gif; the picture is read by its content.
            ASSERT_TRUE(figura(QColor::fromHsv(i * 40, 200, 200))
                            .save(inst().file(QStringLiteral("img/icona%1.gif").arg(i)), "PNG"));
        }
        inst().write("xml/menu.xml", xml + "</menu>\r\n");
    }

    std::unique_ptr<FrmMenuPrincipale> apri() {
        auto w = std::make_unique<FrmMenuPrincipale>();
        w->findChild<QTimer*>("Timer1")->stop(); // the opening check has tests of its own
        w->show();
        w->resize(1200, 900);
        return w;
    }

    // Clicks a ribbon button, selecting its tab first.
    static void premi(FrmMenuPrincipale& w, int tab, const QString& caption) {
        LumRibbon& r = *w.ribbon();
        r.setNum1(tab);
        for (int b = 0; b < r.model().buttonGroups(); ++b)
            if (r.model().element(K::Button_Caption, b)->text == caption) {
                QTest::mouseClick(&r, Qt::LeftButton, {},
                                  r.model().element(K::ButMouse, b)->pixels().center());
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString() << " on tab " << tab;
    }

    static QString stato(const FrmMenuPrincipale& w) { return w.findChild<QLabel*>("LabStato")->text(); }

    // The dynamic style with the demo installation's page, loaded.
    std::unique_ptr<FrmMenuPrincipale> apriFilmato() {
        EXPECT_TRUE(QFile::copy(TIV_DEMO_SOURCES "/TivLudora.html", inst().file("TivLudora.html")));
        stile("Dinamico");
        auto w = apri();
        QWebEngineView* vista = w->filmato()->vista();
        EXPECT_NE(vista, nullptr);
        if (vista) {
            QSignalSpy caricata(vista, &QWebEngineView::loadFinished);
            EXPECT_TRUE(caricata.wait(20000));
            // The page's first frames reach the view a little after the load.
            QTest::qWait(1000);
        }
        return w;
    }
};

// True when some pixel inside the rectangle has exactly the colour.
bool contiene(const QImage& image, const QRect& box, const QColor& colour) {
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

std::string nome(const QColor& c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

} // namespace

TEST_F(Finestra, CaricamentoDellaFinestra) {
    {
        FrmMenuPrincipale caricata;
        caricata.findChild<QTimer*>("Timer1")->stop();
        EXPECT_TRUE(caricata.windowState() & Qt::WindowMaximized);
    }
    auto w = apri();
    EXPECT_EQ(w->windowTitle(), "..:: Ludora ::..  Ver 1.0.0");
    EXPECT_EQ(stato(*w), "Utente : Administrator      Data Competenza : 15/01/2024");
    const QTimer* timer = w->findChild<QTimer*>("Timer1");
    EXPECT_EQ(timer->interval(), 1000);
    auto* orologio = w->findChild<OrologioAnalogico*>("Orologio");
    ASSERT_NE(orologio, nullptr);
    EXPECT_EQ(orologio->toolTip(), "Modifica data di competenza");
    EXPECT_EQ(orologio->colorelancettasecondi(), QColor(192, 192, 0));
    EXPECT_EQ(orologio->geometry(), QRect(1100, 800, 100, 100));

    // Tabs, categories and buttons of the fixed ribbon.
    const RibbonModel& m = w->ribbon()->model();
    ASSERT_EQ(m.NumTabs(), 4);
    EXPECT_EQ(m.tab(0).TabCaption, "Gestione Sala");
    EXPECT_EQ(m.tab(3).TabCaption, "Chiudi");
    EXPECT_EQ(m.NumCats(), 10);
    ASSERT_EQ(m.NumButtons(), 10);
    EXPECT_EQ(m.button(8).ButtonToolTip, "Chiusura con salvataggio");
    EXPECT_FALSE(w->ribbon()->ButtonCenter());
    EXPECT_EQ(w->ribbon()->SelectedTab(), "1");
}

TEST_F(Finestra, PulsantiDelRibbon) {
    auto w = apri();
    struct Caso {
        int tab;
        const char* caption;
        const char* codice;
    };
    const QList<Caso> casi = {
        {0, "Verifica Conteggi", "Conteggi"},      {0, "Scarico dati in sede", "Scarica"},
        {0, "Aggiornamento programma", "Updara"},  {0, "Assistenza", "Assistenza"},
        {1, "Parametri Connessione", "Configura"}, {1, "Documentazione e Manuale", "Documentazione"},
        {2, "Aggiornamento programma", "Updara"},  {2, "Assistenza", "Assistenza"},
    };
    for (const Caso& c : casi) {
        registro().comandi.clear();
        premi(*w, c.tab, QString::fromUtf8(c.caption));
        ASSERT_EQ(registro().comandi.size(), 1) << c.caption;
        const Comando& cmd = registro().comandi[0];
        EXPECT_EQ(cmd.comando, c.codice);
        EXPECT_EQ(cmd.codice, QVariant(0));
        EXPECT_EQ(cmd.flag, 0);
        EXPECT_EQ(cmd.parametri, "");
    }
    EXPECT_EQ(registro().chiusure, 0);
}

TEST_F(Finestra, TemaCambiatoESalvato) {
    auto w = apri();
    EXPECT_EQ(w->tema(), 0); // no value stored
    for (int volte = 1; volte <= 4; ++volte) {
        premi(*w, 0, "Cambia sfondo");
        EXPECT_EQ(w->tema(), volte % 4);
        EXPECT_EQ(w->ribbon()->Theme(), volte % 4);
    }
    premi(*w, 0, "Cambia sfondo");
    premi(*w, 0, "Cambia sfondo");
    // The colours and the background follow the theme.
    EXPECT_EQ(w->palette().color(QPalette::Window), w->ribbon()->BackColor());
    EXPECT_EQ(w->findChild<QLabel*>("LabStato")->palette().color(QPalette::WindowText),
              w->ribbon()->ForeColor());
    EXPECT_EQ(w->findChild<OrologioAnalogico*>("Orologio")->BackColor(), w->ribbon()->BackColor());
    const QLabel* sfondo = w->findChild<QLabel*>("Image1");
    EXPECT_EQ(sfondo->pixmap().size(), w->ribbon()->LoadBackground().size());
    EXPECT_EQ(sfondo->y(), w->ribbon()->height());

    // Closing without saving leaves nothing stored; saving stores the theme shown.
    premi(*w, 3, "Chiudi senza salvare");
    EXPECT_EQ(registro().chiusure, 1);
    EXPECT_FALSE(tiv::sys::UserSettings::contains("TivSala", "Menu", "stile"));
    premi(*w, 3, "Salva e chiudi");
    EXPECT_EQ(registro().chiusure, 2);
    EXPECT_EQ(tiv::sys::UserSettings::get("TivSala", "Menu", "stile"), "2");
    EXPECT_TRUE(registro().comandi.isEmpty());

    // The next start shows it; a value out of range gives the first theme.
    EXPECT_EQ(apri()->tema(), 2);
    tiv::sys::UserSettings::save("TivSala", "Menu", "stile", "9");
    EXPECT_EQ(apri()->tema(), 0);
}

TEST_F(Finestra, StileMenuApreIlSelettore) {
    auto w = apri();
    QString aperta;
    QTimer chiudi;
    QObject::connect(&chiudi, &QTimer::timeout, [&] {
        if (QWidget* modale = QApplication::activeModalWidget()) {
            aperta = modale->objectName();
            modale->close();
        }
    });
    chiudi.start(10);
    premi(*w, 1, "Modifica Stile menu");
    EXPECT_EQ(aperta, "FrmTipoMenu");
    EXPECT_TRUE(registro().comandi.isEmpty());
}

TEST_F(Finestra, MenuStaticoNellaGriglia) {
    scriviMenu(7);
    auto w = apri();
    ASSERT_FALSE(w->dinamico());
    EXPECT_FALSE(w->filmato()->isVisible());
    ASSERT_EQ(w->voci().size(), 7);
    ASSERT_EQ(w->ImageButton().size(), 7);
    for (int k = 0; k < 7; ++k) {
        const IconaMenu* icona = w->ImageButton()[k];
        EXPECT_EQ(icona->objectName(), "ImageButton");
        EXPECT_TRUE(icona->isVisible());
        EXPECT_EQ(icona->comando, QStringLiteral("COD%1").arg(k));
        EXPECT_EQ(icona->toolTip(), QStringLiteral("Voce %1").arg(k));
        EXPECT_EQ(icona->pixmap().size(), QSize(48, 40)) << "the GIF of the name written as .png";
        EXPECT_EQ(icona->geometry(), cellaMenu(7, k, w->size(), 100, w->ribbon()->height()));
    }
    // Three columns: rows of 3, 3 and 1.
    EXPECT_EQ(w->ImageButton()[3]->x(), w->ImageButton()[0]->x());
    EXPECT_GT(w->ImageButton()[3]->y(), w->ImageButton()[2]->y());
    EXPECT_EQ(w->ImageButton()[6]->x(), 100);

    // The grid follows the window.
    w->resize(1000, 700);
    EXPECT_EQ(w->ImageButton()[4]->geometry(), cellaMenu(7, 4, QSize(1000, 700), 100, w->ribbon()->height()));
    EXPECT_EQ(w->findChild<OrologioAnalogico*>("Orologio")->pos(), QPoint(900, 600));
}

TEST_F(Finestra, IconaPuntataEClic) {
    scriviMenu(4);
    auto w = apri();
    const auto& icone = w->ImageButton();
    passaSopra(icone[2], QPoint(5, 5));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(icone[k]->frameShape(), k == 2 ? QFrame::Box : QFrame::NoFrame) << k;
    passaSopra(w.get(), QPoint(5, w->height() - 5)); // an empty part of the window
    EXPECT_EQ(icone[2]->frameShape(), QFrame::Box);
    passaSopra(icone[0], QPoint(5, 5));
    EXPECT_EQ(icone[0]->frameShape(), QFrame::Box);
    EXPECT_EQ(icone[2]->frameShape(), QFrame::NoFrame);

    // A click launches the icon's command and sets the status line again (the extension moved the date).
    app().setData(QStringLiteral("20/01/2024"));
    QTest::mouseClick(icone[1], Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(registro().comandi.size(), 1);
    EXPECT_EQ(registro().comandi[0].comando, "COD1");
    EXPECT_EQ(registro().comandi[0].codice, QVariant(0));
    EXPECT_EQ(registro().comandi[0].flag, 0);
    EXPECT_EQ(registro().comandi[0].parametri, "");
    EXPECT_EQ(stato(*w), "Utente : Administrator      Data Competenza : 20/01/2024");
}

// An extension whose window stays open moves the competence date (the cash opening): the status line
// follows, with no command of the shell in between.
TEST_F(Finestra, LaRigaDiStatoSegueLaDataDiCompetenza) {
    auto w = apri();
    ASSERT_EQ(stato(*w), "Utente : Administrator      Data Competenza : 15/01/2024");
    for (const char* data : {"28/12/2026", "01/01/2027"}) {
        app().setData(QString::fromLatin1(data));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return stato(*w) ==
                       "Utente : Administrator      Data Competenza : " + QString::fromLatin1(data);
            },
            3000))
            << stato(*w).toStdString();
    }
}

TEST_F(Finestra, IconaUscitaChiude) {
    QDir().mkpath(inst().file("img"));
    inst().write("xml/menu.xml", "<icon image=\"img/via.png\" Comando=\"uscita\" tooltip=\"Esci\"/>");
    auto w = apri();
    ASSERT_EQ(w->ImageButton().size(), 1);
    // No picture of that name: the element is there, blank.
    EXPECT_TRUE(w->ImageButton()[0]->pixmap().isNull());
    EXPECT_EQ(w->ImageButton()[0]->geometry(), cellaMenu(1, 0, w->size(), 100, w->ribbon()->height()));
    QTest::mouseClick(w->ImageButton()[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(registro().chiusure, 1);
    EXPECT_TRUE(registro().comandi.isEmpty());
}

TEST_F(Finestra, MenuMancanteOVuoto) {
    const QList<QByteArray> files = {QByteArray(), "<menu></menu>",
                                     QByteArray("\xFF\xFE\x00garbage<icon", 14)};
    for (int i = 0; i < files.size(); ++i) {
        QFile::remove(inst().file("xml/menu.xml"));
        if (i > 0)
            inst().write("xml/menu.xml", files[i]);
        auto w = apri();
        EXPECT_TRUE(w->isVisible()) << i;
        EXPECT_TRUE(w->voci().isEmpty()) << i;
        ASSERT_EQ(w->ImageButton().size(), 1) << i;
        EXPECT_FALSE(w->ImageButton()[0]->isVisible()) << i;
    }
}

TEST_F(Finestra, StileLettoDalleImpostazioni) {
    const QList<std::pair<QString, bool>> casi = {
        {"dinamico", true}, {"DINAMICO", true}, {"Statico", false}, {"", false}, {"altro", false}};
    for (const auto& [valore, dinamico] : casi) {
        stile(valore);
        auto w = apri();
        EXPECT_EQ(w->dinamico(), dinamico) << valore.toStdString();
        EXPECT_EQ(w->filmato()->isVisible(), dinamico) << valore.toStdString();
    }
}

TEST_F(Finestra, ComandoDelFilmato) {
    stile("Dinamico");
    auto w = apri();
    FilmatoMenu* filmato = w->filmato();
    EXPECT_EQ(filmato->objectName(), "swfWelcome");
    EXPECT_EQ(filmato->geometry(), QRect(0, w->ribbon()->height(), 1200, 900 - w->ribbon()->height()));
    // The stand-in page is the movie's, found without regard to case (there is none here).
    EXPECT_EQ(filmato->Movie(), inst().path() + "TivLudora.html");

    app().setData(QStringLiteral("20/01/2024"));
    filmato->ponte()->fscommand("Uscita", "niente");
    filmato->ponte()->fscommand("CASSA", "");
    ASSERT_EQ(registro().comandi.size(), 2);
    EXPECT_EQ(registro().comandi[0].comando, "Uscita"); // the launcher's, not the closing form's
    EXPECT_EQ(registro().comandi[1].comando, "CASSA");
    EXPECT_EQ(registro().comandi[1].codice, QVariant(0));
    EXPECT_EQ(registro().comandi[1].flag, 0);
    EXPECT_EQ(registro().comandi[1].parametri, "");
    EXPECT_EQ(registro().chiusure, 0);
    EXPECT_EQ(stato(*w), "Utente : Administrator      Data Competenza : 15/01/2024");
}

TEST_F(Finestra, PaginaDelFilmatoNellaVista) {
    QFile::copy(TIV_DEMO_SOURCES "/TivLudora.html", inst().file("tivludora.HTML"));
    stile("Dinamico");
    auto w = apri();
    QWebEngineView* vista = w->filmato()->vista();
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(w->filmato()->Movie(), inst().path() + "tivludora.HTML");
    QSignalSpy caricata(vista, &QWebEngineView::loadFinished);
    ASSERT_TRUE(caricata.wait(20000));
    ASSERT_TRUE(caricata[0][0].toBool());
    vista->page()->runJavaScript("document.querySelector('button[data-comando=\"MANUTENZIONE\"]').click();");
    for (int i = 0; i < 200 && registro().comandi.isEmpty(); ++i)
        QTest::qWait(25);
    ASSERT_EQ(registro().comandi.size(), 1);
    EXPECT_EQ(registro().comandi[0].comando, "MANUTENZIONE");
}

TEST_F(Finestra, OrologioApreLaDataDiCompetenza) {
    auto w = apri();
    registro().allaData = [&] { app().setData(QStringLiteral("03/02/2024")); };
    auto* orologio = w->findChild<OrologioAnalogico*>("Orologio");
    QTest::mouseClick(orologio, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_EQ(registro().dateCompetenza.size(), 1);
    EXPECT_EQ(registro().dateCompetenza[0], w.get());
    EXPECT_EQ(stato(*w), "Utente : Administrator      Data Competenza : 03/02/2024");
}

TEST_F(Finestra, MenuDellaDemoFotografato) {
    QDir().mkpath(inst().file("xml/img"));
    for (const QString name : {"cassa.gif",
                               "manutenzione.gif",
                               "archivi.gif",
                               "cambiamonete.gif",
                               "contatori.gif",
                               "bar.gif",
                               "tabacchi.gif",
                               "conteggi.gif",
                               "acconti.gif",
                               "conteggio.gif",
                               "pos.gif",
                               "refill.gif",
                               "hopper.gif",
                               "stampe.gif",
                               "versamenti.gif",
                               "versamenticaveau.gif",
                               "aggiornamento.gif",
                               "parametri.gif",
                               "aggiornaprogramma.gif",
                               "sincronizzazione.gif",
                               "uscita.gif"})
        ASSERT_TRUE(QFile::copy(TIV_DEMO_ASSETS "/xml/img/" + name, inst().file("xml/img/" + name)));
    ASSERT_TRUE(QFile::copy(TIV_DEMO_ASSETS "/xml/menu.xml", inst().file("xml/menu.xml")));
    tiv::sys::UserSettings::save("TivSala", "Menu", "stile", "1");
    auto w = apri();
    ASSERT_EQ(w->ImageButton().size(), 21);
    QStringList comandi;
    for (const IconaMenu* icona : w->ImageButton()) {
        EXPECT_FALSE(icona->pixmap().isNull()) << icona->comando.toStdString();
        comandi << icona->comando;
    }
    EXPECT_EQ(
        comandi,
        QStringList({"CASSA",    "MANUTENZIONE", "ARCHIVI",    "CAMBIAMONETE",     "CONTATORI", "BAR",
                     "TABACCHI", "Conteggi",     "Acconti",    "Conteggio",        "POS",       "Refill",
                     "Hopper",   "StampeSala",   "Versamenti", "VersamentiCaveau", "STRUTTURA", "Configura",
                     "Updara",   "SINCRO",       "Uscita"}));
    passaSopra(w->ImageButton()[0], QPoint(3, 3));
    const QImage foto = w->grab().toImage();
    EXPECT_EQ(foto.size(), QSize(1200, 900));
    foto.save("/tmp/tivshellwindow-frmmenuprincipale.png");
}

// What a grab of the main window shows at its named points, in the colours of the theme: the window's back
// colour in the free corner, the theme's background picture under the ribbon, the status line's text and
// the clock in the theme's fore colour, the tab captions in the ribbon's tab colours.
void confrontaColori(FrmMenuPrincipale& w, const QImage& foto, int tema) {
    SCOPED_TRACE("tema " + std::to_string(tema));
    const LumRibbon& r = *w.ribbon();
    const QColor back = r.BackColor();
    const QColor fore = r.ForeColor();
    const QImage sfondo = r.LoadBackground();
    const int alto = r.height();

    // The free corner at the bottom left.
    EXPECT_EQ(nome(foto.pixelColor(4, foto.height() - 4)), nome(back));
    // The background picture under the ribbon, at its own size: its lighter band at the top left, or for the
    // one-pixel picture the window's colour.
    for (const QPoint p : {QPoint(3, 30), QPoint(40, 100), QPoint(300, 150)}) {
        const QColor atteso = sfondo.rect().contains(p) ? sfondo.pixelColor(p) : back;
        EXPECT_EQ(nome(foto.pixelColor(p.x(), alto + p.y())), nome(atteso)) << p.x() << "," << p.y();
    }
    if (sfondo.width() > 1) {
        EXPECT_NE(nome(foto.pixelColor(3, alto + 30)), nome(back)) << "no band";
    }
    // The status line's text.
    const QLabel* labStato = w.findChild<QLabel*>("LabStato");
    EXPECT_TRUE(contiene(foto, labStato->geometry(), fore)) << "status line";
    // The clock in the bottom-right corner: its face in the back colour, its dial in the fore colour.
    const QWidget* orologio = w.findChild<OrologioAnalogico*>("Orologio");
    EXPECT_EQ(orologio->geometry().bottomRight(), QPoint(foto.width() - 1, foto.height() - 1));
    EXPECT_EQ(nome(foto.pixelColor(orologio->geometry().topLeft() + QPoint(2, 2))), nome(back));
    EXPECT_TRUE(contiene(foto, orologio->geometry(), fore)) << "clock";
    // The tabs: the selected one in the selected colour, the others in the tab colour.
    const RibbonModel& m = r.model();
    EXPECT_TRUE(contiene(foto, m.element(K::Tab_caption, 0)->pixels(), m.TabSelForeColor())) << "tab 0";
    EXPECT_TRUE(contiene(foto, m.element(K::Tab_caption, 1)->pixels(), m.TabForeColor())) << "tab 1";
}

TEST_F(Finestra, ColoriDeiTemiNeiDueStili) {
    for (const bool dinamico : {false, true}) {
        SCOPED_TRACE(dinamico ? "dinamico" : "statico");
        scriviMenu(4);
        std::unique_ptr<FrmMenuPrincipale> w = dinamico ? apriFilmato() : apri();
        for (int tema = 0; tema < 4; ++tema) {
            if (tema > 0)
                premi(*w, 0, "Cambia sfondo");
            ASSERT_EQ(w->tema(), tema);
            QApplication::processEvents();
            const QImage foto = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            foto.save(QStringLiteral("/tmp/tivshellwindow-%1-tema%2.png")
                          .arg(dinamico ? "dinamico" : "statico")
                          .arg(tema));
            confrontaColori(*w, foto, tema);
            if (dinamico) {
                // The page's buttons show in the middle: the middle one is orange at its foot.
                const QColor centro =
                    foto.pixelColor(foto.width() / 2, (w->ribbon()->height() + foto.height()) / 2 + 95);
                EXPECT_GT(centro.red(), 150) << nome(centro);
                EXPECT_LT(centro.blue(), 110) << nome(centro);
            }
        }
    }
}

TEST_F(Finestra, OrologioCliccabileNeiDueStili) {
    for (const bool dinamico : {false, true}) {
        SCOPED_TRACE(dinamico ? "dinamico" : "statico");
        registro().dateCompetenza.clear();
        std::unique_ptr<FrmMenuPrincipale> w = dinamico ? apriFilmato() : apri();
        auto* orologio = w->findChild<OrologioAnalogico*>("Orologio");
        // What lies on top at the clock's centre takes the click: the clock itself.
        const QPoint centro = orologio->geometry().center();
        QWidget* sopra = w->childAt(centro);
        ASSERT_EQ(sopra, orologio);
        QTest::mouseClick(sopra, Qt::LeftButton, {}, sopra->mapFrom(w.get(), centro));
        EXPECT_EQ(registro().dateCompetenza.size(), 1);
        // Over the movie, the status line lets the pointer through to the page.
        const QWidget* labStato = w->findChild<QLabel*>("LabStato");
        if (dinamico) {
            EXPECT_NE(w->childAt(labStato->geometry().center()), labStato);
        }
    }
}

TEST_F(Finestra, MassimizzataNeiDueStili) {
    for (const char* valore : {"Statico", "Dinamico"}) {
        SCOPED_TRACE(valore);
        stile(valore);
        MostraFrmMenuPrincipale();
        FrmMenuPrincipale* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<FrmMenuPrincipale*>(t))
                w = f;
        ASSERT_NE(w, nullptr);
        w->findChild<QTimer*>("Timer1")->stop();
        QTest::qWait(50);
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(w->frameGeometry(), w->screen()->availableGeometry());
        delete w;
    }
}

TEST_F(Finestra, ChiusaDallaCorniceAvviaLaChiusura) {
    auto w = apri();
    // The window manager's close (Alt+F4, the frame's button) reaches the window as its close event.
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_FALSE(w->windowHandle()->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(registro().chiusure, 1);
    QCloseEvent evento;
    QApplication::sendEvent(w.get(), &evento);
    EXPECT_FALSE(evento.isAccepted());
    EXPECT_EQ(registro().chiusure, 2);

    // Once the closing form is open, it unloads the window.
    QWidget chiusura;
    chiusura.setObjectName("FrmChiudi");
    chiusura.show();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(registro().chiusure, 2);
}

TEST_F(Finestra, CartellaTemporaneaInutilizzabile) {
    // The theme's pictures pass through the temporary folder; without one the window still opens, says why,
    // and "Cambia sfondo" does the same.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", inst().file("manca").toUtf8());
    struct Ripristina {
        QByteArray valore;
        ~Ripristina() { qputenv("TMPDIR", valore); }
    } ripristina{tmp};
    tiv::sys::UserSettings::save("TivSala", "Menu", "stile", "1");
    auto w = apri();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).icon, tiv::ui::Critical);
    EXPECT_EQ(boxes.box(0).title, "Ludora");
    EXPECT_TRUE(boxes.box(0).text.startsWith(QString::number(ENOENT | 10000) + " - "))
        << boxes.box(0).text.toStdString();
    // The window's colours are the theme's all the same.
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(142, 176, 218));
    EXPECT_EQ(w->tema(), 1);
    premi(*w, 0, "Cambia sfondo");
    EXPECT_EQ(w->tema(), 2);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.box(1).text, boxes.box(0).text);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(208, 212, 221));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Finestra, IconeAttraversoLAccessibilita) {
    scriviMenu(3);
    auto w = apri();
    ASSERT_EQ(w->ImageButton().size(), 3);
    w->ImageButton()[1]->setToolTip("Due\r\nrighe\rqui");
    QAccessibleInterface* icona = QAccessible::queryAccessibleInterface(w->ImageButton()[1]);
    ASSERT_NE(icona, nullptr);
    EXPECT_EQ(icona->role(), QAccessible::Button);
    EXPECT_EQ(icona->text(QAccessible::Name), "Due righe qui");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w->ImageButton()[0])->text(QAccessible::Name), "Voce 0");
    ASSERT_NE(icona->actionInterface(), nullptr);
    icona->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(registro().comandi.size(), 1);
    EXPECT_EQ(registro().comandi[0].comando, "COD1");
    // The ribbon of the window is reached the same way.
    QAccessibleInterface* ribbon = QAccessible::queryAccessibleInterface(w->ribbon());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->child(0)->text(QAccessible::Name), "Gestione Sala");
}
