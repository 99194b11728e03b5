// The main window: caption, status line, ribbon, clock, theme, and both menu styles reaching the launcher.
#include "shell/window/frmmenuprincipale.h"

#include "shell/ribbon/lumribbon.h"
#include "shell/window/filmatomenu.h"
#include "shell/window/orologio.h"
#include "shell/window/tests/finestrafixture.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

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
};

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
    for (const QString name : {"cassa.gif", "manutenzione.gif", "conteggi.gif", "uscita.gif"})
        ASSERT_TRUE(QFile::copy(TIV_DEMO_ASSETS "/xml/img/" + name, inst().file("xml/img/" + name)));
    ASSERT_TRUE(QFile::copy(TIV_DEMO_ASSETS "/xml/menu.xml", inst().file("xml/menu.xml")));
    tiv::sys::UserSettings::save("TivSala", "Menu", "stile", "1");
    auto w = apri();
    ASSERT_EQ(w->ImageButton().size(), 4);
    QStringList comandi;
    for (const IconaMenu* icona : w->ImageButton()) {
        EXPECT_FALSE(icona->pixmap().isNull()) << icona->comando.toStdString();
        comandi << icona->comando;
    }
    EXPECT_EQ(comandi, QStringList({"CASSA", "MANUTENZIONE", "Conteggi", "Uscita"}));
    passaSopra(w->ImageButton()[0], QPoint(3, 3));
    const QImage foto = w->grab().toImage();
    EXPECT_EQ(foto.size(), QSize(1200, 900));
    foto.save("/tmp/tivshellwindow-frmmenuprincipale.png");
}
