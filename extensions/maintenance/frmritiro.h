#pragma once

// The machine withdrawal wizard: the machine page, four keypads (drawer, hoppers, TOTAL IN, TOTAL OUT) and
// the summary, one tab per phase. The operator moves through the phases with "&Avanti", "&Indietro" and the
// keypads' "Salva"; on the summary "Salvataggio" asks for confirmation and hands over to the postings.
//
// Controls keep their names as objectName; the members of a control array carry their index in brackets:
// CmdApparecchio(0) to CmdApparecchio(15), the keypads Tastierino(0) to Tastierino(3) (each holding its own
// LabValore, LabConto, LabOperazione, LabTitolo and keys), the machine caption LabApparecchio(1).

#include "extensions/maintenance/regole.h"
#include "toolkit/extension/configura.h"

#include <QDialog>
#include <QList>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tiv::tastierino {
class Tastierino;
}
namespace tiv::toolkit {
class Fasi;
}

namespace tiv::manutenzione {

class FrmRitiro : public QDialog {
    Q_OBJECT

public:
    static constexpr int NumeroFasi = 6;

    explicit FrmRitiro(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FrmRitiro() override;

    int Fase() const;
    QString LocaleCorrente() const { return locale_; }

    // Sets TastieraAttiva from the tab shown and refreshes the summary.
    void AggiornaVideo();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void costruisci();
    void apri();
    QWidget* paginaApparecchi();
    QWidget* paginaTastierino(int k, const QString& fase, const QString& titolo);
    QWidget* paginaRiepilogo();

    Didascalia opzione() const;
    void mostraPagina(const Pagina& pagina);
    void paginaAvanti();
    void paginaDietro();
    void cambiaOpzione();
    void scegli(int i);

    void avanti();
    void indietro();
    bool salva();
    void mostraErrore(const std::exception& e);

    toolkit::ValoriEstensione& valori_;
    app::ApplicazioneInterface* app_ = nullptr;
    QString locale_ = QStringLiteral("1");
    toolkit::Fasi* fasi_ = nullptr;
    std::optional<PagineApparecchi> pagine_;
    Pagina pagina_;

    QTabWidget* tab_ = nullptr;
    QList<QPushButton*> apparecchi_;
    QRadioButton* opt_[3] = {};
    QList<tastierino::Tastierino*> tastierini_;
    QLabel* labApparecchio_ = nullptr;
    QLabel* bottone_ = nullptr;
    QLabel* labAgente_ = nullptr;
    QPushButton* cmdIndietro_ = nullptr;
    QPushButton* cmdAvanti1_ = nullptr;
    QDateEdit* txtDataRitiro_ = nullptr;
    QLineEdit* txtCassetto_ = nullptr;
    QLineEdit* txtHopper_ = nullptr;
    QLineEdit* txtIn_ = nullptr;
    QLineEdit* txtOut_ = nullptr;
    QLineEdit* txtPercentuale_ = nullptr;
    QLineEdit* txtDifferenza_ = nullptr;
};

} // namespace tiv::manutenzione
