/*
 * Checks the window driver and the waiting helper against real widgets and a running event loop.
 * The cases cover a window that shows, one that never does, and a driver that ends unused or is
 * stopped. Expected failures are raised inside lambdas, so that GoogleTest can catch them there
 * and compare their text. Elapsed times are checked from below, to prove that the deadline was
 * waited for, and from above, to prove that nothing stayed blocked.
 */
#include <support/testsupport.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <chrono>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using zorvu::test::ModalDriver;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ModalDriver, runs_the_action_on_the_dialog_as_soon_as_it_shows)
{
    QDialog dialog;
    QWidget *driven = nullptr;
    QElapsedTimer clock;
    clock.start();
    const ModalDriver accept([&driven](QWidget *w) {
        driven = w;
        static_cast<QDialog *>(w)->accept();
    });
    // The driver polls from a timer, which needs an event loop, so nothing can have run before
    // exec() starts one.
    EXPECT_FALSE(accept.done());
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(accept.done());
    EXPECT_EQ(driven, &dialog);
    EXPECT_LT(clock.elapsed(), ModalDriver::defaultDeadline.count());
}

TEST(ModalDriver, a_named_window_is_driven_once_it_shows_and_others_are_left_alone)
{
    QWidget other;
    other.setObjectName(u"sy_drugi"_s);
    other.show();
    QWidget form;
    form.setObjectName(u"sy_forma"_s);
    ModalDriver close(u"sy_forma"_s, [](QWidget *w) { w->close(); });
    // The queued call runs once wait() turns the event loop, so the form is still hidden when the
    // driver begins to look for it.
    QMetaObject::invokeMethod(
        &form, [&form] { form.show(); }, Qt::QueuedConnection);
    EXPECT_TRUE(close.wait());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(other.isVisible());
}

TEST(ModalDriver, a_dialog_that_never_shows_fails_at_the_deadline_and_ends_the_blocked_exec)
{
    QDialog other;
    other.setObjectName(u"sy_drugi"_s);
    bool ran = false;
    int result = -1;
    QElapsedTimer clock;
    const auto blocked = [&] {
        clock.start();
        // The driver lives through exec() because its timer is what ends the blocked dialog. The
        // macro accepts exactly one failure, so the destructor must not add a second one after the
        // deadline was reported.
        const ModalDriver driver(
            u"sy_trazeni"_s, [&ran](QWidget *) { ran = true; }, 300ms);
        result = other.exec();
    };
    EXPECT_NONFATAL_FAILURE(blocked(), "the window \"sy_trazeni\" was not shown within 300 ms; "
                                       "open instead: QDialog \"sy_drugi\"");
    EXPECT_FALSE(ran);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(ModalDriver, waiting_for_a_dialog_that_never_shows_fails_at_the_deadline)
{
    // Starts as true, so the false checked below can only have come from wait().
    bool ran = true;
    QElapsedTimer clock;
    const auto waitForNothing = [&] {
        // Started before the driver, whose deadline counts from its construction; the measured
        // time therefore cannot fall short of the 200 ms.
        clock.start();
        ModalDriver driver([](QWidget *) {}, 200ms);
        ran = driver.wait();
    };
    EXPECT_NONFATAL_FAILURE(waitForNothing(),
                            "a modal dialog or popup was not shown within 200 ms");
    EXPECT_FALSE(ran);
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(ModalDriver, a_driver_whose_dialog_never_came_fails_when_it_ends_unless_stopped)
{
    // No event loop turns during this driver's life, so its timer cannot fire and the report comes
    // from the destructor.
    const auto forgotten = [] { const ModalDriver driver([](QWidget *) {}); };
    EXPECT_NONFATAL_FAILURE(forgotten(), "a modal dialog or popup was not shown before its "
                                         "driver went out of scope");
    ModalDriver optional([](QWidget *) {});
    EXPECT_FALSE(optional.stop());
}

TEST(WaitUntil, returns_once_the_condition_holds_and_gives_up_at_the_deadline)
{
    bool posted = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(zorvu::test::waitUntil([&posted] { return posted; }));

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(zorvu::test::waitUntil([] { return false; }, 200ms));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 3000);
}

} // namespace
