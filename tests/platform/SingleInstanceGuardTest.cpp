/*
 * Checks that a named lock file in a folder admits one guard at a time. The tests that take the
 * lock use a temporary folder of their own, so they cannot collide with each other or with a
 * running program. They cover refusal while held, release on destruction, takeover from an ended
 * process, a missing folder and the default folder.
 */
#include "platform/SingleInstanceGuard.h"

#include "support/QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
TEST(SingleInstanceGuard, OneHolderAtATime)
{
    QTemporaryDir dir;
    SingleInstanceGuard first("Guard", dir.path());
    EXPECT_EQ(first.FilePath(), dir.filePath("Guard"));
    ASSERT_EQ(first.Acquire(), SingleInstanceGuard::Result::Acquired);
    EXPECT_EQ(first.Acquire(), SingleInstanceGuard::Result::Acquired) << "again while held";
    EXPECT_TRUE(QFile::exists(dir.filePath("Guard")));

    // However long the holder has been running, its lock is not stale.
    QFile file(dir.filePath("Guard"));
    // setFileTime needs an open file. With the time set two days back, a guard that judged locks
    // by age would wrongly let the second one in.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    file.close();

    {
        // The inner scope destroys the refused guard before first is checked again, so its
        // destructor is covered too.
        SingleInstanceGuard second("Guard", dir.path());
        EXPECT_EQ(second.Acquire(), SingleInstanceGuard::Result::AlreadyRunning);
        EXPECT_FALSE(second.IsHeld());
    }
    EXPECT_TRUE(first.IsHeld()) << "the refused copy leaves the lock alone";
}

TEST(SingleInstanceGuard, LetGoWithTheGuardAndTakenOverFromADeadOwner)
{
    QTemporaryDir dir;
    {
        SingleInstanceGuard guard("Guard", dir.path());
        ASSERT_EQ(guard.Acquire(), SingleInstanceGuard::Result::Acquired);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Guard")));

    // An owner that ended without letting go, as a crashed copy does.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors, so the child's guard leaves its file behind and the child does not
    // delete the parent's temporary folder. The exit code carries the child's result to the
    // parent.
    if (child == 0) {
        SingleInstanceGuard guard("Guard", dir.path());
        ::_exit(guard.Acquire() == SingleInstanceGuard::Result::Acquired ? 0 : 1);
    }
    int status = 0;
    // Reaping the child matters: until then its process id still exists and the owner could pass
    // for alive.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(dir.filePath("Guard")));

    SingleInstanceGuard next("Guard", dir.path());
    EXPECT_EQ(next.Acquire(), SingleInstanceGuard::Result::Acquired);
}

TEST(SingleInstanceGuard, NoFolderFails)
{
    QTemporaryDir dir;
    SingleInstanceGuard guard("Guard", dir.filePath("missing/deeper"));
    EXPECT_EQ(guard.Acquire(), SingleInstanceGuard::Result::Failed);
}

TEST(SingleInstanceGuard, TheRuntimeFolderComesFromTheEnvironment)
{
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(SingleInstanceGuard::DefaultDirectory(), "/run/user/4242");
    // Only the path is built and Acquire is not called, so this folder need not exist.
    EXPECT_EQ(SingleInstanceGuard("Name").FilePath(), "/run/user/4242/Name");
    qputenv("XDG_RUNTIME_DIR", old);
}
} // namespace
