#pragma once

// The scratch-card book on a test company: the window made by the library, loaded and shown; the cash and
// ticket balances laid as balanced registrations against a contra account; every registration checked
// balanced when the test ends.

#include "extensions/scratchcards/grattaevinci.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <memory>

namespace tiv::grattaevinci::test {

// The fixture's account codes of the scratch-card roles.
inline constexpr char Cassa[] = "07.01.01";
inline constexpr char Tagliandi[] = "07.01.02";
inline constexpr char Lottomatica[] = "07.01.03";
inline constexpr char Banca[] = "01.01.20";
inline constexpr char Eccedenza[] = "05.01.03";
inline constexpr char Ammanchi[] = "05.01.04";
inline constexpr char Contropartita[] = "09.09.09";

// The moment every row of the tests is written, as the rows read it back.
inline const QString Ora = QStringLiteral("2024-03-14 10:15:30");

class GvTest : public librocassa::test::LibroTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The cash and ticket balances brought to the amounts by registrations of their own, ten days back.
    void saldi(const QString& cassa, const QString& tagliandi);
    // The window, loaded and shown.
    std::unique_ptr<FrmGrattaVinci> gv();
    // "Nuova Registrazione", then Cassa, Pagati and Presenti typed in this order.
    void chiusura(QWidget* f, const QString& cassa, const QString& pagati, const QString& presenti);
};

} // namespace tiv::grattaevinci::test
