#pragma once
// One named look-up table (a tone curve) of a LutList: its identity, the name shown in the
// editor, its kind and the look-up-table object that holds the curve, made on first need.
// Copies share the object.
//
// Archive form (ReadLutEntry, WriteLutEntry): the identity record, the name (string), the byte
// '*', int32 n and n bytes of the object's stream form (class id first, docs/formats.md), or
// n = 0 when the entry has no object.

#include "Ostra/ObjectID.h"
#include "Ostra/Variant.h"
#include "imaging/Lut.h"
#include "platform/WinTypes.h"

#include <memory>

class Archive;
class LutEditor;

class LutEntry
{
public:
    static constexpr BYTE GeneralKind = 0;
    static constexpr BYTE PrintKind = 1;

    ObjectID id;
    CString name;
    BYTE kind = GeneralKind;

    // The object, made when there is none (mode 2 for a print entry, 1 for a general one).
    std::shared_ptr<Lut> GetObject();
    // The object when there is one; null otherwise.
    const std::shared_ptr<Lut>& Object() const { return m_object; }
    // Takes the object in place of the entry's (null releases it).
    void SetObject(std::shared_ptr<Lut> object) { m_object = std::move(object); }

    // Set the kind and, when there is an object, its mode.
    void SetGeneralKind();
    void SetPrintKind();

    // The object's table; VT_EMPTY when the entry has no object.
    void GetTable(Variant& table) const;

    // Shows the entry's curve in the editor; an entry without an object shows a new identity
    // curve of its kind, which the entry does not keep.
    void ShowInEditor(LutEditor& editor) const;
    // Takes the editor's edited curve (a new object) in place of the entry's own.
    void ReadFromEditor(const LutEditor& editor);

private:
    std::shared_ptr<Lut> m_object;
};

// Reads one entry into entry. Another marker than '*' raises Archive::BadSchema; data that ends
// early, or a curve length that is negative or longer than the data left, raises
// Archive::EndOfFile; curve bytes that do not make an object raise Archive::Exception with the
// object's error. The curve's bytes are consumed in every case but the last two, so a reader can
// go on with the next entry.
void ReadLutEntry(Archive& ar, LutEntry& entry);
// Writes the entry. An object whose curve cannot be saved is written with length 0 (the entry is
// stored without its curve).
void WriteLutEntry(Archive& ar, const LutEntry& entry);
