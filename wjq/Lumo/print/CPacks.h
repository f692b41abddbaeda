#pragma once
// The packs and sets of the installation. Packs are named page layouts of lenses (rectangles in
// inches); sets are named lists of pack references. Every level shares its data between copies
// and copies it on the first change, so a copy handed to another thread (the hot-folder scan)
// never sees the user interface replace or edit the collection.

#include "Lumo/print/Lens.h"
#include "Lumo/print/PackKey.h"
#include "Lumo/print/PaperSizeList.h"
#include "Lumo/print/SetItem.h"
#include "platform/WinTypes.h"
#include <memory>
#include <vector>

class Archive;
class Layout;
class QWidget;
class Registry;

class CPacks
{
public:
    class CPack
    {
    public:
        struct DATA
        {
            std::vector<Lens> lenses;
            bool operator==(const DATA&) const = default;
        };

        CPack() = default;
        CPack(const CString& id, const CString& name);

        const CString& GetId() const { return m_id; }
        const CString& GetName() const { return m_name; }
        void SetId(const CString& id) { m_id = id; }
        void SetName(const CString& name) { m_name = name; }

        int GetLensCount() const;
        // Throws std::out_of_range ("invalid vector<T> subscript") outside the lenses.
        const Lens& GetLens(int index) const;
        void AddLens(const Lens& lens);
        void ClearLenses();

        // The pack that prints an image at its own size: no id, no name, one lens at the origin.
        static CPack MakeSameSizePack(float width, float height);

        // The bounding box of all lenses in inches. Without lenses it is left and top 1000000,
        // width and height -2000000.
        void GetBounds(float& left, float& top, float& width, float& height) const;

        // One entry per distinct lens size (thousandths of an inch) in order of first appearance;
        // with landscape the longer side is the width, otherwise the height.
        PaperSizeList GetLensSizes(bool landscape) const;

        // The frame layout of the pack for the imaging components: a layout of the lenses' bounding
        // box (inches) with one frame object, named "image", shown in every lens. A lens whose
        // orientation differs from the picture's (landscape) is turned a quarter, so the picture
        // fills it upright. The caller puts the picture into the "image" frame and draws the
        // layout. Failed calls of the layout or its items raise ComError of that interface.
        std::shared_ptr<Layout> CreateLayout(bool landscape) const;

        // Record form: schema word, id, name, lens count, lenses. Read throws the archive
        // exceptions; this pack is changed only when the whole record was read.
        void Write(Archive& ar) const;
        void Read(Archive& ar);

        bool operator==(const CPack& other) const;

    private:
        DATA& Writable();

        CString m_id;
        CString m_name;
        std::shared_ptr<const DATA> m_data;
    };

    class CSet
    {
    public:
        struct DATA
        {
            std::vector<SetItem> items;
            bool operator==(const DATA&) const = default;
        };

        CSet() = default;
        CSet(const CString& id, const CString& name);

        const CString& GetId() const { return m_id; }
        const CString& GetName() const { return m_name; }
        void SetId(const CString& id) { m_id = id; }
        void SetName(const CString& name) { m_name = name; }

        int GetItemCount() const;
        // Throws std::out_of_range ("invalid vector<T> subscript") outside the items.
        const SetItem& GetItem(int index) const;
        void AddItem(const SetItem& item);
        void ClearItems();

        // Record form: schema word, id, name, item count, items (pack id, description, key).
        void Write(Archive& ar) const;
        void Read(Archive& ar);

        bool operator==(const CSet& other) const;

    private:
        DATA& Writable();

        CString m_id;
        CString m_name;
        std::shared_ptr<const DATA> m_data;
    };

    struct DATA
    {
        std::vector<CPack> packs;
        std::vector<CSet> sets;
        bool operator==(const DATA&) const = default;
    };

    CPacks() = default;

    int GetPackCount() const;
    int GetSetCount() const;

    // The key's position when its id is empty (even beyond the packs), else the index of the
    // first pack with that id; -1 when there is none.
    int IndexOfPack(const PackKey& key) const;
    int IndexOfSet(const PackKey& key) const;
    // True when the key names an existing pack (or set).
    bool ContainsPack(const PackKey& key) const;
    bool ContainsSet(const PackKey& key) const;
    // Throw std::out_of_range ("invalid vector<T> subscript") when the key names none; test
    // with ContainsPack / ContainsSet first.
    const CPack& GetPack(const PackKey& key) const;
    const CSet& GetSet(const PackKey& key) const;

    void ClearPacks();
    void ClearSets();
    void AddPack(const CPack& pack);
    void AddSet(const CSet& set);

    // The four packs an installation starts with ("8x10", "2-5x7", "4-3½x5", "8-Wallet"), no sets.
    static CPacks MakeDefaultPacks();

    // Record form of the whole collection (the "Packs" settings value). Read replaces this
    // collection once the collection's schema word is accepted and appends each pack and set as
    // soon as it has been read whole; on an exception what was read before the fault stays.
    void Write(Archive& ar) const;
    void Read(Archive& ar);

    // Loads "General" / "Packs" of the application's settings; without the value the default
    // packs. False when the stored record could not be read whole (what was read stays).
    bool LoadPacks();
    bool LoadPacks(Registry& registry);
    // Stores the collection as "General" / "Packs" and writes the settings file at once. False
    // when the record could not be made (the stored value is left as it was) or not be stored.
    bool SavePacks() const;
    bool SavePacks(Registry& registry) const;

    // Runs the pack editor modally on a copy of the collection, lens sizes in whole millimetres
    // when metric. After OK the collection takes the edited copy and the result is true; after
    // Cancel nothing changes and the result is false. Saving is the caller's.
    bool Edit(QWidget* parent, bool metric);

    bool operator==(const CPacks& other) const;

private:
    DATA& Writable();

    std::shared_ptr<const DATA> m_data;
};
