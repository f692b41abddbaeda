/*
 * Checks where a component's settings lie in the registry and that they survive saving and loading
 * through IPersistPropertyBag. Component keeps one number and one text, writes them to the
 * property bag in Save and reads them back in Load, and it can refuse the interface query or the
 * class id. The section and the class id together form the key, so both directions need GetClassID
 * to succeed. The fixture gives each test its own registry file in a temporary folder.
 */
#include "Lumo/foundation/ComponentSettings.h"

#include "Lumo/foundation/IPersistPropertyBag.h"
#include "Ostra/ComError.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A component that keeps one number and one text, or that answers its interface queries as told.
class Component final : public IPersistPropertyBag
{
public:
    // Only a failing value has an effect, and only on the query for IPersistPropertyBag; a query
    // for IUnknown still succeeds.
    HRESULT queryAnswer = S_OK;
    HRESULT classIdAnswer = S_OK;
    LONG number = 7;
    CString text = QStringLiteral("default");
    int loads = 0;

    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        *object = nullptr;
        if (iid == IPersistPropertyBag::kIid && FAILED(queryAnswer))
            return queryAnswer;
        if (iid != IPersistPropertyBag::kIid && iid != IUnknown::kIid)
            return E_NOINTERFACE;
        *object = static_cast<IPersistPropertyBag*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Nothing is deleted at zero, because the components are local variables of the tests. The
    // count starts at 1 for the test's own hold, so 1 afterwards means that every AddRef was
    // matched.
    ULONG Release() override { return --refs; }
    HRESULT GetClassID(Guid* clsid) override
    {
        *clsid = Guid(0x0123ABCD, 0x4567, 0x89EF, {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04});
        // The id is filled in even when the answer is a failure, so a caller has to go by the
        // result.
        return classIdAnswer;
    }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override
    {
        ++loads;
        // The variants start out as a number and a text, so the wanted type is there before Read.
        // A value that cannot be read leaves the member as it was.
        Variant n{LONG(0)}, t{CString()};
        if (SUCCEEDED(bag->Read(QStringLiteral("Number"), n, log)))
            number = n.Int32();
        if (SUCCEEDED(bag->Read(QStringLiteral("Text"), t, log)))
            text = t.BstrValue().ToString();
        return S_OK;
    }
    HRESULT Save(IPropertyBag* bag, BOOL, BOOL) override
    {
        const HRESULT hr = bag->Write(QStringLiteral("Number"), Variant(number));
        // A failed first write ends the saving with its own result, and the text is then not
        // written.
        return FAILED(hr) ? hr : bag->Write(QStringLiteral("Text"), Variant(text));
    }

    ULONG refs = 1;
};

class ComponentSettingsTest : public ::testing::Test
{
protected:
    // The checks sit here and not in a constructor, because googletest's ASSERT macros return from
    // the function and cannot be used in constructors.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = std::make_unique<Registry>(dir.filePath(QStringLiteral("Quillmark.reg")));
    }
    const QString kSection = QStringLiteral("Print\\BmpDump");
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the registry is gone by the time its folder
    // is removed.
    std::unique_ptr<Registry> registry;
};

} // namespace

TEST_F(ComponentSettingsTest, KeyOfTheClassBelowTheSection)
{
    Component c;
    Guid clsid;
    c.GetClassID(&clsid);
    EXPECT_EQ(ComponentSettingsKey(*registry, kSection, clsid),
              QStringLiteral("Software\\Brackenly\\Quillmark\\Print\\BmpDump\\{0123ABCD-4567-89EF-DEAD-BEEF01020304}"));
}

TEST_F(ComponentSettingsTest, SavedSettingsLoadIntoANewComponentAtOnce)
{
    Component fresh;
    // A missing key is an ordinary answer and not an error, and the component keeps its defaults
    // of 7 and "default".
    EXPECT_FALSE(LoadComponentSettings(*registry, kSection, &fresh)) << "never saved: the key is missing";
    EXPECT_EQ(fresh.number, 7);
    EXPECT_EQ(fresh.text, QStringLiteral("default"));

    Component saved;
    // A negative number is chosen because a registry DWORD is unsigned; -4 has to go out as text
    // and come back as a number.
    saved.number = -4;
    saved.text = QStringLiteral("D:\\pages");
    ASSERT_TRUE(SaveComponentSettings(*registry, kSection, &saved));
    EXPECT_FALSE(registry->IsDirty()) << "a component's settings reach the file at once";
    EXPECT_EQ(saved.refs, 1u) << "every reference taken is given back";

    // A second registry object reads the same file, so what it finds must have reached the disk
    // and not just the memory of the first.
    Registry reread(registry->FilePath());
    const RegKey key = reread.SectionKey(kSection + QStringLiteral("\\{0123ABCD-4567-89EF-DEAD-BEEF01020304}"), false);
    DWORD type = REG_NONE;
    ASSERT_EQ(key.QueryValue(QStringLiteral("Number"), &type, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ) << "a negative number is kept as its text";

    Component loaded;
    ASSERT_TRUE(LoadComponentSettings(reread, kSection, &loaded));
    EXPECT_EQ(loaded.number, -4);
    EXPECT_EQ(loaded.text, QStringLiteral("D:\\pages"));
}

TEST_F(ComponentSettingsTest, ComponentsWithoutSettingsAndFailedQueries)
{
    EXPECT_FALSE(SaveComponentSettings(*registry, kSection, nullptr));

    Component none;
    // E_NOINTERFACE says that the component has no settings to keep, so both calls answer false
    // without raising anything, and Load is never reached.
    none.queryAnswer = E_NOINTERFACE;
    EXPECT_FALSE(SaveComponentSettings(*registry, kSection, &none));
    EXPECT_FALSE(LoadComponentSettings(*registry, kSection, &none));
    EXPECT_EQ(none.loads, 0);
    EXPECT_FALSE(registry->SectionKey(kSection, false).IsOpen()) << "nothing was created";

    Component noClass;
    // A component that cannot name its class has no key to save under, which also gives a plain
    // false.
    noClass.classIdAnswer = E_FAIL;
    EXPECT_FALSE(SaveComponentSettings(*registry, kSection, &noClass));

    Component broken;
    // Any other failure of the query, unlike E_NOINTERFACE, has to surface as a ComError carrying
    // the same code. Reaching the line after the call therefore counts as a failed test.
    broken.queryAnswer = E_UNEXPECTED;
    try {
        SaveComponentSettings(*registry, kSection, &broken);
        ADD_FAILURE() << "an unexpected failure of the query is raised";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
    }
}
