/*
 * Clears, checks, enables and normalises the controls of a form, finding them by objectName prefix
 * or dynamic property instead of by pointers. PulisciCampi, ControllaCampi and AbilitaControlli
 * walk the same child list and hand the work to small helpers, which try the Qt classes first and
 * in several cases fall back on a property reached by name. ControllaCampi leaves its verdict on
 * the controls as background colours, which a later check or PulisciCampi paints over. Amount
 * boxes work differently: CollegaImporto marks a box with its currency and installs a filter, and
 * NormalizzaImporti later finds the boxes by that mark.
 */
#include "toolkit/extension/moduloform.h"

#include "platform/ui/toolbar.h"

#include "platform/com/dispatch.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/color.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <initializer_list>

namespace tiv::toolkit {

namespace {

constexpr int SubscriptOutOfRange = 9;
constexpr int InvalidUseOfNull = 94;

// The dynamic property that marks an amount box with its currency.
constexpr char ProprietaValuta[] = "tivValutaImporto";

bool unoDi(const QObject* controllo, std::initializer_list<const char*> prefissi) {
    for (const char* p : prefissi)
        if (haPrefisso(controllo, QLatin1StringView(p)))
            return true;
    return false;
}

// The search is recursive, so controls inside frames and tabs are included, as are the inner
// widgets of composite controls; it is the name prefix that sorts them out.
QList<QWidget*> controlli(QWidget* form) {
    return form->findChildren<QWidget*>();
}

// Through a property of that name (case ignored) when the control has one; false when it has none.
bool perProprieta(QWidget* controllo, const char* nome, const QVariant& valore) {
    const QString n = QString::fromLatin1(nome);
    if (!com::hasMember(controllo, n))
        return false;
    // A property that exists but refuses the value counts as absent, so impostaSfondo can still go
    // on to the palette.
    try {
        com::setProperty(controllo, n, valore);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void svuotaTesto(QWidget* c) {
    if (auto* e = qobject_cast<QLineEdit*>(c))
        e->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        t->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        p->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        // Only an editable combo box has a text of its own.
        if (combo->isEditable())
            combo->clearEditText();
    } else
        perProprieta(c, "Text", QString());
}

void nessunaSelezione(QWidget* c) {
    if (auto* combo = qobject_cast<QComboBox*>(c))
        combo->setCurrentIndex(-1);
    else
        perProprieta(c, "ListIndex", -1);
}

// QCheckBox is itself a QAbstractButton, so it has to be tested first for its branch to be
// reached.
void togliSpunta(QWidget* c) {
    if (auto* check = qobject_cast<QCheckBox*>(c))
        check->setCheckState(Qt::Unchecked);
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        b->setChecked(false);
    else
        perProprieta(c, "Value", 0);
}

void didascaliaZero(QWidget* c) {
    if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(QStringLiteral("0"));
    else
        perProprieta(c, "Caption", QStringLiteral("0"));
}

// The three widget classes are also QAbstractItemViews and must come before the general case. A
// table loses its rows but keeps its columns and headers; for another view, whether rows go
// depends on its model supporting removal.
void svuotaElenco(QWidget* c) {
    if (auto* l = qobject_cast<QListWidget*>(c))
        l->clear();
    else if (auto* t = qobject_cast<QTreeWidget*>(c))
        t->clear();
    else if (auto* t = qobject_cast<QTableWidget*>(c))
        t->setRowCount(0);
    else if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model())
        v->model()->removeRows(0, v->model()->rowCount());
}

QString testo(const QWidget* c) {
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return e->text();
    if (auto* t = qobject_cast<const QTextEdit*>(c))
        return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(c))
        return p->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(c))
        return combo->currentText();
    const QVariant v = com::getProperty(const_cast<QWidget*>(c), QStringLiteral("Text"));
    return v.toString();
}

int indiceSelezione(const QWidget* c) {
    if (auto* combo = qobject_cast<const QComboBox*>(c))
        return combo->currentIndex();
    return com::getProperty(const_cast<QWidget*>(c), QStringLiteral("ListIndex")).toInt();
}

// A button of the toolbar by its position, 1 to 20.
QAction* pulsante(const QList<QAction*>& pulsanti, int posizione) {
    // Positions count from 1 and the list from 0, so Salva, 4, is index 3. AbilitaControlli has
    // checked the list's length before this is called.
    return pulsanti.at(posizione - 1);
}

} // namespace

bool haPrefisso(const QObject* controllo, QLatin1StringView prefisso) {
    return controllo->objectName().startsWith(prefisso, Qt::CaseInsensitive);
}

void impostaSfondo(QWidget* controllo, qint64 colore) {
    if (perProprieta(controllo, "BackColor", colore))
        return;
    QPalette palette = controllo->palette();
    // The application's palette is passed, not the control's own, because the control's Base may
    // still hold a red or yellow from an earlier check.
    palette.setColor(QPalette::Base, ui::colorFromBgr(colore, QApplication::palette(controllo)));
    controllo->setPalette(palette);
}

