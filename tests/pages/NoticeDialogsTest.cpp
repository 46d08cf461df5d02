/*
 * Drives the reset, attention and progress dialogs with synthetic input and checks the results
 * they end with, their sizes and their place in the list of open dialogs. Modal cases queue their
 * input before the modal loop starts and compare what that loop returns; modeless cases show the
 * dialog and read its state directly. The text table and the list of open dialogs live outside the
 * fixture, so the fixture fills and clears the texts around each test, and several tests end by
 * checking that the list is empty again.
 */
#include "pages/NoticeDialogs.h"

#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/StaticControls.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

namespace gm {
namespace {

// Delivers the press straight to the widget, so focus does not matter and the handler has finished
// when this returns. No release follows.
void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Runs `during` once the dialog's modal loop is running.
int RunModalWith(CDlgBase& dlg, std::function<void()> during) {
    // Queued before RunModal(), so it can only fire from inside the dialog's own event loop. Using
    // the dialog as context drops a timer still pending when the dialog is destroyed.
    QTimer::singleShot(0, &dlg, std::move(during));
    // Never hang the suite if the dialog fails to end.
    QTimer::singleShot(5000, &dlg, [&dlg] { dlg.done(99); });
    return dlg.RunModal();
}

class NoticeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        TextTable[textid::Cancel] = u"Cancel";
        TextTable[textid::ResetQuestion] = u"Reset the mouse to its factory settings?";
    }
    void TearDown() override {
        for (auto& t : TextTable) {
            t.clear();
        }
    }
};

TEST_F(NoticeDialogs, ResetDialogSwallowsEscapeAndConfirmsWithEnter) {
    CFirmwareResetDlg dlg;
    bool openAfterEscape = false;
    const int result = RunModalWith(dlg, [&] {
        Key(&dlg, Qt::Key_Escape);
        // Has to be sampled inside the loop: once RunModal() has returned, the dialog has ended
        // whichever key did it.
        openAfterEscape = dlg.isVisible();
        Key(&dlg, Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, kResultOk);
}

TEST_F(NoticeDialogs, ResetDialogButtons) {
    struct Case {
        std::uint32_t id;
        int result;
    };
    for (const Case c : {Case{dlgid::Confirm, kResultOk}, Case{dlgid::Cancel, kResultCancel},
                         Case{dlgid::Close, kResultCancel}}) {
        CFirmwareResetDlg dlg;
        const int result = RunModalWith(dlg, [&] {
            CControlBase* button = dlg.FindControl(c.id);
            // A failed ASSERT leaves only this lambda. The dialog then stays open until the
            // five-second timer ends it with 99.
            ASSERT_NE(button, nullptr);
            const QPoint centre = button->GetBounds().ToQRect().center();
            test::Move(&dlg, centre);
            test::Press(&dlg, centre);
            test::Release(&dlg, centre);
        });
        EXPECT_EQ(result, c.result) << c.id;
    }
}

TEST_F(NoticeDialogs, NoticeListsItselfAsOpenWhileItLives) {
    {
        CAttentionDlg notice(u"Warning", u"Something happened", nullptr);
        notice.ShowModeless();
        // A copy taken at this moment; later changes to the list do not show in it.
        const auto open = OpenDialogs();
        EXPECT_EQ(open[0], &notice);
        EXPECT_EQ(notice.size(), QSize(319, 102));
        auto* message = dynamic_cast<CStaticText*>(notice.FindControl(dlgid::Message));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->Caption(), u"Something happened");
        notice.SendMessage(dlgid::Confirm, dlgid::Confirm, ev::Click);
        EXPECT_EQ(notice.result(), QDialog::Accepted);
    }
    // The inner scope has destroyed the notice by now, so this checks that its entry does not
    // outlive it and leave a dangling pointer.
    EXPECT_EQ(OpenDialogs()[0], nullptr);
}

TEST_F(NoticeDialogs, NoticeButtons) {
    struct Case {
        std::uint32_t id;
        int result;
    };
    for (const Case c : {Case{dlgid::Confirm, kResultOk}, Case{dlgid::Close, kResultCancel}}) {
        CAttentionDlg notice(u"Warning", u"Something happened", nullptr);
        const int result = RunModalWith(notice, [&] {
            CControlBase* button = notice.FindControl(c.id);
            ASSERT_NE(button, nullptr);
            const QPoint centre = button->GetBounds().ToQRect().center();
            test::Move(&notice, centre);
            test::Press(&notice, centre);
            test::Release(&notice, centre);
        });
        EXPECT_EQ(result, c.result) << c.id;
    }
}

TEST_F(NoticeDialogs, RegistryClosesTheGapAndIgnoresTheEleventh) {
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (int i = 0; i < 11; ++i) {
        widgets.push_back(std::make_unique<QWidget>());
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(RegisterOpenDialog(widgets[static_cast<std::size_t>(i)].get()));
    }
    EXPECT_FALSE(RegisterOpenDialog(widgets[10].get()));
    // Removing slot 3 moves the later entries down by one: widget 4 lands in slot 3, widget 9 in
    // slot 8, and slot 9 becomes null.
    UnregisterOpenDialog(widgets[3].get());
    const auto open = OpenDialogs();
    EXPECT_EQ(open[3], widgets[4].get());
    EXPECT_EQ(open[8], widgets[9].get());
    EXPECT_EQ(open[9], nullptr);
    // Includes widget 3, already removed, and widget 10, never accepted, so unregistering an
    // unlisted widget has to be harmless. It runs before the vector frees the widgets.
    for (auto& w : widgets) {
        UnregisterOpenDialog(w.get());
    }
    EXPECT_EQ(OpenDialogs()[0], nullptr);
}

TEST_F(NoticeDialogs, ALongMessageWrapsCentredUnderTheTitle) {
    const std::u16string longText =
        u"The file could not be imported because it does not hold a profile of this mouse at all";
    CAttentionDlg shortNotice(u"", u"", nullptr);
    CAttentionDlg longNotice(u"", longText, nullptr);
    shortNotice.ShowModeless();
    longNotice.ShowModeless();
    // The two notices differ only in their message, so the pixels that differ between the images
    // are the message text.
    const QImage without = shortNotice.RenderToImage();
    const QImage with = longNotice.RenderToImage();
    // The box starts inside out. If no pixel differs, bottom stays -1 and the ASSERT below stops
    // the test before the margins are compared.
    int top = with.height();
    int bottom = -1;
    int left = with.width();
    int right = -1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(bottom, 0);
    EXPECT_GT(bottom - top, 20);                     // more than one line
    // Compares the left margin with the right one: in a 319 pixel wide image, text from column 40
    // to 278 leaves 40 on both sides.
    EXPECT_NEAR(left, with.width() - 1 - right, 20); // centred
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 318);
}

