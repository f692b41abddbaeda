/*
 * Checks how the colour space of a picture is chosen: from a job's table, from the settings, or as
 * fixed sRGB. ImageSourceSpace reads a key from a property of the image, looks it up in an
 * IcmSourceTable and makes a space from the entry; when the table gives no property name, the
 * settings' BitmapSpace decides. Resolved spaces are kept, so a test that changes the settings
 * makes a new source space. A profile embedded in an entry becomes a temporary file that lives as
 * long as the source space, hence the nested scopes inside a ScopedTempFolder.
 */
#include "Lumo/colour/GlobalSourceSpace.h"
#include "Lumo/colour/IcmSourceTable.h"
#include "Lumo/colour/ImageSourceSpace.h"
#include "Lumo/colour/sRgbSourceSpace.h"
#include "Ostra/CMyException.h"
#include "imaging/Frame.h"
#include "imaging/Image.h"
#include "platform/IcmColorSpace.h"

#include "support/RaisedResult.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace
{

// Images carry their key under this name, and the table has to report the same name for the key to
// be found.
const QString kProperty = "_Ostra_IcmTransform";

// A job's colour-space table, as an image source holds it.
class Table : public IcmSourceTable
{
public:
    // Without a table the property name is empty, which makes ImageSourceSpace turn to the
    // settings and leave the keys alone.
    explicit Table(bool hasTable = true) : m_hasTable(hasTable) {}
    CString GetIcmPropertyName() const override { return m_hasTable ? kProperty : CString(); }
    const ColorSpaceEntry* FindColorSpaceEntry(int key) const override
    {
        // Counts failed look-ups too; the counter is mutable because the interface method is
        // const.
        ++lookups;
        const auto it = entries.find(key);
        // The pointer leads into entries and stays the table's; null reports a missing key.
        return it == entries.end() ? nullptr : &it->second;
    }
    ColorSpaceTable entries;
    mutable int lookups = 0;

private:
    bool m_hasTable;
};

std::shared_ptr<Image> ImageWith(const Variant& key)
{
    auto image = Image::Create();
    // An empty key leaves the property unset, which is a different case from a stored key 0.
    if (!key.IsEmpty())
        image->SetProperty(kProperty, key);
    return image;
}

int IndexOf(const ColorSpacePtr& space)
{
    // -100 stands for a null space, so that one comparison covers both the index and the absence
    // of a space.
    return space ? space->GetData().index : -100;
}

// The bytes of a profile as a client embeds it in a job (here: built-in space 2 as a profile).
QByteArray EmbeddedProfile()
{
    QByteArray bytes;
    // EXPECT is used because an ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(CreateProfileFromLogColorSpace(GetStandardColorSpace(2)->GetData().MakeLogColorSpace(0),
                                               "Adobe RGB (1998)", bytes));
    return bytes;
}

const CColorManagement::Settings kDefaults;

