/*
 * Checks colour spaces from their numbers up to the profiles files are made of. A space comes
 * either from a numbered built-in row or from a profile file; both give the same data object, from
 * which handles per rendering intent are made and by which spaces are compared. Profile files are
 * read late, when a description, a handle or a comparison needs them, so several tests build an
 * object over a bad path and expect the failure at the later call. The tests write small profiles
 * into a scoped temporary folder, which also lets them see whether temporary profiles are removed
 * again.
 */
#include "Ostra/CMyException.h"
#include "Ostra/ColorProfile.h"
#include "Ostra/ColorSpace.h"
#include "Ostra/IccFileReader.h"
#include "Ostra/IccReadDesc.h"
#include "Ostra/Matrix3.h"
#include "Ostra/StandardColorSpaces.h"
#include "Ostra/SystemProfiles.h"

#include "support/IccProfileFixture.h"
#include "support/RaisedResult.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

using namespace IccProfileFixture;

namespace
{

// A profile file described by description, written into folder.
QString WriteProfile(const ScopedTempFolder& folder, const QString& name, const QByteArray& description)
{
    // The checks here are EXPECT ones because an ASSERT returns without a value and cannot stand
    // in a function that returns a path.
    const QString path = folder.FilePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QVector<IccProfileFixture::Tag> tags;
    // A null array gives a profile with no description tag, while an empty but non-null one, such
    // as "", gives a tag with empty text. The equality test uses both.
    if (!description.isNull())
        tags.append({IccSignature("desc"), DescTag(description)});
    file.write(Profile("mntr", "RGB ", tags));
    return path;
}

// Building the space does not touch the file, so a missing or unusable path shows up when the
// space is used.
ColorSpacePtr ProfileSpace(const QString& path)
{
    return MakeColorSpaceFromProfile(std::make_shared<ColorProfile>(path));
}

TEST(ColorSpaceTest, BuiltInMatricesAreAdaptedToD50)
{
    // The nine values are X, Y, Z of red, then green, then blue. Across the primaries they add up
    // to the white point, for X 0.4360 + 0.3851 + 0.1431 = 0.9642, which is what the loop below
    // checks for the other built-in spaces too.
    const float expected[9] = {0.4360f, 0.2225f, 0.0139f, 0.3851f, 0.7169f, 0.0971f, 0.1431f, 0.0606f, 0.7139f};
    const ColorSpace::Data& srgb = GetStandardColorSpace(1)->GetData();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(srgb.endpoints[i], expected[i], 0.00005) << i;

    const double d50[3] = {0.9642, 1.0, 0.8249};
    for (int code = 1; code <= StandardColorSpaces::Count; ++code)
    {
        const ColorSpace::Data& data = GetStandardColorSpace(code)->GetData();
        EXPECT_EQ(data.kind, ColorSpace::Data::KindIndex | ColorSpace::Data::KindNumeric);
        EXPECT_EQ(data.index, code);
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(data.endpoints[row] + data.endpoints[3 + row] + data.endpoints[6 + row], d50[row], 0.0002)
                << "code " << code << " row " << row;
        // Exact comparison is right here: the stored value is the table's number narrowed to
        // float, with no arithmetic in between.
        for (float gamma : data.gammas)
            EXPECT_EQ(gamma, float(StandardColorSpaces::Row(code).gamma));
    }
}

TEST(ColorSpaceTest, LogicalSpacesInFixedPoint)
{
    // Gammas are 16.16 fixed point, cut off and not rounded: 1.8 * 65536 = 117964.8 gives 117964,
    // and 2.2 * 65536 = 144179.2 gives 144179. Code 2 has 2.19921875, which is exactly 144128.
    const struct
    {
        int code;
        DWORD gamma;
    } cases[] = {{1, 144179}, {2, 144128}, {3, 117964}, {5, 117964}, {9, 144179}};
    for (const auto& c : cases)
    {
        const LogColorSpace space = GetStandardColorSpace(c.code)->GetData().MakeLogColorSpace(2);
        EXPECT_EQ(space.intent, 2);
        EXPECT_TRUE(space.fileName.isEmpty());
        for (DWORD gamma : space.gammas)
            EXPECT_EQ(gamma, c.gamma) << c.code;
        // Endpoints have 30 fraction bits, so 1.0 is 1073741824 and 0.5 is 536870912. The expected
        // value starts from the stored float, not the table's double, since the two would differ
        // in the low digits.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(space.endpoints[i],
                      LONG(double(GetStandardColorSpace(c.code)->GetData().endpoints[i]) * 1073741824.0));
    }
}

