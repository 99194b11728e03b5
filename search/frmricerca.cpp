#include "search/frmricerca.h"

#include "appobject/translator/traducisql.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/ui/grid/celltext.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "search/adattaquery.h"
#include "search/esporta.h"
#include "search/valori.h"
#include "search/viste.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace tiv::ricerca {

namespace {

using Kind = ui::ToolBar::Kind;

// One position of the toolbar: key, tooltip, kind and the sign its picture shows.
struct Pulsante {
    const char* chiave;
    const char* suggerimento;
    Kind tipo;
    const char* segno;
};

// clang-format off
const Pulsante pulsanti[] = {
    {"Apri", "Selezione", Kind::DropDown, "OK"},
    {"", "", Kind::Separator, ""},
    {"Facilitata", "Abilita / Disabilita la lettura facilitata", Kind::Check, "≡"},
    {"Modifica", "Modifica", Kind::Check, "✎"},
    {"Drop", "Visualizza ricerca avanzata", Kind::Check, "▼"},
    {"Taglia", "Taglia", Kind::Plain, "✂"},
    {"copia", "Esporta su clipboard in formato excel", Kind::Plain, "C"},
    {"excel", "", Kind::Plain, "X"},
    {"HTML", "Esporta in html", Kind::Plain, "<>"},
    {"Stampa", "Stampa il documento", Kind::Plain, "P"},
    {"", "", Kind::Separator, ""},
    {"primo", "Vai al primo record", Kind::Plain, "|◀"},
    {"indietro", "Vai al record precedente", Kind::Plain, "◀"},
    {"avanti", "Vai al record successivo", Kind::Plain, "▶"},
    {"ultimo", "Vai all'ultimo record", Kind::Plain, "▶|"},
    {"", "", Kind::Separator, ""},
    {"Aggiorna", "Aggiorna elenco", Kind::Plain, "↻"},
    {"", "", Kind::Separator, ""},
    {"configura", "Personalizza Ricerca", Kind::Plain, "⚙"},
    {"", "", Kind::Separator, ""},
    {"Chiudi", "Chiudi Finestra", Kind::Plain, "✕"},
};
// clang-format on

// A button picture: the sign on a light tile.
QPixmap disegna(const QString& segno) {
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(70, 90, 130));
    g.setBrush(QColor(225, 233, 245));
    g.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = g.font();
    f.setPixelSize(segno.size() > 1 ? 10 : 14);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(30, 50, 90));
    g.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, segno);
    return p;
}

QString erroreNumerato(const QString& dove, const Error& e) {
    return dove + u'\r' + QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

} // namespace

FrmRicerca::FrmRicerca(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmRicerca"));
    setWindowTitle(QStringLiteral("Ricerca"));
    resize(ui::pixels(LarghezzaInterna), ui::pixels(AltezzaInterna));

    CmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdChiudi->setObjectName(QStringLiteral("CmdChiudi"));
    CmdChiudi->setGeometry(ui::pixels(10020, 120, 735, 315));
    CmdChiudi->setAutoDefault(false);
    connect(CmdChiudi, &QPushButton::clicked, this, &FrmRicerca::scarica);

    BarraMenu = new ui::ImageList(this);
    BarraMenu->setObjectName(QStringLiteral("BarraMenu"));
    BarraBase = new ui::ToolBar(this);
    BarraBase->setObjectName(QStringLiteral("BarraBase"));
    BarraBase->setImageList(BarraMenu);
    // The toolbar covers the band above the grid; CmdChiudi shows there once the toolbar is hidden.
    BarraBase->setAutoFillBackground(true);
    costruisciBarra();
    costruisciRicercaAvanzata();

    DBRicerca = new ui::DataControl(this);
    DBRicerca->setObjectName(QStringLiteral("DBRicerca"));
    DBRicerca->setGeometry(ui::pixels(60, 4320, 4095, 330));
    DBRicerca->hide();

    Griglia = new ui::DataGrid(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->setGeometry(ui::pixels(0, 480, 9855, 3615));
    Griglia->setFilterBar(true);
    // A click selects a row, Ctrl+click adds one: the selection a multiple search sends (a layout may set
    // another mode).
    Griglia->setMultiSelect(ui::DataGrid::MultiSelectExtended);
    ultimaAltezza_ = 3615;

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    Pannello1 = new QLabel(StatusBar);
    Pannello1->setObjectName(QStringLiteral("Panel1"));
    StatusBar->addWidget(Pannello1, 1);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setGeometry(ui::pixels(5580, 2040, 2295, 1620));
    List1->hide();

    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(ui::pixels(2220, 3900, 8175, 2295));
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmRicerca::Timer1_Timer);

    connect(DBRicerca, &ui::DataControl::MoveComplete, this, &FrmRicerca::aggiornaStato);
    connect(Griglia, &ui::DataGrid::DblClick, this, &FrmRicerca::Griglia_DblClick);
    connect(Griglia, &ui::DataGrid::KeyUp, this, &FrmRicerca::Griglia_KeyUp);
    connect(Griglia, &ui::DataGrid::HeadClick, this, &FrmRicerca::Griglia_HeadClick);
    connect(Griglia, &ui::DataGrid::FilterChange, this, [this] { ApplicaFiltro(false); });
    connect(Griglia, &ui::DataGrid::FilterButtonClick, this, &FrmRicerca::MostraListaValori);
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* voce) { List1_Click(List1->row(voce)); });
    List1->installEventFilter(this);
    connect(BarraBase, &ui::ToolBar::ButtonClick, this,
            [this](int, const QString& chiave) { BarraBase_ButtonClick(chiave); });
    connect(BarraBase, &ui::ToolBar::ButtonMenuClick, this,
            [this](int, const QString& chiave) { BarraBase_ButtonMenuClick(chiave); });
    connect(Griglia, &ui::DataGrid::GroupingChanged, this, [this] {
        try {
            RiordinaGriglia();
        } catch (const Error& e) {
            erroreModulo(e);
        }
    });

    // Load.
    SeparatoreValori = QStringLiteral(" ;§; ");
    BarraBase->raise();
    disponi();
}

