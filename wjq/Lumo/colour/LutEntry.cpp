/*
 * Ties an entry's identity, name and kind to a shared curve object, and moves the entry to and
 * from an archive and the curve editor. The object may be absent: only GetObject creates and keeps
 * one, while the other methods work without it. Where an object exists, its mode is set from the
 * kind by the setters, and the kind is set from its mode on reading.
 */
#include "Lumo/colour/LutEntry.h"

#include "Ostra/Archive.h"
#include "Ostra/ComError.h"
#include "Ostra/MemoryStream.h"
#include "imaging/LutEditor.h"

namespace
{
constexpr const char* kSource = "LUT";
constexpr int kBadMarkerLine = 143;
constexpr int kStreamLine = 178;
constexpr BYTE kMarker = '*';

LONG ModeOf(BYTE kind)
{
    return kind == LutEntry::PrintKind ? Lut::PrintMode : Lut::GeneralMode;
}
} // namespace

std::shared_ptr<Lut> LutEntry::GetObject()
{
    if (!m_object) {
        auto made = std::make_shared<Lut>();
        made->SetMode(ModeOf(kind));
        // Stored only after the mode is set, so a failure on the way leaves the entry without an
        // object rather than with a half-prepared one.
        m_object = std::move(made);
    }
    return m_object;
}

void LutEntry::SetGeneralKind()
{
    kind = GeneralKind;
    if (m_object)
        m_object->SetMode(Lut::GeneralMode);
}

void LutEntry::SetPrintKind()
{
    kind = PrintKind;
    if (m_object)
        m_object->SetMode(Lut::PrintMode);
}

void LutEntry::GetTable(Variant& table) const
{
    if (m_object)
        m_object->GetTable(table);
    else
        table.Clear();
}

void LutEntry::ShowInEditor(LutEditor& editor) const
{
    std::shared_ptr<Lut> shown = m_object;
    if (!shown) {
        shown = std::make_shared<Lut>();
        shown->SetMode(ModeOf(kind));
    }
    editor.ShowLut(shown);
}

void LutEntry::ReadFromEditor(const LutEditor& editor)
{
    std::shared_ptr<Lut> edited;
    const HRESULT hr = editor.GetEditedLut(edited);
    if (FAILED(hr))
        throw ComError(hr);
    // Replaces the pointer rather than changing the old curve, so copies of this entry keep the
    // curve they had.
    m_object = std::move(edited);
}

void ReadLutEntry(Archive& ar, LutEntry& entry)
{
    ReadObjectID(ar, entry.id);
    ar.ReadString(entry.name);
    BYTE marker = 0;
    ar.ReadByte(marker);
    if (marker != kMarker)
        throw Archive::BadSchema(kSource, kBadMarkerLine);
    LONG length = 0;
    ar.ReadInt32(length);
    // The kind is not stored by itself, so an entry without a curve keeps the kind it had before
    // the call.
    if (length == 0) {
        entry.SetObject(nullptr);
        return;
    }
    // A length that the data cannot hold is the end of the data, not a reason to allocate.
    if (length < 0 || static_cast<ULONGLONG>(length) > ar.Remaining())
        throw Archive::EndOfFile();
    QByteArray curve(length, Qt::Uninitialized);
    ar.ReadExact(curve.data(), static_cast<unsigned>(length));

    auto stream = std::make_shared<MemoryStream>(curve);
    std::shared_ptr<Lut> loaded;
    const HRESULT hr = Lut::LoadFromStream(stream, loaded);
    // The curve's bytes are already consumed here, so the archive stands at the next entry when
    // this raises.
    if (FAILED(hr) || !loaded)
        throw Archive::Exception(FAILED(hr) ? hr : E_POINTER, kSource, kStreamLine);
    // The mode must be read before the object is moved into the entry.
    entry.kind = loaded->Mode() == Lut::PrintMode ? LutEntry::PrintKind : LutEntry::GeneralKind;
    entry.SetObject(std::move(loaded));
}

void WriteLutEntry(Archive& ar, const LutEntry& entry)
{
    WriteObjectID(ar, entry.id);
    ar.WriteString(entry.name);
    ar.WriteByte(kMarker);
    QByteArray curve;
    if (const std::shared_ptr<Lut>& object = entry.Object()) {
        auto stream = std::make_shared<MemoryStream>();
        if (SUCCEEDED(Lut::SaveToStream(*object, stream)))
            curve = stream->Data().left(static_cast<int>(stream->Position()));
    }
    ar.WriteInt32(static_cast<LONG>(curve.size()));
    if (!curve.isEmpty())
        ar.Write(curve.constData(), static_cast<unsigned>(curve.size()));
}
