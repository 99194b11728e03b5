#pragma once

// The vault bank deposit form FrmVersamenti "..:: Versamenti in banca ::..": money taken from the vault to
// the bank, one VER header per deposit with the type's text, the vault account giving up the amount and the
// bank account "01.01.20" receiving it. It is the deposit form with the vault variant: the types "Contanti"
// and "Moneta" shown, "Cassa Bar" and "Gratta e Vinci" hidden (still known to the posting and to Cerca), and
// no deposit above the vault's value.

#include "toolkit/versamento/formversamento.h"

namespace tiv::caveau {

inline const QString Libreria = QStringLiteral("TivGirocontoCaveau");

// The vault variant of the deposit form and its posting.
versamenti::Variante varianteCaveau();

class FrmVersamenti : public versamenti::FormVersamento {
    Q_OBJECT

public:
    explicit FrmVersamenti(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The vault's value on the date shown: Dare − Avere of the lines on the vault account of the account
    // association, whatever their header, up to and including the date; a header loaded for correction
    // counts its own amount back. nullopt without the vault account.
    std::optional<Money> ValoreCaveau() { return saldoLimite(); }
    Q_INVOKABLE QVariant ValNullo(const QVariant& Valore) { return Valore.isNull() ? QVariant(0) : Valore; }
};

} // namespace tiv::caveau