FrmRicerca::~FrmRicerca() {
    if (valori().finestra == this)
        valori().finestra = nullptr;
}

void FrmRicerca::costruisciBarra() {
    for (const Pulsante& p : pulsanti) {
        const int immagine =
            p.tipo == Kind::Separator ? 0 : BarraMenu->add(disegna(QString::fromUtf8(p.segno)));
        BarraBase->addButton(QString::fromLatin1(p.chiave), p.tipo, QString::fromLatin1(p.suggerimento),
                             immagine);
    }
    BarraBase->setPressed(BarraBase->positionOf(QStringLiteral("Facilitata")), true);
    BarraBase->setButtonVisible(BarraBase->positionOf(QStringLiteral("Modifica")), false);
    BarraBase->setButtonEnabled(BarraBase->positionOf(QStringLiteral("Taglia")), false);
}

void FrmRicerca::costruisciRicercaAvanzata() {
    frameRicercaAvanzata = new QFrame(BarraBase);
    frameRicercaAvanzata->setObjectName(QStringLiteral("frameRicercaAvanzata"));
    frameRicercaAvanzata->setGeometry(ui::pixels(6600, 30, 3300, 420));
    auto* riga = new QHBoxLayout(frameRicercaAvanzata);
    riga->setContentsMargins(2, 0, 2, 0);
    const auto opzione = [&](QRadioButton*& o, const char* nome, const char* testo) {
        o = new QRadioButton(QString::fromLatin1(testo), frameRicercaAvanzata);
        o->setObjectName(QString::fromLatin1(nome));
        riga->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this] {
            if (OpzioniAttive)
                ApplicaFiltro(false);
        });
    };
    opzione(optContiene, "optContiene", "Contiene");
    opzione(optUguale, "optUguale", "Uguale");
    opzione(optDiverso, "optDiverso", "Diverso");
    frameRicercaAvanzata->hide();
}

void FrmRicerca::mostraStato(bool visibile) {
    statoVisibile_ = visibile;
    StatusBar->setVisible(visibile);
    disponi();
}

void FrmRicerca::mostraBarra(bool visibile) {
    barraVisibile_ = visibile;
    BarraBase->setVisible(visibile);
    disponi();
}

void FrmRicerca::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    disponi();
}

void FrmRicerca::disponi() {
    const int altezza = height() * ui::TwipsPerPixel;
    BarraBase->setGeometry(0, 0, width(), ui::pixels(AltezzaBarra));
    StatusBar->setGeometry(0, height() - ui::pixels(AltezzaStato), width(), ui::pixels(AltezzaStato));
    // A grid that would get no room keeps the last height it had.
    int griglia = altezza - AltezzaBarra - (statoVisibile_ ? AltezzaStato : 0);
    if (barraVisibile_)
        griglia -= MargineGriglia;
    if (griglia >= 0)
        ultimaAltezza_ = griglia;
    Griglia->setGeometry(0, ui::pixels(AltezzaBarra), width(), ui::pixels(ultimaAltezza_));
}

