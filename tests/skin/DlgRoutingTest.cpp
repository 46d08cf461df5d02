/*
 * Feeds synthetic mouse events to a recording dialog and checks which control each one reaches,
 * what becomes hot or pressed, and what gets repainted. Controls sit in the dialog's numbered
 * lists; a move picks the hot control, and a later press, release or double click goes to it, so
 * the tests move to a point before pressing there. Repaints and messages pile up in the dialog
 * until ClearRecords, which is therefore called just before the step being measured. The last
 * tests cover popup slots, window timers, and posted against sent messages.
 */
#include "SkinTestSupport.h"
#include "skin/ButtonControls.h"
#include "skin/SliderControls.h"
#include "skin/WndPopup.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace gm {
namespace {

using test::RecordingDlg;

// A control that records what the routing hands it and answers "repaint me"
// whenever asked to.
class ProbeControl : public CControlBase {
public:
    ProbeControl(CDlgBase* dlg, std::uint32_t id, SkinRect rect)
        : CControlBase(dlg, id, rect, {}, true, true, false) {}
    // Fills the control's full bounds and ignores the rectangle it is given, so a partial paint
    // stays partial only through the clipping of the painter.
    void Draw(QPainter& p, const SkinRect&) override {
        ++draws;
        p.fillRect(m_rect.ToQRect(), Qt::red);
    }
    // Returning true asks for a repaint of the control. The point is stored unchanged, which lets
    // tests recognise the (-1, -1) that a leave sends.
    bool OnMouseMove(unsigned, QPoint p) override {
        moves.push_back(p);
        return true;
    }
    bool OnLButtonDown(unsigned, QPoint) override {
        ++presses;
        return true;
    }
    bool OnLButtonUp(unsigned, QPoint p) override {
        releases.push_back(p);
        return true;
    }
    bool OnLButtonDblClk(unsigned, QPoint) override {
        ++doubleClicks;
        return true;
    }
    bool OnRButtonUp(unsigned, QPoint) override {
        ++rightReleases;
        return true;
    }
    // Only counts. The popup test reads it to see that an interrupted press is withdrawn exactly
    // once.
    int CancelPress(int) override {
        ++cancels;
        return 0;
    }

