/*
 * Turns the rows under a recordset's cursor into pages of button captions and tags. A fill
 * consumes the rows it reads, so paging back and refilling first walk the cursor back by a counted
 * number of steps and then fill again. Except in the 32-step mode, that count comes from the page
 * the caller passes in, which therefore has to be the page last filled.
 */
#include "toolkit/paginatore/paginatore.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

namespace tiv::toolkit {

namespace {

QString campo(data::Recordset& rs, const char* nome) {
    return sys::nullVuoto(rs.value(QString::fromLatin1(nome)));
}

// Counts by riga and not by tag, because a row without idscheda also moved the cursor during the
// fill.
int righeLette(const Pagina& pagina) {
    int n = 0;
    for (const Pulsante& p : pagina)
        n += p.riga ? 1 : 0;
    return n;
}

} // namespace

QString didascaliaApparecchio(data::Recordset& rs, Didascalia d) {
    const QChar cr = u'\r';
    switch (d) {
    case Didascalia::CodiceInterno:
        return campo(rs, "codiceinterno") + cr + campo(rs, "Nomescheda") + cr;
    case Didascalia::NomeApparecchio:
        return campo(rs, "Nomescheda") + cr + campo(rs, "codiceinterno") + u' ' + campo(rs, "codiceaams") +
               cr;
    case Didascalia::CodiceAAMS:
        break;
    }
    return campo(rs, "codiceaams") + cr;
}

PagineApparecchi::PagineApparecchi(app::RecordsetPtr apparecchi, Regole regole)
    : rs_(std::move(apparecchi))
    , regole_(regole) {}

bool PagineApparecchi::senzaRighe() {
    return rs_->isBOF() && rs_->isEOF();
}

Pagina PagineApparecchi::carica(Didascalia d) {
    Pagina pagina;
    for (int i = 0; i < PulsantiPagina; ++i) {
        Pulsante p;
        if (!rs_->isEOF()) {
            p.riga = true;
            p.didascalia = didascaliaApparecchio(*rs_, d);
            const QVariant id = rs_->value(QStringLiteral("idscheda"));
            // A machine without idscheda shows its caption and cannot be chosen.
            if (!id.isNull())
                p.tag = QString::number(id.toLongLong());
            rs_->MoveNext();
        }
        pagina << p;
    }
    return pagina;
}

std::optional<Pagina> PagineApparecchi::avanti(Didascalia d) {
    if (senzaRighe())
        return std::nullopt;
    if (rs_->isBOF())
        rs_->MoveFirst();
    if (rs_->isEOF())
        return std::nullopt;
    return carica(d);
}

void PagineApparecchi::passoIndietro() {
    if (senzaRighe())
        throw Error::standard(err::NoCurrentRecord);
    // A step from before the first row returns to it, so extra steps alternate between the first
    // row and BOF. Callers test isBOF once more after their last step.
    if (rs_->isBOF())
        rs_->MoveFirst();
    else
        rs_->MovePrevious();
}

Pagina PagineApparecchi::dietro(const Pagina& mostrata, Didascalia d) {
    if (regole_.indietro == Indietro::TrentaduePassi) {
        if (!senzaRighe()) {
            for (int passo = 0; passo < 2 * PulsantiPagina; ++passo)
                passoIndietro();
            if (rs_->isBOF())
                rs_->MoveFirst();
        }
        return carica(d);
    }
    // With rows 17 to 20 of 20 shown, the cursor is at EOF and 4 + 16 = 20 steps reach row 1.
    const int passi = righeLette(mostrata) + PulsantiPagina;
    for (int passo = 0; passo < passi; ++passo)
        passoIndietro();
    if (rs_->isBOF())
        rs_->MoveFirst();
    return carica(d);
}

Pagina PagineApparecchi::ricarica(const Pagina& mostrata, Didascalia d) {
    if (regole_.indietro == Indietro::PaginaPrecedente && senzaRighe())
        throw Error::standard(err::NoCurrentRecord);
    if (!senzaRighe()) {
        // As many steps as rows were read put the cursor back on the page's first row.
        const int passi = righeLette(mostrata);
        for (int passo = 0; passo < passi; ++passo)
            rs_->MovePrevious();
        if (rs_->isBOF())
            rs_->MoveFirst();
    }
    return carica(d);
}

} // namespace tiv::toolkit