void FrmRicerca::centraForm() {
    try {
        ui::centre(this);
    } catch (const Error& e) {
        erroreModulo(e);
    }
}

void FrmRicerca::abilita(const char* chiave, bool on) {
    BarraBase->setButtonEnabled(BarraBase->positionOf(QString::fromLatin1(chiave)), on);
}

void FrmRicerca::selezioneRighe() {
    // A multiple search needs rows to select: a layout that selects none gets the extended selection.
    if (valori().SelezioneMultipla && Griglia->multiSelect() == ui::DataGrid::MultiSelectNone)
        Griglia->setMultiSelect(ui::DataGrid::MultiSelectExtended);
}

void FrmRicerca::ImpostaStileGriglia() {
    ValoriRicerca& v = valori();
    const QString user = u'\'' + sys::quoteSql(v.User.toString()) + u'\'';
    const QString modulo = u'\'' + sys::quoteSql(v.Modulo.toString()) + u'\'';
    // The rights of the operator's row: personalising searches, exporting, printing. Without a row, or
    // with a right Null or 0, its buttons stay disabled.
    for (const char* chiave : {"configura", "copia", "excel", "HTML", "Stampa"})
        abilita(chiave, false);
    try {
        const auto operatori = v.RecordsetOperatori.get();
        if (!operatori)
            throw Error::standard(err::ObjectNotSet);
        operatori->setFilter(QStringLiteral(" codiceutente=") + user);
        if (operatori->RecordCount() > 0) {
            operatori->MoveFirst();
            const auto diritto = [&](const char* campo) {
                return sys::truth(operatori->value(QString::fromLatin1(campo)));
            };
            const bool esportazione = diritto("Esportazione");
            const bool stampa = diritto("Stampa");
            abilita("configura", diritto("ricerchepers"));
            for (const char* chiave : {"copia", "excel", "HTML"})
                abilita(chiave, esportazione);
            abilita("Stampa", stampa);
        }

        const auto viste = v.RecordsetViste.get();
        if (!viste)
            throw Error::standard(err::ObjectNotSet);
        viste->setFilter(QStringLiteral("codiceoperatore=") + user +
                         QStringLiteral(" and preferito<>0 and codicericerca=") + modulo);
        bool base = true;
        if (viste->RecordCount() > 0) {
            viste->MoveFirst();
            const QVariant caricata =
                CaricaVista(viste->value(QStringLiteral("NomeVista")).toString(), *Griglia);
            base = caricata.isValid() && !caricata.toBool();
        }
        if (base)
            CaricaVistaBase(*Griglia, v.Modulo.toString());
        selezioneRighe();

        const int apri = BarraBase->positionOf(QStringLiteral("Apri"));
        BarraBase->clearMenu(apri);
        viste->setFilter(QStringLiteral("codiceoperatore=") + user + QStringLiteral(" and codicericerca=") +
                         modulo);
        if (viste->RecordCount() > 0)
            for (viste->MoveFirst(); !viste->isEOF(); viste->MoveNext()) {
                const QString nome = sys::nullVuoto(viste->value(QStringLiteral("NomeVista")));
                BarraBase->addMenuEntry(apri, nome, nome);
            }
        BarraBase->addMenuEntry(apri, QStringLiteral("Base:") + v.Modulo.toString(),
                                QStringLiteral("Vista predefinita"));

        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        Pannello1->setText(QStringLiteral("Totale record ") + QString::number(rs->RecordCount()));
        if (!acceso(v.FilterBar))
            Griglia->setFilterBar(false);
        Timer1->start();
    } catch (const Error&) {
        abilita("configura", false);
    }
}

void FrmRicerca::abilitaCombo() {
    for (int i = 0; i < Griglia->columnCount(); ++i)
        Griglia->column(i)->setFilterButton(!Griglia->column(i)->filterButton());
}

void FrmRicerca::grigliaCollegata() {
    connect(Griglia, &ui::DataGrid::RowChange, this, &FrmRicerca::aggiornaStato, Qt::UniqueConnection);
}

void FrmRicerca::aggiornaStato() {
    try {
        const auto rs = DBRicerca->recordset();
        if (rs)
            Pannello1->setText(QStringLiteral("Record ") + QString::number(rs->AbsolutePosition()) +
                               QStringLiteral(" di ") + QString::number(rs->RecordCount()));
    } catch (const Error&) {
    }
}

