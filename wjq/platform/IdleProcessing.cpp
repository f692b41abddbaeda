#include "platform/IdleProcessing.h"

#include <QAbstractEventDispatcher>
#include <QThread>

IdleProcessing::IdleProcessing(Handler onIdle, QObject* parent)
    : QObject(parent), m_onIdle(std::move(onIdle)), m_dispatcher(QAbstractEventDispatcher::instance(QThread::currentThread()))
{
    if (m_dispatcher)
        connect(m_dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleProcessing::OnAboutToBlock,
                Qt::DirectConnection);
}

IdleProcessing::~IdleProcessing() = default;

void IdleProcessing::OnAboutToBlock()
{
    // Idle work that opens a loop of its own (a box, a wait) must not be entered again from it.
    if (m_running || !m_onIdle)
        return;
    m_running = true;
    const bool more = m_onIdle(m_count);
    m_running = false;
    if (more) {
        ++m_count;
        m_dispatcher->wakeUp();
    } else {
        m_count = 0;
    }
}
