#pragma once
// Batches and pages as Qt meta-types, so that signals carrying them can be queued across threads
// (the print task's signals to the main window). Call RegisterJobMetaTypes once on the
// user-interface thread before such connections are made; repeated calls do nothing more.

#include <QMetaType>
#include <memory>

class CBatch;
class CPage;

Q_DECLARE_METATYPE(std::shared_ptr<CBatch>)
Q_DECLARE_METATYPE(std::shared_ptr<CPage>)

void RegisterJobMetaTypes();
