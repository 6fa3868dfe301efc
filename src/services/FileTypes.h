#pragma once
#include <QList>
#include <QString>

// The file types of the open and save dialogs.
struct FileType {
    QString Name;
    QString Extensions; // ".xml"
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    QString UTI;
    QString ConformsTo;
    bool Imported = false;
    // Filter text of a file dialog, e.g. "XML File (*.xml)".
    QString filter() const;
};

namespace FileTypes {
// Constant tables, never nullptr; All() lists XML, then PDF.
const FileType* Xml();
const FileType* Pdf();
QList<FileType> All();
}
