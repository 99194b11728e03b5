#pragma once

// The machine withdrawal wizard driven as a cashier drives it, for the tests that post a withdrawal through
// the real window from the launcher of another component.

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tiv::test {

// On the wizard's first page: the first machine and Avanti; then on the keypads of the next page the drawer
// 125,5, the hoppers 40, TOTAL IN 1000 and TOTAL OUT 800, each confirmed with its Salva. Avanti to the save
// is the caller's, who may set the date first.
inline void digitaRitiro(QWidget* ritiro) {
    const auto premi = [](QWidget* w, const QString& nome) {
        auto* b = w->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome.toStdString();
        ASSERT_TRUE(b->isEnabled()) << nome.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    };
    premi(ritiro, QStringLiteral("CmdApparecchio(0)"));
    premi(ritiro, QStringLiteral("CmdAvanti1"));
    const auto digita = [&](int k, QStringList tasti) {
        auto* pad = ritiro->findChild<QWidget*>(QStringLiteral("Tastierino(%1)").arg(k));
        ASSERT_NE(pad, nullptr);
        for (const QString& t : tasti << QStringLiteral("CmdSalva"))
            premi(pad, t);
    };
    digita(0, {"Cmd1", "Cmd2", "Cmd5", "cmdVirgola", "Cmd5"});
    digita(1, {"Cmd4", "Cmd0"});
    digita(2, {"Cmd1", "Cmd00", "Cmd0"});
    digita(3, {"Cmd8", "Cmd00"});
}

} // namespace tiv::test