void FrmRicerca::Griglia_DblClick() {
    ValoriRicerca& v = valori();
    const auto rs = DBRicerca->recordset();
    qint64 righe = 0;
    try {
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        righe = rs->RecordCount();
    } catch (const Error& e) {
        erroreModulo(e);
        return;
    }
    if (righe <= 0 || v.SoloRicerca)
        return;
    try {
        const QString chiave = sys::nullVuoto(rs->value(v.CampoRicerca.toString()));
        if (v.SelezioneMultipla) {
            v.Risposta = chiave + u'|';
            v.SelezioneMultipla = false;
        } else {
            v.Risposta = chiave;
        }
        scarica();
    } catch (const Error& e) {
        ui::msgBox(erroreNumerato(QStringLiteral("Errore nella libreria TivUpRicerche.Griglia_DblClick"), e),
                   ui::Critical, QStringLiteral("Errore"));
    }
}

void FrmRicerca::Griglia_KeyUp(int keyCode) {
    if (keyCode != 13 || !valori().InvioAbilitato)
        return;
    if (valori().SelezioneMultipla)
        InviaSelezionati();
    else
        Griglia_DblClick();
}

void FrmRicerca::BarraBase_ButtonClick(const QString& chiave) {
    const auto e = [&chiave](const char* k) {
        return chiave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    };
    if (e("Apri")) {
        if (valori().SelezioneMultipla)
            InviaSelezionati();
        return;
    }
    if (e("excel")) {
        EsportaCsv();
        return;
    }
    if (e("Html")) {
        EsportaHtml();
        return;
    }
    if (e("stampa")) {
        StampaGriglia();
        return;
    }
    if (e("copia")) {
        EsportaSelezione();
        return;
    }
    try {
        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        if (e("primo")) {
            if (rs->RecordCount() > 0)
                rs->MoveFirst();
        } else if (e("ultimo")) {
            if (rs->RecordCount() > 0)
                rs->MoveLast();
        } else if (e("indietro")) {
            if (!rs->isBOF())
                rs->MovePrevious();
            else if (rs->RecordCount() > 0)
                rs->MoveFirst();
        } else if (e("avanti")) {
            if (!rs->isEOF())
                rs->MoveNext();
            else if (rs->RecordCount() > 0)
                rs->MoveLast();
        } else if (e("chiudi")) {
            scarica();
        } else if (e("configura")) {
            ApriConfigurazione();
        } else if (e("facilitata")) {
            Griglia->setAlternatingRowStyle(
                BarraBase->isPressed(BarraBase->positionOf(QStringLiteral("Facilitata"))));
        } else if (e("Drop")) {
            MostraRicercaAvanzata();
        } else if (e("Modifica")) {
            AbilitaModifica();
        } else if (e("Aggiorna")) {
            // Only SQL Server refreshes its rows; the other engines' rows are read whole at the open.
            if (traduci::dialettoDa(rs->ActiveConnection()) == data::Dialect::SqlServer)
                rs->Requery();
        }
    } catch (const Error& ex) {
        ui::msgBoxFrom(
            QString::fromLatin1(Libreria),
            erroreNumerato(QStringLiteral("Si è verificato un errore nel modulo DllRicercaUp.Toolbar1"), ex),
            ui::Critical);
    }
}

void FrmRicerca::InviaSelezionati() {
    ValoriRicerca& v = valori();
    if (v.SoloRicerca)
        return;
    try {
        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        const QString campo = v.CampoRicerca.toString();
        QString risposta;
        int conta = 0;
        while (Griglia->selectedCount() > 0) {
            ++conta;
            rs->setBookmark(Griglia->selectedBookmark(0));
            risposta += sys::nullVuoto(rs->value(campo)) + u'|';
            Griglia->removeSelected(0);
        }
        if (conta <= 1 && ui::msgBox(QStringLiteral("Inserisco tutti i record?"), ui::YesNo | ui::Question,
                                     QStringLiteral("Inserimento")) == ui::Yes) {
            // Every row within the filter, in the recordset's order, read by position; the status is
            // repainted every few tens of milliseconds and ends on the exact count.
            risposta.clear();
            const qint64 righe = rs->RecordCount();
            const int colonna = rs->Fields(campo).index();
            QElapsedTimer orologio;
            orologio.start();
            const auto mostra = [this](qint64 n) {
                Pannello1->setText(QStringLiteral("Selezionati ") + QString::number(n));
                Pannello1->repaint();
            };
            for (qint64 i = 0; i < righe; ++i) {
                risposta += sys::nullVuoto(rs->valueAt(i, colonna));
                risposta += u'|';
                if (orologio.elapsed() >= 40) {
                    mostra(i + 1);
                    orologio.restart();
                }
            }
            // Past the last row, as a walk to the end leaves it.
            if (righe > 0) {
                rs->MoveLast();
                rs->MoveNext();
            }
            mostra(righe);
        }
        v.Risposta = risposta;
        v.SelezioneMultipla = false;
        scarica();
    } catch (const Error& e) {
        ui::msgBox(
            erroreNumerato(QStringLiteral("Errore nella libreria TivUpRicerche.InviaSelezionati()"), e),
            ui::Critical, QStringLiteral("Errore"));
    }
}

