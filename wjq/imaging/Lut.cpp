/*
 * Holds a table of tone curves with its mode and converts both to and from a tagged binary stream.
 * SaveToStream and LoadFromStream handle the class id in front and leave the rest to Save and
 * Load, so Load expects a stream that already stands behind the id. All stream access runs inside
 * Guarded, which turns exceptions into result codes.
 */
#include "imaging/Lut.h"

#include "Ostra/ArchiveStream.h"
#include "imaging/LutTableVariant.h"

namespace
{
// The table stream: magic, schema word, mode, entries, channels, then the bytes channel after
// channel.
constexpr char kMagic[4] = {'Q', 'L', 'U', 'T'};
constexpr WORD kSchema = 0x0100;
constexpr BYTE kMajor = 1;
constexpr int kMaxEntries = 65536;

struct BadData
{
};

// Runs a stream action and maps what it throws to an HRESULT. An archive exception that carries a
// success code becomes E_FAIL, so a throw is never reported as success.
template <class Action>
HRESULT Guarded(Action action)
{
    try
    {
        return action();
    }
    catch (const BadData&)
    {
        return HRESULT_INVALID_DATA;
    }
    catch (const Archive::EndOfFile&)
    {
        return HRESULT_HANDLE_EOF;
    }
    catch (const Archive::Exception& e)
    {
        return FAILED(e.Result()) ? e.Result() : E_FAIL;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
} // namespace

Guid Lut::ClassId()
{
    return Guid(0x12B65E10, 0x171C, 0x11D3, {0xBD, 0x0F, 0x00, 0x80, 0xC8, 0xE4, 0xAF, 0xC3});
}

Lut::Lut()
{
    m_table.entries = DefaultEntries;
    m_table.channels = DefaultChannels;
    m_table.bytes.resize(DefaultEntries * DefaultChannels);
    // Entry e of channel c lies at c * entries + e: entry 10 of channel 2 is byte 2 * 256 + 10 =
    // 522 and holds 10.
    for (int c = 0; c < DefaultChannels; ++c)
        for (int e = 0; e < DefaultEntries; ++e)
            m_table.bytes[c * DefaultEntries + e] = static_cast<char>(e);
}

bool Lut::IsValidTable(const LutTable& table)
{
    // The byte count must match exactly, since the bytes are addressed through entries and
    // channels: 256 entries of 4 channels need 1024 bytes.
    return table.entries >= 2 && table.entries <= kMaxEntries &&
           (table.channels == 1 || table.channels == 3 || table.channels == 4) &&
           table.bytes.size() == static_cast<qsizetype>(table.entries) * table.channels;
}

HRESULT Lut::SetMode(LONG mode)
{
    if (mode != GeneralMode && mode != PrintMode)
        return E_INVALIDARG;
    m_mode = mode;
    return S_OK;
}

HRESULT Lut::GetTable(Variant& table) const
{
    table = LutTableVariant::FromTable(m_table);
    // m_table always passes IsValidTable, so an empty variant is reported as lack of memory.
    return table.IsEmpty() ? E_OUTOFMEMORY : S_OK;
}

HRESULT Lut::SetTable(const Variant& table)
{
    LutTable read;
    const HRESULT hr = LutTableVariant::ToTable(table, read);
    if (FAILED(hr))
        return hr;
    // Going through the other overload gives both ways of setting a table the same check.
    return SetTable(read);
}

HRESULT Lut::SetTable(const LutTable& table)
{
    if (!IsValidTable(table))
        return E_INVALIDARG;
    m_table = table;
    return S_OK;
}

HRESULT Lut::Save(const StreamPtr& stream) const
{
    if (!stream)
        return E_POINTER;
    return Guarded([&] {
        ArchiveStream out(stream);
        for (char c : kMagic)
            out.WriteByte(static_cast<BYTE>(c));
        out.WriteSchema(kSchema);
        out.WriteInt32(m_mode);
        out.WriteInt32(static_cast<DWORD>(m_table.entries)).WriteInt32(static_cast<DWORD>(m_table.channels));
        if (out.Write(m_table.bytes.constData(), static_cast<unsigned>(m_table.bytes.size())) !=
            static_cast<unsigned>(m_table.bytes.size()))
            return STG_E_WRITEFAULT;
        return S_OK;
    });
}

HRESULT Lut::Load(const StreamPtr& stream)
{
    if (!stream)
        return E_POINTER;
    return Guarded([&] {
        ArchiveStream in(stream);
        char magic[4];
        in.ReadExact(magic, 4);
        // Only the high byte of the schema word has to match: 0x0105 gives 1 and is accepted,
        // 0x0200 gives 2 and is refused.
        if (!std::equal(magic, magic + 4, kMagic) || (in.ReadSchema() >> 8) != kMajor)
            throw BadData();
        LONG mode = 0;
        DWORD entries = 0, channels = 0;
        in.ReadInt32(mode).ReadInt32(entries).ReadInt32(channels);
        if ((mode != GeneralMode && mode != PrintMode) || entries < 2 || entries > kMaxEntries ||
            (channels != 1 && channels != 3 && channels != 4))
            throw BadData();
        // Compared with what the stream still holds before the buffer is sized, so a header that
        // promises too much ends as a cut-off file without an allocation.
        const ULONGLONG size = static_cast<ULONGLONG>(entries) * channels;
        if (size > in.Remaining())
            throw Archive::EndOfFile();
        LutTable table;
        table.entries = static_cast<int>(entries);
        table.channels = static_cast<int>(channels);
        table.bytes.resize(static_cast<int>(size));
        in.ReadExact(table.bytes.data(), static_cast<unsigned>(size));
        // The members are assigned only after the last read, so a throw further up leaves the
        // object as it was.
        m_mode = mode;
        m_table = std::move(table);
        return S_OK;
    });
}

HRESULT Lut::SaveToStream(const Lut& lut, const StreamPtr& stream)
{
    if (!stream)
        return E_POINTER;
    // Save has its own guard, so only the id is written here. When Save fails, the id is already
    // in the stream.
    const HRESULT hr = Guarded([&] {
        ArchiveStream out(stream);
        out.WriteGuid(ClassId());
        return S_OK;
    });
    return FAILED(hr) ? hr : lut.Save(stream);
}

HRESULT Lut::LoadFromStream(const StreamPtr& stream, std::shared_ptr<Lut>& lut)
{
    if (!stream)
        return E_POINTER;
    Guid id;
    HRESULT hr = Guarded([&] {
        ArchiveStream in(stream);
        in.ReadGuid(id);
        return S_OK;
    });
    if (FAILED(hr))
        return hr;
    if (id != ClassId())
        return REGDB_E_CLASSNOTREG;
    // The object is filled before lut is touched, so the caller keeps its old pointer on failure.
    auto read = std::make_shared<Lut>();
    if (FAILED(hr = read->Load(stream)))
        return hr;
    lut = std::move(read);
    return S_OK;
}
