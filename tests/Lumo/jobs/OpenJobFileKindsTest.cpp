#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageFileScriptSpool1.h"
#include "Lumo/jobs/CImageFileScriptSpool2.h"
#include "Lumo/jobs/OpenJobFile.h"
#include "support/PrintJobFixture.h"
#include "support/SpoolJobFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

// OpenJobFile with the readers that come with the program: each kind is taken by its own reader,
// whatever the file is called, and anything else is left for the bitmap readers.
TEST(OpenJobFileKinds, TakesEveryKindWithItsOwnReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    PrintJobFixture print;
    ASSERT_EQ(print.Write(dir.filePath("print.spl")), S_OK);
    SpoolJobFixture spool;
    ASSERT_EQ(spool.WriteCompoundJob(dir.filePath("spool.zqm")), S_OK);
    SpoolJobFixture flat;
    flat.schema = 0x0200;
    ASSERT_TRUE(flat.WriteFlatJob(dir.filePath("flat.zqm")));

    JobFileContents contents = OpenJobFile(dir.filePath("print.spl"));
    ASSERT_TRUE(contents.IsJob());
    EXPECT_TRUE(std::dynamic_pointer_cast<CImageFileScriptPrint>(contents.images[0]));

    contents = OpenJobFile(dir.filePath("spool.zqm"));
    ASSERT_TRUE(contents.IsJob());
    EXPECT_TRUE(std::dynamic_pointer_cast<CImageFileScriptSpool1>(contents.images[0]));

    contents = OpenJobFile(dir.filePath("flat.zqm"));
    ASSERT_TRUE(contents.IsJob());
    EXPECT_TRUE(std::dynamic_pointer_cast<CImageFileScriptSpool2>(contents.images[0]));

    // A flat spool job of the compound kind's major, and a compound one of the flat-only major.
    SpoolJobFixture compoundMajor2;
    compoundMajor2.schema = 0x0200;
    ASSERT_EQ(compoundMajor2.WriteCompoundJob(dir.filePath("spool2.zqm")), S_OK);
    EXPECT_FALSE(OpenJobFile(dir.filePath("spool2.zqm")).IsJob());
    SpoolJobFixture flatMajor1;
    ASSERT_TRUE(flatMajor1.WriteFlatJob(dir.filePath("flat1.spl")));
    EXPECT_TRUE(OpenJobFile(dir.filePath("flat1.spl")).IsJob());

    // Files that are no job: a print job without images, a picture, nothing at all.
    PrintJobFixture empty;
    empty.images.clear();
    ASSERT_EQ(empty.Write(dir.filePath("empty.zqm")), S_OK);
    EXPECT_FALSE(OpenJobFile(dir.filePath("empty.zqm")).IsJob());
    QFile picture(dir.filePath("photo.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("\xFF\xD8\xFF\xE0 not really a job");
    picture.close();
    EXPECT_FALSE(OpenJobFile(dir.filePath("photo.jpg")).IsJob());
    EXPECT_FALSE(OpenJobFile(dir.filePath("missing.zqm")).IsJob());
}

} // namespace
