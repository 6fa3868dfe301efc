#include "services/FileTypes.h"

#include <QMutex>
#include <optional>

namespace {
QMutex mutex;
std::optional<FileType> pXml, pPdf;
QList<FileType> pAllFileTypes;
}

QString FileType::filter() const
{
    return Name + QStringLiteral(" (*") + Extensions + QLatin1Char(')');
}

namespace FileTypes {

void _Initialize()
{
    QMutexLocker l(&mutex);
    pXml = FileType{QStringLiteral("XML File"), QStringLiteral(".xml"), QStringLiteral("XML"), QStringLiteral("????"),
                    QString(), QStringLiteral("public.xml"), QStringLiteral("public.text, public.data"), true};
    pPdf = FileType{QStringLiteral("application/pdf"), QStringLiteral(".pdf"), QStringLiteral("PDF "),
                    QStringLiteral("prvw"), QString(), QStringLiteral("com.adobe.pdf"),
                    QStringLiteral("public.data, public.composite-content"), true};
    pAllFileTypes = {*pXml, *pPdf};
}

const FileType* Xml()
{
    QMutexLocker l(&mutex);
    return pXml ? &*pXml : nullptr;
}

const FileType* Pdf()
{
    QMutexLocker l(&mutex);
    return pPdf ? &*pPdf : nullptr;
}

QList<FileType> All()
{
    QMutexLocker l(&mutex);
    return pAllFileTypes;
}

}