void FrmRicerca::BarraBase_ButtonMenuClick(const QString& chiave) {
    try {
        CaricaVista(chiave, *Griglia);
        selezioneRighe();
        if (Griglia->dataView() == ui::DataGrid::DataViewGroup)
            RiordinaGriglia();
        abilitaCombo();
    } catch (const Error& e) {
        erroreModulo(e);
    }
}

void FrmRicerca::ApriConfigurazione() {
    try {
        apriConfiguratore(DBRicerca->recordset(), this);
        abilitaCombo();
    } catch (const Error& e) {
        erroreModulo(e);
    }
}

void FrmRicerca::RiordinaGriglia() {
    try {
        QStringList campi;
        for (const QString& campo : Griglia->groupColumns())
            campi.append(u'[' + campo + u']');
        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        // The grid keeps its columns (order, widths, captions, visibility) while the rows are reordered.
        rs->setSort(campi.join(QStringLiteral(", ")));
    } catch (const Error& e) {
        ui::msgBoxFrom(
            QString::fromLatin1(Libreria),
            erroreNumerato(QStringLiteral("Attenzione! Si è verificato un errore nella funzione "
                                          "RiordinaGriglia. Disattivare dalla vista personalizzata la "
                                          "visualizzazione Raggruppata o modificare la query di "
                                          "selezione."),
                           e),
            ui::Exclamation);
    }
}

void FrmRicerca::AbilitaModifica() {
    const auto passo = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Error&) {
        }
    };
    try {
        const bool premuto = BarraBase->isPressed(BarraBase->positionOf(QStringLiteral("Modifica")));
        const QStringList& campi = valori().campiModificabili;
        if (premuto && !campi.isEmpty()) {
            passo([this] { Griglia->setAllowUpdate(true); });
            for (int i = 0; i < Griglia->columnCount(); ++i)
                passo([this, i] { Griglia->column(i)->setAllowFocus(false); });
            for (const QString& nome : campi)
                passo([this, &nome] { Griglia->column(nome)->setAllowFocus(true); });
        } else if (!premuto) {
            Griglia->setAllowUpdate(false);
            for (int i = 0; i < Griglia->columnCount(); ++i)
                Griglia->column(i)->setAllowFocus(true);
        }
    } catch (const Error&) {
    }
    passo([this] { Griglia->setCol(0); });
}

void FrmRicerca::Timer1_Timer() {
    Timer1->stop();
    valori().InvioAbilitato = true;
}

void FrmRicerca::Griglia_HeadClick(int colonna) {
    try {
        for (int i = 0; i < Griglia->columnCount(); ++i)
            if (Griglia->column(i)->picturePosition() == ui::GridColumn::PictureRight)
                Griglia->column(i)->setPicturePosition(ui::GridColumn::CaptionOnly);
        OrdineCrescente = !OrdineCrescente;
        ui::GridColumn* c = Griglia->column(colonna);
        QString ordine = u'[' + c->dataField() + QStringLiteral("] ");
        const QString file = OrdineCrescente ? QStringLiteral("parametri/SortUp.bmp")
                                             : QStringLiteral("parametri/SortDown.bmp");
        ordine += OrdineCrescente ? QStringLiteral(" asc") : QStringLiteral(" desc");
        const QString percorso = sys::resolvePath(valori().Percorso.toString(), file);
        QPixmap immagine;
        if (!immagine.load(percorso))
            throw Error(53, QStringLiteral("Impossibile trovare il file"));
        c->setHeadingPicture(immagine);
        c->setPicturePosition(ui::GridColumn::PictureRight);
        // The grid keeps its columns (order, widths, captions, visibility) while the rows are reordered.
        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        rs->setSort(ordine);
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), e.description(), ui::OkOnly);
    }
}

