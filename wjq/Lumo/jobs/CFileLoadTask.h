#pragma once
// The Manual tab's background loader: loads one image file's preview per start on a worker thread
// of normal priority and reports loaded() or error(), unless it was stopped. The image loaders ask
// the task between their steps whether to give up (IsCancelled).

#include "Lumo/jobs/LoadCancellation.h"
#include "platform/Event.h"

#include <QObject>
#include <memory>

class CImageFile;

class CFileLoadTask : public QObject, public LoadCancellation
{
    Q_OBJECT

public:
    class CMyThread; // CFileLoadTaskThread.h

    explicit CFileLoadTask(QObject* parent = nullptr);
    // Stops a running load.
    ~CFileLoadTask() override;

    // Loads file in the background; a load still running is stopped first. False when file is
    // empty or no thread could be made.
    bool StartLoad(std::shared_ptr<CImageFile> file);
    // True while a load runs.
    bool IsLoading() const;
    // Is the running load asked to stop?
    bool IsCancelled() const override;
    // Asks the load to stop and waits for it to end, dispatching the thread's messages meanwhile.
    void StopLoad();

    // The file of the last start, kept until the next start or the task's end.
    std::shared_ptr<CImageFile> File() const { return m_file; }

Q_SIGNALS:
    void loaded();
    void error();

private:
    friend class CMyThread;

    std::shared_ptr<CImageFile> m_file;
    Event m_stop{false, true};
    Event m_done{true, true};
};
