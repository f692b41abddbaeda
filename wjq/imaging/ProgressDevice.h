#pragma once
// A read-only device over another one that counts how far the decoder has read and raises the
// bitmap object's progress events as it passes each step. When the listener answers 0 the
// device fails every further read, which makes the decoder give up part-way.

#include <QIODevice>

class BitmapEvents;

class ProgressDevice : public QIODevice
{
public:
    // inner must be open for reading and outlive this device. steps 0 or no sink: no events.
    ProgressDevice(QIODevice* inner, BitmapEvents* sink, int steps, void* user);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

    // True once a progress event asked to stop.
    bool Aborted() const { return m_aborted; }
    // Raises the events not raised yet (the decoder may stop short of the end of the file);
    // false when one of them asks to stop.
    bool Finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool RaiseUpTo(qint64 position);

    QIODevice* m_inner;
    BitmapEvents* m_sink;
    int m_steps;
    void* m_user;
    int m_raised = 0;
    qint64 m_size = 0;
    bool m_aborted = false;
};