TEST(SourceSpaceTest, JobImagesByTheirKeys)
{
    auto table = std::make_shared<Table>();
    // Three different indices tell the paths apart: 9 comes from entry 3, 5 from entry 0 and 1
    // from sRGB.
    table->entries[0] = ColorSpaceEntry{5, {}};
    table->entries[3] = ColorSpaceEntry{9, {}};
    ImageSourceSpace source(table);

    // Keys are turned into integers first, so the text "3" and the short 3 both find entry 3. Key
    // 7 has no entry and falls back to entry 0, giving 5, whereas key 0 itself means sRGB and
    // gives 1. The value 1e20 fits no integer, is not found as it stands and ends at entry 0 as
    // well.
    const struct
    {
        const char* name;
        Variant key;
        int index;
    } cases[] = {
        {"key of an entry", Variant(LONG(3)), 9},
        {"key without entry: entry 0", Variant(LONG(7)), 5},
        {"no key: sRGB, though there is an entry 0", Variant(), 1},
        {"key 0: sRGB", Variant(LONG(0)), 1},
        {"a number in text", Variant(CString("3")), 9},
        {"a short", Variant(std::int16_t(3)), 9},
        {"text that is no number: sRGB", Variant(CString("abc")), 1},
        {"a key no integer holds: unchanged, so entry 0", Variant(1e20), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexOf(source.GetImageColorSpace(kDefaults, ImageWith(c.key).get())), c.index) << c.name;

    // Objects that are no image are drawn as sRGB.
    EXPECT_EQ(IndexOf(source.GetImageColorSpace(kDefaults, Frame::Create().get())), 1);
    EXPECT_EQ(IndexOf(source.GetImageColorSpace(kDefaults, nullptr)), 1);
}

TEST(SourceSpaceTest, EachKeyOfAPageIsResolvedOnce)
{
    auto table = std::make_shared<Table>();
    // Code -2 marks an entry whose bytes are a profile. Key 7, used below, has no entry of its own
    // and arrives here by the fallback.
    table->entries[0] = ColorSpaceEntry{-2, EmbeddedProfile()};
    table->entries[3] = ColorSpaceEntry{4, {}};
    QString temporary;
    {
        // The folder outlives the source space, so the removal of the file can be seen before the
        // folder itself goes.
        ScopedTempFolder folder;
        {
            ImageSourceSpace source(table);
            const ColorSpacePtr first = source.GetImageColorSpace(kDefaults, ImageWith(Variant(LONG(7))).get());
            // The count is taken after the first call instead of being fixed, since a fallback may
            // need more than one look-up; the second call must add none.
            const int lookups = table->lookups;
            const ColorSpacePtr second = source.GetImageColorSpace(kDefaults, ImageWith(Variant(LONG(7))).get());
            EXPECT_EQ(first, second);
            EXPECT_EQ(table->lookups, lookups);
            ASSERT_TRUE(first->GetData().profile);
            temporary = first->GetData().profile->GetPath();
            EXPECT_EQ(QFileInfo(temporary).path(), folder.Path());
            // Equality goes by content: the space read from the file matches built-in space 2,
            // from which the bytes were made.
            EXPECT_TRUE(first->Equals(*GetStandardColorSpace(2)));
            // The handle is the profile's, for the settings' intent.
            CColorManagement::Settings settings;
            settings.Intent = 2;
            // Settings with another intent still use the kept space, so the handle names the same
            // temporary file.
            HCOLORSPACE handle = source.GetColorSpaceHandle(settings, ImageWith(Variant(LONG(7))).get());
            ASSERT_NE(handle, nullptr);
            EXPECT_EQ(handle->Intent(), 2);
            EXPECT_EQ(handle->FileName(), temporary);
            EXPECT_TRUE(QFileInfo::exists(temporary));
        }
        // The page is drawn: its temporary profile goes with the source space.
        EXPECT_FALSE(QFileInfo::exists(temporary));
        EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(SourceSpaceTest, EntriesThatGiveNoneOrFail)
{
    auto none = std::make_shared<Table>();
    none->entries[0] = ColorSpaceEntry{-1, {}};
    ImageSourceSpace printerSpace(none);
    const auto image = ImageWith(Variant(LONG(4)));
    // Code -1 is a valid answer, not an error: no space, no handle, and a comparison with sRGB
    // that is false instead of raising.
    EXPECT_EQ(printerSpace.GetImageColorSpace(kDefaults, image.get()), nullptr);
    EXPECT_EQ(printerSpace.GetColorSpaceHandle(kDefaults, image.get()), nullptr);
    EXPECT_FALSE(printerSpace.IsSameSpace(kDefaults, image.get(), GetStandardColorSpace(1)));

    // S_OK means that nothing was raised. The last case shows that bytes are not examined when the
    // space is made, while empty bytes are refused at once.
    const struct
    {
        const char* name;
        ColorSpaceEntry entry;
        bool hasEntry;
        HRESULT hr;
    } cases[] = {
        {"profile without bytes", ColorSpaceEntry{-2, {}}, true, static_cast<HRESULT>(0x800707DB)},
        {"code 0", ColorSpaceEntry{0, {}}, true, E_UNEXPECTED},
        {"code out of range", ColorSpaceEntry{12, {}}, true, E_INVALIDARG},
        {"no entry at all", ColorSpaceEntry{}, false, E_UNEXPECTED},
        {"bytes that are no profile", ColorSpaceEntry{-2, QByteArray(200, 'x')}, true, S_OK},
    };
    for (const auto& c : cases)
    {
        // A new folder, table and source space for each case keep a result from being carried over
        // to the next.
        ScopedTempFolder folder;
        auto table = std::make_shared<Table>();
        if (c.hasEntry)
            table->entries[0] = c.entry;
        ImageSourceSpace source(table);
        EXPECT_EQ(RaisedResult([&] { source.GetImageColorSpace(kDefaults, image.get()); }), c.hr) << c.name;
    }
    // Damaged embedded bytes are refused when the handle is made, and their file goes.
    ScopedTempFolder folder;
    {
        auto table = std::make_shared<Table>();
        table->entries[0] = ColorSpaceEntry{-2, QByteArray(200, 'x')};
        ImageSourceSpace source(table);
        EXPECT_EQ(RaisedResult([&] { source.GetColorSpaceHandle(kDefaults, image.get()); }),
                  HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
    }
    // Hidden files are listed too, so a temporary file with a leading dot would not be missed.
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(SourceSpaceTest, FilesWithoutATableTakeTheSettingsSpace)
{
    CColorManagement::Settings settings;
    settings.BitmapSpace = 3;
    // Key 5 on the image plays no part here; the space is the settings' 3.
    ImageSourceSpace bitmap(std::make_shared<Table>(false));
    const auto image = ImageWith(Variant(LONG(5)));
    EXPECT_EQ(IndexOf(bitmap.GetImageColorSpace(settings, image.get())), 3);
    settings.BitmapSpace = -1;
    ImageSourceSpace none(std::make_shared<Table>(false));
    EXPECT_EQ(none.GetImageColorSpace(settings, image.get()), nullptr);
    // A null table behaves like one without a property name.
    ImageSourceSpace noSource(nullptr);
    EXPECT_EQ(noSource.GetImageColorSpace(settings, image.get()), nullptr);

    settings.BitmapSpace = -2;
    // With code -2 in the settings the profile is a named file, and a relative name is taken from
    // the system's profile folder: "colord/sRGB.icc" becomes the path checked below.
    settings.BitmapSpaceIccFile = "colord/sRGB.icc";
    ImageSourceSpace profile(std::make_shared<Table>(false));
    const ColorSpacePtr space = profile.GetImageColorSpace(settings, image.get());
    ASSERT_TRUE(space && space->GetData().profile);
    EXPECT_EQ(space->GetData().profile->GetPath(), "/usr/share/color/icc/colord/sRGB.icc");
}

TEST(SourceSpaceTest, GlobalAndSrgbSpaces)
{
    CColorManagement::Settings settings;
    settings.BitmapSpace = 6;
    GlobalSourceSpace global;
    // The global space does not need an object, so null is accepted.
    const ColorSpacePtr first = global.GetImageColorSpace(settings, nullptr);
    EXPECT_EQ(IndexOf(first), 6);
    settings.BitmapSpace = 2; // later settings are not looked at
    EXPECT_EQ(global.GetImageColorSpace(settings, nullptr), first);

    settings.BitmapSpace = -2;
    // A path with a drive letter is refused as an invalid name when the space is first asked for,
    // not when GlobalSourceSpace is constructed.
    settings.BitmapSpaceIccFile = "E:\\profiles\\x.icm";
    GlobalSourceSpace invalid;
    EXPECT_EQ(RaisedResult([&] { invalid.GetImageColorSpace(settings, nullptr); }), HRESULT_FROM_WIN32(ERROR_INVALID_NAME));

    settings.BitmapSpace = -1;
    GlobalSourceSpace none;
    EXPECT_EQ(none.GetImageColorSpace(settings, nullptr), nullptr);

    sRgbSourceSpace srgb;
    const auto image = ImageWith(Variant(LONG(3)));
    EXPECT_EQ(IndexOf(srgb.GetImageColorSpace(settings, image.get())), 1);
    // The same space object is returned with and without an image, and the image's key 3 is not
    // consulted.
    EXPECT_EQ(srgb.GetImageColorSpace(settings, image.get()), srgb.GetImageColorSpace(settings, nullptr));
    EXPECT_TRUE(srgb.IsSameSpace(settings, image.get(), GetStandardColorSpace(1)));
    EXPECT_FALSE(srgb.IsSameSpace(settings, image.get(), GetStandardColorSpace(2)));
    // A null space to compare with is an argument error, not an unequal space.
    EXPECT_EQ(RaisedResult([&] { srgb.IsSameSpace(settings, image.get(), nullptr); }), E_INVALIDARG);
}

TEST(SourceSpaceTest, SpacesFromCodes)
{
    // -1 gives a null space without an error, which IndexOf turns into -100. -2 is refused because
    // a code alone brings no profile. 9 is accepted, while 10 and -3 are out of range. The index
    // in a failing row is not looked at.
    const struct
    {
        int code;
        int index;
        HRESULT hr;
    } cases[] = {{-1, -100, S_OK}, {0, 0, E_UNEXPECTED}, {-2, 0, E_UNEXPECTED}, {4, 4, S_OK},
                 {9, 9, S_OK},     {10, 0, E_INVALIDARG}, {-3, 0, E_INVALIDARG}};
    for (const auto& c : cases)
    {
        ColorSpacePtr space;
        EXPECT_EQ(RaisedResult([&] { space = MakeColorSpaceFromStandardCode(c.code); }), c.hr) << c.code;
        if (c.hr == S_OK)
            EXPECT_EQ(IndexOf(space), c.index) << c.code;
    }
}

} // namespace
