/*
 * Checks the copying of files and folders and the file type descriptors, in temporary folders that
 * go with each test. A file copied into an existing folder gets a date in its name, while one
 * copied to a new path takes exactly that path. A folder arrives under its own name with its
 * subfolders.
 */
#include "services/FileTypes.h"
#include "services/Fileoperation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A failed assertion here leaves only this helper, and the calling test goes on. The bytes are
// flushed when f closes on return.
void touch(const QString& path, const QByteArray& bytes = "data")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

TEST(Fileoperation, FileIntoFolderGetsTheDateBeforeTheFirstPoint)
{
    QTemporaryDir src, dst;
    // A fixed day keeps the expected names independent of today.
    const QDate day(2024, 3, 15);
    for (const auto& [name, copy] : std::vector<std::pair<QString, QString>>{
             {"report.xml", "report_2024-03-15.xml"}, {"a.b.c", "a_2024-03-15.b.c"}, {"README", "README_2024-03-15"}}) {
        touch(src.filePath(name));
        EXPECT_TRUE(Fileoperation::CopyFileorFolder(src.filePath(name), dst.path(), day));
        EXPECT_TRUE(QFile::exists(dst.filePath(copy))) << copy.toStdString();
    }
}

TEST(Fileoperation, FileToNewPathAndFolderWithContents)
{
    QTemporaryDir src, dst;
    touch(src.filePath("racesheet.xml"), "settings");
    const QString backup = dst.filePath("racesheet_before_import_2024-03-15.xml");
    EXPECT_TRUE(Fileoperation::CopyFileorFolder(src.filePath("racesheet.xml"), backup));
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "settings");
    // One file in all: no dated copy was made beside the named one.
    EXPECT_EQ(QDir(dst.path()).entryList(QDir::Files).size(), 1);

    QDir(src.path()).mkpath("tree/sub");
    touch(src.filePath("tree/one.txt"));
    touch(src.filePath("tree/two.txt"));
    touch(src.filePath("tree/sub/three.txt"));
    EXPECT_TRUE(Fileoperation::CopyFileorFolder(src.filePath("tree"), dst.path()));
    for (const char* p : {"tree/one.txt", "tree/two.txt", "tree/sub/three.txt"})
        EXPECT_TRUE(QFile::exists(dst.filePath(p))) << p;

    EXPECT_FALSE(Fileoperation::CopyFileorFolder(src.filePath("missing.xml"), dst.path()));
}

TEST(FileTypes, XmlAndPdfDescriptors)
{
    // An assertion, so that a null pointer ends the test before it is dereferenced below.
    ASSERT_NE(FileTypes::Xml(), nullptr);
    EXPECT_EQ(FileTypes::Xml()->filter(), "XML File (*.xml)");
    EXPECT_EQ(FileTypes::Pdf()->Name, "application/pdf");
    EXPECT_EQ(FileTypes::Pdf()->MacType, "PDF ");
    EXPECT_TRUE(FileTypes::Pdf()->MIMEType.isEmpty());
    ASSERT_EQ(FileTypes::All().size(), 2);
    EXPECT_EQ(FileTypes::All().at(0).UTI, "public.xml");
}
