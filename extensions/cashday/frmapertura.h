#pragma once

// The cash opening: a wizard of three pages (the figures carried over from the last closing, the coins
// counted on the keypad, the check of the difference with its justification) whose save adds the open
// cash day and moves the competence date to it. While a cash day is open it shows that day read-only.

#include "extensions/cashday/conteggi.h"
#include "platform/sys/money.h"
#include "toolkit/extension/configura.h"
#include "toolkit/journal/giornale.h"

#include <QDialog>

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

class FrmApertura : public QDialog {
    Q_OBJECT

public:
    static constexpr int NumeroFasi = 3;

    explicit FrmApertura(app::ApplicazioneInterface& app, QWidget* parent = nullptr);
    ~FrmApertura() override;

    // The library's one opening window: opened modeless, or brought to the front as it stands.
    static FrmApertura* mostra(app::ApplicazioneInterface& app);
    // Closes the library's opening window, if one is open.
    static void chiudi();

    int Fase() const;
    bool solaLettura() const { return solaLettura_; }
    tastierino::Tastierino* tastierino() const { return tastierino_; }
    qint64 tastieraVideo() const { return tastieraVideo_.processo(); }

    void AttivaTastiera(bool valore);
    bool ConteggiaValori();
    // The refresh after every key and every phase change: the keypad's activity, the difference, the
    // counted coins with the fund, and the justification boxes by the difference's sign.
    void aggiornaVideo();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QWidget* paginaRiepilogo();
    QWidget* paginaMoneta();
    QWidget* paginaVerifica();
    void carica();
    void mostraGiornoAperto(const giornale::GiornoCassa& aperto);
    void calcolaCassaforte();
    void avanti();
    void salva();
    void fondoCassa();
    void CmmTastiera_Click();
    // The counted coins: the keypad entry, 0 when it is no number (a lone "-").
    Money contate() const;

    app::ApplicazioneInterface& app_;
    toolkit::Fasi* fasi_ = nullptr;
    bool solaLettura_ = false;
    Money fondoApertura_;
    Money fondoStandard_;
    Money partenza_;
    TastieraVideo tastieraVideo_;

    QTabWidget* tab_ = nullptr;
    QDateEdit* txtDataApertura_ = nullptr;
    QLabel* dataChiusura_ = nullptr;
    QLabel* cassaForte_ = nullptr;
    QLabel* labFondoCassa_ = nullptr;
    QLabel* monetaPartenza_ = nullptr;
    tastierino::Tastierino* tastierino_ = nullptr;
    QLabel* casseMoneta_ = nullptr;
    QLabel* variazione_ = nullptr;
    QLineEdit* txtVariazioneGiustificata_ = nullptr;
    QLineEdit* txtEccedenza_ = nullptr;
    QLineEdit* txtNoteVariazione_ = nullptr;
    QLabel* labGiustificato_ = nullptr;
    QLabel* labEccedenza_ = nullptr;
    QLabel* labNote_ = nullptr;
    QPushButton* cmdIndietro_ = nullptr;
    QPushButton* cmdAvanti_ = nullptr;
    QLabel* labAgente_ = nullptr;
};

} // namespace tiv::conteggi
