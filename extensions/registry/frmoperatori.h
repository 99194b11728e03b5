#pragma once

// The users form FrmOperatori: the record-editor form over the company's Operatori, one application user at a
// time, with the user code, the password (stored only as a salted hash, never shown) and the nine rights.
// A saved user is also entered in the main database's user list operatori when its code is not there yet.
// Only an administrator opens the form, saves or deletes in it, and the last administrator always stays.

#include "toolkit/recordform/formrecord.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace tiv::archivi {

class FrmOperatori : public toolkit::recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmOperatori(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    void SalvaRecord() override;
    void AggiornaVideo() override;
    // Only an administrator deletes, and never the last administrator.
    bool VerificaEliminabilita() override;

    static constexpr int NumeroDiritti = 9;

protected:
    QWidget* primoControllo() override;
    // The confirmation box follows the edit flag, as the password box does.
    void dopoAbilita() override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The confirmation box left: a text other than the password's (case ignored) empties the password box.
    void txConfermaP_LostFocus();
    // The checks of a save before anything is written; false when the save stops.
    bool verificaPrimaDelSalvataggio(bool nuovo);
    // Whether another row than `id` holds the administrator right, read from the database.
    bool altroAmministratore(qint64 id);
    // The saved code entered in the main database's user list when it is not there yet.
    void registraNellArchivioPrincipale(const QString& codice, const QVariant& ditta);
    // "Funzione riservata agli amministratori." for anyone without the right, read afresh.
    bool amministratore();

    QLineEdit* txtCodiceUtente = nullptr;
    QLineEdit* txttxtPassword = nullptr;
    QLineEdit* txConfermaP = nullptr;
    QPushButton* CmdChiudi = nullptr;
    std::array<QCheckBox*, NumeroDiritti> diritti_{};
};

// A new users form, loaded; for anyone but an administrator nothing opens (a message says why) and the
// result is nullptr.
QWidget* apriFrmOperatori(toolkit::ValoriEstensione& valori);

} // namespace tiv::archivi
