/*
 * Runs the plug-in loader against a real sample library, against files that are no libraries and
 * against a class registered within the process. The last test then drives the sample plug-in
 * through a whole print job: settings, job start, page start, file names, finished files, and the
 * ends of page and job. A scoped registry stands behind the tests that register classes or store
 * settings, since names and settings travel through it between objects that do not know each
 * other.
 */
#include "Lumo/print/PlugInLoader.h"

#include "Lumo/foundation/ComPtr.h"
#include "Lumo/foundation/ComponentSettings.h"
#include "Lumo/foundation/IPersistPropertyBag.h"
#include "Lumo/print/ComponentInfo.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Lumo/print/PrintConfig.h"
#include "SamplePlugIn.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Makes a new instance on each call, so a second one shares no member state with the first. The
// IUnknown is put into a ComPtr before the query, which gives the created reference an owner even
// if the query finds no such interface.
ComPtr<IPrinterPlugIn> MakeSample()
{
    IUnknown* made = nullptr;
    EXPECT_EQ(SamplePlugIn::Loader().CreateInstance(SamplePlugIn::kClsid, &made), S_OK);
    const auto unknown = ComPtr<IUnknown>::Attach(made);
    return ComPtr<IPrinterPlugIn>::QueryFrom(unknown.Get());
}

// A short write counts as failure. The file is closed when the QFile goes out of scope, so the
// bytes are on disk before the caller goes on.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(PlugInLoader, FindsTheSamplePlugInByCategoryAndRegistersItsNames)
{
    SamplePlugIn::ScopedGlobalRegistry registry;
    // The folder that does not exist must not stop the scan from finding the plug-in in the other
    // one.
    PlugInLoader loader({SamplePlugIn::Folder(), QStringLiteral("/no/such/folder")});
    loader.Scan();
    const QList<PlugInLoader::Entry> printers = loader.ClassesOfCategory(kCatidPrinterPlugIn);
    ASSERT_EQ(printers.size(), 1);
    EXPECT_EQ(printers.first().clsid, SamplePlugIn::kClsid);
    EXPECT_EQ(printers.first().name, QStringLiteral("Folder output"));
    EXPECT_EQ(printers.first().progId, QStringLiteral("Quillmark.FolderDump"));
    EXPECT_TRUE(loader.ClassesOfCategory(Guid(1, 2, 3, {})).isEmpty());
    loader.Scan();
    EXPECT_EQ(loader.Classes().size(), 1) << "a class found again is not listed twice";

    const ComponentInfo info(SamplePlugIn::kClsid);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.name, QStringLiteral("Folder output"));
    EXPECT_EQ(info.progId, QStringLiteral("Quillmark.FolderDump"));
    // Being valid speaks for the class id alone, not for a registration: an id nobody registered
    // is valid and has empty names.
    const ComponentInfo unknown(Guid(9, 9, 9, {}));
    EXPECT_TRUE(unknown.valid);
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_TRUE(unknown.progId.isEmpty());

    // Starts as a non-null value so that the null check below proves that a failed CreateInstance
    // clears the pointer.
    IUnknown* made = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(loader.CreateInstance(Guid(9, 9, 9, {}), &made), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(made, nullptr);
}

TEST(PlugInLoader, PassesOverLibrariesThatAreNoPlugIns)
{
    // One file has the name of a library but holds text, the other does not even look like one;
    // neither may yield a class or end the scan.
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("libnothing.so")), "not a library"));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("notes.txt")), "text"));
    PlugInLoader loader({dir.path()});
    loader.Scan();
    EXPECT_TRUE(loader.Classes().isEmpty());
}

TEST(PlugInLoader, ClassesOfTheProcessAreMadeByTheirFactory)
{
    SamplePlugIn::ScopedGlobalRegistry registry;
    // No folders to search, so the registered class is the only one the loader can know.
    PlugInLoader loader({});
    int made = 0;
    PlugInLoader::Entry entry{Guid(5, 6, 7, {}), QStringLiteral("Built in"), QString(), {kCatidPrinterPlugIn}, {}};
    // The factory counts its calls and returns null. The count of 1 together with
    // CLASS_E_CLASSNOTAVAILABLE shows that the class was found and its factory was run, unlike
    // REGDB_E_CLASSNOTREG for an unknown id.
    loader.RegisterClass(entry, [&made]() -> IUnknown* { ++made; return nullptr; });
    EXPECT_EQ(loader.ClassesOfCategory(kCatidPrinterPlugIn).size(), 1);
    IUnknown* object = nullptr;
    EXPECT_EQ(loader.CreateInstance(entry.clsid, &object), CLASS_E_CLASSNOTAVAILABLE) << "its factory made nothing";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(ComponentInfo(entry.clsid).name, QStringLiteral("Built in"));
    loader.UnregisterClass(entry.clsid);
    EXPECT_TRUE(loader.Classes().isEmpty());
}

