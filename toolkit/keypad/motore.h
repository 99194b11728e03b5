#pragma once

// The keypad engine of the money windows, without widgets: the key routine PremiTasto, the "=" operation
// ConteggiaValori, the flag TastieraAttiva and the map of the physical keys. The engine keeps no number of
// its own: it reads every value from the display texts when it needs it and writes every result back as
// text, so a window may write the display itself.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tiv::tastierino {

// The display the engine works on: the entry LabValore, the accumulator LabConto, the operator
// LabOperazione and the caption line LabApparecchio.
class Display {
public:
    virtual ~Display() = default;
    virtual QString valore() const = 0;
    virtual void setValore(const QString& testo) = 0;
    virtual QString conto() const = 0;
    virtual void setConto(const QString& testo) = 0;
    virtual bool contoVisibile() const = 0;
    virtual void setContoVisibile(bool visibile) = 0;
    virtual QString operazione() const = 0;
    virtual void setOperazione(const QString& testo) = 0;
    virtual void setApparecchio(const QString& testo) = 0;
};

// A display of plain texts, for a pad without labels.
struct DisplayTesti : Display {
    QString valore_ = QStringLiteral("0,00");
    QString conto_ = QStringLiteral("0,00");
    bool contoVisibile_ = false;
    QString operazione_;
    QString apparecchio_ = QStringLiteral("Differenza rilevata:");

    QString valore() const override { return valore_; }
    void setValore(const QString& t) override { valore_ = t; }
    QString conto() const override { return conto_; }
    void setConto(const QString& t) override { conto_ = t; }
    bool contoVisibile() const override { return contoVisibile_; }
    void setContoVisibile(bool v) override { contoVisibile_ = v; }
    QString operazione() const override { return operazione_; }
    void setOperazione(const QString& t) override { operazione_ = t; }
    void setApparecchio(const QString& t) override { apparecchio_ = t; }
};

inline const QString EntrataVuota = QStringLiteral("0,00");
inline const QString DidascaliaDifferenza = QStringLiteral("Differenza rilevata:");
inline const QString DidascaliaCarta = QStringLiteral("Selezionare una carta");

// Where a key comes from: an on-screen key, or the physical keyboard.
enum class Origine { Schermo, Tastiera };

// How each window's copy of the engine differs.
struct Opzioni {
    // The title of the box that reports a failing step of a key.
    QString libreria;

    // "0" and "00": appended only to a positive entry or to an entry holding a typed comma, or always.
    bool zeriSempre = false;
    // The key rules test the entry's whole part (a leading minus and the digits before the first comma; 0
    // without digits) in place of its value: "," on 0,5 gives "0,", and an operator key leaves an entry
    // such as 0,5 out of the accumulator.
    bool parteIntera = false;
    // No accumulator: "/", "X", "-" and "+" replace the entry by the key and "=" does nothing.
    bool senzaAccumulatore = false;

    // "Annulla": the accumulator becomes "0", and the caption line goes back to "Differenza rilevata:".
    bool annullaAzzeraConto = true;
    bool annullaDidascalia = true;
    // A window's own "canc", in place of the engine's.
    std::function<void()> canc;
    // A window's step run by the engine's "canc" after its own (emptying the window's amount fields).
    std::function<void()> dopoAnnulla;

    // The activity flag (TastieraAttiva) kept by the window, so that its pads share one; the engine's own
    // when null. The window must outlive the engine.
    bool* attivita = nullptr;
    // While this says so, the key routine does nothing at all, not even the refresh.
    std::function<bool()> inerte;
    // Further key texts of the window and their steps, by the text in lower case ("banconote").
    QHash<QString, std::function<void()>> tastiFinestra;

    // "Salva": the on-screen key acts even while the keypad is not active (the physical key never does).
    bool salvaSchermoSempre = false;
    // "Salva" first asks this question (Yes and No, question icon), whether or not the keypad is active; No
    // leaves everything as it is.
    QString domandaSalva;
    QString titoloDomandaSalva;
    // "Salva" sets the caption line to "Selezionare una carta".
    bool salvaDidascalia = true;
    // The refresh runs once more before the next step; it runs after a "Salva" that acted unless
    // aggiornaDopoSalva is off (a dialog that closes at once).
    bool aggiornaPrimaDelPasso = false;
    bool aggiornaDopoSalva = true;
    // A window's own "Salva", in place of the engine's.
    std::function<void()> salva;