TEST(ColorSpaceTest, HandlesPerIntent)
{
    ColorSpacePtr space = GetStandardColorSpace(1);
    HCOLORSPACE handle = space->GetHandle(3);
    // This check ends the test on failure because the handle is dereferenced below.
    ASSERT_NE(handle, nullptr);
    // The handle is kept per intent: asking again gives the same one, and another intent gives a
    // different one.
    EXPECT_EQ(space->GetHandle(3), handle);
    EXPECT_EQ(handle->Intent(), 3);
    EXPECT_NE(space->GetHandle(0), handle);
    // Each space has handles of its own over the shared data.
    ColorSpacePtr other = GetStandardColorSpace(1);
    EXPECT_EQ(&other->GetData(), &space->GetData());
    EXPECT_NE(other->GetHandle(3), handle);

    // Intents run from 0 to 3, so these are the nearest values outside on both sides.
    EXPECT_EQ(RaisedResult([&] { space->GetHandle(4); }), E_INVALIDARG);
    EXPECT_EQ(RaisedResult([&] { space->GetHandle(-1); }), E_INVALIDARG);
    for (int code : {0, 10, -2})
        EXPECT_EQ(RaisedResult([&] { GetStandardColorSpace(code); }), E_INVALIDARG) << code;

    // A profile space's handle reads its file; a file that is no profile is refused.
    ScopedTempFolder folder;
    EXPECT_EQ(RaisedResult([&] { ProfileSpace(folder.FilePath("missing.icc"))->GetHandle(0); }),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // This file has a description tag and nothing else. That is enough for comparing spaces, but
    // not for making a handle.
    EXPECT_EQ(RaisedResult([&] { ProfileSpace(WriteProfile(folder, "bare.icc", "Bare"))->GetHandle(0); }),
              HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
}

TEST(ColorSpaceTest, Equality)
{
    ScopedTempFolder folder;
    const QString srgbCaps = WriteProfile(folder, "a.icc", "SRGB IEC61966-2.1");
    const QString srgbShort = WriteProfile(folder, "b.icc", "srgb");
    const QString ntsc = WriteProfile(folder, "c.icc", "NTSC (1953)");
    const QString ntscShort = WriteProfile(folder, "d.icc", "NTSC");
    const QString pal = WriteProfile(folder, "e.icc", "PAL/SECAM");
    const QString other = WriteProfile(folder, "f.icc", "srgb");
    const QString nameless1 = WriteProfile(folder, "g.icc", QByteArray());
    const QString nameless2 = WriteProfile(folder, "h.icc", "");

    // A profile equals a built-in space when its description is one of that space's profile names;
    // two profiles are equal when their descriptions match; without a description the path
    // decides. Equality is therefore not transitive: the profiles "SRGB IEC61966-2.1" and "srgb"
    // both equal built-in 1 but not each other. Code that groups or caches spaces by Equals must
    // not assume otherwise.
    const struct
    {
        const char* name;
        ColorSpacePtr a, b;
        bool equal;
    } cases[] = {
        {"one built-in twice", GetStandardColorSpace(4), GetStandardColorSpace(4), true},
        {"two built-ins", GetStandardColorSpace(1), GetStandardColorSpace(7), false},
        {"sRGB by its long name", GetStandardColorSpace(1), ProfileSpace(srgbCaps), true},
        {"sRGB by its short name, either order", ProfileSpace(srgbShort), GetStandardColorSpace(1), true},
        {"the display name of 6 is not a profile name", GetStandardColorSpace(6), ProfileSpace(ntsc), false},
        {"its profile name", GetStandardColorSpace(6), ProfileSpace(ntscShort), true},
        {"PAL", ProfileSpace(pal), GetStandardColorSpace(7), true},
        {"equal descriptions at different paths", ProfileSpace(srgbShort), ProfileSpace(other), true},
        {"descriptions ignoring case", ProfileSpace(srgbCaps), ProfileSpace(srgbShort), false},
        {"no descriptions, different files", ProfileSpace(nameless1), ProfileSpace(nameless2), false},
        {"no descriptions, one file", ProfileSpace(nameless1), ProfileSpace(nameless1), true},
        {"no description and sRGB", ProfileSpace(nameless1), GetStandardColorSpace(1), false},
    };
    for (const auto& c : cases)
    {
        // Both directions are tried because the two sides may be of different kinds and the answer
        // must not depend on which one is asked.
        EXPECT_EQ(c.a->Equals(*c.b), c.equal) << c.name;
        EXPECT_EQ(c.b->Equals(*c.a), c.equal) << c.name;
    }

    // Comparing with a profile reads it: an unreadable profile raises.
    EXPECT_EQ(RaisedResult([&] { GetStandardColorSpace(1)->Equals(*ProfileSpace(folder.FilePath("none.icc"))); }),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(ColorSpaceTest, ProfilesByNameAndTheirDescriptions)
{
    // A relative name is looked up under the system colour folder, and GetName takes that folder
    // off again, so the name survives the trip through the full path.
    ColorProfile installed("colord/sRGB.icc");
    EXPECT_EQ(installed.GetPath(), "/usr/share/color/icc/colord/sRGB.icc");
    EXPECT_EQ(installed.GetName(), "colord/sRGB.icc");
    // The doubled slash has to be cleaned up before the folder prefix is removed, or the name
    // would start with a slash.
    ColorProfile byPath("/usr/share/color/icc//colord/sRGB.icc");
    EXPECT_EQ(byPath.GetName(), "colord/sRGB.icc");
    // The file's contents are checked just where the machine has this profile; the path rules
    // above need no file.
    if (QFileInfo::exists(installed.GetPath()))
    {
        EXPECT_EQ(installed.GetDescriptions().description, "sRGB");
        EXPECT_TRUE(MakeColorSpaceFromProfile(std::make_shared<ColorProfile>("colord/sRGB.icc"))
                        ->Equals(*GetStandardColorSpace(1)));
    }

    // A drive-letter path is refused by the constructor already, unlike a missing file, which is
    // noticed on reading.
    EXPECT_EQ(RaisedResult([] { ColorProfile("C:\\color\\x.icm"); }), HRESULT_FROM_WIN32(ERROR_INVALID_NAME));

    ScopedTempFolder folder;
    QFile junk(folder.FilePath("junk.icc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 300 bytes are more than the 128 of an ICC header, so the file is refused for what it
    // contains and not for being too short to hold one.
    junk.write(QByteArray(300, 'j'));
    junk.close();
    const struct
    {
        QString path;
        HRESULT hr;
    } failures[] = {
        {folder.FilePath("missing.icc"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {folder.FilePath("junk.icc"), static_cast<HRESULT>(0x800707DB)},
        {folder.Path(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
    };
    for (const auto& f : failures)
    {
        // The constructor stands outside the checked call: an exception from it would fail the
        // test, so this also shows that the error comes from reading.
        ColorProfile profile(f.path);
        EXPECT_EQ(RaisedResult([&] { profile.GetDescriptions(); }), f.hr) << f.path.toStdString();
    }
}

// Writes the bytes in two pieces; with fail set, raises between them.
class PieceReader : public ColorProfile::ProfileReader
{
public:
    PieceReader(QByteArray bytes, bool fail) : m_bytes(std::move(bytes)), m_fail(fail) {}
    void Read(ColorProfile::ProfileStream& stream) override
    {
        // The half is rounded down and the second write takes the rest, so an odd size loses
        // nothing: 5 bytes go as 2 and 3.
        const int half = m_bytes.size() / 2;
        stream.Write(m_bytes.constData(), std::size_t(half));
        // Raising after the first write means that the profile already has part of its data when
        // construction fails.
        if (m_fail)
            throw std::runtime_error("reader failed");
        stream.Write(m_bytes.constData() + half, std::size_t(m_bytes.size() - half));
    }

private:
    QByteArray m_bytes;
    bool m_fail;
};

TEST(ColorSpaceTest, TemporaryProfilesVanishWithTheirOwner)
{
    // The folder must exist before the profile is made, since the temporary file is expected to
    // land in it.
    ScopedTempFolder folder;
    const QByteArray bytes = Profile("mntr", "RGB ", {{IccSignature("desc"), DescTag("Embedded")}});
    QString path;
    {
        PieceReader reader(bytes, false);
        auto profile = std::make_shared<ColorProfile>(reader);
        path = profile->GetPath();
        EXPECT_TRUE(profile->IsTemporary());
        // A file outside the system colour folder has no short name, so its full path serves as
        // the name.
        EXPECT_EQ(profile->GetName(), path);
        EXPECT_EQ(QFileInfo(path).path(), folder.Path());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("ICM"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        ColorSpacePtr space = MakeColorSpaceFromProfile(profile);
        // The test drops its own reference first; from here the space is the last owner, and the
        // file goes when the space is destroyed at the closing brace.
        profile.reset();
        EXPECT_TRUE(QFileInfo::exists(path)); // the space still holds it
        EXPECT_EQ(space->GetData().profile->GetDescriptions().description, "Embedded");
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // A reader that fails half-way leaves nothing behind.
    PieceReader failing(bytes, true);
    // The braces matter: with parentheses the statement would declare a variable named failing and
    // no profile would be read.
    EXPECT_THROW(ColorProfile{failing}, std::runtime_error);
    // Hidden files are listed too, so a leftover cannot go unnoticed. The folder being empty also
    // confirms that the first profile's file is gone.
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ColorSpaceTest, SystemProfiles)
{
    const QString linear = CreateLinearProfile();
    // A second call gives the same path, so callers share one file and must not treat it as their
    // own to delete.
    EXPECT_EQ(CreateLinearProfile(), linear);
    iccFileReader reader;
    ASSERT_TRUE(reader.Open(linear));
    iccReadDesc desc;
    EXPECT_GE(ReadIccProfileTags(reader, desc), 0);
    EXPECT_EQ(desc.GetText(iccReadDesc::Description), "Linear RGB");

    // A device without a profile of its own converts into sRGB, made of the built-in space as a
    // version-2 profile that counts as the built-in space.
    auto dc = DeviceContext::CreateImage(4, 4, 96, 96);
    CString name;
    ASSERT_TRUE(GetDeviceIcmProfile(*dc, name));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Bytes 8 and 9 of an ICC header hold the version, here major 2 and minor 1. A version-4
    // profile would start with 4 at this place.
    EXPECT_EQ(file.read(12).mid(8, 2), QByteArray("\x02\x10", 2));
    EXPECT_TRUE(ProfileSpace(name)->Equals(*GetStandardColorSpace(1)));
    // Equality rests on the description alone; getting a handle shows that the file also has
    // usable colour data.
    EXPECT_NE(ProfileSpace(name)->GetHandle(1), nullptr);
    CString again;
    ASSERT_TRUE(GetDeviceIcmProfile(*dc, again));
    EXPECT_EQ(again, name);

    // A printer without a profile of its own converts into sRGB too.
    QBuffer pdf;
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // The buffer is declared before the printer that writes into it, so it is destroyed after it.
    auto printer = DeviceContext::CreatePdf(&pdf, 72, PageGeometry{100, 100, 0, 0, 100, 100});
    ASSERT_TRUE(printer);
    CString printerProfile;
    ASSERT_TRUE(GetDeviceIcmProfile(*printer, printerProfile));
    EXPECT_TRUE(ProfileSpace(printerProfile)->Equals(*GetStandardColorSpace(1)));

    // A profile set on the device takes the place of the sRGB fallback. Just the returned name is
    // compared; the test does not open that path.
    dc->SetICMProfile("/opt/printer.icc");
    ASSERT_TRUE(GetDeviceIcmProfile(*dc, name));
    EXPECT_EQ(name, "/opt/printer.icc");
}

TEST(ColorSpaceTest, SingularMatrices)
{
    Matrix3 singular;
    // The second row is twice the first, so the determinant is 0 and neither an inverse nor a
    // unique solution exists. The two calls report this with different messages.
    singular.m = {{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}};
    try
    {
        singular.Inverse();
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "matrix is not invertable!");
    }
    try
    {
        singular.Solve({1, 2, 3});
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "matrix LR solution does not exist!");
    }
    Matrix3 a;
    // The matrix is invertable, with determinant -10, but its first element is 0. Elimination that
    // divides by the diagonal without exchanging rows would fail on it.
    a.m = {{{0, 2, 1}, {1, 0, 0}, {3, 0, 5}}};
    const Matrix3 product = a * a.Inverse();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0 : 0.0, 1e-12);
}

} // namespace
