#pragma once
// What the Manual tab does with the signals of its folder scanner and background loader: four
// operations, one per signal (scanner found and finished, loader loaded and error). The mix-in
// owns the receiving object that the signals are connected to, so every call runs on the
// user-interface thread, queued from the tasks' threads.

#include <QObject>
#include <memory>

class CFileFindTask;
class CFileLoadTask;

class CPageFilesDlg_Slots
{
public:
    CPageFilesDlg_Slots();
    virtual ~CPageFilesDlg_Slots();
    CPageFilesDlg_Slots(const CPageFilesDlg_Slots&) = delete;
    CPageFilesDlg_Slots& operator=(const CPageFilesDlg_Slots&) = delete;

    virtual void OnFileFindFound() = 0;
    virtual void OnFileFindFinished() = 0;
    virtual void OnFileLoadDone() = 0;
    virtual void OnFileLoadError() = 0;

protected:
    // Connects the four signals to the operations above.
    void ConnectTasks(CFileFindTask& finder, CFileLoadTask& loader);
    // Cuts the connections, so nothing more arrives (the page is going).
    void DisconnectTasks(CFileFindTask& finder, CFileLoadTask& loader);

private:
    std::unique_ptr<QObject> m_receiver;
};