QVariant FrmRicerca::Nullo(const QVariant& valore) {
    return valore.isNull() ? QVariant(QString()) : valore;
}

int FrmRicerca::TipoRicerca() const {
    return ricerca::TipoRicerca(optContiene->isChecked(), optUguale->isChecked(), optDiverso->isChecked());
}

bool FrmRicerca::multiplaInUso() const {
    for (int i = 0; i < Griglia->columnCount(); ++i)
        if (Griglia->filterText(i).contains(SeparatoreValori))
            return true;
    return false;
}

void FrmRicerca::ApplicaFiltro(bool multiplo) {
    // A cell holding several joined values reads right only by the multiple-value rules.
    multiplo = multiplo || multiplaInUso();
    try {
        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        Colonne.clear();
        for (int i = 0; i < Griglia->columnCount(); ++i)
            Colonne.append({Griglia->filterText(i), Griglia->column(i)->dataField()});
        // The column being typed into is the one whose filter cell holds the focus.
        int corrente = Griglia->col();
        for (int i = 0; i < Griglia->columnCount(); ++i)
            if (QWidget* c = Griglia->filterCell(i); c && c->hasFocus())
                corrente = i;
        const TipoCampo tipo = [&rs](const QString& campo) { return rs->Fields(campo).type(); };
        if (multiplo) {
            try {
                rs->setFilter(CostruisciFiltroMultiplo(Colonne, tipo, TipoRicerca(), SeparatoreValori));
            } catch (const Error&) {
                // The previous filter stays.
            }
        } else {
            rs->setFilter(CostruisciFiltro(Colonne, tipo, TipoRicerca()));
        }
        if (corrente >= 0)
            Griglia->setCol(corrente);
        if (QWidget* cella = corrente >= 0 ? Griglia->filterCell(corrente) : nullptr;
            cella && !List1->isVisible())
            cella->setFocus();
        Pannello1->setText(QStringLiteral("Record selezionati ") + QString::number(rs->RecordCount()));
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), e.source() + QStringLiteral(":\r") + e.description(),
                       ui::OkOnly);
        AzzeraFiltri();
    }
}

void FrmRicerca::AzzeraFiltri() {
    try {
        for (int i = 0; i < Griglia->columnCount(); ++i)
            Griglia->setFilterText(i, QString());
        if (const auto rs = DBRicerca->recordset())
            rs->setFilter(QString());
    } catch (const Error& e) {
        erroreModulo(e);
    }
}

void FrmRicerca::ImpostaTipoRicerca(int tipo) {
    OpzioniAttive = false;
    for (QRadioButton* o : {optContiene, optUguale, optDiverso}) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    if (tipo == Contiene)
        optContiene->setChecked(true);
    else if (tipo == Uguale)
        optUguale->setChecked(true);
    else if (tipo == Diverso)
        optDiverso->setChecked(true);
    OpzioniAttive = true;
}

void FrmRicerca::MostraRicercaAvanzata() {
    // The options stand after the last button of the toolbar.
    int destra = 0;
    for (int i = 1; i <= BarraBase->count(); ++i)
        if (QWidget* b = BarraBase->buttonWidget(i); b && b->isVisible())
            destra = std::max(destra, b->geometry().right());
    frameRicercaAvanzata->setGeometry(destra + ui::pixels(120), frameRicercaAvanzata->y(),
                                      frameRicercaAvanzata->sizeHint().width(),
                                      frameRicercaAvanzata->height());
    frameRicercaAvanzata->setVisible(frameRicercaAvanzata->isHidden());
    ImpostaTipoRicerca(Contiene);
    ApplicaFiltro(false);
}

QString FrmRicerca::QueryValori() const {
    const auto rs = DBRicerca->recordset();
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    ui::GridColumn* colonna = Griglia->column(ColonnaFiltro);
    if (!colonna)
        throw Error::standard(9);
    QString q = rs->Source();
    if (q.isEmpty())
        q = valori().QueryBase.toString();
    q = q.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed();
    togliOptionFast(q);
    if (q.endsWith(u';'))
        q.chop(1);
    const QString c = colonna->dataField();
    QString sql =
        QStringLiteral("SELECT myTR.") + c + QStringLiteral(" FROM (") + q + QStringLiteral(") myTR");
    const QString filtro = rs->Filter();
    sql += filtro.isEmpty() ? QStringLiteral(" WHERE ")
                            : QStringLiteral(" WHERE (") + CondizioneSql(filtro) + QStringLiteral(") AND ");
    sql += QStringLiteral("RTRIM(myTR.") + c + QStringLiteral(")<>'' GROUP BY myTR.") + c +
           QStringLiteral(" ORDER BY myTR.") + c;
    return sql;
}

