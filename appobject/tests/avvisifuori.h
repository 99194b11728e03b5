#pragma once

// Scripted message boxes that also record, for each box, whether the connection was inside a transaction
// when it was shown: a posting must never keep the registration lock while a box waits for the operator.

#include "appobject/applicazione.h"
#include "platform/ui/scriptedmessages.h"

namespace tiv::test {

class AvvisiFuoriTransazione : public ui::ScriptedMessages {
public:
    explicit AvvisiFuoriTransazione(app::ConnectionPtr conn)
        : conn_(std::move(conn)) {}

    // One entry per box shown: true where it was shown inside a transaction.
    QList<bool> inTransazione;

    int showMessage(const ui::MessageRequest& r) override {
        inTransazione << conn_->inTransaction();
        return ScriptedMessages::showMessage(r);
    }

private:
    app::ConnectionPtr conn_;
};

} // namespace tiv::test
