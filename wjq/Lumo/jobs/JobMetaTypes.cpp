#include "Lumo/jobs/JobMetaTypes.h"

void RegisterJobMetaTypes()
{
    // The names are those the connections are made by ("batchStarted(std::shared_ptr<CBatch>)").
    qRegisterMetaType<std::shared_ptr<CBatch>>("std::shared_ptr<CBatch>");
    qRegisterMetaType<std::shared_ptr<CPage>>("std::shared_ptr<CPage>");
}
