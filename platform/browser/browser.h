#pragma once

// The embedded browser of the system, on Qt WebEngine: the one adapter through which the portal windows
// drive a web page. Every call that needs the page runs its script and lets the window's events run until
// the answer arrives, bounded by the adapter's limit; the waits let events run the same way, each bounded
// by that limit too.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;

namespace tiv::browser {

class Browser : public QWidget {
    Q_OBJECT
public:
    explicit Browser(QWidget* parent = nullptr);
    ~Browser() override;

    // The limit of every wait and of every call that waits for the page, in milliseconds.
    void setLimite(int millisecondi) { limite_ = millisecondi; }
    int limite() const { return limite_; }

    // For a browser that is never shown: its documents are given no layout (a style sheet adopted by each
    // document hides the body; the markup stays as the page wrote it), so that a page of many thousands of
    // table rows does not take the gigabytes its layout would.
    void senzaImpaginazione();

    // Starts loading the address; the page is then pending until the load ends.
    void navigate(const QUrl& url);

    // The element of that id, else the first of that name: its value set, or clicked. False when the page or
    // the element is not there (or the page did not answer within the limit).
    bool impostaValore(const QString& idONome, const QString& testo);
    bool clic(const QString& idONome);
    // Runs the script in the page: false when it threw or the page did not answer.
    bool esegui(const QString& script);
    // The body's outer markup as the old browser wrote it; none when there is no body yet or no answer.
    std::optional<QString> corpo();

    // True while no load is pending.
    bool paginaPronta() const { return !inCorso_; }

    // After an action that may navigate (a click, a script, a navigate), waits a short grace for a load to
    // begin, then for the load to end. False when the limit passed first.
    bool attendiDocumento();
    // Lets events run until the condition holds: false when the limit (the adapter's, or `limite` ms when
    // given) passed first, or the adapter went meanwhile.
    bool attendi(const std::function<bool()>& condizione, int limite = -1);
    // Until the element of that id or name is on the page.
    bool attendiElemento(const QString& idONome);
    // Until the body's markup holds the text.
    bool attendiTesto(const QString& testo);

    QWebEngineView* vista() const { return vista_; }

    // The script's result, its events run meanwhile; invalid when it threw or the limit passed.
    QVariant valutaScript(const QString& script);

signals:
    // A load of the page began (the old browser's BeforeNavigate2).
    void navigazioneIniziata();
    // A load of the page ended (its NavigateComplete2 and DocumentComplete).
    void navigazioneCompletata();

private:
    bool trova(const QString& idONome, const QString& azione);

    QWebEngineView* vista_ = nullptr;
    int limite_ = 30000;
    bool inCorso_ = false;
    // An action that may navigate ran and no load has begun since.
    bool azioneInAttesa_ = false;
    // That action was a navigate, whose load begins for sure.
    bool navigazioneRichiesta_ = false;
    // Raised when the adapter goes, so that the waits running inside its events end.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// The delay that the adapter gives a click or a script to begin a load before it takes it as none.
inline constexpr int GraziaNavigazione = 250;

} // namespace tiv::browser
