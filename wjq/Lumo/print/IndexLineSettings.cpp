/*
 * Keeps two process-wide index line records and moves them between memory and the registry. Each
 * record is a function-local static built from its defaults on first use, and loading passes the
 * current values as fallbacks, so a registry without entries leaves the defaults in place. Load
 * and Save must use the same entry names, or a setting is lost at the next start.
 */
#include "Lumo/print/IndexLineSettings.h"

#include "platform/Registry.h"

const IndexLineFieldCode kIndexLineFieldCodes[7] = {
    {"&Description", "@!"}, {"&Path+Filename", "@F"}, {"&Filename", "@f"}, {"D&ate", "@D"},
    {"&Time", "@T"},        {"&Corrections", "@c"},  {"Pac&k", "@p"},
};

namespace
{
// Codes 0 to 2; anything else, negative values included, is 0.
int ClampChoice(int value)
{
    // The cast turns a negative number into a very large unsigned one, so one comparison covers
    // both ends: 2 stays 2, while 3 and -1 give 0.
    return static_cast<unsigned>(value) >= 3u ? 0 : value;
}
} // namespace

void IndexLineSettings::Load(const Registry& r, const QString& section)
{
    Height = r.GetProfileInt(section, QStringLiteral("Height"), Height);
    Gap = r.GetProfileInt(section, QStringLiteral("Gap"), Gap);
    // The choices are clamped on reading only; Save writes the fields as they stand.
    Position = ClampChoice(r.GetProfileInt(section, QStringLiteral("Position"), Position));
    Align = ClampChoice(r.GetProfileInt(section, QStringLiteral("Align"), Align));
    Text = r.GetProfileString(section, QStringLiteral("Text"), Text);
}

void IndexLineSettings::Save(Registry& r, const QString& section) const
{
    r.WriteProfileInt(section, QStringLiteral("Height"), Height);
    r.WriteProfileInt(section, QStringLiteral("Gap"), Gap);
    r.WriteProfileInt(section, QStringLiteral("Position"), Position);
    r.WriteProfileInt(section, QStringLiteral("Align"), Align);
    r.WriteProfileString(section, QStringLiteral("Text"), Text);
}

QString IndexLineBitmapSection()
{
    return QStringLiteral("Index Line - Bitmaps");
}

QString IndexLineScriptSection()
{
    return QStringLiteral("Index Line - Scripts");
}

IndexLineSettings DefaultBitmapIndexLine()
{
    IndexLineSettings s;
    s.Text = QStringLiteral("@F @D @T");
    return s;
}

IndexLineSettings DefaultScriptIndexLine()
{
    IndexLineSettings s;
    s.Text = QStringLiteral("@!");
    return s;
}

IndexLineSettings& BitmapIndexLine()
{
    // Callers get a reference to the record itself, so a change made through it is what
    // SaveIndexLineSettings later writes.
    static IndexLineSettings settings = DefaultBitmapIndexLine();
    return settings;
}

IndexLineSettings& ScriptIndexLine()
{
    static IndexLineSettings settings = DefaultScriptIndexLine();
    return settings;
}

void LoadIndexLineSettings(const Registry& registry)
{
    BitmapIndexLine().Load(registry, IndexLineBitmapSection());
    ScriptIndexLine().Load(registry, IndexLineScriptSection());
}

void SaveIndexLineSettings(Registry& registry)
{
    BitmapIndexLine().Save(registry, IndexLineBitmapSection());
    ScriptIndexLine().Save(registry, IndexLineScriptSection());
}