TEST(PlugInLoader, SamplePlugInWritesItsPagesIntoItsFolder)
{
    SamplePlugIn::ScopedGlobalRegistry registry;
    QTemporaryDir out;
    // This subfolder is not made here, and QFile makes no folders, so the writes further down
    // succeed only once the plug-in has created it.
    const QString folder = out.filePath(QStringLiteral("pages"));

    ComPtr<IPrinterPlugIn> plugIn = MakeSample();
    ASSERT_TRUE(plugIn);
    EXPECT_EQ(plugIn->StartJob(QStringLiteral("Quillmark"), QStringLiteral("job")), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        << "no folder in its settings yet";

    // Its settings, as its properties dialog would leave them, saved under its class id.
    {
        const auto persist = ComPtr<IPersistPropertyBag>::QueryFrom(plugIn.Get());
        ASSERT_TRUE(persist);
        RegKey key;
        ASSERT_EQ(key.Create(registry.Get().Root(HKEY_CURRENT_USER),
                             ComponentSettingsKey(registry.Get(), GetPlugInSettingsSection(), SamplePlugIn::kClsid)),
                  ERROR_SUCCESS);
        key.SetString(QStringLiteral("Folder"), folder);
        key.SetDWORD(QStringLiteral("Format"), 75);
    }
    // A fresh instance, so the folder and format can only come from the stored settings. Only
    // those two were stored; the 300 dpi below is what the plug-in reports by itself.
    plugIn = MakeSample();
    ASSERT_TRUE(LoadComponentSettings(registry.Get(), GetPlugInSettingsSection(), plugIn.Get()));
    PlugInFileFormat format;
    ASSERT_EQ(plugIn->GetFileFormat(&format), S_OK);
    EXPECT_EQ(format.format, 75);
    EXPECT_EQ(format.dpi, 300);

    ASSERT_EQ(plugIn->StartJob(QStringLiteral("Quillmark"), QStringLiteral("job")), S_OK);
    ASSERT_EQ(plugIn->StartPage(QStringLiteral("page 1"), 2), S_OK);
    // The same page is asked for twice with equal arguments, so the second name needs the suffix
    // -2. The stored format turns .jpg into .png. In the third name both kinds of slash count as
    // separators, which leaves passwd as the base name.
    CString first, second, hostile;
    ASSERT_EQ(plugIn->GetPageFilePath(QStringLiteral("page 1"), QStringLiteral("IMG_0001.jpg"), QStringLiteral("page 1"), 4, 6,
                                      1, &first),
              S_OK);
    ASSERT_EQ(plugIn->GetPageFilePath(QStringLiteral("page 1"), QStringLiteral("IMG_0001.jpg"), QStringLiteral("page 1"), 4, 6,
                                      1, &second),
              S_OK);
    ASSERT_EQ(plugIn->GetPageFilePath(QStringLiteral("page 2"), QStringLiteral("..\\..\\..\\etc/passwd"), QString(), 4, 6, 1,
                                      &hostile),
              S_OK);
    EXPECT_EQ(first, QDir(folder).filePath(QStringLiteral("IMG_0001.png")));
    EXPECT_EQ(second, QDir(folder).filePath(QStringLiteral("IMG_0001-2.png"))) << "two pages never share a file";
    EXPECT_EQ(hostile, QDir(folder).filePath(QStringLiteral("passwd.png"))) << "names stay inside the folder";

    // The test takes the part of whoever renders the pages. The second argument of PageFileDone
    // says whether the file was written: 1 keeps it, 0 has it deleted.
    ASSERT_TRUE(WriteFile(first, "page one"));
    ASSERT_TRUE(WriteFile(second, "half a page"));
    EXPECT_EQ(plugIn->PageFileDone(first, 1), S_OK);
    EXPECT_EQ(plugIn->PageFileDone(second, 0), S_OK);
    EXPECT_EQ(plugIn->PageFileDone(QStringLiteral("/etc/hostname"), 0), E_INVALIDARG) << "only its own files";
    EXPECT_EQ(plugIn->EndPage(1), S_OK);
    EXPECT_EQ(plugIn->EndJob(1), S_OK);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second)) << "a file not written is removed";
    EXPECT_TRUE(QFile::exists(QStringLiteral("/etc/hostname")));
}
