#pragma once

// The collection order FrmOrdine: every active machine as one line of a list, which the operator moves up
// and down in edit mode; the save writes each listed machine's position (0, 1, 2 ... in list order) into
// its OrdineIncasso, in one transaction.

#include "toolkit/extension/configura.h"

#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace tiv::ui {
class ToolBar;
}

namespace tiv::archivi {

class FrmOrdine : public QWidget {
    Q_OBJECT

public:
    explicit FrmOrdine(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // Centres the form, browse mode, fills the list.
    void Form_Load();
    // The active machines by their order; each line keeps its machine's id as item data. When the query
    // fails (the application object has said so) the list stays empty.
    void CaricaLista();
    // After "Confermi le modifiche?": the positions in one transaction, then browse mode and the reload. A
    // failure rolls every position back, shows it and keeps the list and edit mode.
    void SalvaOrdine();
    void CmdGiu_Click();
    void cmdsu_Click();

    ui::ToolBar* BarraBase = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* CmdGiu = nullptr;
    QPushButton* cmdsu = nullptr;

private:
    void pulsante(const QString& chiave);
    void abilita();
    void sposta(int passo);

    toolkit::ValoriEstensione& valori_;
};

// The line of a machine: id in 7 characters, ", ", NomeScheda in 20, " | ", CodiceAAMS in 12, " | ",
// Categoria in 12, " | " and CodiceInterno whole; a field is padded or cut, a Null gives blanks.
QString rigaOrdine(const QVariant& id, const QVariant& nomeScheda, const QVariant& codiceAams,
                   const QVariant& categoria, const QVariant& codiceInterno);

// Writes position i into OrdineIncasso of the machine ids[i], all in one transaction on the company
// connection; a machine that is gone is skipped. An Error leaves every position as it was.
void scriviOrdine(app::ApplicazioneInterface& app, const QList<qint64>& ids);

// A new collection-order form, loaded (the registry menu opens it this way).
QWidget* apriFrmOrdine(toolkit::ValoriEstensione& valori);

} // namespace tiv::archivi
