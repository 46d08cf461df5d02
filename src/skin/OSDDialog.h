#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <memory>
#include <string>

namespace gm {

// The small half-transparent box in the bottom-right corner that shows a
// change made on the mouse itself: a heading, the value, and a lower line.
class COSDDialog : public QDialog {
public:
    // `owner`: the program's main window, or none.
    explicit COSDDialog(QWidget* owner = nullptr);

    // The box's window kind. Where windows are placed by coordinates it is
    // a tool window above the others. Native Wayland places no window by
    // coordinates: while the owner is in view the box is a tooltip-like
    // popup of it, which the compositor puts at the wanted offset from the
    // owner, slid back onto the screen; otherwise it is a window of its own
    // that the compositor places.
    static Qt::WindowFlags WindowFlagsFor(QStringView platformName, bool ownerShown);

    void SetOsdTexts(std::u16string line1, std::u16string line2, std::u16string line3);
    const std::u16string& OsdLine1() const { return m_line1; }
    const std::u16string& OsdLine2() const { return m_line2; }
    const std::u16string& OsdLine3() const { return m_line3; }

    // The box's place for a work area at the given scale.
    static QRect PlacementFor(const QRect& workArea, double scale);
    // Sizes and places the box on the primary screen's work area; as a
    // popup of its owner, in the owner's bottom-right corner, the one place
    // relative to it that is sure to be on the screen.
    void PlaceOnScreen();
    // The box's own pixels: the background half transparent, so it is see-
    // through wherever windows are composited and opaque but readable
    // elsewhere, and the text opaque.
    QImage RenderToImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    std::u16string m_line1;
    std::u16string m_line2;
    std::u16string m_line3;
};

// The owner's side: one box at a time, closed a fixed number of count-down
// ticks after the last change (the owner drives Tick from its timer).
class COsdPresenter {
public:
    static constexpr int kCountdownTicks = 5;
    static constexpr int kTickMs = 300;

    COsdPresenter();
    ~COsdPresenter();
    // The window the box belongs to (placed by it on native Wayland).
    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Creates the box when absent, shows the texts, restarts the count-down.
    // Answers true when the box was created (the owner starts its timer).
    bool Show(std::u16string line1, std::u16string line2, std::u16string line3);
    // One count-down tick; answers false once the box is gone and the timer
    // can stop.
    bool Tick();
    COSDDialog* Window() const { return m_window.get(); }
    int Countdown() const { return m_countdown; }

private:
    std::unique_ptr<COSDDialog> m_window;
    QPointer<QWidget> m_owner;
    int m_countdown = 0;
};

} // namespace gm
