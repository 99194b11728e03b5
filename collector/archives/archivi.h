#pragma once

// The archive files that the Vosko terminals load, as steps of the export: each step writes its files into
// the archive folder and carries its own display updates. A step that fails throws tiv::Error; the export
// stops there.

#include "appobject/applicazione.h"
#include "platform/sys/error.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace tiv::collector {

// The export window's display as the steps update it: the file label, the van label and the two bars.
class Avanzamento {
public:
    virtual ~Avanzamento() = default;
    virtual void LabStato(const QString& testo) = 0;
    virtual void Stato(const QString& testo) = 0;
    // The overall bar: 16 steps.
    virtual void Bar1(int valore) = 0;
    // The rows of the current file: its maximum and the rows done.
    virtual void Bar2(int massimo, int valore) = 0;
};

// What a step of the export sees.
struct Esportazione {
    QString cartella; // the archive folder, ending in "/"
    app::ApplicazioneInterface* applicazione = nullptr;
    app::RecordsetPtr defaultIncassi; // the collection defaults, opened once for the steps that need them
    Avanzamento& display;
    // What went wrong without stopping the export, for the error list in the order it happened.
    QList<Error> avvisi = {};
    // The application log: a message and its detail.
    std::function<void(const QString& messaggio, const QString& dettaglio)> registra = {};
    // The machines whose ID and board number differ, already logged by this export.
    QSet<qint64> idDiversi = {};

    QString file(const QString& nome) const { return cartella + nome; }
    void avviso(const QString& testo) { avvisi << Error(0, testo); }
    // The terminals name a machine by its board number, its rows link it by ID: a machine where the two
    // differ is logged once per export.
    void controllaId(qint64 id, qint64 idscheda);
};

using PassoArchivi = std::function<void(Esportazione&)>;

// The writers in the order of writing.
QList<PassoArchivi> passiArchivi();

// Creates the file `nome` of the archive folder empty, replacing an older one; error 75 when it cannot.
void scriviVuoto(const Esportazione& e, const QString& nome);

} // namespace tiv::collector
