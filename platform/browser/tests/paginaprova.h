#pragma once

// A browser adapter showing a page given as markup, for the tests of what reads pages.

#include "platform/browser/browser.h"

#include <QSignalSpy>
#include <QWebEngineView>

#include <memory>

namespace tiv::browser::test {

inline std::unique_ptr<Browser> paginaDiProva(const QString& html) {
    auto b = std::make_unique<Browser>();
    b->setLimite(10000);
    QSignalSpy caricata(b->vista(), &QWebEngineView::loadFinished);
    b->vista()->setHtml(html, QUrl(QStringLiteral("https://127.0.0.1/")));
    b->attendi([&] { return caricata.count() > 0; });
    return b;
}

} // namespace tiv::browser::test
