#pragma once

// Scripted message boxes for tests. While an object lives it is the process-wide backend: each box takes
// the next queued answer and each prompt the next queued text; every request is recorded for the test to
// read. With nothing queued a box answers its default button and a prompt answers "" (as if cancelled),
// and the record says so. Nothing ever blocks.
//
//     tiv::ui::ScriptedMessages boxes;
//     boxes.answer(tiv::ui::Yes);
//     form.save();
//     EXPECT_EQ(boxes.box(0).text, "Sei sivuro di voler procedere?");

#include "platform/ui/messages.h"

#include <QMutex>
#include <QStringList>

#include <initializer_list>

namespace tiv::ui {

class ScriptedMessages : public MessageBackend {
public:
    // A box as shown, with the answer it got.
    struct Box : MessageRequest {
        int answer = 0;
        bool unscripted = false; // nothing was queued: the default button answered
    };
    // A prompt as shown, with the text it got.
    struct Input : InputRequest {
        QString answer;
        bool unscripted = false; // nothing was queued: "" answered
    };

    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // Queues answers for the next boxes, in order.
    ScriptedMessages& answer(int answer);
    ScriptedMessages& answer(std::initializer_list<int> answers);
    // Queues a typed text for the next prompt ("" cancels it).
    ScriptedMessages& type(const QString& text);

    QList<Box> boxes() const;
    Box box(qsizetype index) const; // an empty Box when there is no such box
    QStringList texts() const;      // the texts of the boxes shown, in order
    QList<Input> inputs() const;
    qsizetype pendingAnswers() const; // queued answers no box has taken yet
    qsizetype pendingTexts() const;   // queued texts no prompt has taken yet
    void clear();                     // forgets the records and the queues

    int showMessage(const MessageRequest& request) override;
    QString askInput(const InputRequest& request) override;

private:
    mutable QMutex mutex_;
    MessageBackend* previous_ = nullptr;
    QList<int> answers_;
    QStringList texts_;
    QList<Box> boxes_;
    QList<Input> inputs_;
};

} // namespace tiv::ui
