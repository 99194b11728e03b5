#pragma once

// The contract of the test extension: the toolkit's Configura, with every launch write also noted in a
// library-wide log, so that a test can see in which order a launcher sets the values.

#include "toolkit/extension/configura.h"

#include <QObject>
#include <QString>

class ConfiguraProva : public tiv::toolkit::Configura {
    Q_OBJECT
    Q_PROPERTY(QString CodiceStampa READ CodiceStampa WRITE scriviCodiceStampa)
    Q_PROPERTY(QString CodiceEsportazione READ CodiceEsportazione WRITE scriviCodiceEsportazione)
    Q_PROPERTY(QString Codice READ Codice WRITE scriviCodice)
    Q_PROPERTY(QString Parametri READ Parametri WRITE scriviParametri)
    Q_PROPERTY(QString CampoRicerca READ CampoRicerca WRITE scriviCampoRicerca)
    Q_PROPERTY(QString Risposta READ Risposta WRITE scriviRisposta)
    Q_PROPERTY(QString Modale READ Modale WRITE scriviModale)
    // The log: one line per write and per Start, and one for what the first window read when it opened.
    Q_PROPERTY(QString Registro READ registro)

public:
    using Configura::Configura;

    void scriviCodiceStampa(const QString& v);
    void scriviCodiceEsportazione(const QString& v);
    void scriviCodice(const QString& v);
    void scriviParametri(const QString& v);
    void scriviCampoRicerca(const QString& v);
    void scriviRisposta(const QString& v);
    void scriviModale(const QString& v);
    QString registro() const;

    Q_INVOKABLE void Applicazione(QObject* applicazione);
    Q_INVOKABLE QVariant Start();
    Q_INVOKABLE void AzzeraRegistro();
    // What the library holds as its application object, and that object's User ("-" without one).
    Q_INVOKABLE QObject* OggettoApplicazione() const;
    Q_INVOKABLE QString UtenteApplicazione() const;
};
