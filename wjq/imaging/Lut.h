#pragma once
// The look-up-table object: a tone curve per channel (a master curve and red, green and blue, as
// LutTable describes them), with a mode telling what the table is for. The curve editor shows and
// edits one; the system keeps them through their stream form (docs/formats.md), written after the
// object's class id as the system's persistence expects.

#include "Ostra/Guid.h"
#include "platform/IStream.h"
#include "Ostra/Variant.h"
#include "platform/WinTypes.h"
#include "imaging/LutTable.h"

#include <memory>

class Lut
{
public:
    static constexpr LONG GeneralMode = 1;
    static constexpr LONG PrintMode = 2;
    static constexpr int DefaultEntries = 256;
    static constexpr int DefaultChannels = 4;

    // {12B65E10-171C-11D3-BD0F-0080C8E4AFC3}
    static Guid ClassId();

    // A general table whose curves are the identity (256 entries, 4 channels).
    Lut();

    // The mode: 1 general, 2 print tables. E_INVALIDARG for any other value.
    HRESULT SetMode(LONG mode);
    LONG Mode() const { return m_mode; }

    // The table as a VARIANT holding a two-dimensional byte SAFEARRAY (entries, channels).
    HRESULT GetTable(Variant& table) const;
    // Replaces the table (as the editor does). E_INVALIDARG for anything but 2 to 65536 entries of
    // 1, 3 or 4 channels.
    HRESULT SetTable(const Variant& table);
    HRESULT SetTable(const LutTable& table);
    const LutTable& Table() const { return m_table; }

    // The object's own data at the stream's position. Save: the stream's error on failure. Load:
    // HRESULT_INVALID_DATA for data that is not a table of ours or of another major version,
    // HRESULT_HANDLE_EOF when it is cut off; the object is unchanged on failure.
    HRESULT Save(const StreamPtr& stream) const;
    HRESULT Load(const StreamPtr& stream);

    // The class id, then the object's data (what the system's OleSaveToStream writes).
    static HRESULT SaveToStream(const Lut& lut, const StreamPtr& stream);
    // Reads a class id and a new object from the stream. REGDB_E_CLASSNOTREG for another class id;
    // otherwise as Load.
    static HRESULT LoadFromStream(const StreamPtr& stream, std::shared_ptr<Lut>& lut);

    static bool IsValidTable(const LutTable& table);

private:
    LONG m_mode = GeneralMode;
    LutTable m_table;
};
