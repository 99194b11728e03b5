#pragma once

// The machine page of the change-machine windows (the frame FrmApparecchi, 11535 x 6735 twips): the top row
// CmdDietro, Opt1 "Codice Interno", Opt2 "Nome Apparecchio", Opt3 "Codice AAMS", CmdAvanti, and the sixteen
// machine buttons CmdApparecchio(0) to CmdApparecchio(15) in a 4 x 4 grid (index = 4 x row + column), filled
// by the toolkit's pager from the list of the active change machines. The two wizards and the balances
// window carry it; what differs between them is an option.
//
// Every control keeps its place in twips in the property "twips" (a QRectF, fractions kept), as the layout
// routine computed it; its geometry is that place in pixels.

#include "toolkit/paginatore/paginatore.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tiv::cambiamonete {

// The colours of the page, as the platform stores them: a machine &H808000, the chosen one &HC0C0, the top
// row &H8000, a machine with its balance &HC000.
QColor coloreApparecchio();
QColor coloreScelto();
QColor coloreRigaAlta();
QColor coloreSaldo();

// The query of the active change machines in collection order.
inline const QString QueryCambiamonete =
    QStringLiteral("select * from apparecchi where attiva<>0 and tipologiaincasso=2 order by ordineincasso");

// The places of the page in twips, by the layout rule: the frame's size and CmdDietro's designed left L,
// top T and height H, in single precision. buttons[k] is CmdApparecchio(k); riga holds CmdDietro, Opt1,
// Opt2, Opt3 and CmdAvanti (their tops and heights as designed).
struct PiantaPagina {
    QRectF apparecchi[toolkit::PulsantiPagina];
    QRectF riga[5];
};
PiantaPagina piantaPagina(QSizeF cornice, float sinistra, float alto, float altezza);

// The wizards' forward rule on the machine page: false after "Selezionare un cambiamonete!" (title
// "Cambiamonete", information icon) while Bottone holds "0".
bool apparecchioScelto(const QLabel* bottone);

// The tab strip rule of the wizards: whatever tab header is clicked, the tab control goes back to tab
// Fase - 1 (0 when Fase is not above 0).
void bloccaSchede(QTabWidget* tab, std::function<int()> fase);

class PaginaApparecchi : public QFrame {
    Q_OBJECT

public:
    struct Opzioni {
        // The balances window: the balance of a machine as it follows "€  " on its button; nothing after a
        // failure the hook has reported, and then no balance for the rest of that fill. Buttons with a
        // balance take the colour &HC000.
        std::function<std::optional<QString>(qint64 idscheda)> saldo;
        // The balances window: Back and a caption mode on an empty list report the failing move. The
        // wizards do nothing there.
        bool avvisaSenzaApparecchi = false;
        // The wizard's RegistrazioneAperta: while set, the page buttons ask before paging.
        bool* registrazioneAperta = nullptr;
        // The wizard's LabApparecchio(1), Bottone and CmdAvanti1: a choice writes the first two and presses
        // the third.
        QPointer<QLabel> labApparecchio;
        QPointer<QLabel> bottone;
        QPointer<QPushButton> cmdAvanti1;
    };

    explicit PaginaApparecchi(Opzioni opzioni, QWidget* parent = nullptr);
    ~PaginaApparecchi() override;

    // Takes the machine list (nullptr: it could not be opened) and fills the first page in "Codice Interno".
    void apri(app::RecordsetPtr apparecchi);

    void CaricaPagina();
    void RicaricaPagina();
    void CmdAvanti_Click();
    void CmdDietro_Click();
    void CmdApparecchio_Click(int indice);
    void Form_Resize();

    QPushButton* apparecchio(int indice) const { return apparecchi_.at(indice); }
    toolkit::Didascalia modo() const;
    // The designed size of the frame, in twips.
    QSizeF cornice() const { return cornice_; }

signals:
    // A machine button was touched (after the colours, the labels and CmdAvanti1).
    void scelto(int indice);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QPushButton* crea(const QString& nome, const QColor& colore, qreal punti);
    void mostra(const toolkit::Pagina& pagina);
    bool guardia();
    template <typename Passo> void prova(Passo&& passo);

    Opzioni opzioni_;
    std::optional<toolkit::PagineApparecchi> pagine_;
    toolkit::Pagina pagina_;
    QSizeF cornice_{11535, 6735};
    QPushButton* cmdDietro_ = nullptr;
    QPushButton* cmdAvanti_ = nullptr;
    QPushButton* opt_[3] = {};
    QList<QPushButton*> apparecchi_;
};

} // namespace tiv::cambiamonete
