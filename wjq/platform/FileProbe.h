#pragma once
// Whether a file can be opened with no writer, as an open that denies write sharing would tell on
// Windows. Linux has no share modes, so the process-wide probe answers; tests of the folder
// scanners install a probe of their own.

#include <QString>
#include <memory>

class ProbedFile;

class FileProbe
{
public:
    virtual ~FileProbe() = default;

    // True when the file at path is a regular file that no one is writing. False with the last
    // error set otherwise: ERROR_SHARING_VIOLATION while it is held or still changing, the open's
    // own error (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...) when it cannot be opened.
    virtual bool CanOpenWithNoWriter(const QString& path) = 0;

    // The same question, and the file kept open for what reads it next, so that a new file costs
    // one open: the open file, or null with the last error as above. This one asks
    // CanOpenWithNoWriter and opens the file afterwards (the probes of tests); the real one keeps
    // the descriptor it probed with.
    virtual std::unique_ptr<ProbedFile> OpenWithNoWriter(const QString& path);

    // The probe in use: the one installed, else the real one (LeaseFileProbe).
    static FileProbe& Current();
    // Installs probe (not owned; null puts the real one back) and returns the one it replaces
    // (null for the real one).
    static FileProbe* Install(FileProbe* probe);

    // Installs a probe for the lifetime of the object.
    class Scoped
    {
    public:
        explicit Scoped(FileProbe* probe) : m_previous(Install(probe)) {}
        ~Scoped() { Install(m_previous); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        FileProbe* m_previous;
    };
};
