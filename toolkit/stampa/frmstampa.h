#pragma once

// The print dialog of the extension libraries: a period, the lists of the reports of the library's print
// code, and the four actions (preview, spreadsheet, word-processor document and PDF) in their fixed order. A
// dialog of one print gives its title, its default period (ImpostaPeriodo) and its data preparation
// (ElaboraStampa); everything else is this class.

#include "toolkit/stampa/modulostampa.h"

#include <QDialog>
#include <QString>
#include <functional>

class QDateEdit;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tiv::report {
class Report;
}

namespace tiv::toolkit {

struct ValoriEstensione;
class TimerChiusura;

class FrmStampa : public QDialog {
    Q_OBJECT

public:
    // Size in twips.
    static constexpr int Larghezza = 7530;
    static constexpr int Altezza = 6225;

    // The three exports: button, folder under export\, extension.
    enum class Formato { Excel, Word, Pdf };

    ~FrmStampa() override;

    // What loading the dialog does: caption, centring, the lists of the library's current print code (kept
    // for the dialog's life: lists and file names), the page "Parametri &Stampa" and the default period. A
    // catalogue that cannot be read reaches the caller.
    void Carica();

    // Makes the dialog of class D and loads it; a failure while loading deletes it and reaches the caller.
    template <typename D, typename... A> static D* apri(ValoriEstensione& valori, A&&... argomenti) {
        auto* f = new D(valori, std::forward<A>(argomenti)...);
        try {
            f->Carica();
        } catch (...) {
            delete f;
            throw;
        }
        return f;
    }

    // The source of the seed of the file numbers; by default the clock.
    void setSeme(std::function<quint32()> seme) { seme_ = std::move(seme); }

    // The actions, as their buttons run them.
    void Stampa();
    void Esporta(Formato formato);

    // Prepares the work database of the chosen report from the company database; the rows prepared, 0 when
    // there is nothing to print.
    virtual qint64 ElaboraStampa(const QString& percorsoTemplate) = 0;
    // Puts the default period in the two date boxes.
    virtual void ImpostaPeriodo() = 0;

    QDateEdit* txtDaData() const { return txtDaData_; }
    QDateEdit* txtAData() const { return txtAData_; }
    QProgressBar* Bar1() const { return bar1_; }
    QTabWidget* Pers() const { return pers_; }
    QListWidget* List1() const { return list1_; }
    QListWidget* List2() const { return list2_; }
    TimerChiusura* Timer1() const { return timer1_; }
    const QString& codiceStampa() const { return codiceStampa_; }

protected:
    FrmStampa(ValoriEstensione& valori, const QString& titolo, QWidget* parent = nullptr);

    ValoriEstensione& valori() const { return valori_; }

private:
    // Runs an action; an error no step handled is shown in a plain box.
    void esegui(const std::function<void()>& azione);
    // The preparation; false (after the message) when it gives no rows.
    bool prepara(const QString& percorsoTemplate);
    std::unique_ptr<report::Report> apriReport();

    ValoriEstensione& valori_;
    QString titolo_;
    QString codiceStampa_;
    ModuloStampa modulo_;
    std::function<quint32()> seme_;

    QPushButton* cmdAzzera_;
    QPushButton* cmdExportExcel_;
    QPushButton* cmdXls_;
    QPushButton* cmdPdf_;
    QPushButton* cmdStampa_;
    QPushButton* cmdChiudi_;
    QProgressBar* bar1_;
    QTabWidget* tab1_;
    QGroupBox* frame1_;
    QDateEdit* txtDaData_;
    QDateEdit* txtAData_;
    QTabWidget* pers_;
    QListWidget* list1_;
    QListWidget* list2_;
    TimerChiusura* timer1_;
};

} // namespace tiv::toolkit
