/*
 * Keeps two look-up table lists in memory and moves each to and from its own binary registry
 * value. Errors raised while an archive is read or written stop at the helpers here, so one bad
 * list does not keep the other from being handled.
 */
#include "Lumo/colour/LutCollection.h"

#include "Ostra/ArchiveMemory.h"
#include "platform/Registry.h"

namespace
{
const QString kGeneral = QStringLiteral("General");
const QString kPrint = QStringLiteral("Print");

void LoadList(const Registry& registry, const QString& name, LutList& list)
{
    QByteArray data;
    if (!registry.GetProfileBinary(LutCollection::Section(), name, data))
        return;
    try {
        ArchiveMemory ar(data.data(), static_cast<unsigned>(data.size()));
        // The list is emptied only once the schema is accepted, so a value of another schema
        // leaves the earlier entries in place.
        ReadLutList(ar, list);
    } catch (...) {
        // The list stays as far as it was read.
    }
}

void SaveList(Registry& registry, const QString& name, const LutList& list)
{
    ArchiveMemory ar(4000);
    try {
        WriteLutList(ar, list);
    } catch (...) {
        // Whatever was written is stored.
    }
    registry.WriteProfileBinary(LutCollection::Section(), name, ar.Bytes());
}
} // namespace

LutCollection& LutCollection::Instance()
{
    static LutCollection collection;
    return collection;
}

QString LutCollection::Section()
{
    return QStringLiteral("LUTs");
}

void LutCollection::Load(const Registry& registry)
{
    LoadList(registry, kGeneral, m_general);
    LoadList(registry, kPrint, m_print);
}

void LutCollection::Save(Registry& registry) const
{
    SaveList(registry, kGeneral, m_general);
    SaveList(registry, kPrint, m_print);
}

void LutCollection::Clear()
{
    // Copies of a list share its curve objects, so emptying just the two members could leave those
    // objects alive.
    LutList::ForEachLive([](LutList& list) { list.entries.clear(); });
    m_general.entries.clear();
    m_print.entries.clear();
}
