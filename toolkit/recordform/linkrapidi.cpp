#include "toolkit/recordform/linkrapidi.h"

#include "platform/ui/sidebar.h"
#include "toolkit/extension/moduloestensioni.h"
#include "toolkit/recordform/formrecord.h"

#include <QLabel>

namespace tiv::toolkit::recordform {

namespace {

// The record form a widget of it belongs to; the form keeps its library's values.
FormRecord* formDi(QWidget* w) {
    return w ? qobject_cast<FormRecord*>(w->window()) : nullptr;
}

} // namespace

void caricaLinkDelForm(ui::SideBar& barra, const QString& testo) {
    if (FormRecord* form = formDi(&barra))
        ModuloEstensioni(form->valori()).CaricaLinkRapidi(barra, testo);
}

void eseguiLinkDelForm(const QString& chiave, QLabel* etiId, data::Recordset* recordset) {
    if (FormRecord* form = formDi(etiId))
        ModuloEstensioni(form->valori()).CaricaEstensioniLink(chiave, etiId, recordset);
}

} // namespace tiv::toolkit::recordform
