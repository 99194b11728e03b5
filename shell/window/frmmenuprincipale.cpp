/*
 * Runs the shell's main window: it builds the ribbon, status line, clock and background, applies
 * the stored theme, then shows the menu as a web movie or as a picture grid, depending on a stored
 * setting. Choices made on the ribbon, the icons and the movie arrive as signals and mostly end in
 * EseguiComando with a command code, while the exit choices go to MostraFrmChiudi. The application
 * object behind stato() can be null and its calls can throw tiv::Error, so the status line and the
 * opening check test for the first and catch the second. The order of steps in the constructor
 * matters.
 */
#include "shell/window/frmmenuprincipale.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/settings.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "shell/ribbon/lumribbon.h"
#include "shell/ribbon/ribbonaccessible.h"
#include "shell/shell.h"
#include "shell/window/disegni.h"
#include "shell/window/filmatomenu.h"
#include "shell/window/frmtipomenu.h"
#include "shell/window/orologio.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <array>
#include <optional>

namespace tiv::shell {

namespace {

// The constructor reads the theme under these three keys and the ribbon's button 7 writes it
// there; changing one of them loses the theme users have stored.
const QString AppSala = QStringLiteral("TivSala");
const QString SezioneMenu = QStringLiteral("Menu");
const QString ChiaveStile = QStringLiteral("stile");

// A competence date or a cash day's date as the date it names.
QDate comeData(const QVariant& value) {
    // The time part is dropped, so a value that carries an hour still compares equal to the plain
    // date in VerificaApertura.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    // Every other type goes through its text. Text that does not parse gives a null QDate, which
    // callers must expect.
    const auto parsed = sys::parseDateText(value.toString());
    return parsed ? parsed->date() : QDate();
}

// A value that names no valid date is shown as it came, not as a blank.
QString dataBreve(const QVariant& value) {
    const QDate date = comeData(value);
    return date.isValid() ? sys::shortDate(date) : value.toString();
}

void mostraErrore(const tiv::Error& e) {
    ui::msgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), ui::Critical);
}

// The closing form is open: the shutdown is under way and unloads this window itself.
bool chiusuraInCorso() {
    // The form is recognised by its object name alone, so renaming it would make closeEvent start
    // the shutdown again instead of letting the window go. A form that exists but is hidden does
    // not count.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmChiudi") && w->isVisible())
            return true;
    return false;
}

QString versione() {
    return QStringLiteral("%1.%2.%3")
        .arg(TIV_SHELL_VERSION_MAJOR)
        .arg(TIV_SHELL_VERSION_MINOR)
        .arg(TIV_SHELL_VERSION_PATCH);
}

// An icon of the picture grid through the accessibility interface: a button named by its tooltip, the
// icon's caption, whose press acts as a click.
class IconaAccessibile : public QAccessibleWidget {
public:
    explicit IconaAccessibile(IconaMenu* icona)
        : QAccessibleWidget(icona, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // The name alone is replaced; descriptions and the other texts stay those of
        // QAccessibleWidget.
        if (t == QAccessible::Name)
            return ui::accessibleCaption(widget()->toolTip());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A hidden icon cannot be pressed. The cast holds because the constructor accepts nothing
        // but an IconaMenu.
        if (name == pressAction() && widget()->isVisible())
            static_cast<IconaMenu*>(widget())->premi();
    }
};

