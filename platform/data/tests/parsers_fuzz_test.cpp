// Random input into the readers of filter, sort and connection texts: each either reads the text or refuses
// it with the system's own error, and never crashes or hangs.

#include "platform/data/connectionstring.h"
#include "platform/data/filter.h"
#include "platform/sys/error.h"
#include "tests/support/randomtext.h"

#include <gtest/gtest.h>

#include <functional>

namespace tiv::data {
namespace {

constexpr int Rounds = 20000;

// Runs the reader on the text: any outcome but a tiv::Error escaping is a fault.
void readsOrRefuses(const std::function<void()>& reader, const QString& text) {
    try {
        reader();
    } catch (const Error&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << text.toStdString() << ": " << e.what();
    }
}

TEST(ParsersFuzz, FilterAndSortTextsAreReadOrRefusedWithTheSystemsError) {
    test::RandomText random(31,
                            {QStringLiteral(" AND "), QStringLiteral(" OR "), QStringLiteral(" LIKE "),
                             QStringLiteral("Codice"), QStringLiteral(" ASC"), QStringLiteral(" DESC"),
                             QStringLiteral("#05-03-2024#"), QStringLiteral("Null"), QStringLiteral(" Is ")});
    for (int i = 0; i < Rounds; ++i) {
        const QString text = random.next(48);
        readsOrRefuses([&] { parseFilter(text); }, text);
        readsOrRefuses([&] { parseCriterion(text); }, text);
        readsOrRefuses([&] { parseSort(text); }, text);
    }
}

TEST(ParsersFuzz, ConnectionTextsAreReadOrRefusedWithTheSystemsError) {
    test::RandomText random(29,
                            {QStringLiteral("Driver={"), QStringLiteral("}"), QStringLiteral("Dbq="),
                             QStringLiteral("Provider="), QStringLiteral("MySQL"), QStringLiteral("sqloledb"),
                             QStringLiteral(".mdb"), QStringLiteral("Server="), QStringLiteral("Port=")});
    for (int i = 0; i < Rounds; ++i) {
        const QString text = random.next(64);
        readsOrRefuses(
            [&] {
                const ConnectionString cs(text);
                (void)cs.description();
            },
            text);
    }
}

} // namespace
} // namespace tiv::data
