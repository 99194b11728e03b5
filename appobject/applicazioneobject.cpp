/*
 * Gives the application object its plain properties and the library its shared helpers. The
 * properties read or write the one VariabiliGlobali behind g(). Failures caught by the data
 * members pass through mostraErrore, which takes number and text from catturato and stays quiet
 * while a SenzaMessaggi lives. componiStringa builds the connection strings that Connetti and
 * ApriDitta open from a catalogue row.
 */
#include "appobject/applicazioneobject.h"

#include "appobject/interni.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/sys/version.h"
#include "platform/ui/messages.h"

#include <QHostAddress>

namespace tiv::app {

namespace {

VariabiliGlobali& g() {
    return VariabiliGlobali::instance();
}

} // namespace

// A tiv::Error keeps its own number, such as 3709 for a closed connection; another exception gets
// err::Automation and its what() text.
ErroreCatturato catturato(const std::exception& e) {
    if (const auto* error = dynamic_cast<const tiv::Error*>(&e))
        return {error->number(), error->description()};
    return {err::Automation, QString::fromLocal8Bit(e.what())};
}

namespace {
bool zitto = false;
} // namespace

SenzaMessaggi::SenzaMessaggi()
    : prima_(zitto) {
    zitto = true;
}
// Restoring the earlier value rather than false lets guards nest: when an inner one ends, the
// outer one's silence still holds.
SenzaMessaggi::~SenzaMessaggi() {
    zitto = prima_;
}

int messaggio(const QString& testo, int flags, const QString& titolo) {
    return ui::msgBoxFrom(QStringLiteral("TivoraApplicazione"), testo, flags, titolo);
}

void mostraErrore(const QString& prima, const std::exception& e, const QString& coda) {
    if (zitto)
        return;
    const ErroreCatturato errore = catturato(e);
    messaggio(prima + u'\r' + QString::number(errore.numero) + QStringLiteral(" - ") + errore.descrizione +
                  coda,
              ui::Exclamation);
}

// Reads the current row, so callers filter and test isEOF first. The flag column is a parameter
// because connessioni calls it aggiungipath and Aziende addpath.
QString componiStringa(data::Recordset& riga, const QString& conPercorso, const QString& cartella) {
    const auto testo = [&](const char* colonna) {
        return sys::nullVuoto(riga.Fields(QString::fromLatin1(colonna)).value());
    };
    // Joined without a separator, so both parts must end in their own: "/opt/app/" and
    // "parametri\" give "/opt/app/parametri\".
    const QString percorso =
        sys::truth(riga.Fields(conPercorso).value()) ? g().percorso + cartella : QString();
    return data::composeConnectionString(testo("connessione"), percorso, testo("Database"),
                                         testo("connessione2"));
}

Applicazione::Applicazione() {
    VariabiliGlobali::instance();
}

Applicazione::~Applicazione() = default;

QString Applicazione::User() {
    return g().user;
}

void Applicazione::setUser(const QString& user) {
    g().user = user;
}

QString Applicazione::Percorso() {
    return g().percorso;
}

void Applicazione::setPercorso(const QString& percorso) {
    g().percorso = percorso;
}

// The fallback is stored, not just returned: once filled in on 31 December, it still reads as that
// day after midnight, until setData replaces it.
QString Applicazione::Data() {
    if (!sys::isDate(g().data))
        g().data = sys::shortDate(sys::Clock::today());
    return g().data;
}

void Applicazione::setData(const QString& data) {
    g().data = data;
}

bool Applicazione::ChiudiFinestre() {
    return g().chiudiFinestre;
}

void Applicazione::setChiudiFinestre(bool chiudi) {
    g().chiudiFinestre = chiudi;
}

QString Applicazione::LocalIP() {
    return g().localIP;
}

void Applicazione::setLocalIP(const QString& ip) {
    g().localIP = ip;
}

QString Applicazione::NomePC() {
    return g().nomePC;
}

void Applicazione::setNomePC(const QString& nome) {
    g().nomePC = nome;
}

QString Applicazione::Agente() {
    return g().agente;
}

void Applicazione::setAgente(const QString& agente) {
    g().agente = agente;
}

QString Applicazione::Esattore() {
    return g().esattore;
}

void Applicazione::setEsattore(const QString& esattore) {
    g().esattore = esattore;
}

QString Applicazione::Personalizzazione() {
    return g().personalizzazione ? QStringLiteral("True") : QStringLiteral("False");
}

QString Applicazione::strDbMenu() {
    return g().strDbMenu;
}

QString Applicazione::strDbPreferenze() {
    return g().strDbPreferenze;
}

QString Applicazione::strDbTivorex() {
    return g().strDbTivorex;
}

QString Applicazione::strDbTivoraMobility() {
    return g().strDbTivoraMobility;
}

QString Applicazione::strDbAccessNolo() {
    return g().strDbAccessNolo;
}

QString Applicazione::NomeDitta() {
    return g().nomeDitta;
}

QString Applicazione::MacAddress() {
    // Only a dotted IPv4 address other than 0.0.0.0 is looked up.
    QHostAddress address;
    // QHostAddress also parses IPv6 text such as "::1", hence the protocol test.
    if (!address.setAddress(g().localIP.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol ||
        address.toIPv4Address() == 0)
        return {};
    return sys::macAddress(address.toString());
}

// connessione fills an empty slot, so it must run before the slot is copied. ApriDitta replaces
// the object when it changes company, so a pointer kept from an earlier call stays on the old,
// closed connection.
ConnectionPtr Applicazione::prConn() {
    connessione(g().cnDitta);
    return g().cnDitta;
}

QString Applicazione::Ver() {
    return sys::versionText(TIV_APP_VERSION_MAJOR, TIV_APP_VERSION_MINOR, TIV_APP_VERSION_PATCH);
}

} // namespace tiv::app