// Qt asks the installed factories with the class name of the object. The name in the meta object
// includes the namespaces, so it is compared with that and not with a bare "IconaMenu". Returning
// null lets Qt go on looking elsewhere; an interface that is returned belongs to Qt from then on.
QAccessibleInterface* fabbricaIcone(const QString& classname, QObject* object) {
    if (classname == QLatin1String(IconaMenu::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new IconaAccessibile(static_cast<IconaMenu*>(object));
    return nullptr;
}

} // namespace

IconaMenu::IconaMenu(int index, QWidget* parent)
    : QLabel(parent)
    , index_(index) {
    // The initialiser of a static local runs once, so the factory is installed with the first icon
    // and later icons find it in place.
    static const bool accessibile = [] {
        QAccessible::installFactory(fabbricaIcone);
        return true;
    }();
    Q_UNUSED(accessibile);
    setObjectName(QStringLiteral("ImageButton"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
    // Without tracking, move events would come just while a button is held, and the frame could
    // not follow a pointer that merely passes over the icons.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconaMenu::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(index_);
    QLabel::mouseMoveEvent(event);
}

void IconaMenu::mousePressEvent(QMouseEvent* event) {
    // A press of another button while the left one is down clears the flag, so the release that
    // follows gives no click.
    pressed_ = event->button() == Qt::LeftButton;
}

void IconaMenu::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left press and the left release both on this icon; dragging off before
    // letting go cancels it. The flag is cleared before the signal goes out, so the icon's state
    // is settled whatever the slot does.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit Click(index_);
}

FrmMenuPrincipale::FrmMenuPrincipale(QWidget* parent)
    : QWidget(parent)
    , LumRibbon1(new LumRibbon(this))
    , Image1(new QLabel(this))
    , LabStato(new QLabel(this))
    , Orologio(new OrologioAnalogico(this))
    , swfWelcome(new FilmatoMenu(this))
    , Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("FrmMenuPrincipale"));
    setWindowIcon(iconaMenuPrincipale());
    resize(ui::pixels(13650), ui::pixels(9390));
    setAutoFillBackground(true);

    LumRibbon1->setObjectName(QStringLiteral("LumRibbon1"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The background takes no mouse events, so it cannot swallow clicks meant for the window.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabStato->setObjectName(QStringLiteral("LabStato"));
    LabStato->setGeometry(ui::pixels(180), ui::pixels(1860), ui::pixels(12195), ui::pixels(855));
    LabStato->setFont(fontSansSerif(13.5));
    LabStato->setAttribute(Qt::WA_TranslucentBackground);
    LabStato->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabStato->setText(QStringLiteral("Utente : "));
    Orologio->setObjectName(QStringLiteral("Orologio"));
    Orologio->resize(ui::pixels(1500), ui::pixels(1500));
    Orologio->setFont(fontSansSerif(8.25));
    Orologio->setColorelancettasecondi(QColor(192, 192, 0));
    Orologio->setToolTip(QStringLiteral("Modifica data di competenza"));
    swfWelcome->setObjectName(QStringLiteral("swfWelcome"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Creates the first icon and hides it explicitly, since a child that was never hidden appears
    // together with its parent, even in the movie style. CaricaMenuStatico shows it again when the
    // menu has an entry for it.
    elemento(0)->hide();

    connect(LumRibbon1, &LumRibbon::ButtonClick, this, &FrmMenuPrincipale::ribbonClick);
    connect(Orologio, &OrologioAnalogico::Click, this, &FrmMenuPrincipale::orologioClick);
    connect(swfWelcome, &FilmatoMenu::FSCommand, this, &FrmMenuPrincipale::filmatoComando);
    connect(Timer1, &QTimer::timeout, this, &FrmMenuPrincipale::timerScaduto);
    // The competence date is moved by extensions while their windows stay open (the cash opening): the
    // status line follows it.
    auto* competenza = new QTimer(this);
    competenza->setInterval(500);
    connect(competenza, &QTimer::timeout, this, &FrmMenuPrincipale::ImpostaStato);
    competenza->start();

    // Loading, in order.
    setWindowTitle(QStringLiteral("..:: Ludora ::..  Ver ") + versione());
    // Step 2, maximising, is taken last (below): asking for a window state makes the native window, and
    // the menu movie's view must be in place by then, or the window loses the state when the view comes.
    tema_ = sys::UserSettings::get(AppSala, SezioneMenu, ChiaveStile, QStringLiteral("0")).trimmed().toInt();
    ImpostaStato();
    // A stored theme that is not a number has become 0 by now. No new layout is asked for, because
    // the ribbon has no tabs yet; the Refresh below does it once for everything.
    impostaTema(tema_, false);
    // The buttons added by riempiRibbon name their pictures by number in this list, so it is
    // filled and attached first.
    riempiImmaginiRibbon(ImageList1);
    LumRibbon1->setImageList(&ImageList1);
    LumRibbon1->setButtonCenter(false);
    riempiRibbon();
    LumRibbon1->Refresh();

    // Set before the setting is read, so a null application object also ends in the movie style.
    stileMenu_ = QStringLiteral("Dinamico");
    if (auto* app = stato().app) {
        try {
            stileMenu_ = app->LeggiSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"),
                                             QStringLiteral("Dinamico"))
                             .toString();
        } catch (const tiv::Error&) {
            // Without the setting the default style holds.
        }
    }
    if (dinamico()) {
        // A provisional size: resizeEvent later places the movie below the ribbon.
        swfWelcome->setGeometry(rect());
        swfWelcome->setMovie(
            sys::resolvePath(stato().PercorsoInstallazione, QStringLiteral("TivLudora.html")));
        // The movie lies under the status line and the clock, which show through its transparent page and
        // take their own clicks; the status line lets the pointer through to the page.
        LabStato->setAttribute(Qt::WA_TransparentForMouseEvents);
        LabStato->raise();
        Orologio->raise();
    } else {
        // setMovie is not called in this style, so no web view is made.
        swfWelcome->hide();
        CaricaMenuStatico();
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // The timeout can come only once the event loop runs, so the check's question does not hold up
    // the loading.
    Timer1->start();
}

bool FrmMenuPrincipale::dinamico() const {
    // Case does not matter, but any other text does: "DINAMICO" gives the movie, while "Statico",
    // an empty value or an unknown word gives the grid.
    return stileMenu_.compare(QLatin1String("Dinamico"), Qt::CaseInsensitive) == 0;
}

// Rewrites the whole line from the current state. A timer calls it twice a second, so it must stay
// cheap and show no message: when the date cannot be had, that part is left empty.
void FrmMenuPrincipale::ImpostaStato() {
    QString data;
    if (auto* app = stato().app) {
        try {
            data = dataBreve(app->Data());
        } catch (const tiv::Error&) {
        }
    }
    LabStato->setText(QStringLiteral("Utente : ") + stato().UtenteCorrente +
                      QStringLiteral("      Data Competenza : ") + data);
}

void FrmMenuPrincipale::impostaTema(int tema, bool ridisegna) {
    // One message for the step, the first error's: the background picture fails for the same reason as the
    // ribbon's pictures.
    std::optional<tiv::Error> errore;
    // The ribbon changes first because applicaTema takes its colours and background from it. A
    // failure here does not stop the second step, which still has new colours to apply.
    try {
        LumRibbon1->setTheme(tema);
    } catch (const tiv::Error& e) {
        // The ribbon keeps the pictures it had; the colours of the new theme are set.
        errore = e;
    }
    // The number is read back from the ribbon, so tema_ holds what the ribbon reports and not
    // merely what was asked.
    tema_ = LumRibbon1->Theme();
    if (ridisegna)
        LumRibbon1->Refresh();
    try {
        applicaTema();
    } catch (const tiv::Error& e) {
        if (!errore)
            errore = e;
    }
    if (errore)
        mostraErrore(*errore);
}

void FrmMenuPrincipale::applicaTema() {
    // Each palette is copied, changed in one role and set back, which leaves its other colours
    // alone.
    QPalette finestra = palette();
    finestra.setColor(QPalette::Window, LumRibbon1->BackColor());
    setPalette(finestra);
    Orologio->setForeColor(LumRibbon1->ForeColor());
    Orologio->setBackColor(LumRibbon1->BackColor());
    // This local hides the function stato() for the rest of the method.
    QPalette stato = LabStato->palette();
    stato.setColor(QPalette::WindowText, LumRibbon1->ForeColor());
    LabStato->setPalette(stato);

    // The background picture last: it is the step that can fail.
    const QImage sfondo = LumRibbon1->LoadBackground();
    Image1->setPixmap(QPixmap::fromImage(sfondo));
    // An empty image has size 0 by 0; the label keeps at least one pixel each way. It starts right
    // under the ribbon, and lower() then puts it beneath its sibling widgets.
    Image1->setGeometry(0, LumRibbon1->height(), qMax(1, sfondo.width()), qMax(1, sfondo.height()));
    Image1->lower();
}

// Fills the ribbon from the top down, because each category names its tab and each button names
// its category.
void FrmMenuPrincipale::riempiRibbon() {
    LumRibbon1->AddTab(QStringLiteral("1"), QStringLiteral("Gestione Sala"));
    LumRibbon1->AddTab(QStringLiteral("2"), QStringLiteral("Parametri"));
    LumRibbon1->AddTab(QStringLiteral("3"), QStringLiteral("Update"));
    LumRibbon1->AddTab(QStringLiteral("4"), QStringLiteral("Chiudi"));

    struct Categoria {
        const char* id;
        const char* tab;
        const char* caption;
    };
    // A category id can stand under two tabs: 6 under tabs 1 and 2, 4 and 7 under tabs 1 and 3. A
    // button names the category alone, so its row does not say on which tab it belongs.
    static constexpr std::array<Categoria, 10> categorie = {{
        {"1", "1", "Stile"},
        {"6", "1", "Menu"},
        {"2", "1", "Ludora"},
        {"3", "2", "Parametri"},
        {"6", "2", "Menu"},
        {"4", "1", "Aggiornamento"},
        {"7", "1", "Assistenza"},
        {"4", "3", "Aggiornamento Programma"},
        {"7", "3", "Assistenza"},
        {"5", "4", "Chiudi"},
    }};
    for (const auto& c : categorie)
        LumRibbon1->AddCat(QString::fromUtf8(c.id), QString::fromUtf8(c.tab), QString::fromUtf8(c.caption),
                           false);

    struct Pulsante {
        const char* id;
        const char* cat;
        const char* caption;
        int picture;
        const char* tooltip;
    };
    // The first column is the id that ribbonClick compares, so a new row does nothing until it has
    // a branch there. Button ids and category ids are separate: button 7 lies in category 5, and
    // category 7 holds Assistenza.
    static constexpr std::array<Pulsante, 10> pulsanti = {{
        {"0", "1", "Cambia sfondo", 6, ""},
        {"Configura", "3", "Parametri Connessione", 22, ""},
        {"Conteggi", "2", "Verifica Conteggi", 26, ""},
        {"Documentazione", "3", "Documentazione e Manuale", 11, ""},
        {"StileMenu", "6", "Modifica Stile menu", 10, ""},
        {"Scarica", "2", "Scarico dati in sede", 24, ""},
        {"Updara", "4", "Aggiornamento programma", 23, ""},
        {"Assistenza", "7", "Assistenza", 17, ""},
        {"7", "5", "Salva e chiudi", 16, "Chiusura con salvataggio"},
        {"8", "5", "Chiudi senza salvare", 15, ""},
    }};
    for (const auto& b : pulsanti)
        LumRibbon1->AddButton(QString::fromUtf8(b.id), QString::fromUtf8(b.cat), QString::fromUtf8(b.caption),
                              b.picture, false, QString::fromUtf8(b.tooltip));
}

IconaMenu* FrmMenuPrincipale::elemento(int index) {
    // Creates the icons up to the one asked for: with one icon present, index 3 adds numbers 1, 2
    // and 3. An icon's own index thus equals its place in the list, and its signals are connected
    // once. The index must not be negative.
    while (imageButton_.size() <= index) {
        auto* icona = new IconaMenu(static_cast<int>(imageButton_.size()), this);
        connect(icona, &IconaMenu::Click, this, &FrmMenuPrincipale::iconaClick);
        connect(icona, &IconaMenu::MouseMove, this, &FrmMenuPrincipale::iconaPuntata);
        imageButton_ << icona;
    }
    return imageButton_[index];
}

void FrmMenuPrincipale::CaricaMenuStatico() {
    // The menu file comes from the installation folder, while the pictures are looked up in the
    // application's own path when there is an application object.
    voci_ = caricaFileMenu(stato().PercorsoInstallazione);
    const QString percorso = stato().app ? stato().app->Percorso() : stato().PercorsoInstallazione;
    // Entry k goes into icon k; iconaPuntata and iconaClick rely on this match.
    for (int k = 0; k < voci_.size(); ++k) {
        IconaMenu* icona = elemento(k);
        const VoceMenu& voce = voci_[k];
        // A picture that does not load leaves the element blank.
        icona->setPixmap(QPixmap(sys::resolvePath(percorso, voce.immagine)));
        icona->comando = voce.comando;
        icona->setToolTip(voce.tooltip);
        icona->show();
        icona->raise();
    }
    disponiGriglia();
}

void FrmMenuPrincipale::disponiGriglia() {
    const int n = static_cast<int>(voci_.size());
    for (int k = 0; k < n; ++k) {
        // The clock's width is kept free on both sides of the grid and the ribbon's height above
        // it. With no entries the loop does not run, so the call is harmless before the menu is
        // read.
        const QRect cella = cellaMenu(n, k, size(), Orologio->width(), LumRibbon1->height());
        if (cella.isEmpty())
            return; // no room for the grid: the icons stay where they were
        elemento(k)->setGeometry(cella);
    }
}

void FrmMenuPrincipale::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The ribbon takes the new width but keeps its own height, which then decides where the
    // background and the movie begin.
    LumRibbon1->setGeometry(0, 0, width(), LumRibbon1->height());
    const int top = LumRibbon1->height();
    Image1->move(0, top);
    // In a window lower than the ribbon the height would be negative, so it stops at 0.
    swfWelcome->setGeometry(0, top, width(), qMax(0, height() - top));
    // Bottom right corner: in an 800 by 600 window a clock of 100 by 100 goes to 700, 500.
    Orologio->move(width() - Orologio->width(), height() - Orologio->height());
    if (!dinamico())
        disponiGriglia();
}

void FrmMenuPrincipale::closeEvent(QCloseEvent* event) {
    // Closed through its frame (the window manager's close, Alt+F4), the window runs the same orderly
    // shutdown as the exit buttons; the closing form then unloads it.
    if (chiusuraInCorso()) {
        event->accept();
        return;
    }
    event->ignore();
    MostraFrmChiudi();
}

void FrmMenuPrincipale::ribbonClick(const QString& id, const QString&) {
    // Ids are compared without regard to case; one that matches no branch is ignored.
    const auto is = [&id](const char* code) {
        return id.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
    };
    if (is("0")) {
        // The themes go round 0, 1, 2, 3 and back to 0: from 3 the sum is 4, which becomes 0. The
        // choice is not stored here.
        int tema = tema_ + 1;
        if (tema == 4)
            tema = 0;
        impostaTema(tema, true);
    } else if (is("Conteggi") || is("Configura") || is("Documentazione") || is("Scarica") || is("Updara") ||
               is("Assistenza")) {
        EseguiComando(id, 0, 0, QString());
    } else if (is("StileMenu")) {
        FrmTipoMenu chooser(this);
        chooser.exec();
    } else if (is("7")) {
        // The theme is stored before the shutdown starts. Button 8 skips this line, so a theme
        // changed in the session is forgotten at the next start.
        sys::UserSettings::save(AppSala, SezioneMenu, ChiaveStile, QString::number(tema_));
        MostraFrmChiudi();
    } else if (is("8")) {
        MostraFrmChiudi();
    }
}

void FrmMenuPrincipale::iconaPuntata(int index) {
    // Every icon is set, so the frame leaves the previous one. Nothing clears it when the pointer
    // leaves the grid.
    for (int j = 0; j < voci_.size(); ++j)
        elemento(j)->setFrameStyle(j == index ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void FrmMenuPrincipale::iconaClick(int index) {
    // A copy, so the command stays the same while it runs, whatever happens to the icon.
    const QString comando = elemento(index)->comando;
    if (comando.compare(QLatin1String("Uscita"), Qt::CaseInsensitive) == 0) {
        MostraFrmChiudi();
        return;
    }
    EseguiComando(comando, 0, 0, QString());
    // A command may have moved the competence date; the line shows it at once, without waiting for
    // the next tick.
    ImpostaStato();
}

void FrmMenuPrincipale::filmatoComando(const QString& command, const QString&) {
    try {
        // The movie's second argument is dropped; the command code alone is passed on.
        EseguiComando(command, 0, 0, QString());
    } catch (...) {
        // What the movie asks for never stops the window.
    }
}

void FrmMenuPrincipale::orologioClick() {
    MostraFrmDataCompetenza(this);
    ImpostaStato();
}

void FrmMenuPrincipale::timerScaduto() {
    // Timer1 repeats, and the message boxes of the check run an event loop of their own. Stopped
    // any later, it would fire again under an open question and start a second check.
    Timer1->stop();
    VerificaApertura();
}

void FrmMenuPrincipale::VerificaApertura() {
    auto* app = stato().app;
    if (!app)
        return;
    try {
        // Asks whether any cash day is still open. With none, the user is offered an opening and
        // the check ends whatever the answer; otherwise the competence date is compared with the
        // cash day.
        const auto aperte = app->OpenRecordSet(QStringLiteral("select * from chiusure where chiusura=0"));
        if (!aperte)
            return;
        if (aperte->isEOF()) {
            if (ui::msgBox(QStringLiteral("Vuoi effettuare l'apertura?"), ui::YesNo | ui::Question,
                           QStringLiteral("Apertura")) == ui::Yes)
                EseguiComando(QStringLiteral("CASSA"), 1, 1, QStringLiteral("Apertura"));
            return;
        }
        // The first row is the one with the latest date and, within that date, the highest id.
        const auto tutte =
            app->OpenRecordSet(QStringLiteral("select * from chiusure order by data desc, id desc"));
        if (!tutte || tutte->isEOF())
            return;
        const QDate apertura = comeData(tutte->Fields(QStringLiteral("Data")).value());
        const QString competenza = app->Data();
        // Nothing to ask when both name the same day. With a cash day of 3 May and a competence
        // date of 4 May, the question offers to go back to 3 May.
        if (apertura == comeData(competenza))
            return;
        const QString cr(QChar(13));
        const QString d = sys::shortDate(apertura);
        const QString testo =
            QStringLiteral("Attenzione!! risulta un apertura in data ") + d +
            QStringLiteral(" non ancora chiusa.") + cr + cr +
            QStringLiteral("La data scelta per le registrazioni è ") + dataBreve(competenza) + cr + cr +
            QStringLiteral("Correggo in automatico la data registrazione in ") + d + QStringLiteral(" ?");
        if (ui::msgBox(testo, ui::YesNo | ui::Exclamation) == ui::Yes) {
            // The date is handed over as the same short text the question showed.
            app->setData(d);
            ImpostaStato();
        }
    } catch (const tiv::Error&) {
        // A company without its cash days: the check has nothing to offer.
    }
}

void MostraFrmMenuPrincipale() {
    // The pointer becomes null by itself when the window is deleted on closing, so the next call
    // builds a new one; until then each call brings the same window to the front.
    static QPointer<FrmMenuPrincipale> finestra;
    if (!finestra) {
        finestra = new FrmMenuPrincipale;
        finestra->setAttribute(Qt::WA_DeleteOnClose);
    }
    finestra->showMaximized();
    finestra->raise();
}

} // namespace tiv::shell
