#include <gsf/gsf.h>

#include "platform/GsfLibrary.h"

#include <QLoggingCategory>

#include <mutex>

namespace
{

Q_LOGGING_CATEGORY(lcStorage, "quillmark.storage", QtWarningMsg)

// Damaged job files are expected input (the hot folder meets them every day); the library's
// complaints about them go to our debug log instead of stderr.
void RouteLibraryMessage(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    qCDebug(lcStorage, "%s: %s", domain ? domain : "", message ? message : "");
}

} // namespace

void EnsureGsfLibrary()
{
    // gsf_init keeps an unguarded counter of its own, so two threads must not enter it together.
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        g_log_set_handler("libgsf:msole", levels, RouteLibraryMessage, nullptr);
        g_log_set_handler("libgsf", levels, RouteLibraryMessage, nullptr);
    });
}
