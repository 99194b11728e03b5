/*
 * Answers boxes and prompts from two queues and records what was asked. Construction installs the
 * object as the process-wide backend and destruction puts the previous one back. A request takes
 * the head of its queue, or the default when the queue is empty, and the outcome is stored beside
 * a copy of the request. One mutex guards queues and records, so code under test may ask from
 * other threads.
 */
#include "platform/ui/scriptedmessages.h"

namespace tiv::ui {

ScriptedMessages::ScriptedMessages()
    : previous_(setMessageBackend(this)) {}

ScriptedMessages::~ScriptedMessages() {
    // Nested objects must go in the reverse order of their creation, or a destroyed one would be
    // installed again.
    setMessageBackend(previous_);
}

ScriptedMessages& ScriptedMessages::answer(int answer) {
    QMutexLocker lock(&mutex_);
    answers_.append(answer);
    return *this;
}

ScriptedMessages& ScriptedMessages::answer(std::initializer_list<int> answers) {
    QMutexLocker lock(&mutex_);
    for (int a : answers)
        answers_.append(a);
    return *this;
}

ScriptedMessages& ScriptedMessages::type(const QString& text) {
    QMutexLocker lock(&mutex_);
    texts_.append(text);
    return *this;
}

QList<ScriptedMessages::Box> ScriptedMessages::boxes() const {
    QMutexLocker lock(&mutex_);
    return boxes_;
}

ScriptedMessages::Box ScriptedMessages::box(qsizetype index) const {
    QMutexLocker lock(&mutex_);
    return boxes_.value(index);
}

QStringList ScriptedMessages::texts() const {
    QMutexLocker lock(&mutex_);
    QStringList result;
    for (const Box& b : boxes_)
        result.append(b.text);
    return result;
}

QList<ScriptedMessages::Input> ScriptedMessages::inputs() const {
    QMutexLocker lock(&mutex_);
    return inputs_;
}

qsizetype ScriptedMessages::pendingAnswers() const {
    QMutexLocker lock(&mutex_);
    return answers_.size();
}

qsizetype ScriptedMessages::pendingTexts() const {
    QMutexLocker lock(&mutex_);
    return texts_.size();
}

void ScriptedMessages::clear() {
    QMutexLocker lock(&mutex_);
    answers_.clear();
    texts_.clear();
    boxes_.clear();
    inputs_.clear();
}

int ScriptedMessages::showMessage(const MessageRequest& request) {
    QMutexLocker lock(&mutex_);
    Box b;
    // Copies the request part alone; the answer and the unscripted mark are filled in below.
    static_cast<MessageRequest&>(b) = request;
    b.unscripted = answers_.isEmpty();
    b.answer = b.unscripted ? request.defaultAnswer : answers_.takeFirst();
    boxes_.append(b);
    return b.answer;
}

QString ScriptedMessages::askInput(const InputRequest& request) {
    QMutexLocker lock(&mutex_);
    Input in;
    static_cast<InputRequest&>(in) = request;
    // Must be read before takeFirst(), which may empty the queue.
    in.unscripted = texts_.isEmpty();
    if (!in.unscripted)
        in.answer = texts_.takeFirst();
    inputs_.append(in);
    return in.answer;
}

} // namespace tiv::ui
