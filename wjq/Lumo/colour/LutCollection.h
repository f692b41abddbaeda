#pragma once
// The process-wide look-up tables: the lists "General" and "Print", kept in the registry section
// "LUTs" as binary values of those names (each a LutList archive). Only the print list is edited
// and used for output; the general list is loaded and saved unchanged.
//
// Made on first use, loaded once at start-up, saved and cleared once at shutdown. Lives on the
// user-interface thread; the print thread reads the print list (FindById) while no editor is open.

#include "Lumo/colour/LutList.h"

class Registry;

class LutCollection
{
public:
    static LutCollection& Instance();

    LutList& General() { return m_general; }
    LutList& Print() { return m_print; }

    // Reads both lists. Never fails: a missing value leaves the list as it is, a damaged one
    // leaves the list as far as it could be read.
    void Load(const Registry& registry);
    // Writes both lists. Never fails: what could be written is stored.
    void Save(Registry& registry) const;
    // Empties every live list (releasing their objects), these two among them.
    void Clear();

    static QString Section();

private:
    LutCollection() = default;

    LutList m_general;
    LutList m_print;
};
