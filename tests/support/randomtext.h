#pragma once

// Random texts for the parsers' robustness tests: mostly the characters the parsers give a meaning to
// (digits, separators, quotes, operators, the words they know), now and then any character at all, with a
// fixed seed so that a failure can be run again.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace tiv::test {

class RandomText {
public:
    explicit RandomText(quint32 seed, QStringList words = {})
        : gen_(seed)
        , words_(std::move(words)) {}

    QString next(int maxLength = 40) {
        static const QString signs = QStringLiteral("0123456789,.-+/:# '\"()[]=<>*%&;eE€\t");
        const int length = int(gen_.bounded(maxLength + 1));
        QString text;
        while (text.size() < length) {
            const quint32 pick = gen_.bounded(100);
            if (pick < 70)
                text += signs.at(int(gen_.bounded(quint32(signs.size()))));
            else if (pick < 85 && !words_.isEmpty())
                text += words_.at(int(gen_.bounded(quint32(words_.size()))));
            else
                text += QChar(char16_t(gen_.bounded(1, 0xD7FF)));
        }
        return text;
    }

private:
    QRandomGenerator gen_;
    QStringList words_;
};

} // namespace tiv::test