void FrmRicerca::CaricaValoriFiltro() {
    List1->clear();
    List1->addItems({QStringLiteral("[Tutti]"), QStringLiteral("[Nulli]"), QStringLiteral("[Vuoti]"),
                     QStringLiteral("[Non vuoti]")});
    const auto rs = DBRicerca->recordset();
    std::shared_ptr<data::Recordset> elenco;
    int tipo = 0;
    try {
        QString query = QueryValori();
        const QString sql = ElaboraQuery(query, rs->ActiveConnection());
        if (sql.isEmpty())
            throw Error::standard(err::InvalidCall);
        elenco = rs->openOnConnection(sql);
        tipo = rs->Fields(Griglia->column(ColonnaFiltro)->dataField()).type();
    } catch (const Error&) {
        elenco.reset();
    }
    if (elenco) {
        try {
            QStringList voci;
            for (; !elenco->isEOF(); elenco->MoveNext()) {
                const QVariant v = elenco->Fields(0).value();
                voci.append(tipo == 11 ? QString::number(v.toInt() != 0 ? -1 : 0)
                                       : ui::cellText(Nullo(v), tipo));
            }
            List1->addItems(voci);
        } catch (const Error&) {
        }
        return;
    }
    // The grouped query cannot run: the first rows of the recordset itself.
    if (!rs || rs->RecordCount() == 0)
        return;
    const QString campo = Griglia->column(ColonnaFiltro)->dataField();
    const int tipoCampo = rs->Fields(campo).type();
    QStringList voci;
    QSet<QString> visti;
    rs->MoveFirst();
    for (int letti = 0; !rs->isEOF() && letti < 1001; ++letti, rs->MoveNext()) {
        const QVariant v = rs->value(campo);
        if (v.isNull())
            continue;
        const QString testo = ui::cellText(v, tipoCampo);
        QString senzaCoda = testo;
        while (!senzaCoda.isEmpty() && senzaCoda.back() == u' ')
            senzaCoda.chop(1);
        if (senzaCoda.isEmpty())
            continue;
        if (!visti.contains(testo.toCaseFolded())) {
            visti.insert(testo.toCaseFolded());
            voci.append(testo);
        }
    }
    rs->MoveFirst();
    List1->addItems(voci);
}

void FrmRicerca::MostraListaValori(int indice) {
    ui::GridColumn* colonna = Griglia->column(indice);
    if (!colonna) {
        erroreModulo(Error::standard(9));
        return;
    }
    ColonnaFiltro = indice;
    List1->show();
    List1->raise();
    List1->setGeometry(Griglia->x() + ui::pixels(colonna->left()), Griglia->y() + ui::pixels(500),
                       ui::pixels(colonna->width()), ui::pixels(1620));
    try {
        CaricaValoriFiltro();
    } catch (const Error&) {
        List1->move(List1->x(), ui::pixels(1250));
    }
    List1->setFocus();
}

void FrmRicerca::List1_Click(int indice) {
    ClickLista = true;
    const QString testo = indice >= 0 && indice < List1->count() ? List1->item(indice)->text() : QString();
    if (BarraBase->isPressed(BarraBase->positionOf(QStringLiteral("Drop")))) {
        if (indice <= 3) {
            Griglia->setFilterText(ColonnaFiltro, indice == 0 ? QString() : testo);
            List1->hide();
            ApplicaFiltro(true);
            return;
        }
        QStringList scelti;
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->isSelected())
                scelti.append(List1->item(i)->text());
        try {
            Griglia->setFilterText(ColonnaFiltro, scelti.join(SeparatoreValori));
            ApplicaFiltro(true);
        } catch (const Error&) {
        }
        return;
    }
    Griglia->setFilterText(ColonnaFiltro, indice == 0 ? QString() : testo);
    List1->hide();
    ApplicaFiltro(false);
}

void FrmRicerca::List1_LostFocus() {
    if (ClickLista) {
        ClickLista = false;
        if (List1->isVisible())
            List1->setFocus();
    } else {
        List1->hide();
    }
}

bool FrmRicerca::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == List1 && evento->type() == QEvent::FocusOut)
        List1_LostFocus();
    return QDialog::eventFilter(oggetto, evento);
}

