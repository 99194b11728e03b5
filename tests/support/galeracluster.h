#pragma once

#include "tests/support/mariadbserver.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace tiv::test {

// The private two-node Galera cluster that the test command starts for the run (see galera-test-cluster.sh):
// each node as a server of its own, with the same user and password.
struct GaleraCluster {
    QList<MariaDbServer> nodes;

    // The running cluster, or nothing when the test run has none.
    static std::optional<GaleraCluster> find();

    // The rollbacks the nodes have run so far, in all (-1 when a node cannot be asked).
    qint64 rollbacks() const;
    // The statement, for an installation's main database, that adds company `copy`: company `code`, laid on
    // the first node, reached through node `node` (0-based).
    QString companyOnNode(const QString& code, const QString& copy, int node) const;
};

// A round of workstation programs posting at once on the cluster.
struct GaleraRound {
    QSet<qint64>
        failed; // what the programs wrote to standard output, a number a line: the postings that failed
    QStringList messages; // the lines of their standard error: the boxes they showed
    qint64 rollbacks = 0; // the tries the nodes rolled back meanwhile
};

// The command lines of four workstations posting into the company of the installation `folder`: the first and
// the third through its company "base" on the first node, the second and the fourth through "nodo2" on the
// second; workstation p takes `each` machines from `first` + p * `each`, on `day`.
QList<QStringList> twoWorkstationsOnEachNode(const QString& folder, qint64 first, int each,
                                             const QString& day);

// Starts `program` once for each argument list, all at once, and waits for them to end (each must exit
// normally, with the number of its failures); fills `round`. Call through ASSERT_NO_FATAL_FAILURE.
void runGaleraRound(const GaleraCluster& cluster, const QString& program, const QList<QStringList>& arguments,
                    GaleraRound& round);

// The figures of a round over the postings `ids`, printed under `what`: each posting reported saved must be
// `whole`, each failed one must have left `nothing`, none partial, a message for each failure, and at least
// 95 % saved.
void checkGaleraRound(const std::string& what, const QList<qint64>& ids, const GaleraRound& round,
                      const std::function<bool(qint64)>& whole, const std::function<bool(qint64)>& nothing);

} // namespace tiv::test

// Gives the running test cluster in `var`; without one the test fails under CI=true and is skipped otherwise.
#define TIV_REQUIRE_GALERA(var)                                                                              \
    auto var##_found = ::tiv::test::GaleraCluster::find();                                                   \
    if (!var##_found) {                                                                                      \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                             \
            FAIL() << "the test Galera cluster is not running";                                              \
        else                                                                                                 \
            GTEST_SKIP() << "the test Galera cluster is not running";                                        \
    }                                                                                                        \
    const ::tiv::test::GaleraCluster& var = *var##_found
