#pragma once
// Points the system's temporary folder (TMPDIR) at a fresh folder of the test's own for the
// scope, so temporary copies and swap files can be counted and never land in the user's /tmp.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ScopedTempFolder
{
public:
    ScopedTempFolder() : m_old(qgetenv("TMPDIR")), m_hadOld(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    ~ScopedTempFolder()
    {
        if (m_hadOld)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};
