/*
 * Shows the movements of the machine held in stato() between two chosen dates, one line each with
 * the coins and notes put in and taken out. The constructor builds the window, sets the dates and
 * fills the list once; after that a change of either date fills it again. A fill builds its
 * statement with queryLista, opens it through the application object and turns the rows into tree
 * items. The machine's number is read from stato() at each fill and its description once, for the
 * title, so both must be written before the window is built.
 */
#include "extensions/changemachines/frmlista.h"

#include "extensions/changemachines/movimenti.h"
#include "extensions/changemachines/stato.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypad/tastierino.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace tiv::cambiamonete {

namespace {

// Writes the month first between # signs, as an Access date literal needs: 5 March 2024 becomes
// #03/05/2024#, although the date boxes show the day first.
QString giorno(QDate d) {
    return u'#' + sys::accessLiteral(d, u"mm/dd/yyyy") + u'#';
}

QDateEdit* dataBox(const QString& nome, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setFont(tastierino::fontVb(13.5, false));
    return d;
}

// A date column as the short date text.
QString dataBreve(const QVariant& v) {
    if (v.isNull())
        return {};
    const QDateTime dt = v.toDateTime();
    if (dt.isValid())
        return sys::shortDate(dt.date());
    // Text that toDateTime cannot read gets a second try with the parser; if that fails too, the
    // stored text is shown as it stands.
    const auto letta = sys::parseDateText(v.toString());
    return letta ? sys::shortDate(letta->date()) : v.toString();
}

// An amount column as plain number text, Null as 0.
QString importo(const QVariant& v) {
    return giornale::denaro(v).toText();
}

} // namespace

// The machine's text goes through toLongLong, so the statement stays well formed when it is not a
// number and then asks for machine 0. The lower bound is midnight of the first day. A first date
// later than the last gives no rows, and a row without a date meets neither comparison, so it is
// not listed.
QString queryLista(const QString& macchina, QDate primo, QDate ultimo) {
    // Through the whole last day: a row stored with a time of day counts on its own day.
    return QStringLiteral("select * from notecambiamonete where linkcambiamonete = ") +
           QString::number(macchina.toLongLong()) + QStringLiteral(" and (dataoperazione >= ") +
           giorno(primo) + QStringLiteral(" and ") + sql::finoAl(QStringLiteral("dataoperazione"), ultimo) +
           QStringLiteral(") order by dataoperazione, id");
}

FrmLista::FrmLista(app::ApplicazioneInterface& app, QWidget* parent)
    : QDialog(parent)
    , app_(app) {
    setObjectName(QStringLiteral("frmlista"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::pixels(10260), ui::pixels(6315));
    setWindowTitle(QStringLiteral("LISTA MOVIMENTAZIONI ->  ") + stato().DescrizioneApparecchio);

    const auto etichetta = [this](const char* nome, const char* testo, int x) {
        auto* l = new QLabel(QString::fromLatin1(testo), this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(tastierino::fontVb(13.5, false));
        l->setGeometry(ui::pixels(x, 300, 1335, 375));
    };
    etichetta("lblDadata", "DA DATA:", 360);
    etichetta("Label1", "A DATA:", 4800);
    dtDaData_ = dataBox(QStringLiteral("dtDaData"), this);
    dtDaData_->setGeometry(ui::pixels(1740, 180, 2835, 495));
    dtAData_ = dataBox(QStringLiteral("DtAData"), this);
    dtAData_->setGeometry(ui::pixels(6180, 180, 2835, 495));

    listaMov_ = new QTreeWidget(this);
    listaMov_->setObjectName(QStringLiteral("ListaMov"));
    listaMov_->setGeometry(ui::pixels(180, 840, 9855, 4335));
    listaMov_->setRootIsDecorated(false);
    listaMov_->setAllColumnsShowFocus(true);
    listaMov_->header()->setStretchLastSection(false);
    listaMov_->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Moneta Inserita"),
                                QStringLiteral("Carta Inserita"), QStringLiteral("Moneta Ritirata"),
                                QStringLiteral("Carta Ritirata")});
    const int larghezze[] = {1500, 2000, 2000, 2000, 2000};
    for (int c = 0; c < 5; ++c) {
        listaMov_->setColumnWidth(c, ui::pixels(larghezze[c]));
        if (c > 0)
            listaMov_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }

    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    chiudi->setGeometry(ui::pixels(8520, 5340, 1215, 855));
    chiudi->setIcon(tastierino::iconaTasto(false));
    chiudi->setIconSize(QSize(24, 24));
    // Without this, Enter typed in a date box could press the button and close the window.
    chiudi->setAutoDefault(false);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);

    toolkit::Centra(this);
    const QDate oggi = sys::Clock::today();
    // Both dates are set before their signals are connected, so opening the window runs a single
    // fill, the explicit call below. On 14 March the list starts with 1 to 14 March.
    dtDaData_->setDate(QDate(oggi.year(), oggi.month(), 1));
    dtAData_->setDate(oggi);
    CaricaLista();
    // Either date's change fills the list again at once.
    connect(dtDaData_, &QDateEdit::dateChanged, this, &FrmLista::CaricaLista);
    connect(dtAData_, &QDateEdit::dateChanged, this, &FrmLista::CaricaLista);
}

void FrmLista::CaricaLista() {
    // Emptied before the query, so a failed opening leaves no rows of the earlier dates under the
    // new ones.
    listaMov_->clear();
    const app::RecordsetPtr rs =
        app_.OpenRecordSet(queryLista(stato().ApparecchioScelto, dtDaData_->date(), dtAData_->date()));
    if (!aperto(rs))
        return;
    // The rows stay outside the tree until all are read. Until then this list owns them, so an
    // error halfway deletes them and shows no partial list; addTopLevelItems then hands them to
    // the tree.
    QList<QTreeWidgetItem*> righe;
    try {
        for (; !rs->isEOF(); rs->MoveNext()) {
            auto* riga = new QTreeWidgetItem;
            riga->setText(0, dataBreve(rs->value(QStringLiteral("DataOperazione"))) + u' ');
            // Must keep the order of the header labels, loads before unloads and coins before
            // notes; column 0 is the date, hence c + 1.
            const char* colonne[] = {"CaricoMonete", "CaricoCarta", "ScaricoMonete", "ScaricoCarta"};
            for (int c = 0; c < 4; ++c) {
                riga->setText(c + 1, importo(rs->value(QLatin1String(colonne[c]))));
                riga->setTextAlignment(c + 1, Qt::AlignRight | Qt::AlignVCenter);
            }
            righe << riga;
        }
    } catch (const std::exception& e) {
        qDeleteAll(righe);
        mostraErrore(e);
        return;
    }
    listaMov_->addTopLevelItems(righe);
}

} // namespace tiv::cambiamonete
