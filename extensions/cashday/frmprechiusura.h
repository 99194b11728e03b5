#pragma once

// The pre-closing: a wizard of four pages (what left or entered the cash through the card payments, the
// refills, the bank deposits and the change machines since the opening; the coins counted on keypad 0; the
// notes counted on keypad 1 with the cash difference; the totals with the justification of the difference)
// whose save writes the figures onto the open cash day, marks it pre-closed and closes what it counted. A
// day already pre-closed is shown read-only with its stored figures.

#include "extensions/cashday/conteggi.h"
#include "extensions/cashday/prechiusura.h"
#include "platform/sys/money.h"
#include "toolkit/journal/giornale.h"

#include <QDialog>

#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tiv::tastierino {
class Tastierino;
}
namespace tiv::toolkit {
class Fasi;
}

namespace tiv::conteggi {

class FrmPreChiusura : public QDialog {
    Q_OBJECT

public:
    static constexpr int NumeroFasi = 4;

    explicit FrmPreChiusura(app::ApplicazioneInterface& app, QWidget* parent = nullptr);
    ~FrmPreChiusura() override;

    // The library's one pre-closing window: opened modeless, or brought to the front as it stands; nothing
    // when its load found no open day (it has unloaded itself).
    static FrmPreChiusura* mostra(app::ApplicazioneInterface& app);
    // Closes the library's pre-closing window, if one is open.
    static void chiudi();

    int Fase() const;
    // True once the load found no open cash day: the window is to be unloaded.
    bool scaricata() const { return scaricata_; }
    bool solaLettura() const { return solaLettura_; }
    bool TastieraAttiva() const { return tastieraAttiva_; }
    tastierino::Tastierino* tastierino(int indice) const { return tastierini_.at(indice); }
    qint64 tastieraVideo() const { return tastieraVideo_.processo(); }

    // Enables or disables the twenty keys of both keypads.
    void AttivaTastiera(bool valore);
    // Applies the pending operation of the keypad `indice`.
    bool ConteggiaValori(int indice);
    // The refresh: the keypads' activity by the page, the difference on page 2, the totals and the
    // justification boxes.
    void aggiornaVideo();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* paginaRiepilogo();
    QWidget* paginaTastierino(int indice);
    QWidget* paginaConferma();
    void carica();
    void mostraPreChiusura(const giornale::GiornoCassa& giorno);
    void leggi();
    void mostraFigure();
    void calcolaDifferenza();
    void avanti();
    void salva();
    // The counted coins (keypad 0) or notes (keypad 1): the entry, 0 when it is no number (a lone "-").
    Money contati(int indice) const;

    app::ApplicazioneInterface& app_;
    toolkit::Fasi* fasi_ = nullptr;
    bool scaricata_ = false;
    bool solaLettura_ = false;
    bool tastieraAttiva_ = false;
    qint64 idGiorno_ = 0;
    Money fondo_;
    Money aperturaMoneta_;
    FigurePreChiusura figure_;
    TastieraVideo tastieraVideo_;

    QTabWidget* tab_ = nullptr;
    QLabel* dataApertura_ = nullptr;
    QLabel* versamentoPos_ = nullptr;
    QLabel* versamentoRefill_ = nullptr;
    QLabel* versamentoBanca_ = nullptr;
    QLabel* versamentoCambiamonete_ = nullptr;
    QLabel* fondoCassa_ = nullptr;
    QDateEdit* txtDataApertura_ = nullptr;
    std::array<tastierino::Tastierino*, 2> tastierini_{};
    std::array<QLabel*, 2> labApparecchio_{};
    std::array<QLabel*, 2> labDifferenza_{};
    QLabel* labaaaaa_ = nullptr;
    QLabel* denaroContato_ = nullptr;
    QLabel* variazione_ = nullptr;
    QLabel* labFondoCassa1_ = nullptr;
    QLineEdit* txtFondoCassa1_ = nullptr;
    QLineEdit* txtVariazioneGiustificata_ = nullptr;
    QLineEdit* txtEccedenza_ = nullptr;
    QLineEdit* txtNoteVariazione_ = nullptr;
    QLabel* labGiustificato_ = nullptr;
    QLabel* labEccedenza_ = nullptr;
    QLabel* labNote_ = nullptr;
    QPushButton* cmdIndietro_ = nullptr;
    QPushButton* cmdAvanti_ = nullptr;
    QLabel* labAgente_ = nullptr;
    QLabel* labId_ = nullptr;
};

} // namespace tiv::conteggi
