// Queued signals find batches and pages by the names the connections are made with.

#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/JobMetaTypes.h"

#include <QVariant>
#include <gtest/gtest.h>

TEST(JobMetaTypes, RegisteredUnderTheirSignatureNames)
{
    RegisterJobMetaTypes();
    RegisterJobMetaTypes();
    for (const char* name : {"std::shared_ptr<CBatch>", "std::shared_ptr<CPage>"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
    EXPECT_EQ(QMetaType::type("std::shared_ptr<CBatch>"), qMetaTypeId<std::shared_ptr<CBatch>>());

    // A queued call copies its arguments through the meta-type: the copy shares the batch.
    auto batch = std::make_shared<CBatch>(QStringLiteral("b"));
    const int id = qMetaTypeId<std::shared_ptr<CBatch>>();
    void* copy = QMetaType::create(id, &batch);
    EXPECT_EQ(batch.use_count(), 2);
    EXPECT_EQ(static_cast<std::shared_ptr<CBatch>*>(copy)->get(), batch.get());
    QMetaType::destroy(id, copy);
    EXPECT_EQ(batch.use_count(), 1);
}
