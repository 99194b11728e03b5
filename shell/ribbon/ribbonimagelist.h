#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace tiv::shell {

// The list of button icons the ribbon takes its pictures from. Positions count from 1.
class RibbonImageList {
public:
    // Adds the picture of a file; a file that is missing or does not load adds an empty picture, which
    // draws nothing.
    void Add(const QString& fileName);
    void Add(const QImage& picture);
    int Count() const { return static_cast<int>(pictures_.size()); }
    // The picture at a position from 1 to Count(); error 35600 for any other position.
    QImage picture(int position) const;

private:
    QList<QImage> pictures_;
};

} // namespace tiv::shell
