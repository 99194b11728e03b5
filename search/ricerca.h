#pragma once

// The search contract, created by the ProgID "TivUpRicerca.Ricerca": the members a caller sets, the method
// Ricerca that shows the search window modally over the caller's recordset, and the answer. Every member
// lives once per process (ValoriRicerca), so all objects and the window share them.

#include <QObject>
#include <QString>
#include <QVariant>

namespace tiv::ricerca {

class FrmRicerca;

// The text members, each read and written as given (Empty until set).
// clang-format off
#define TIV_RICERCA_TESTI(X) \
    X(PercorsoPers) X(Percorso) X(User) X(Modulo) X(Caption) X(StatusBar) X(Toolbar) X(Top) X(Left) \
    X(Height) X(Width) X(WindowsState) X(FilterBar) X(CampoRicerca)
// clang-format on

class RicercaContratto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant PercorsoPers READ PercorsoPers WRITE setPercorsoPers)
    Q_PROPERTY(QVariant Percorso READ Percorso WRITE setPercorso)
    Q_PROPERTY(QVariant User READ User WRITE setUser)
    Q_PROPERTY(QString Risposta READ Risposta)
    Q_PROPERTY(QVariant Modulo READ Modulo WRITE setModulo)
    Q_PROPERTY(bool SoloRicerca READ SoloRicerca WRITE setSoloRicerca)
    Q_PROPERTY(QVariant Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QVariant StatusBar READ StatusBar WRITE setStatusBar)
    Q_PROPERTY(QVariant Toolbar READ Toolbar WRITE setToolbar)
    Q_PROPERTY(QVariant Top READ Top WRITE setTop)
    Q_PROPERTY(QVariant Left READ Left WRITE setLeft)
    Q_PROPERTY(QVariant Height READ Height WRITE setHeight)
    Q_PROPERTY(QVariant Width READ Width WRITE setWidth)
    Q_PROPERTY(QVariant WindowsState READ WindowsState WRITE setWindowsState)
    Q_PROPERTY(bool SelezioneMultipla READ SelezioneMultipla WRITE setSelezioneMultipla)
    Q_PROPERTY(QVariant FilterBar READ FilterBar WRITE setFilterBar)
    Q_PROPERTY(QVariant CampoRicerca READ CampoRicerca WRITE setCampoRicerca)
    Q_PROPERTY(QString AbilitaModificaCampi READ AbilitaModificaCampi WRITE setAbilitaModificaCampi)
    Q_PROPERTY(QString Ver READ Ver)

public:
    // Every new object, and every object that goes, sets SoloRicerca back to false.
    explicit RicercaContratto(QObject* parent = nullptr);
    ~RicercaContratto() override;

#define TIV_RICERCA_MEMBRO(nome)                                                                             \
    QVariant nome() const;                                                                                   \
    void set##nome(const QVariant& valore);
    TIV_RICERCA_TESTI(TIV_RICERCA_MEMBRO)
#undef TIV_RICERCA_MEMBRO

    QString Risposta() const;
    bool SoloRicerca() const;
    void setSoloRicerca(bool on);
    bool SelezioneMultipla() const;
    void setSelezioneMultipla(bool on);
    // An empty text is ignored; another is split at ";" and makes the toolbar's "Modifica" visible, loading
    // the window when none is loaded. Read: the names joined by ";" ("" before any list).
    QString AbilitaModificaCampi() const;
    void setAbilitaModificaCampi(const QString& campi);
    QString Ver() const;

    // Write-only members.
    Q_INVOKABLE void QueryBase(const QVariant& testo);
    Q_INVOKABLE void Recordset(const QVariant& recordset);
    Q_INVOKABLE void RecordsetOperatori(const QVariant& recordset);
    Q_INVOKABLE void RecordsetViste(const QVariant& recordset);

    // Prepares the window and shows it modally; returns when it has closed (at once when it is already
    // shown). A failure of the preparation is shown and no window opens.
    Q_INVOKABLE void Ricerca();
    // Inverts the filter-button switch of every column of the window's grid.
    Q_INVOKABLE void abilitaCombo();

    // The loaded search window, loaded now when none is.
    static FrmRicerca* finestra();
};

} // namespace tiv::ricerca
