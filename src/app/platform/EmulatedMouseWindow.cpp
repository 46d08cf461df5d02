/*
 * Builds a tool window whose controls act directly on an emulated mouse, which the window refers
 * to but does not own. User input goes out through signals to the mouse, and Refresh reads the
 * mouse's state back into the text line and the two plug boxes. The battery, charge and presence
 * controls are filled once, in the constructor, and from then on only send. Initial values are set
 * before the matching signals are connected, so building the window changes nothing in the mouse.
 */
#include "EmulatedMouseWindow.h"

#include "AppIcon.h"
#include "device/hid/EmulatedMouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace gm {

namespace {

// The check mark is set before the connection is made, so showing the initial state does not plug
// or unplug anything. The handler keeps a reference to the mouse, which must therefore outlive the
// box; the parent owns the box.
QCheckBox* PlugBox(const QString& text, hid::EmulatedMouse& mouse, hid::EmulatedProduct product,
                   const QString& name, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(mouse.IsPlugged(product));
    QObject::connect(box, &QCheckBox::toggled, box, [&mouse, product](bool plugged) {
        if (plugged) {
            mouse.Plug(product);
        } else {
            mouse.Unplug(product);
        }
    });
    return box;
}

} // namespace

CEmulatedMouseWindow::CEmulatedMouseWindow(hid::EmulatedMouse& mouse, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_mouse(mouse) {
    setWindowTitle(QStringLiteral("Emulated mouse"));
    setWindowIcon(AppIcon());
    // A stand-in for hardware: closing it must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* heading = new QLabel(QStringLiteral("<b>Emulated mouse</b><br>No hardware: this window "
                                              "stands in for the mouse (--simulate)."),
                               this);
    heading->setObjectName(QStringLiteral("heading"));

    auto* buttons = new QGroupBox(QStringLiteral("Buttons on the mouse"), this);
    m_dpiButton = new QPushButton(QStringLiteral("DPI button"), buttons);
    m_dpiButton->setObjectName(QStringLiteral("dpiButton"));
    m_rateButton = new QPushButton(QStringLiteral("Report-rate button"), buttons);
    m_rateButton->setObjectName(QStringLiteral("reportRateButton"));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addWidget(m_dpiButton);
    buttonRow->addWidget(m_rateButton);

    auto* connection = new QGroupBox(QStringLiteral("Connection"), this);
    m_primaryPlugged =
        PlugBox(QStringLiteral("Cable plugged in (primary product)"), mouse,
                hid::EmulatedProduct::Primary, QStringLiteral("primaryPlugged"), connection);
    m_secondaryPlugged =
        PlugBox(QStringLiteral("Receiver plugged in (secondary product)"), mouse,
                hid::EmulatedProduct::Secondary, QStringLiteral("secondaryPlugged"), connection);
    auto* connectionColumn = new QVBoxLayout(connection);
    connectionColumn->addWidget(m_primaryPlugged);
    connectionColumn->addWidget(m_secondaryPlugged);

    auto* status = new QGroupBox(QStringLiteral("Status the mouse reports"), this);
    // One snapshot fills the three status controls below, so they show the same moment.
    const hid::EmulatedMouseState now = mouse.State();
    m_battery = new QSpinBox(status);
    m_battery->setObjectName(QStringLiteral("batteryLevel"));
    // The range comes before the value because a spin box clamps what it is given to its current
    // range. It also keeps the later narrowing to eight bits free of loss.
    m_battery->setRange(0, 100);
    m_battery->setSuffix(QStringLiteral(" %"));
    m_battery->setValue(now.batteryLevel);
    m_charge = new QComboBox(status);
    m_charge->setObjectName(QStringLiteral("chargeState"));
    // The index is the charge state the status report carries.
    m_charge->addItems({QStringLiteral("Not charging"), QStringLiteral("Charging"),
                        QStringLiteral("Fully charged")});
    // The list has entries 0 to 2. A state of 3 or more has no entry and is shown as "Not
    // charging"; the mouse itself is not told until one of the two battery controls changes.
    m_charge->setCurrentIndex(now.chargeState <= 2 ? now.chargeState : 0);
    m_presence = new QCheckBox(QStringLiteral("Presence flag (the window may come up)"), status);
    m_presence->setObjectName(QStringLiteral("presenceFlag"));
    m_presence->setChecked(now.presenceFlag);
    auto* statusForm = new QFormLayout(status);
    statusForm->addRow(QStringLiteral("Battery level"), m_battery);
    statusForm->addRow(QStringLiteral("Charge state"), m_charge);
    statusForm->addRow(m_presence);

    m_holds = new QLabel(this);
    m_holds->setObjectName(QStringLiteral("holds"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(heading);
    column->addWidget(buttons);
    column->addWidget(connection);
    column->addWidget(status);
    column->addWidget(m_holds);

    connect(m_dpiButton, &QPushButton::clicked, this, [this] { PressDpi(); });
    connect(m_rateButton, &QPushButton::clicked, this, [this] { PressReportRate(); });
    // The new value in the signal is ignored here and for the charge state, since SendStatus reads
    // both controls itself.
    connect(m_battery, &QSpinBox::valueChanged, this, [this] { SendStatus(); });
    connect(m_charge, &QComboBox::currentIndexChanged, this, [this] { SendStatus(); });
    connect(m_presence, &QCheckBox::toggled, this,
            [this](bool present) { m_mouse.SetPresenceFlag(present); });
    // Has to come after the label and both plug boxes exist, because it writes to all three. It
    // also gives the label its first text.
    Refresh();
}

void CEmulatedMouseWindow::Refresh() {
    const hid::EmulatedMouseState now = m_mouse.State();
    const int levels = now.EnabledLevelCount();
    // CurrentLevel() counts from zero, so a current level of 2 with five enabled levels reads "DPI
    // level 3 of 5".
    const QString level =
        levels > 0 ? QStringLiteral("DPI level %1 of %2").arg(now.CurrentLevel() + 1).arg(levels)
                   : QStringLiteral("no DPI levels yet");
    m_holds->setText(QStringLiteral("The mouse holds: %1, a report every %2 ms.")
                         .arg(level)
                         .arg(now.reportInterval));
    // Only what changed elsewhere is shown again; showing it must not send it back.
    const QSignalBlocker primary(m_primaryPlugged);
    const QSignalBlocker secondary(m_secondaryPlugged);
    // A changed check mark would emit toggled and run the handler from PlugBox, calling Plug or
    // Unplug. The blockers last until the end of this function and then restore signals, so later
    // clicks by the user still get through.
    m_primaryPlugged->setChecked(m_mouse.IsPlugged(hid::EmulatedProduct::Primary));
    m_secondaryPlugged->setChecked(m_mouse.IsPlugged(hid::EmulatedProduct::Secondary));
}

void CEmulatedMouseWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed, the window may stay so for the whole run: its native window and
    // backing store go, and showing it makes both again. Once the hide has
    // been handled, and not when it is shown again in the same pass.
    QTimer::singleShot(0, this, [this] {
        // Two hides before the event loop runs queue two calls; the second finds the created flag
        // cleared and does nothing. Only the native window goes: the child widgets and their
        // values stay, so Refresh still works while the window is hidden. The timer is bound to
        // this object, so a window deleted first is not touched.
        if (!isVisible() && testAttribute(Qt::WA_WState_Created)) {
            destroy();
        }
    });
}

// The mouse decides what the press does to its level, so the result is read back from it rather
// than worked out here.
void CEmulatedMouseWindow::PressDpi() {
    m_mouse.PressDpiButton();
    Refresh();
}

void CEmulatedMouseWindow::PressReportRate() {
    m_mouse.PressReportRateButton();
    Refresh();
}

// Battery level and charge state travel as a pair, so a change to either sends both as currently
// shown. With 0 to 100 and 0 to 2 as their ranges, both fit the eight-bit casts.
void CEmulatedMouseWindow::SendStatus() {
    m_mouse.SetBattery(static_cast<std::uint8_t>(m_battery->value()),
                       static_cast<std::uint8_t>(m_charge->currentIndex()));
}

} // namespace gm
