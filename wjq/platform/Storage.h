#pragma once
// A storage (directory) inside an open compound file. Names are looked up ignoring case, as
// Windows does; an exact match wins over one that differs in case only.

#include "platform/IStream.h"
#include "platform/WinTypes.h"
#include <QList>
#include <QString>
#include <memory>

class CompoundFile;

typedef struct _GsfInput GsfInput;
typedef struct _GsfInfile GsfInfile;

// One child of a storage as Storage::Children lists it.
struct StorageEntry
{
    QString name;
    bool isStorage = false;
    ULONGLONG size = 0; // stream length in bytes; 0 for a storage
};

class Storage
{
public:
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Opens the sub-storage name. Returns S_OK, STG_E_INVALIDNAME (empty or longer than 31
    // characters), STG_E_FILENOTFOUND (no such storage; a stream of that name does not count) or
    // STG_E_DOCFILECORRUPT.
    HRESULT OpenStorage(const QString& name, std::shared_ptr<Storage>& storage) const;

    // Opens the stream name for reading; the same results as OpenStorage.
    HRESULT OpenStream(const QString& name, StreamPtr& stream) const;

    // True when the storage has a sub-storage of that name.
    bool HasStorage(const QString& name) const;
    // True when the storage has a stream of that name.
    bool HasStream(const QString& name) const;

    // Lists the children in the order the file holds them. S_OK or STG_E_DOCFILECORRUPT.
    HRESULT Children(QList<StorageEntry>& children) const;

    // The storage's own name ("Root Entry" for the root).
    const QString& Name() const { return m_name; }

private:
    friend class CompoundFile;

    Storage(std::shared_ptr<const CompoundFile> file, GsfInfile* infile, QString name);
    // Index of the child called name (exact first, then ignoring case), or -1. Lock held.
    int FindChild(const QString& name) const;
    HRESULT OpenChild(const QString& name, bool wantStorage, GsfInput** child) const;

    std::shared_ptr<const CompoundFile> m_file;
    GsfInfile* m_infile; // owned (one reference)
    QString m_name;
};
