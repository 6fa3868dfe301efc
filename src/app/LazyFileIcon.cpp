/*
 * Wraps a QIcon in an icon engine that holds only paths and sizes until a picture is needed.
 * Drawing, size queries and the null test all go through loaded(), which fills the inner icon on
 * the first call and hands out the same icon afterwards.
 */
#include "app/LazyFileIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

class Engine : public QIconEngine {
public:
    explicit Engine(QList<LazyFileIcon::File> files) : files_(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return loaded().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }
    // Even this test reads the files, since only the filled icon can tell whether it holds a
    // picture.
    bool isNull() override { return loaded().isNull(); }
    QString key() const override { return QStringLiteral("LazyFileIcon"); }
    QIconEngine* clone() const override
    {
        auto* copy = new Engine(files_);
        copy->icon_ = icon_;
        // The flag goes with the icon: a clone of a filled engine would otherwise add the same
        // files a second time.
        copy->read_ = read_;
        return copy;
    }

private:
    const QIcon& loaded()
    {
        if (!read_) {
            read_ = true;
            for (const LazyFileIcon::File& f : files_)
                icon_.addFile(f.path, f.size);
        }
        return icon_;
    }

    QList<LazyFileIcon::File> files_;
    QIcon icon_;
    bool read_ = false;
};

}

QIcon LazyFileIcon::make(const QList<File>& files)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new Engine(files));
}
