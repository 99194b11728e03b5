#pragma once

// The two change-machine wizards: FrmOperazione (the fund set-up "APERTURA", the variation "VARIAZIONE" and
// the counting close "CHIUSURA") and FrmScarico (the unloading "SCARICO"). Both lead through one tab per
// phase: the machine page, the money tab or tabs with their keypads, and the summary, whose "Salvataggio"
// hands exactly what it shows to the change-machine save.
//
// The tab control keeps the system's coordinates: everything on a tab is placed in twips from the tab
// control's corner, above the tab strip included, as the windows were designed.

#include "appobject/applicazione.h"
#include "extensions/changemachines/denaro.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace tiv::toolkit {
class Fasi;
}

namespace tiv::cambiamonete {

class PaginaApparecchi;

class FrmProcedura : public QDialog {
    Q_OBJECT

public:
    ~FrmProcedura() override;

    // The window's public methods, late-bound in this order.
    Q_INVOKABLE void ConteggiaValori(int Index);
    Q_INVOKABLE void AggiornaVideo();

    void CmdAvanti1_Click();
    void CmdIndietro_Click();

    int Fase() const;
    bool registrazioneAperta() const { return RegistrazioneAperta_; }
    // The hall code the load read.
    QString codLocale() const { return codLocale_; }
    PaginaApparecchi* pagina() const { return pagina_; }
    PagineDenaro& denaro() { return *denaro_; }

protected:
    FrmProcedura(Modulo modulo, app::ApplicazioneInterface& app, QWidget* parent);
    void showEvent(QShowEvent* evento) override;

private:
    bool scarico() const { return modulo_ == Modulo::Scarico; }
    int tabRiepilogo() const { return scarico() ? 2 : 3; }
    QWidget* nuovaScheda(const QString& didascalia);
    void creaFondo();
    void creaDenaro(int indice, QWidget* area);
    void creaRiepilogo(QWidget* area);
    void Form_Load();
    void coloraFinestra();
    std::optional<Money> saldo();
    // AggiornaVideo; `tastiera` for the refresh of a keypad's key.
    void aggiorna(bool tastiera);
    bool MostraRiepilogo();
    void EseguiSalvataggio();

    Modulo modulo_;
    app::ApplicazioneInterface& app_;
    bool RegistrazioneAperta_ = false;
    QString codLocale_;
    // The unloading's balance B and shortage or surplus V, as its summary shows them.
    Money saldoRiepilogo_, differenza_;
    // The balance the last refresh read.
    struct SaldoLetto {
        qint64 macchina;
        QDate data;
        Money saldo;
    };
    std::optional<SaldoLetto> saldoLetto_;

    QTabWidget* Tab1 = nullptr;
    QList<QWidget*> aree_;
    PaginaApparecchi* pagina_ = nullptr;
    std::unique_ptr<PagineDenaro> denaro_;
    toolkit::Fasi* fasi_ = nullptr;
    QLabel* LabAgente = nullptr;
    QLabel* LabApparecchio = nullptr;
    QLabel* Lab1 = nullptr;
    QLabel* Bottone = nullptr;
    QDateEdit* txtData = nullptr;
    QPushButton* CmdIndietro = nullptr;
    QPushButton* CmdAvanti1 = nullptr;
    QPushButton* CmdChiudi = nullptr;
    QLabel* lblSaldo[2] = {};
    QFrame* FrameVariazioni = nullptr;
    QFrame* FrameChiusura = nullptr;
    QLabel* lblAmmanchiDesc = nullptr;
    QLabel* lblAmmanchi = nullptr;
    QTextEdit* txtAnnotazioni = nullptr;
};

// The fund wizard: four phases, white at design, the colour of its mode at load.
class FrmOperazione : public FrmProcedura {
    Q_OBJECT

public:
    explicit FrmOperazione(app::ApplicazioneInterface& app, QWidget* parent = nullptr);
};

// The unloading wizard: three phases, sizeable, white.
class FrmScarico : public FrmProcedura {
    Q_OBJECT

public:
    explicit FrmScarico(app::ApplicazioneInterface& app, QWidget* parent = nullptr);
};

} // namespace tiv::cambiamonete