    // A result beyond what the money type holds is refused: the display stays as it was, as after any
    // failing "=". With a text here the refusal shows it in a box (OK, the library's title); without one
    // the refusal is silent.
    QString avvisoOverflow;

    // Physical keys: Enter (13, on key press) sends "="; F12 sends "=" before "SALVA"; the letters "b"
    // and "m" (either case, on key press) send "banconote" and "monete".
    bool invioUguale = false;
    bool f12Uguale = false;
    bool lettereImporti = false;
};

// The key texts that a physical key sends, and whether the focus then moves to "Salva".
struct TastiFisici {
    QStringList tasti;
    bool fuocoSuSalva = false;
};
// By the platform's key code as the key-up handler receives it (8 Backspace, 46 Delete, 96–105 the pad
// digits, 123 F12, …); Enter (13) is mapped only when the options say so. Nothing for every other key.
std::optional<TastiFisici> tastoFisico(int codice, const Opzioni& opzioni);
// By the character of a key press, other than Enter: the letters of the options. Nothing for every other one.
std::optional<TastiFisici> carattereFisico(QChar carattere, const Opzioni& opzioni);

// What "a op e" gives (op "+", "-", "X" or "/"), computed exactly on the decimal texts a and e (decimal
// comma,
// "." as grouping): the result's text, or why there is none.
struct Risultato {
    std::optional<QString> testo;
    bool overflow = false;      // the result lies beyond what the money type holds
    bool divisioneZero = false; // "/" by 0
};
enum class Arrotondamento {
    Centesimi, // rounded to 2 decimals, an exact half to the even cent
    Generale,  // the general format of the exact result (15 significant digits)
};
Risultato calcolaTesti(const QString& a, const QString& e, const QString& op, Arrotondamento modo);

// The value of a display text: the decimal number with the comma as decimal mark; nothing when the text does
// not read as a number (a lone "-").
std::optional<double> valoreDi(const QString& testo);

class Motore {
public:
    explicit Motore(Display& display, Opzioni opzioni = {});

    const Opzioni& opzioni() const { return opzioni_; }
    // The window's refresh, run after every key, and its next step, run by "Salva".
    void setAggiorna(std::function<void()> aggiorna) { aggiorna_ = std::move(aggiorna); }
    void setPassoSuccessivo(std::function<void()> passo) { passo_ = std::move(passo); }

    bool TastieraAttiva() const { return opzioni_.attivita ? *opzioni_.attivita : attiva_; }
    void setTastieraAttiva(bool attiva) { (opzioni_.attivita ? *opzioni_.attivita : attiva_) = attiva; }

    // The key routine: the key text is compared without regard to case; any other text only refreshes. A
    // failing step shows its description and the routine goes on with the next one.
    void PremiTasto(const QString& tasto, Origine origine = Origine::Schermo);
    // Sends what an on-screen key sends: operators "=" first, "--" as "-", "Annulla" as "canc".
    void premiTastoSchermo(const QString& didascalia);
    // A physical key by its code: nothing unless the keypad is active. True when the key was taken.
    bool premiTastoFisico(int codice, bool* fuocoSuSalva = nullptr);
    // A key press by its character, as premiTastoFisico (the letters of the options).
    bool premiCarattereFisico(QChar carattere);

    // The "=" operation, exact over the range of the money type; false when it fails (a division by zero, a
    // text that is not a number, a result beyond that range), leaving the display as it was.
    bool ConteggiaValori();

private:
    void passo(const std::function<void()>& azione);
    void annulla();
    bool salva(Origine origine); // false when it did nothing
    void aggiorna();
    bool positivo(const QString& testo) const;
    bool nonZero(const QString& testo) const;
    bool premiFisico(const std::optional<TastiFisici>& mappa, bool* fuocoSuSalva);

    Display& d_;
    Opzioni opzioni_;
    std::function<void()> aggiorna_;
    std::function<void()> passo_;
    bool attiva_ = false;
};

} // namespace tiv::tastierino
