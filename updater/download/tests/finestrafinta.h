#pragma once

// The wizard as the download client's tests see it: an installation folder of the test's own with its temp
// folder, the proxy values and the address set by the test, and a record of what the client showed and
// called.

#include "updater/download/clientscaricamento.h"

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace tiv::updater::test {

class OrologioFinto : public Orologio {
public:
    qint64 millisecondi() const override { return ora; }
    qint64 ora = 0;
};

class FinestraFinta : public FinestraScaricamento {
public:
    FinestraFinta() { QDir(cartella.path()).mkdir(QStringLiteral("temp")); }

    QString PercorsoInstallazione() const override { return cartella.path() + QLatin1Char('/'); }
    QString temp() const { return cartella.path() + QStringLiteral("/temp"); }
    QStringList fileInTemp() const { return QDir(temp()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    ValoriProxy proxy() const override { return valoriProxy; }
    QString TextUrl() const override { return url; }
    void etichetta(Etichetta quale, const QString& testo, bool) override { etichette[quale] = testo; }
    QSize dimensionePicture1() const override { return {200, 20}; }
    void Picture1(const QImage& figura) override { picture1 = figura; }
    void pulsanti(bool scarica, bool stop) override {
        scaricaAbilitato = scarica;
        stopAbilitato = stop;
    }
    void messaggio(const QString& testo, int) override { messaggi.append(testo); }
    int ModoScaricamento() const override { return modo; }
    void ApriFileLista() override {
        ++liste;
        if (allaLista)
            allaLista();
    }
    QString voceCorrente() const override { return voce; }
    bool EstraiArchivio(const QString& archivio, const QString& destinazione) override {
        estrazioni.append({archivio, destinazione});
        return estrazioneRiuscita;
    }
    bool TieniArchivio(const QString& archivio) override {
        tenuti.append(archivio);
        return tenutoRiuscito;
    }
    void impostaModelloScaricato() override { modelloScaricato = true; }
    void RicercaAggiornamenti() override { ++ricerche; }

    QTemporaryDir cartella;
    ValoriProxy valoriProxy;
    QString url;
    QMap<Etichetta, QString> etichette;
    QImage picture1;
    bool scaricaAbilitato = true;
    bool stopAbilitato = false;
    QStringList messaggi;
    int modo = 1;
    int liste = 0;
    std::function<void()> allaLista;
    QString voce;
    QList<std::pair<QString, QString>> estrazioni;
    bool estrazioneRiuscita = true;
    QStringList tenuti;
    bool tenutoRiuscito = true;
    bool modelloScaricato = false;
    int ricerche = 0;
};

// Timers that the tests tick by hand: the real ones never fire within a test.
inline ImpostazioniClient timerFermi(int limite = 60) {
    ImpostazioniClient i;
    i.intervalloPercentMs = 3600 * 1000;
    i.intervalloSecondeMs = 3600 * 1000;
    i.LimiteSecondi = limite;
    return i;
}

// Short ticks, so that the stall limit comes within a second or two.
inline ImpostazioniClient timerBrevi() {
    ImpostazioniClient i;
    i.intervalloPercentMs = 2;
    i.intervalloSecondeMs = 20;
    return i;
}

// Lets the events run until the client is idle again; false after the time limit.
inline bool attendiFine(const ClientScaricamento& client, int ms = 20000) {
    return QTest::qWaitFor([&] { return !client.inCorso(); }, ms);
}

} // namespace tiv::updater::test
