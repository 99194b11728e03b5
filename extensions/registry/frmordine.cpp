/*
 * Shows the active machines in collection order and lets the operator rearrange them. CaricaLista
 * fills List1 from Apparecchi, sposta moves lines within the widget only, and SalvaOrdine reads
 * the ids back from top to bottom and hands them to scriviOrdine, which writes the positions. The
 * list itself therefore holds the unsaved order, and a reload discards it. The toolbar drives this
 * through pulsante, with valori_.InModifica as the shared edit flag; abilita follows each change
 * of that flag so the controls match it.
 */
#include "extensions/registry/frmordine.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/recordform/modulorecord.h"

#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace tiv::archivi {

namespace {

// The value as text in a field of that width: padded with blanks on the right, cut when longer.
QString campo(const QVariant& valore, int larghezza) {
    // The last argument makes leftJustified cut as well as pad: with width 7, "12" gets five
    // blanks and a nine-character text loses its last two.
    return sys::nullVuoto(valore).leftJustified(larghezza, u' ', true);
}

} // namespace

QString rigaOrdine(const QVariant& id, const QVariant& nomeScheda, const QVariant& codiceAams,
                   const QVariant& categoria, const QVariant& codiceInterno) {
    // The padded fields and separators take 7+2+20+3+12+3+12+3 = 62 characters, so CodiceInterno
    // starts at the same column on every line. It comes last because it is not padded or cut.
    return campo(id, 7) + QStringLiteral(", ") + campo(nomeScheda, 20) + QStringLiteral(" | ") +
           campo(codiceAams, 12) + QStringLiteral(" | ") + campo(categoria, 12) + QStringLiteral(" | ") +
           sys::nullVuoto(codiceInterno);
}

void scriviOrdine(app::ApplicazioneInterface& app, const QList<qint64>& ids) {
    const app::ConnectionPtr conn = app.prConn();
    // Raised as an Error so that SalvaOrdine's handler reports a missing connection like any other
    // failed save.
    if (!conn)
        throw Error::standard(err::ObjectNotSet);
    // One registration: run again from its start when the server ends it in a conflict.
    giornale::Giornale(app, QStringLiteral("TivArchiviSala")).registraOSolleva([&] {
        // The query is built inside the lambda, so a repeated run starts with a fresh statement
        // and again from position 0.
        QSqlQuery q(conn->database());
        const auto rifiuta = [&q] { throw data::statementError(q.lastError(), QString()); };
        // Prepared once and executed for each machine with new bound values.
        if (!q.prepare(QStringLiteral("update Apparecchi set OrdineIncasso=? where id=?")))
            rifiuta();
        // With ids 7, 3, 9 the machines get 0, 1 and 2 in that order.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            q.bindValue(0, static_cast<qint64>(i));
            q.bindValue(1, ids[i]);
            // The throw leaves the lambda at the first failed row, so the positions already
            // written are not kept.
            if (!q.exec())
                rifiuta();
        }
    });
}

FrmOrdine::FrmOrdine(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmOrdine"));
    setWindowTitle(QStringLiteral("..:: Ordine Incasso ::.."));
    setFixedSize(ui::pixels(11400), ui::pixels(7200));

    BarraBase = toolkit::recordform::creaBarraBase(this, toolkit::recordform::VarianteBarra::Ordine);
    BarraBase->setGeometry(0, 0, width(), ui::pixels(450));
    connect(BarraBase, &ui::ToolBar::ButtonClick, this,
            [this](int, const QString& chiave) { pulsante(chiave); });

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // The fixed-pitch font, so that the fields of the lines stand in columns.
    QFont fisso(QStringLiteral("Courier"));
    // Where Courier is not installed, the hint makes Qt look for another typewriter face.
    fisso.setStyleHint(QFont::TypeWriter);
    fisso.setFixedPitch(true);
    fisso.setPointSizeF(9.75);
    List1->setFont(fisso);
    List1->setGeometry(ui::pixels(120, 600, 9735, 6375));

    CmdGiu = new QPushButton(QStringLiteral("&Giu  \\/"), this);
    CmdGiu->setObjectName(QStringLiteral("CmdGiu"));
    CmdGiu->setToolTip(QStringLiteral("Sposta ordine di incasso verso l'il basso"));
    CmdGiu->setGeometry(ui::pixels(9975, 3840, 1305, 615));
    connect(CmdGiu, &QPushButton::clicked, this, &FrmOrdine::CmdGiu_Click);

    cmdsu = new QPushButton(QStringLiteral("&Su   /\\"), this);
    cmdsu->setObjectName(QStringLiteral("cmdsu"));
    cmdsu->setToolTip(QStringLiteral("Sposta ordine di incasso verso l'alto"));
    cmdsu->setGeometry(ui::pixels(9975, 3120, 1305, 615));
    connect(cmdsu, &QPushButton::clicked, this, &FrmOrdine::cmdsu_Click);
}

