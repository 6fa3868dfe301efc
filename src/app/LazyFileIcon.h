#pragma once
// An icon made from picture files that are read when it is first drawn or asked for its sizes,
// not when it is made (a plain file icon reads its pictures at once).
#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

namespace LazyFileIcon {
struct File {
    QString path;
    QSize size; // empty: every picture of the file
};
QIcon make(const QList<File>& files);
}
