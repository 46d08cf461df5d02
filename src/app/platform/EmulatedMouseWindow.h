#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace gm::hid {
class EmulatedMouse;
}

namespace gm {

// The small tool window of --simulate that stands in for the hardware: it
// presses the mouse's own buttons, unplugs and plugs each product, and sets
// what the mouse reports in its status (battery, charge state, presence
// flag). It is plainly labelled, so nobody takes the demo for a real mouse.
// Closing it only hides it; it never ends the program.
class CEmulatedMouseWindow : public QWidget {
public:
    explicit CEmulatedMouseWindow(hid::EmulatedMouse& mouse, QWidget* parent = nullptr);

    // Shows what the mouse holds now (after a change the program made).
    void Refresh();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void PressDpi();
    void PressReportRate();
    void SendStatus();

    hid::EmulatedMouse& m_mouse;
    QPushButton* m_dpiButton = nullptr;
    QPushButton* m_rateButton = nullptr;
    QCheckBox* m_primaryPlugged = nullptr;
    QCheckBox* m_secondaryPlugged = nullptr;
    QSpinBox* m_battery = nullptr;
    QComboBox* m_charge = nullptr;
    QCheckBox* m_presence = nullptr;
    QLabel* m_holds = nullptr;
};

} // namespace gm