TEST_F(NoticeDialogs, ProgressBarTakesFiftyStepsAndEndsWithOk) {
    CProgressBarDlg dlg(u"Saving", u"", nullptr);
    QTimer::singleShot(5000, &dlg, [&dlg] { dlg.done(99); });
    const int result = dlg.RunModal();
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(dlg.StepsTaken(), 50);
    EXPECT_EQ(dlg.Progress(), 100);
    EXPECT_EQ(OpenDialogs()[0], nullptr); // never listed
}

TEST_F(NoticeDialogs, AProgressDialogEndedEarlyStaysEnded) {
    CProgressBarDlg dlg(u"Saving", u"", nullptr);
    int finished = 0;
    QObject::connect(&dlg, &QDialog::finished, [&finished](int) { ++finished; });
    dlg.ShowModeless();
    Key(&dlg, Qt::Key_Escape);
    // Taken right after Escape, as the value that must not move while events are pumped below. An
    // animation still running would raise it or emit finished a second time.
    const int progress = dlg.Progress();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 800) { // longer than the whole animation
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(dlg.Progress(), progress);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(NoticeDialogs, DialogSizesFollowTheScale) {
    // Set before the dialogs are built and, being declared first, restored only after they are
    // destroyed.
    test::ScaleGuard scale(2.0);
    CAttentionDlg notice(u"t", u"m", nullptr);
    CFirmwareResetDlg reset;
    CProgressBarDlg progress(u"t", u"m", nullptr);
    EXPECT_EQ(notice.WindowSize(), QSize(638, 204));
    EXPECT_EQ(reset.WindowSize(), QSize(858, 280));
    EXPECT_EQ(progress.WindowSize(), QSize(858, 280));
    reset.ShowModeless();
    EXPECT_EQ(reset.FindControl(dlgid::Cancel)->GetBounds(), (SkinRect{700, 220, 838, 260}));
}

} // namespace
} // namespace gm