void FrmRicerca::scarica() {
    if (valori().finestra == this)
        valori().finestra = nullptr;
    Timer1->stop();
    done(0);
    deleteLater();
}

void FrmRicerca::reject() {
    CmdChiudi->click();
}

void FrmRicerca::closeEvent(QCloseEvent* event) {
    event->accept();
    scarica();
}

namespace {

// The installation folder as the caller gave it, ending in "/".
QString cartellaInstallazione() {
    QString percorso = valori().Percorso.toString();
    percorso.replace(u'\\', u'/');
    if (!percorso.isEmpty() && !percorso.endsWith(u'/'))
        percorso += u'/';
    return percorso;
}

} // namespace

void FrmRicerca::EsportaSelezione() {
    bool attesa = false;
    try {
        if (Griglia->selStartCol() >= 0 && Griglia->selEndCol() >= 0) {
            text->clear();
            int colonne = 0;
            const QString testo = TestoBlocco(*Griglia, colonne);
            text->setPlainText(testo);
            QClipboard* appunti = QApplication::clipboard();
            appunti->clear();
            appunti->setText(testo);
            ui::msgBox(
                QStringLiteral("La selezione di ") + QString::number(colonne) + QStringLiteral(" x ") +
                    QString::number(Griglia->selectedCount()) +
                    QStringLiteral(" celle è stata copiata nella clipboard nel formato compatibile xls "
                                   "(TAB delimited format)"),
                ui::Information, QStringLiteral("Esportazione Tivorex"));
            return;
        }
        if (ui::msgBox(QStringLiteral("Non è stata selezionata un area, esportare l'intero recordset?"),
                       ui::YesNo | ui::DefaultButton2 | ui::Question,
                       QStringLiteral("Selezione!")) != ui::Yes)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        attesa = true;
        const auto rs = DBRicerca->recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        QString query = QueryRigheIntere(rs->Source(), rs->Filter());
        const QString sql = ElaboraQuery(query, rs->ActiveConnection());
        if (sql.isEmpty())
            throw Error::standard(err::InvalidCall);
        const std::shared_ptr<data::Recordset> righe = rs->openOnConnection(sql);
        // Created when missing; a folder that cannot be made shows in the save that follows.
        const QString percorso = cartellaInstallazione();
        sys::makeFolder(percorso);
        const QString cartella = sys::resolvePath(percorso, QStringLiteral("export/"));
        sys::makeFolder(cartella);
        const QString file = cartella + QStringLiteral("export.xlsx");
        ScriviRigheXlsx(*righe, file);
        QApplication::restoreOverrideCursor();
        attesa = false;
        ui::msgBox(QStringLiteral("Esportazione effettuata con successo \r\rIl file è stato creato in ") +
                       file,
                   ui::Information, QStringLiteral("Esportazione XLS Tivorex"));
    } catch (const Error& ex) {
        if (attesa)
            QApplication::restoreOverrideCursor();
        ui::msgBox(erroreNumerato(
                       QStringLiteral("Si è verificato un errore durante l'operazione di esportazione"), ex),
                   ui::Critical, QStringLiteral("Errore esportazione!"));
    }
}

void FrmRicerca::esportaFileGriglia(const QString& estensione, bool html) {
    const QString percorso = cartellaInstallazione();
    const QString cartella = sys::resolvePath(percorso, QStringLiteral("export/"));
    sys::makeFolder(cartella);
    const int n = EstraiNumero ? EstraiNumero() : int(QRandomGenerator::global()->bounded(1000));
    const QString file = sys::nextFreeFile(cartella, valori().Modulo.toString(), n, estensione);
    try {
        if (html)
            Griglia->exportHtml(file);
        else
            Griglia->exportDelimited(file);
    } catch (const Error&) {
        return; // a file not written is not opened
    }
    sys::Processes::openDocument(file, percorso);
}

void FrmRicerca::EsportaCsv() {
    esportaFileGriglia(QStringLiteral(".csv"), false);
}

void FrmRicerca::EsportaHtml() {
    esportaFileGriglia(QStringLiteral(".HTM"), true);
}

void FrmRicerca::StampaGriglia() {
    Griglia->setPageHeader(windowTitle());
    QFont corsivo = Griglia->pageHeaderFont();
    corsivo.setItalic(true);
    Griglia->setPageHeaderFont(corsivo);
    Griglia->setPageFooter(QStringLiteral("\tPage: \\p"));
    try {
        Griglia->PrintPreview();
    } catch (const Error&) {
    }
}

} // namespace tiv::ricerca
