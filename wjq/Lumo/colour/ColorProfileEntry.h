#pragma once
// One entry of the profile lists of the colour-management pages: "None", a built-in space, an
// installed or loaded profile, a separator, or the "Load..." entry at the end. A profile entry
// keeps the four texts of its profile, read when the list was built.

#include "Ostra/ColorProfile.h"
#include "platform/WinTypes.h"

#include <cstdint>

struct ColorProfileEntry
{
    enum Kind
    {
        None,      // code -1
        BuiltIn,   // code 1 to 9
        Profile,   // code -2
        Separator, // code 0
        Load,      // code 0
    };

    Kind kind = Separator;
    // The source-space code (-1 none, 1 to 9 built-in, -2 profile, 0 separator or "Load...").
    int code = 0;
    // The profile's name (a path relative to the colour directory, or a full path); the text of
    // the other kinds.
    CString name;
    // A profile's full path (a stored name whose file has gone keeps the path it was given).
    CString path;
    ColorProfile::Descriptions texts;
    // The profile's file could not be read when the entry was made.
    bool unreadable = false;

    // What the list shows: the description, else the name.
    CString DisplayText() const;
    bool Selectable() const { return kind != Separator; }

    static ColorProfileEntry MakeSeparator() { return ColorProfileEntry{}; }
};

// What reading a profile for a list found.
enum class ProfileCheck
{
    Accepted,
    WrongKind,  // a profile, but of a class or colour space that the list does not take
    NotProfile, // no profile header, or a damaged tag table
    Unreadable, // the file cannot be opened or read
};

// Reads the profile at path (a full path) for a list that takes the classes and data colour
// spaces given (zero-ended lists; null takes all), filling entry's texts when it is accepted.
ProfileCheck ReadColorProfileEntry(const CString& path, const std::uint32_t* classes,
                                   const std::uint32_t* colorSpaces, ColorProfileEntry& entry);
