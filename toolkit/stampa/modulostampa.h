#pragma once

// The report module of the print dialogs: the reports a library offers for its print code (the menu
// database's table stampe and the personalisation database's own), the check that one is chosen, the chosen
// report's files and title, and the three exports of an opened report.

#include <QString>
#include <memory>

class QListWidget;
class QTabWidget;

namespace tiv::data {
class Recordset;
}
namespace tiv::report {
class Report;
}

namespace tiv::toolkit {

struct ValoriEstensione;

class ModuloStampa {
public:
    explicit ModuloStampa(ValoriEstensione& valori);

    // Adds to List1 the standard reports of the print code and, when the installation has a personalisation
    // database, to List2 the personal ones: the text of an entry is Descrizione, its item data the row's id,
    // in ascending Ordine. The lists are not cleared. Errors reach the caller.
    void CaricaElencoStampe(const QString& codiceStampa, QListWidget* list1, QListWidget* list2);

    // True when a report is chosen on the page on show of Pers (0: standard, 1: personal). On page 0 with
    // entries but none selected the first is selected. Otherwise the operator is told to choose one. An
    // error gives false without a message.
    bool VerificaSelezioneStampa(QListWidget* list1, QListWidget* list2, QTabWidget* pers);

    // The chosen report's file, template database (Percorso followed by the stored path) and description;
    // "" when none is chosen.
    QString PercorsoReport(QListWidget* list1, QListWidget* list2, QTabWidget* pers);
    QString PercorsoDatabaseStampa(QListWidget* list1, QListWidget* list2, QTabWidget* pers);
    QString DescrizioneStampa(QListWidget* list1, QListWidget* list2, QTabWidget* pers);

    // Give the report its title and the operator as its author and write the whole file. Errors reach the
    // caller.
    void EsportaExcel(report::Report& report, const QString& file, const QString& titolo);
    void EsportaWord(report::Report& report, const QString& file, const QString& titolo);
    void EsportaPdf(report::Report& report, const QString& file, const QString& titolo);

private:
    // The active list's chosen entry with its catalogue filtered to its row; nullptr when none is chosen.
    data::Recordset* rigaScelta(QListWidget* list1, QListWidget* list2, QTabWidget* pers, QString* testo);
    QString percorso(QListWidget* list1, QListWidget* list2, QTabWidget* pers, const char* colonna);
    void prepara(report::Report& report, const QString& titolo);

    ValoriEstensione& valori_;
    std::shared_ptr<data::Recordset> base_;
    std::shared_ptr<data::Recordset> personali_;
};

} // namespace tiv::toolkit
