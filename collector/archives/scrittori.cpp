#include "collector/archives/scrittori.h"

#include "collector/archives/filearchivio.h"
#include "platform/sys/settings.h"

namespace tiv::collector {

namespace {

const QString Applicazione = QStringLiteral("Tivora III");
const QString Sezione = QStringLiteral("Esporta");

// The window repaints its row bar every `passo` rows.
void avanza(Esportazione& e, int massimo, int fatti, int passo) {
    if (fatti % passo == 0)
        e.display.Bar2(massimo, fatti);
}

QVariant campo(const app::RecordsetPtr& rs, const char* nome) {
    return rs->Fields(QString::fromLatin1(nome)).value();
}

QString testoDi(const app::RecordsetPtr& rs, const char* nome) {
    return FileArchivio::testo(campo(rs, nome));
}

} // namespace

OpzioniEsporta OpzioniEsporta::lette() {
    const OpzioniEsporta d;
    return {sys::UserSettings::get(Applicazione, Sezione, QStringLiteral("Locali"), d.locali),
            sys::UserSettings::get(Applicazione, Sezione, QStringLiteral("Apparecchi"), d.apparecchi),
            sys::UserSettings::get(Applicazione, Sezione, QStringLiteral("Attrezzatura"), d.attrezzatura)};
}

bool OpzioniEsporta::perInsegna() const {
    return locali.compare(u"Nome", Qt::CaseInsensitive) == 0;
}

int scriviLocali(Esportazione& e, const OpzioniEsporta& opzioni) {
    const app::RecordsetPtr rs =
        e.applicazione->OpenRecordSet(QStringLiteral("select * from AnagraficaLocali order by Citta, id"));
    FileArchivio locali(e, QStringLiteral("Locali.dxx"));
    FileArchivio citta(e, QStringLiteral("LoCitta.dxx"));
    const int massimo = static_cast<int>(rs->RecordCount()) + 2;
    if (!rs->isEOF()) {
        e.display.LabStato(QStringLiteral("Locali.dxx - LoCitta.dxx"));
        e.display.Bar1(1);
    }
    const QVariant zero(0);
    QString ultima;
    while (!rs->isEOF()) {
        const QString c = testoDi(rs, "Citta");
        locali.T(c, 20)
            .T(campo(rs, opzioni.perInsegna() ? "Insegna" : "Soprannome"), 40)
            .R(campo(rs, "id"), 5)
            .C(QStringLiteral("    0"))
            .T(testoDi(rs, "Indirizzo") + u' ' + testoDi(rs, "NumCivico"), 40)
            .T(campo(rs, "Iva"), 16)
            .T(campo(rs, "Cap"), 5)
            .T(campo(rs, "Provincia"), 2)
            .C(QStringLiteral("0     "))
            .C(QStringLiteral("R"))
            .N2(zero, 14)
            .N2(zero, 14)
            .T(campo(rs, "tel"), 20)
            .T(campo(rs, "cell"), 20)
            .N2(zero, 14)
            .fineRecord();
        if (!c.isEmpty() && c.compare(ultima, Qt::CaseInsensitive) != 0) {
            citta.T(c, 20).fineRecord();
            ultima = c;
        }
        avanza(e, massimo, locali.record(), 33);
        rs->MoveNext();
    }
    locali.chiudi();
    citta.chiudi();
    e.display.Bar2(massimo, locali.record());
    return locali.record();
}

int scriviLocNome(Esportazione& e, const OpzioniEsporta& opzioni) {
    const char* nome = opzioni.perInsegna() ? "Insegna" : "Soprannome";
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(
        QStringLiteral("select * from AnagraficaLocali where Sospeso = 0 order by %1, id")
            .arg(QLatin1String(nome)));
    FileArchivio f(e, QStringLiteral("LocNome.dxx"));
    e.display.LabStato(QStringLiteral("LocNome.dxx"));
    const int massimo = static_cast<int>(rs->RecordCount()) + 2;
    if (!rs->isEOF())
        e.display.Bar1(2);
    while (!rs->isEOF()) {
        f.T(campo(rs, nome), 20).R(campo(rs, "id"), 5).C(QStringLiteral("    0")).fineRecord();
        avanza(e, massimo, f.record(), 33);
        rs->MoveNext();
    }
    f.chiudi();
    e.display.Bar2(massimo, f.record());
    return f.record();
}

} // namespace tiv::collector