void RiempiCombo(data::Recordset& recordset, const QString& campo, QComboBox* combo) {
    if (recordset.RecordCount() <= 0)
        return;
    // The move comes before the clear, so if it raises the combo box still has its old items.
    recordset.MoveFirst();
    combo->clear();
    while (!recordset.isEOF()) {
        const QVariant valore = recordset.Fields(campo).value();
        // Tested before the conversion to text, which has no way to show a Null as different from
        // an empty value.
        if (sys::isNull(valore))
            throw Error(InvalidUseOfNull, QStringLiteral("Uso non valido di Null"));
        combo->addItem(sys::nullVuoto(valore));
        recordset.MoveNext();
    }
}

void PulisciCampi(QWidget* form) {
    for (QWidget* c : controlli(form)) {
        // The try sits inside the loop, so one control that fails does not keep the rest of the
        // form from being cleared.
        try {
            if (haPrefisso(c, QLatin1StringView("lis"))) {
                svuotaElenco(c);
            } else if (unoDi(c, {"txt", "TXC", "txe", "cmg", "axt", "axe"})) {
                svuotaTesto(c);
                // Removes the colour that ControllaCampi may have left on an empty box.
                impostaSfondo(c, ColoreFinestra);
            } else if (unoDi(c, {"cmb", "cmi", "amb", "ami"})) {
                nessunaSelezione(c);
                impostaSfondo(c, ColoreFinestra);
            } else if (unoDi(c, {"chk", "ahk"})) {
                togliSpunta(c);
            } else if (unoDi(c, {"Eti", "ati"})) {
                didascaliaZero(c);
            }
        } catch (const Error&) {
            // A control without what its prefix implies is passed over.
        }
    }
}

// Example in visiting order: an empty "txt" with another tag gives 1, an empty mandatory "txt"
// sets -1000 and adds one, giving -999, and an empty "cmb" after it gives -998. The sign is what
// tells a missing mandatory text; the count made before it is lost. Controls without a tag are
// neither counted nor painted.
int ControllaCampi(QWidget* form) {
    int conteggio = 0;
    for (QWidget* c : controlli(form)) {
        const QString tag = c->property(ProprietaTag).toString();
        if (tag.isEmpty())
            continue;
        const bool obbligatorio = tag.compare(QLatin1String("Obbligatorio"), Qt::CaseInsensitive) == 0;
        qint64 colore = ColoreAltroTag;
        if (obbligatorio)
            colore = ColoreObbligatorio;
        else if (tag.compare(QLatin1String("required"), Qt::CaseInsensitive) == 0)
            colore = ColoreImportante;

        if (haPrefisso(c, QLatin1StringView("txt"))) {
            if (!testo(c).isEmpty()) {
                impostaSfondo(c, ColoreFinestra);
                continue;
            }
            // Assigned, not subtracted, so a second empty mandatory box starts again from -1000
            // and the result does not sink further.
            if (obbligatorio)
                conteggio = -1000;
            ++conteggio;
            impostaSfondo(c, colore);
        } else if (haPrefisso(c, QLatin1StringView("cmb"))) {
            // A combo box is judged by its index, so text typed into an editable one without a
            // selected item counts as empty. It adds one whatever its tag; "Obbligatorio" affects
            // just its colour here.
            if (indiceSelezione(c) > -1) {
                impostaSfondo(c, ColoreFinestra);
            } else {
                ++conteggio;
                impostaSfondo(c, colore);
            }
        }
    }
    return conteggio;
}

