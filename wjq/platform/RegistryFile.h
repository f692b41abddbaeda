#pragma once
// The text form of the settings file (described in Registry.h): reading it into a RegistryStore
// and writing a store out. Callers hold the store's mutex.

#include <QByteArray>

struct RegistryStore;

class RegistryFile
{
public:
    // Adds the keys and values of text below HKEY_CURRENT_USER of store; lines that do not parse
    // are kept in the store (and counted in loadErrors) to be written back unchanged.
    static void Parse(const QByteArray& text, RegistryStore& store);
    // The whole file for what store holds below HKEY_CURRENT_USER.
    static QByteArray Write(const RegistryStore& store);

    // The first line of every file we write.
    static const char* const kHeader;
};
