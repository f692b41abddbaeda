#pragma once
// A structured-storage (compound) file opened for reading. It is read on demand through the
// library's file input: a job file is never held in memory whole, and since nothing is mapped, a
// client that rewrites or truncates the file meanwhile gives read errors, never a crash. The
// storage library is not thread-safe: every storage and stream of one file shares the file's lock,
// and they keep the file (and its descriptor) open for as long as they live.

#include "platform/WinTypes.h"
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class Storage;

typedef struct _GsfInput GsfInput;
typedef struct _GsfInfile GsfInfile;

class CompoundFile : public std::enable_shared_from_this<CompoundFile>
{
public:
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // Opens the compound file at path. Returns S_OK and sets file, or STG_E_FILENOTFOUND,
    // STG_E_PATHNOTFOUND, STG_E_ACCESSDENIED, STG_E_READFAULT, E_OUTOFMEMORY, STG_E_INVALIDHEADER
    // (not a compound file) or STG_E_DOCFILECORRUPT (a compound file whose structure is damaged).
    static HRESULT Open(const QString& path, std::shared_ptr<CompoundFile>& file);

    // Opens a compound file held in memory; the same results as Open without the file errors.
    static HRESULT OpenBytes(std::vector<unsigned char> bytes, std::shared_ptr<CompoundFile>& file);

    // The root storage.
    std::shared_ptr<Storage> Root();

    // The path given to Open (empty for OpenBytes).
    const QString& Path() const { return m_path; }

private:
    friend class Storage;
    friend class StorageStream;

    CompoundFile() = default;
    // Takes the input's reference; bytes are what a memory input reads (empty for a file).
    static HRESULT OpenInput(GsfInput* input, const QString& path, std::vector<unsigned char>&& bytes,
                             std::shared_ptr<CompoundFile>& file);

    QString m_path;
    std::vector<unsigned char> m_bytes; // a memory input's bytes, outliving every input over them
    mutable std::mutex m_lock;          // guards every call into the storage library for this file
    GsfInput* m_input = nullptr;
    GsfInfile* m_root = nullptr;
};