void AbilitaControlli(QToolBar* barraBase, QWidget* form, bool inModifica, app::ApplicazioneInterface& app,
                      const OpzioniAbilita& opzioni) {
    // Separators are actions too, which is why they take up positions and count towards the 20.
    const QList<QAction*> pulsanti = barraBase->actions();
    if (pulsanti.size() < barra::Posizioni)
        throw Error(SubscriptOutOfRange, QStringLiteral("Indice non compreso nell'intervallo"));
    const bool b = !inModifica;
    // The system's toolbar keeps each button's state itself: it is set through the toolbar.
    auto* toolbar = qobject_cast<ui::ToolBar*>(barraBase);
    auto imposta = [&](int posizione, bool abilitato) {
        if (toolbar)
            toolbar->setButtonEnabled(posizione, abilitato);
        else
            pulsante(pulsanti, posizione)->setEnabled(abilitato);
    };
    // Spento falls out of the switch to false, so a button configured that way stays off without
    // any right being read.
    auto diritto = [&](OpzioniAbilita::Diritto d) {
        switch (d) {
        case OpzioniAbilita::Diritto::Ricerca:
            return app.UserRicerca();
        case OpzioniAbilita::Diritto::RicerchePers:
            return app.UserRicerchePers();
        case OpzioniAbilita::Diritto::Spento:
            break;
        }
        return false;
    };

    // Every right the buttons use is read once per call, in this order, in either mode.
    const bool inserimento = !opzioni.nuovoSempreSpento && app.UserInserimento();
    const bool modifica = app.UserModifica();
    const bool trova = diritto(opzioni.trova);
    const bool cancellazione = app.UserCancellazione();
    const bool stampa = app.UserStampa();
    const bool cerca = diritto(opzioni.cerca);
    const bool configura = diritto(opzioni.configura);

    // Every position first takes the browsing state, then the lines below correct the exceptions,
    // so this loop must stay first. Positions not named below, such as Primo to Ultimo and Chiudi,
    // keep it and are therefore off while editing. For an operator without UserModifica who is
    // browsing, Apri goes on here and off again at its own line.
    for (int p = 1; p <= barra::Posizioni; ++p)
        imposta(p, b);
    imposta(barra::Nuovo, b && inserimento);
    imposta(barra::Apri, b && modifica);
    // Salva and Annulla run opposite to the other buttons and depend on no right.
    imposta(barra::Salva, inModifica);
    imposta(barra::Annulla, inModifica);
    imposta(barra::Trova, b && trova);
    imposta(barra::Elimina, b && cancellazione);
    // Off in both modes, which undoes what the loop set.
    imposta(barra::Taglia, false);
    imposta(barra::Stampa, b && stampa);
    if (opzioni.posizione16Spenta)
        imposta(16, false);
    imposta(barra::Cerca, b && cerca);
    imposta(barra::Configura, b && configura);

    for (QWidget* c : controlli(form)) {
        // The two sets differ in what they leave alone: this one does not touch "TDB", "ttt",
        // "txl" and "CCa", the other does not touch "TXC" and "cmg". A control with no listed
        // prefix keeps its state in both.
        if (opzioni.controlliModello) {
            if (haPrefisso(c, QLatin1StringView("TXC")))
                c->setEnabled(false);
            else if (unoDi(c, {"txt", "txe", "cmb", "cmg", "cmi", "cmd", "chk", "Che", "axt", "axe", "amb",
                               "ami", "amd", "ahe", "ahk"}))
                c->setEnabled(inModifica);
        } else {
            if (unoDi(c, {"txl", "CCa"}))
                c->setEnabled(b);
            else if (unoDi(c, {"txt", "txe", "cmb", "cmi", "chk", "axt", "axe", "amb", "ami", "ahk", "TDB",
                               "ttt", "cmd", "Che", "amd", "ahe"}))
                c->setEnabled(inModifica);
        }
    }
}

QVariant NullVuoto(const QVariant& valore) {
    return sys::isNull(valore) ? QVariant(QString()) : valore;
}

QVariant NullZero(const QVariant& valore) {
    return sys::nullZero(valore);
}

namespace {

// Normalises an amount box when it loses the focus.
class FiltroImporto : public QObject {
public:
    using QObject::QObject;

protected:
    // A filter runs before the box handles the event, so slots on the box's editingFinished
    // already find the normalised text. Returning false lets the event go on to the box, which
    // needs it to finish losing the focus.
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() == QEvent::FocusOut)
            if (auto* casella = qobject_cast<QLineEdit*>(oggetto))
                normalizza(casella);
        return false;
    }

public:
    static void normalizza(QLineEdit* casella) {
        // The currency is read at each normalisation, not stored in the filter, so a later
        // CollegaImporto can change it.
        const QString valuta = casella->property(ProprietaValuta).toString();
        const QString normale = FormattaImporto(casella->text(), valuta);
        // setText clears the undo history and moves the cursor even when the text is the same,
        // hence the comparison.
        if (normale != casella->text())
            casella->setText(normale);
    }
};

} // namespace

void CollegaImporto(QLineEdit* casella, const QString& valuta) {
    // Must be read before the property is set, or every box would look already connected. A second
    // call then changes the currency without adding a second filter.
    const bool collegata = casella->property(ProprietaValuta).isValid();
    casella->setProperty(ProprietaValuta, valuta);
    // The box is the filter's parent, so the filter is deleted with it.
    if (!collegata)
        casella->installEventFilter(new FiltroImporto(casella));
}

void NormalizzaImporti(QWidget* form) {
    // Boxes without the mark are left as typed. An empty currency text still counts as a mark,
    // because isValid tests that the property exists and not what it holds.
    for (QLineEdit* casella : form->findChildren<QLineEdit*>())
        if (casella->property(ProprietaValuta).isValid())
            FiltroImporto::normalizza(casella);
}

} // namespace tiv::toolkit