void FrmOrdine::abilita() {
    toolkit::recordform::AbilitaControlli(BarraBase, this, valori_);
}

void FrmOrdine::Form_Load() {
    toolkit::Centra(this);
    // The flag is cleared before abilita, which passes valori_ on to set the controls.
    valori_.InModifica = false;
    abilita();
    CaricaLista();
}

void FrmOrdine::CaricaLista() {
    // Emptied before the query, so a failed or empty result leaves no old lines behind.
    List1->clear();
    app::ApplicazioneInterface* a = valori_.app();
    if (!a)
        return;
    // Inactive machines are not listed, so a save leaves their ordineIncasso untouched.
    const app::RecordsetPtr rs =
        a->OpenRecordSet(QStringLiteral("select * from Apparecchi where attiva<>0 order by ordineIncasso"));
    if (!rs || rs->RecordCount() <= 0)
        return;
    rs->MoveFirst();
    while (!rs->isEOF()) {
        const auto v = [&rs](const char* colonna) {
            return rs->Fields(QString::fromLatin1(colonna)).value();
        };
        const QVariant id = v("id");
        // Passing List1 as parent appends the line and gives the list its ownership.
        auto* riga = new QListWidgetItem(
            rigaOrdine(id, v("NomeScheda"), v("CodiceAAMS"), v("Categoria"), v("CodiceInterno")), List1);
        // The id is kept apart from the text, where it is padded or cut to 7 characters;
        // SalvaOrdine reads it from here.
        riga->setData(Qt::UserRole, id.toLongLong());
        rs->MoveNext();
    }
}

void FrmOrdine::sposta(int passo) {
    const int i = List1->currentRow();
    const int j = i + passo;
    // Nothing moves without a selected current line, nor past either end: on the first line -1
    // gives j = -1, on the last +1 gives j = count.
    if (i < 0 || !List1->currentItem() || !List1->currentItem()->isSelected() || j < 0 || j >= List1->count())
        return;
    // takeItem hands the line over to the caller and insertItem gives it back to the list. The
    // target j stays valid in the shortened list: of 5 lines, moving 3 to 4 inserts at the end of
    // the remaining 4.
    QListWidgetItem* riga = List1->takeItem(i);
    List1->insertItem(j, riga);
    // The moved line stays current, so pressing the button again moves the same machine on.
    List1->setCurrentRow(j);
}

void FrmOrdine::CmdGiu_Click() {
    sposta(1);
}

void FrmOrdine::cmdsu_Click() {
    sposta(-1);
}

void FrmOrdine::SalvaOrdine() {
    if (ui::msgBoxFrom(valori_.libreria, QStringLiteral("Confermi le modifiche?"),
                       ui::YesNo | ui::Question) != ui::Yes)
        return;
    try {
        app::ApplicazioneInterface* a = valori_.app();
        if (!a)
            throw Error::standard(err::ObjectNotSet);
        QList<qint64> ids;
        ids.reserve(List1->count());
        for (int i = 0; i < List1->count(); ++i)
            ids << List1->item(i)->data(Qt::UserRole).toLongLong();
        scriviOrdine(*a, ids);
    } catch (const Error& e) {
        ui::msgBoxFrom(valori_.libreria,
                       QStringLiteral("Errore durante il salvataggio!\r") + QString::number(e.number()) +
                           QStringLiteral(" - ") + e.description(),
                       ui::Critical, QStringLiteral("errore Salvataggio"));
        // Edit mode and the arranged lines stay, so the operator can try the save again.
        return;
    }
    valori_.InModifica = false;
    abilita();
    CaricaLista();
}

void FrmOrdine::pulsante(const QString& chiave) {
    const QString k = chiave.toLower();
    if (k == QLatin1String("apri")) {
        valori_.InModifica = true;
        abilita();
    } else if (k == QLatin1String("salva")) {
        SalvaOrdine();
    } else if (k == QLatin1String("annulla")) {
        // Outside edit mode the first test returns without a question. In edit mode the second
        // button, No, is the default, so a hasty Enter keeps the changes.
        if (!valori_.InModifica ||
            ui::msgBoxFrom(valori_.libreria, QStringLiteral("Confermi l'annullamento delle modifiche?"),
                           ui::YesNo | ui::Information | ui::DefaultButton2,
                           QStringLiteral("Richiesta")) != ui::Yes)
            return;
        valori_.InModifica = false;
        abilita();
        CaricaLista();
    } else if (k == QLatin1String("aggiorna")) {
        CaricaLista();
    } else if (k == QLatin1String("chiudi")) {
        close();
    }
}

// The form keeps a reference to valori, which must therefore outlive it. It is returned loaded but
// not shown.
QWidget* apriFrmOrdine(toolkit::ValoriEstensione& valori) {
    auto* form = new FrmOrdine(valori);
    form->Form_Load();
    return form;
}

} // namespace tiv::archivi
