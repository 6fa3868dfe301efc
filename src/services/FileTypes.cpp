/*
 * Holds the descriptions of the XML and PDF file types and builds dialog filter texts. Xml() and
 * Pdf() point at static objects, which callers must not delete, while All() returns a list of
 * copies.
 */
#include "services/FileTypes.h"

namespace {
// Constant from load time on: no lock needed.
const FileType xmlFileType{QStringLiteral("XML File"), QStringLiteral(".xml"), QStringLiteral("XML"),
                           QStringLiteral("????"), QString(), QStringLiteral("public.xml"),
                           QStringLiteral("public.text, public.data"), true};
const FileType pdfFileType{QStringLiteral("application/pdf"), QStringLiteral(".pdf"), QStringLiteral("PDF "),
                           QStringLiteral("prvw"), QString(), QStringLiteral("com.adobe.pdf"),
                           QStringLiteral("public.data, public.composite-content"), true};
// Must stay below both types: objects in one source file are initialised in the order of their
// definitions.
const QList<FileType> allFileTypes{xmlFileType, pdfFileType};
}

QString FileType::filter() const
{
    return Name + QStringLiteral(" (*") + Extensions + QLatin1Char(')');
}

namespace FileTypes {

const FileType* Xml()
{
    return &xmlFileType;
}

const FileType* Pdf()
{
    return &pdfFileType;
}

QList<FileType> All()
{
    return allFileTypes;
}

}
