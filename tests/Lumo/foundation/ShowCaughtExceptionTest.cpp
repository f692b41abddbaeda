/*
 * Throws exceptions of several kinds and checks the message box that ShowCaughtException makes of
 * each. A hook records the requests and answers them, so the test needs no user.
 */
#include "Lumo/foundation/ShowCaughtException.h"

#include "Lumo/foundation/CNotSupportedException.h"
#include "Ostra/CMyException.h"
#include "Ostra/ComError.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

TEST(ShowCaughtException, EachKindGoesToItsBox)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        const char* text; // contained in the box's text
        MessageBox::Icon icon;
    } cases[] = {
        {"framework", [] { throw new CNotSupportedException; }, "An unsupported operation was attempted.",
         MessageBox::Icon::Warning},
        {"own", [] { THROW_MY_EXCEPTION(E_OUTOFMEMORY, "E_OUTOFMEMORY"); }, "ShowCaughtExceptionTest.cpp",
         MessageBox::Icon::Error},
        {"standard", [] { throw std::out_of_range("invalid vector<T> subscript"); }, "invalid vector<T> subscript",
         MessageBox::Icon::Error},
        {"component", [] { ComError::Raise(DISP_E_TYPEMISMATCH); }, "Type mismatch", MessageBox::Icon::Error},
        {"anything else", [] { throw 42; }, "", MessageBox::Icon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MessageBox::Request> boxes;
        // Declared after the vector it fills, so it is gone before the vector is.
        MessageBox::ScopedHook hook([&boxes](const MessageBox::Request& request) {
            boxes.push_back(request);
            return IDOK;
        });
        try {
            c.raise();
        } catch (...) {
            // Takes no argument, so it has to be called inside the handler, while the exception is
            // still current.
            ShowCaughtException();
        }
        // Stops here on a wrong count, as boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromLatin1(c.text))) << boxes[0].text.toStdString();
        // Needed for the thrown int, whose expected text is empty and so contained in any message.
        EXPECT_FALSE(boxes[0].text.isEmpty());
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_TRUE(boxes[0].style & MB_TOPMOST);
    }
}

} // namespace
