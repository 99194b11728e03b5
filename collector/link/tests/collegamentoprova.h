#pragma once

// The link on a scripted port for the tests: the driver window as the link sees it, a configuration of the
// test's own, the trace window's text (no date prefix) and the parties the receiving side hands on to.

#include "collector/link/driverkemb.h"
#include "collector/link/ricezione.h"
#include "platform/serial/scriptedport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace tiv::collector::test {

inline const QDateTime Sera(QDate(2026, 12, 17), QTime(21, 36, 25, 120));

inline QByteArray bytes(std::initializer_list<int> b) {
    QByteArray a;
    for (int c : b)
        a += static_cast<char>(c);
    return a;
}

// The driver window as the link sees it: what it was told.
struct FinestraProva : FinestraDriver {
    QString com = QStringLiteral("COM:");
    QString stato;
    QStringList stati; // every text of `Status`, in order
    QString pulsanteLog;
    int program = -1;
    int modem = -1;
    QStringList messaggi;
    QStringList titoli;
    QList<int> flags;
    int scaricata = 0;
    QString comSetting() const override { return com; }
    void impostaComSetting(const QString& t) override { com = t; }
    void impostaStato(const QString& t) override {
        stato = t;
        stati << t;
    }
    void impostaPulsanteLog(const QString& t) override { pulsanteLog = t; }
    void abilitaProgram(bool a) override { program = a; }
    void impostaModem(bool m) override { modem = m; }
    void svuotaRispostaModem() override {}
    int messaggio(const QString& t, int f, const QString& titolo = {}) override {
        messaggi << t;
        flags << f;
        titoli << titolo;
        return 1;
    }
    void scarica() override { ++scaricata; }
};

// One message handed on.
struct Consegna {
    int terminale;
    CampiMessaggio campi;
};

// The driver's commands: every message recorded, passed on unless `trattiene` says otherwise.
struct ComandiProva : ComandiDriver {
    QList<Consegna> ricevuti;
    std::function<bool(int, const CampiMessaggio&)> trattiene;
    bool comandiDriver(DriverKemb&, int t, CampiMessaggio& c) override {
        ricevuti << Consegna{t, c};
        return !(trattiene && trattiene(t, c));
    }
};

// The request handler: every message recorded, answered by `risposta` (nothing without one).
struct GestoreProva : GestoreRichieste {
    QList<Consegna> ricevuti;
    std::function<QByteArray(int, const CampiMessaggio&)> risposta;
    QByteArray gestisciRichiesta(DriverKemb&, int t, const CampiMessaggio& c) override {
        ricevuti << Consegna{t, c};
        return risposta ? risposta(t, c) : QByteArray();
    }
};

struct ModemProva : ModemDriver {
    int controlli = 0;
    int inizializzazioni = 0;
    QList<QByteArray> comandi;
    bool checkModem(DriverKemb&) override {
        ++controlli;
        return true;
    }
    bool initModem(DriverKemb&) override {
        ++inizializzazioni;
        return true;
    }
    void inviaModem(DriverKemb&, const QByteArray& c) override { comandi << c; }
};

// The collector's program folder "vosko" in a temporary folder, with its files written and read by name.
class CartellaProva : public ::testing::Test {
protected:
    CartellaProva() { QDir(dir_.path()).mkpath(QStringLiteral("vosko")); }
    QString cartella() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    void scrivi(const QString& relativo, const QByteArray& testo) const {
        QFile f(cartella() + relativo);
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    QByteArray leggi(const QString& relativo) const {
        QFile f(cartella() + relativo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

class CollegamentoProva : public CartellaProva {
protected:
    CollegamentoProva() { crea(); }
    void crea() {
        driver_ = nullptr;
        DriverKemb::Opzioni o;
        o.cartella = cartella();
        o.porte = serial::scriptedPorts(script_, &porta_);
        o.orologio = [] { return Sera; };
        o.avvia = [this](const QString& p) { avviati_ << p; };
        o.termina = [this](int c) { uscite_ << c; };
        o.beep = [this] { ++beep_; };
        driver_ = std::make_unique<DriverKemb>(std::move(o), finestra_);
        driver_->impostaComandiDriver(&comandi_);
        driver_->impostaGestoreRichieste(&gestore_);
    }
    QStringList erroriRegistrati() const {
        QStringList righe =
            QString::fromUtf8(leggi(QStringLiteral("LogErr.Log"))).split(QStringLiteral("\r\n"));
        righe.removeAll(QString());
        return righe;
    }
    // Opens the link on port 7 in framing mode `stx`, with the configuration's other lines, and starts
    // afresh: nothing written, the trace window's text empty.
    void apri(int stx, const QByteArray& altre = {}) {
        scrivi(QStringLiteral("Config.rda"),
               "COM=7,9600,n,8,1\r\nSTX=" + QByteArray::number(stx) + "\r\n" + altre);
        driver_->fileConfigurazione = QStringLiteral("Config.rda");
        driver_->openKemb(driver_->fileConfigurazione);
        driver_->traccia().impostaVistaAttiva(true);
        azzera();
    }
    void azzera() {
        script_->written.clear();
        script_->writes.clear();
        script_->writeTimesNs.clear();
        driver_->traccia().impostaTestoVista(QString());
    }
    // Bytes from the device, as one read.
    void ricevi(const QByteArray& b) { porta_->feed(b); }
    QString traccia() const { return driver_->traccia().testoVista(); }

    std::shared_ptr<serial::ScriptedPort::Script> script_ = std::make_shared<serial::ScriptedPort::Script>();
    serial::ScriptedPort* porta_ = nullptr;
    FinestraProva finestra_;
    ComandiProva comandi_;
    GestoreProva gestore_;
    QStringList avviati_;
    QList<int> uscite_;
    int beep_ = 0;
    std::unique_ptr<DriverKemb> driver_;
};

} // namespace tiv::collector::test
