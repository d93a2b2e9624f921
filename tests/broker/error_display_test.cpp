// The error display's fall-backs: a display that throws gives way to the
// default display, and a default display that throws to standard error.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "broker/EBrokerError.h"
#include "broker/ErrorDisplay.h"
#include "common/MessageBox.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

// Message boxes that fail to show, as a broken window system might.
class ThrowingMessageBoxes : public MessageBoxPresenter {
public:
    ThrowingMessageBoxes() : m_previous(SetMessageBoxPresenter(this)) {}
    ~ThrowingMessageBoxes() override { SetMessageBoxPresenter(m_previous); }
    int present(const QString &text, const QString &, int) override
    {
        ++shown;
        lastText = text;
        throw std::runtime_error("no box today");
    }
    int shown = 0;
    QString lastText;

private:
    MessageBoxPresenter *m_previous;
};

const auto throwingDisplay = [](const std::exception &) { throw std::logic_error("display broke"); };

} // namespace

TEST(ErrorDisplayFallback, ThrowingDisplayGivesWayToTheDefaultDisplay)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK).answer(IDOK);
    ScopedExceptionDisplay scoped(throwingDisplay);
    EXPECT_NO_THROW(ShowException(EBrokerError("recv", 10060)));
    EXPECT_FALSE(RunShowingErrors([] { throw std::runtime_error("from a handler"); }));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Error encountered.\r\nFunction was: recv\r\nError was: WSAETIMEDOUT");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    EXPECT_EQ(boxes.shown()[1].text, "from a handler");
}

TEST(ErrorDisplayFallback, ThrowingDefaultDisplayGivesWayToStandardError)
{
    // Both without an installed display and with one that throws.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed display throws" : "default display only");
        ThrowingMessageBoxes boxes;
        ScopedExceptionDisplay scoped(installed ? ExceptionDisplay(throwingDisplay) : ExceptionDisplay());
        // Windows-1252 text, written out in the terminal's encoding.
        const EBrokerError error("Ren\xE9 not found", 20002);
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(ShowException(error));
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_EQ(written, "Error encountered.\r\nFunction was: Ren\xC3\xA9 not found\r\n"
                           "Error was: M Error - Use ^QOVR\n");
    }
}
