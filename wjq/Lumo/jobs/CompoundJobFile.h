#pragma once
// A compound job file opened by a reader: the file, its root storage and the "@Header" stream,
// read up to and including the opening. The file is held only as long as this object; readers
// keep it on their stack, so it is released before they return.

#include "platform/WinTypes.h"

#include <memory>

class Archive;
class ArchiveStream;
class CompoundFile;
class Storage;

class CompoundJobFile
{
public:
    CompoundJobFile();
    ~CompoundJobFile();
    CompoundJobFile(const CompoundJobFile&) = delete;
    CompoundJobFile& operator=(const CompoundJobFile&) = delete;

    // Opens path, its root storage and "@Header", and reads the opening. Returns false when the
    // file cannot be opened or is no compound file, when it has no "@Header" stream, when the magic
    // is not ours or the kind is not kind (compared case-sensitively), and when the stream ends
    // inside the opening; nothing stays open then.
    bool Open(const CString& path, const CString& kind);

    // The schema word of the opening (its high byte is the major version).
    WORD Schema() const { return m_schema; }
    // The "@Header" stream, positioned after the schema word.
    Archive& Header();
    // The root storage, for the kind's further storages ("@Images", "@Pages").
    const std::shared_ptr<Storage>& Root() const { return m_root; }

private:
    void Close();

    std::shared_ptr<CompoundFile> m_file;
    std::shared_ptr<Storage> m_root;
    std::unique_ptr<ArchiveStream> m_header;
    WORD m_schema = 0;
};
