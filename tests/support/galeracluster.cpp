#include "tests/support/galeracluster.h"
#include "tests/support/mariadbserver.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

namespace tiv::test {

std::optional<GaleraCluster> GaleraCluster::find() {
    const QString dir = QStringLiteral(TIV_BUILD_DIR "/galera/");
    const QString password = readFirstLine(dir + "password");
    if (password.isEmpty())
        return std::nullopt;
    GaleraCluster cluster;
    for (const char* node : {"node1/", "node2/"}) {
        const auto s = MariaDbServer::inFolder(dir + QLatin1String(node), password);
        if (!s)
            return std::nullopt;
        cluster.nodes << *s;
    }
    return cluster;
}

qint64 GaleraCluster::rollbacks() const {
    qint64 total = 0;
    for (const MariaDbServer& node : nodes) {
        const QString name = QUuid::createUuid().toString();
        qint64 n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), name);
            db.setHostName(node.host);
            db.setPort(node.port);
            db.setUserName(node.user);
            db.setPassword(node.password);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_rollback'")) && q.next())
                    n = q.value(1).toLongLong();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (n < 0)
            return -1;
        total += n;
    }
    return total;
}

QString GaleraCluster::companyOnNode(const QString& code, const QString& copy, int node) const {
    return QStringLiteral(
               "insert into Aziende (codiceazienda, RagioneSociale, connessione, addpath, Database, "
               "connessione2) select '%1', RagioneSociale, replace(connessione, 'Port=%2;', "
               "'Port=%3;'), addpath, Database, connessione2 from Aziende where codiceazienda = '%4'")
        .arg(copy)
        .arg(nodes.at(0).port)
        .arg(nodes.at(node).port)
        .arg(code);
}

QList<QStringList> twoWorkstationsOnEachNode(const QString& folder, qint64 first, int each,
                                             const QString& day) {
    QList<QStringList> postazioni;
    for (int p = 0; p < 4; ++p)
        postazioni << QStringList{folder, p % 2 ? QStringLiteral("nodo2") : QStringLiteral("base"),
                                  QString::number(first + p * each), QString::number(each), day};
    return postazioni;
}

void runGaleraRound(const GaleraCluster& cluster, const QString& program, const QList<QStringList>& arguments,
                    GaleraRound& round) {
    const qint64 before = cluster.rollbacks();
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (const QStringList& args : arguments)
        workstations.emplace_back(std::make_unique<QProcess>())->start(program, args);
    for (auto& proc : workstations) {
        // A round is meant to take well under two minutes.
        ASSERT_TRUE(proc->waitForFinished(110000)) << "a workstation is still posting";
        ASSERT_EQ(proc->exitStatus(), QProcess::NormalExit);
        const QStringList ids =
            QString::fromUtf8(proc->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids)
            round.failed.insert(id.toLongLong());
        EXPECT_EQ(proc->exitCode(), ids.size());
        round.messages << QString::fromUtf8(proc->readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    }
    round.rollbacks = cluster.rollbacks() - before;
}

void checkGaleraRound(const std::string& what, const QList<qint64>& ids, const GaleraRound& round,
                      const std::function<bool(qint64)>& whole, const std::function<bool(qint64)>& nothing) {
    int partial = 0, savedNotWhole = 0, failedWithRows = 0;
    for (qint64 id : ids) {
        const bool w = whole(id), n = nothing(id);
        partial += !w && !n;
        savedNotWhole += !round.failed.contains(id) && !w;
        failedWithRows += round.failed.contains(id) && !n;
    }
    const qsizetype saved = ids.size() - round.failed.size();
    std::cout << what << " on two nodes: " << saved << " saved, " << round.failed.size() << " failed, "
              << partial << " partial, " << round.rollbacks << " tries rolled back" << std::endl;
    EXPECT_EQ(savedNotWhole, 0) << what << " reported saved but not whole";
    EXPECT_EQ(failedWithRows, 0) << what << " failed but left rows";
    EXPECT_EQ(partial, 0);
    EXPECT_GE(round.messages.size(), round.failed.size()) << "a failure without its message";
    EXPECT_GE(saved * 100, ids.size() * 95) << round.messages.join(u'\n').toStdString();
}

} // namespace tiv::test