    // Points are in dialog coordinates, not relative to the control: a probe at (10, 10) stores
    // (200, 200) when the pointer is at (200, 200) in the window.
    std::vector<QPoint> moves;
    std::vector<QPoint> releases;
    int presses = 0;
    int doubleClicks = 0;
    int rightReleases = 0;
    int cancels = 0;
    int draws = 0;
};

class DlgRouting : public ::testing::Test {
protected:
    // The dialog owns the control; the returned pointer is only for looking at it and dangles once
    // its list is cleared. The list number matters, because lookup, overlap and right releases
    // depend on it.
    ProbeControl* Add(std::uint32_t id, SkinRect rect, int list = 1) {
        return m_dlg.AddControl(list, std::make_unique<ProbeControl>(&m_dlg, id, rect));
    }
    RecordingDlg m_dlg;
};

// Follows one press through its whole life: hot, held, dragged over another control and released
// outside. The control at (150, 150) is there to prove that the drag does not leak to what lies
// under the pointer.
TEST_F(DlgRouting, PressDragOffAndReleaseLeavesNothingHot) {
    ProbeControl* button = Add(100, {10, 10, 60, 40});
    ProbeControl* beside = Add(101, {150, 150, 250, 250});
    test::Move(&m_dlg, {20, 20});
    ASSERT_EQ(m_dlg.HotControl(), button);
    test::Press(&m_dlg, {20, 20});
    EXPECT_TRUE(m_dlg.IsButtonHeld());
    EXPECT_EQ(m_dlg.PressedControl(), button);
    EXPECT_EQ(m_dlg.PressRect(), (SkinRect{10, 10, 60, 40}));

    // A held press keeps its control hot while the pointer wanders off, and
    // the control keeps hearing the moves.
    button->moves.clear();
    // The approach to (20, 20) was already recorded, so the lists are emptied to leave just the
    // drag below.
    beside->moves.clear();
    m_dlg.ClearRecords();
    test::Move(&m_dlg, {200, 200}, Qt::LeftButton);
    EXPECT_EQ(m_dlg.HotControl(), button);
    EXPECT_EQ(button->moves, (std::vector<QPoint>{{200, 200}}));
    EXPECT_EQ(m_dlg.LastMousePoint(), QPoint(200, 200));
    // One move gives one repaint, of the held control's rectangle alone.
    EXPECT_EQ(m_dlg.repaints, (std::vector<SkinRect>{{10, 10, 60, 40}}));
    EXPECT_TRUE(beside->moves.empty());

    // Letting go at (200, 200) ends the hold with the pointer outside the button, so the hot
    // control and the last point are reset too, the latter to (-1, -1).
    test::Release(&m_dlg, {200, 200});
    ASSERT_EQ(button->releases.size(), 1u); // the control decides by the point
    EXPECT_EQ(button->releases[0], QPoint(200, 200));
    EXPECT_EQ(m_dlg.LastMousePoint(), QPoint(-1, -1));
    EXPECT_EQ(m_dlg.HotControl(), nullptr);
    EXPECT_FALSE(m_dlg.IsButtonHeld());
    EXPECT_EQ(m_dlg.PressRect(), kNoPressRect);
}

// A slider dragged past its control follows the pointer to its end and hears
// the release wherever it happens, so its owner sees the final value.
TEST_F(DlgRouting, ASliderDragFollowsThePointerPastTheControlUntilTheRelease) {
    struct Case {
        const char* name;
        // A factory rather than a ready control, because the lists are emptied at the start of
        // each round and the slider has to be created after that.
        std::function<CControlBase*()> add;
        QPoint press;
        QPoint away; // outside the control, past its far end
        // Expected both in the Changing message during the drag and as the slider's own value
        // after the release.
        std::intptr_t valueAway;
    };
    // The horizontal drag ends at x 390, right of the edge at 187, so the last of the stops 0 to 3
    // is expected. The vertical one ends at y 295, below the edge at 152, where the level is 0.
    const Case cases[] = {
        {"horizontal",
         [&] {
             // Stops at 48, 92, 136 and 180; the thumb sits on 48.
             return m_dlg.AddControl(
                 1, std::make_unique<CSliderControl>(&m_dlg, 3220, SkinRect{42, 92, 187, 105}, 4, 6,
                                                     7, true, true, false));
         },
         {45, 98},
         {390, 20},
         3},
        {"vertical",
         [&] {
             return m_dlg.AddControl(
                 1, std::make_unique<CVerticalSliderControl>(
                        &m_dlg, 3280, SkinRect{300, 20, 307, 152}, 8, 12, 12, true, true, false));
         },
         {303, 30},
         {250, 295},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lists are numbered from 1 up to and including kControlListCount. Emptying them removes
        // the slider of the previous round, so the new one is alone in the dialog.
        for (int list = 1; list <= kControlListCount; ++list) {
            m_dlg.ClearControlList(list);
        }
        CControlBase* slider = c.add();
        const std::uint32_t id = slider->Id();
        test::Move(&m_dlg, c.press);
        ASSERT_EQ(m_dlg.HotControl(), slider);
        test::Press(&m_dlg, c.press);
        // Forgets what the approach and the press caused, so that the next check sees the drag
        // alone.
        m_dlg.ClearRecords();

        test::Move(&m_dlg, c.away, Qt::LeftButton);
        // A single jump to the far end reports the final value once, without a message for each
        // stop passed on the way.
        EXPECT_EQ(m_dlg.MessagesNumbered(id),
                  (std::vector<test::SentMessage>{{id, c.valueAway, ev::Changing}}));
        ASSERT_FALSE(m_dlg.repaints.empty());
        // The number of repaints is left open, but each must cover exactly the slider's bounds.
        for (const SkinRect& repainted : m_dlg.repaints) {
            EXPECT_EQ(repainted, slider->GetBounds());
        }
        EXPECT_EQ(m_dlg.HotControl(), slider);

        m_dlg.ClearRecords();
        test::Release(&m_dlg, c.away);
        ASSERT_EQ(m_dlg.MessagesNumbered(id).size(), 1u);
        EXPECT_EQ(m_dlg.MessagesNumbered(id)[0].second, ev::Click);
        EXPECT_EQ(m_dlg.HotControl(), nullptr);
        // The two slider classes expose their value through different methods, so the check picks
        // the accessor by the actual type.
        if (auto* h = dynamic_cast<CSliderControl*>(slider)) {
            EXPECT_EQ(h->StopIndex(), c.valueAway);
            EXPECT_FALSE(h->IsDragging());
        } else if (auto* v = dynamic_cast<CVerticalSliderControl*>(slider)) {
            EXPECT_EQ(v->LevelValue(), c.valueAway);
            EXPECT_FALSE(v->IsDragging());
        }
    }
}

// The counterpart of releasing outside: (30, 25) is still within 10 to 60 by 10 to 40, so the
// control stays hot and the last point is kept instead of being reset.
TEST_F(DlgRouting, ReleaseInsideKeepsTheControlHot) {
    ProbeControl* button = Add(100, {10, 10, 60, 40});
    test::Move(&m_dlg, {20, 20});
    test::Press(&m_dlg, {20, 20});
    test::Release(&m_dlg, {30, 25});
    EXPECT_EQ(m_dlg.HotControl(), button);
    EXPECT_EQ(m_dlg.LastMousePoint(), QPoint(30, 25));
}

// The rectangles share the area 30 to 60 by 20 to 40, and (40, 30) lies in it. Both controls get
// the move, but only one can be hot; the one in list 2 wins over list 1, and the press goes to the
// hot one alone.
TEST_F(DlgRouting, OverlappingControlsBothHearTheMoveAndTheLaterOneTakesThePress) {
    ProbeControl* below = Add(100, {10, 10, 60, 40});
    ProbeControl* above = Add(101, {30, 20, 80, 50}, 2);
    test::Move(&m_dlg, {40, 30});
    EXPECT_EQ(below->moves.size(), 1u);
    EXPECT_EQ(above->moves.size(), 1u);
    EXPECT_EQ(m_dlg.HotControl(), above);
    test::Press(&m_dlg, {40, 30});
    EXPECT_EQ(above->presses, 1);
    EXPECT_EQ(below->presses, 0);
}

// Drawing and hit testing need both flags set, so each case clears just one of them. Lookup by id
// ignores the flags, which lets a hidden control be found and shown again.
TEST_F(DlgRouting, AControlWithOneVisibilityFlagClearedIsNeitherDrawnNorHotButFound) {
    struct Case {
        bool visible;
        bool shown;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        // A fresh dialog for each case, so no control or hot state carries over from the one
        // before.
        RecordingDlg local;
        auto* hidden = local.AddControl(
            1, std::make_unique<ProbeControl>(&local, 100, SkinRect{10, 10, 60, 40}));
        hidden->SetVisible(c.visible);
        hidden->SetShown(c.shown);
        test::Move(&local, {20, 20});
        EXPECT_EQ(local.HotControl(), nullptr);
        EXPECT_TRUE(hidden->moves.empty());
        local.RenderToImage();
        EXPECT_EQ(hidden->draws, 0);
        EXPECT_EQ(local.FindControl(100), hidden);
    }
}

// Clearing the hit test affects the pointer only; the picture still shows the red fill at (20,
// 20).
TEST_F(DlgRouting, AControlWithoutHitTestIsDrawnButNeverHot) {
    ProbeControl* c = Add(100, {10, 10, 60, 40});
    c->SetHitTest(false);
    test::Move(&m_dlg, {20, 20});
    EXPECT_EQ(m_dlg.HotControl(), nullptr);
    const QImage image = m_dlg.RenderToImage();
    EXPECT_EQ(c->draws, 1);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
}

// A paint of a damaged part draws only there and asks only the controls that
// meet it to draw; the rest of the window's picture stays as it was.
TEST_F(DlgRouting, APaintOfADamagedPartDrawsOnlyThatPart) {
    ProbeControl* damaged = Add(100, {10, 10, 60, 40});
    ProbeControl* elsewhere = Add(101, {100, 100, 150, 140});
    QImage picture(m_dlg.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    // The region starts at (5, 5) and is rendered to offset (5, 5), so picture and window
    // coordinates agree. It spans x 5 to 64 and y 5 to 44: (7, 7) is inside it but beside the
    // control, while (66, 20) is just outside.
    m_dlg.render(&picture, QPoint(5, 5), QRegion(5, 5, 60, 40));
    EXPECT_EQ(damaged->draws, 1);
    EXPECT_EQ(elsewhere->draws, 0);
    EXPECT_EQ(picture.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(7, 7), QColor(Qt::darkGray)); // the window behind it
    EXPECT_EQ(picture.pixelColor(66, 20), QColor(Qt::green));  // outside the damage
    EXPECT_EQ(picture.pixelColor(120, 120), QColor(Qt::green));

    // The whole window still draws every control.
    const QImage whole = m_dlg.RenderToImage();
    EXPECT_EQ(elsewhere->draws, 1);
    EXPECT_EQ(whole.pixelColor(120, 120), QColor(Qt::red));
}

// The control in list 3 is added before the one in list 1, so order of insertion cannot explain
// the result: the lower list number decides. An unknown id gives null.
TEST_F(DlgRouting, FindControlReturnsTheFirstInListOrder) {
    ProbeControl* second = Add(7, {0, 0, 5, 5}, 3);
    ProbeControl* first = Add(7, {0, 0, 5, 5}, 1);
    EXPECT_EQ(m_dlg.FindControl(7), first);
    EXPECT_NE(m_dlg.FindControl(7), second);
    EXPECT_EQ(m_dlg.FindControl(8), nullptr);
}

TEST_F(DlgRouting, PressOnAnEmptyPointDragsTheWindow) {
    Add(100, {10, 10, 60, 40});
    m_dlg.move(100, 100);
    m_dlg.show();
    // Read back after showing instead of assuming (100, 100), because the window system may place
    // the window elsewhere.
    const QPoint start = m_dlg.pos();
    const QPoint grab(200, 150);
    const QPoint globalGrab = start + grab;
    // The point (200, 150) misses the only control, so the press grabs the window and leaves no
    // press rectangle behind.
    test::SendMouse(&m_dlg, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton,
                    globalGrab);
    EXPECT_EQ(m_dlg.PressRect(), kNoPressRect);
    EXPECT_TRUE(m_dlg.IsDraggingWindow());
    // The local point stays the same while the global one shifts by (30, 20), as happens when a
    // window follows the pointer. Qt reports no button for a move itself and names the held one in
    // the button state.
    test::SendMouse(&m_dlg, QEvent::MouseMove, grab, Qt::NoButton, Qt::LeftButton,
                    globalGrab + QPoint(30, 20));
    EXPECT_EQ(m_dlg.pos(), start + QPoint(30, 20));
    test::SendMouse(&m_dlg, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton,
                    globalGrab + QPoint(30, 20));
    EXPECT_FALSE(m_dlg.IsDraggingWindow());
    m_dlg.hide();
}

// The control learns of the leave through an ordinary move to (-1, -1), a point outside its
// rectangle, so it can drop its hover look without a separate callback.
TEST_F(DlgRouting, LeaveClearsTheHotControlAndTellsIt) {
    ProbeControl* c = Add(100, {10, 10, 60, 40});
    test::Move(&m_dlg, {20, 20});
    c->moves.clear();
    test::Leave(&m_dlg);
    EXPECT_EQ(m_dlg.HotControl(), nullptr);
    ASSERT_EQ(c->moves.size(), 1u);
    EXPECT_EQ(c->moves[0], QPoint(-1, -1));
    EXPECT_FALSE(m_dlg.IsTracking());
}

TEST_F(DlgRouting, AClickWhereThePointerStayedReachesTheControlOnceAModalDialogHasClosed) {
    ProbeControl* c = Add(100, {10, 10, 60, 40});
    m_dlg.move(100, 100);
    m_dlg.show();
    test::Move(&m_dlg, {20, 20});
    // The synthetic move does not shift the system cursor, so the cursor is put on the control as
    // well. The test sends no further move, and the control has to become hot again without one.
    QCursor::setPos(m_dlg.mapToGlobal(QPoint(20, 20)));

    // The dialog on top takes the pointer; the window hears it leave.
    RecordingDlg modal(QSize(100, 80));
    // The dialog flag keeps it a top-level window in spite of having a parent. It lives on the
    // stack and is destroyed before its parent, which therefore never deletes it.
    modal.setParent(&m_dlg, Qt::Dialog);
    // Queued before RunModal because that call blocks; the callback runs inside the modal loop and
    // ends it with accept.
    QTimer::singleShot(0, &modal, [&] {
        test::Leave(&m_dlg);
        EXPECT_EQ(m_dlg.HotControl(), nullptr);
        modal.accept();
    });
    modal.RunModal();

    // Pressed and released without a move in between.
    EXPECT_EQ(m_dlg.HotControl(), c);
    test::Press(&m_dlg, {20, 20});
    test::Release(&m_dlg, {20, 20});
    // A press with nothing hot would have started dragging the window, so this shows that the
    // press found the control.
    EXPECT_FALSE(m_dlg.IsDraggingWindow());
    EXPECT_EQ(c->presses, 1);
    EXPECT_EQ(c->releases.size(), 1u);

    // Shown again after being hidden, the same.
    test::Leave(&m_dlg);
    m_dlg.hide();
    m_dlg.show();
    // The leave before hiding had cleared the hot control, so showing the window must have set it
    // again.
    EXPECT_EQ(m_dlg.HotControl(), c);
    m_dlg.hide();
}

// A held press outranks a leave: the control stays hot, so it can still get the release when the
// button goes up outside the window.
TEST_F(DlgRouting, LeaveWhileTheButtonIsHeldChangesNothing) {
    ProbeControl* c = Add(100, {10, 10, 60, 40});
    test::Move(&m_dlg, {20, 20});
    test::Press(&m_dlg, {20, 20});
    test::Leave(&m_dlg);
    EXPECT_EQ(m_dlg.HotControl(), c);
}

// Without leave and hover reports nothing can become hot.
class UntrackedDlg : public RecordingDlg {
protected:
    bool RequestMouseTracking() override { return false; }
};

// When the request is refused, the move is dropped before it reaches a control; otherwise the
// control could turn hot with no leave to cool it down.
TEST_F(DlgRouting, FailedTrackingRequestLeavesEverythingCold) {
    UntrackedDlg local;
    auto* c =
        local.AddControl(1, std::make_unique<ProbeControl>(&local, 100, SkinRect{10, 10, 60, 40}));
    test::Move(&local, {20, 20});
    EXPECT_EQ(local.HotControl(), nullptr);
    EXPECT_TRUE(c->moves.empty());
}

TEST_F(DlgRouting, DoubleAndRightClicksReachTheHotControl) {
    ProbeControl* inFirstList = Add(100, {10, 10, 60, 40});
    ProbeControl* inSecondList = Add(101, {100, 10, 160, 40}, 2);
    test::Move(&m_dlg, {20, 20});
    test::DoubleClick(&m_dlg, {20, 20});
    EXPECT_EQ(inFirstList->doubleClicks, 1);
    test::RightRelease(&m_dlg, {20, 20});
    EXPECT_EQ(inFirstList->rightReleases, 1);

    // Right releases only look at the first list.
    test::Move(&m_dlg, {120, 20});
    // Proves that the control is hot, so the missing right release below comes from its list and
    // not from a missed hit.
    ASSERT_EQ(m_dlg.HotControl(), inSecondList);
    test::RightRelease(&m_dlg, {120, 20});
    EXPECT_EQ(inSecondList->rightReleases, 0);
}

// A dialog that names the two controls whose clicks repaint it whole.
class WholeRepaintDlg : public RecordingDlg {
public:
    bool RepaintsWholeWindow(std::uint32_t controlId) const override {
        return controlId == 7 || controlId == 9;
    }
};

// A release repaints either the whole window once or the control's rectangle once, never both. For
// example, id 7 gives one whole repaint in the dialog that names it, but one partial repaint in
// the base dialog.
TEST_F(DlgRouting, OnlyControlsTheDialogNamesRepaintTheWholeWindow) {
    struct Case {
        bool names;
        std::uint32_t id;
        bool whole;
    };
    // The base names none, not even the main window's tab 2049.
    const Case cases[] = {{true, 7, true},     {true, 9, true},   {true, 8, false},
                          {true, 2049, false}, {false, 7, false}, {false, 2049, false}};
    for (const Case& c : cases) {
        std::unique_ptr<RecordingDlg> local =
            c.names ? std::make_unique<WholeRepaintDlg>() : std::make_unique<RecordingDlg>();
        local->AddControl(
            1, std::make_unique<ProbeControl>(local.get(), c.id, SkinRect{10, 10, 60, 40}));
        test::Move(local.get(), {20, 20});
        test::Press(local.get(), {20, 20});
        // Dropped after the press, so that only the repaints of the release are counted.
        local->ClearRecords();
        test::Release(local.get(), {20, 20});
        EXPECT_EQ(local->wholeRepaints, c.whole ? 1 : 0) << c.names << " " << c.id;
        EXPECT_EQ(local->repaints.size(), c.whole ? 0u : 1u) << c.names << " " << c.id;
    }
}

// The click destroys the very button that sent it, and the dialog must not keep it as its hot
// control afterwards. A real image button is used because the probe sends no messages. The local
// pointer dangles after the release, so the checks ask only the dialog.
TEST_F(DlgRouting, AHandlerThatRebuildsTheWindowDuringARelease) {
    auto* button =
        m_dlg.AddControl(1, std::make_unique<CImageButton>(&m_dlg, 100, SkinRect{10, 10, 60, 40},
                                                           u"", true, true, false));
    (void)button;
    m_dlg.onMessage = [this](std::uint32_t message, std::intptr_t, std::intptr_t second) {
        if (message == 100 && second == ev::Click) {
            m_dlg.ClearControlList(1); // the page rebuilds its controls
        }
    };
    test::Move(&m_dlg, {20, 20});
    test::Press(&m_dlg, {20, 20});
    test::Release(&m_dlg, {20, 20});
    EXPECT_EQ(m_dlg.HotControl(), nullptr);
    EXPECT_EQ(m_dlg.FindControl(100), nullptr);
}

TEST_F(DlgRouting, ClosingAPopupSlot) {
    ProbeControl* a = Add(100, {10, 10, 60, 40});
    Add(101, {100, 10, 160, 40});

    // A popup that is still open gets a queued close; the press that the
    // popup interrupted is withdrawn.
    auto* popup = new CWndPopup(0);
    popup->Create(&m_dlg, QRect(0, 0, 50, 50), 2000, 100);
    // Turns null when the popup is deleted, which makes the moment of its destruction visible to
    // the test.
    QPointer<CWndPopup> alive(popup);
    m_dlg.SetPopup(3, popup);
    test::Move(&m_dlg, {20, 20});
    test::Press(&m_dlg, {20, 20});
    // Held, the press keeps the first control hot even over the second one. The release at (120,
    // 20) lies outside it and ends that, yet the pressed control is remembered until the slot is
    // closed.
    test::Move(&m_dlg, {120, 20}, Qt::LeftButton);
    test::Release(&m_dlg, {120, 20}); // not hot anymore: the press stays recorded
    test::Move(&m_dlg, {120, 20});
    ASSERT_EQ(m_dlg.PressedControl(), a);
    m_dlg.ClosePopup(3);
    EXPECT_EQ(a->cancels, 1);
    EXPECT_EQ(m_dlg.PressedControl(), nullptr);
    // The slot is empty at once, while the popup window itself lives on until its queued close has
    // run.
    EXPECT_EQ(m_dlg.Popup(3), nullptr);
    ASSERT_TRUE(alive);
    // This runs the queued close; the deferred deletion that follows from it has to be delivered
    // explicitly, since processEvents leaves it pending here.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(m_dlg.MessagesNumbered(msg::PopupClosed).size(), 1u);
}

TEST_F(DlgRouting, ClosingASlotWhosePopupWindowIsGoneOnlyClearsIt) {
    auto* popup = new CWndPopup(0);
    popup->Create(&m_dlg, QRect(0, 0, 50, 50), 2000, 100);
    m_dlg.SetPopup(5, popup);
    popup->close(); // gone by itself, e.g. after losing activation
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Forgets what was recorded while the popup closed by itself, so the last check concerns
    // ClosePopup.
    m_dlg.ClearRecords();
    m_dlg.ClosePopup(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dlg.Popup(5), nullptr);
    EXPECT_TRUE(m_dlg.MessagesNumbered(msg::PopupClosed).empty());
}

TEST_F(DlgRouting, WindowTimersStartRestartAndStop) {
    class TimerDlg : public RecordingDlg {
    public:
        void OnTimer(int id) override { fired.push_back(id); }
        std::vector<int> fired;
    } local;
    local.SetTimer(30, 5);
    local.SetTimer(30, 5); // restarting keeps one timer
    EXPECT_TRUE(local.IsTimerActive(30));
    QElapsedTimer clock;
    clock.start();
    // Waits for the first firing but gives up after two seconds, so a timer that never fires fails
    // the assertion below instead of hanging the test.
    while (local.fired.empty() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_FALSE(local.fired.empty());
    EXPECT_EQ(local.fired.front(), 30);
    local.KillTimer(30);
    EXPECT_FALSE(local.IsTimerActive(30));
}

// The count shows the difference: it is 1 straight after the send, still 1 after the post, and 2
// once events have been processed.
TEST_F(DlgRouting, PostedMessagesArriveLaterSentOnesAtOnce) {
    m_dlg.SendMessage(1067, 1, 0);
    EXPECT_EQ(m_dlg.messages.size(), 1u);
    m_dlg.PostMessage(1067, 1, 0);
    EXPECT_EQ(m_dlg.messages.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dlg.messages.size(), 2u);
}

} // namespace
} // namespace gm
