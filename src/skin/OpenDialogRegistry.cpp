/*
 * Holds borrowed widget pointers in one static array, used entries packed at the front and nulls
 * behind them. Registration fills the first null, removal shifts the rest forward, and closing
 * only posts requests, so no dialog closes, and none can shift the array, during the walk.
 */
#include "OpenDialogRegistry.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace gm {

namespace {

std::array<QWidget*, kOpenDialogCapacity>& Registry() {
    static std::array<QWidget*, kOpenDialogCapacity> registry{};
    return registry;
}

} // namespace

bool RegisterOpenDialog(QWidget* dialog) {
    auto& r = Registry();
    auto freeEntry = std::find(r.begin(), r.end(), nullptr);
    if (dialog == nullptr || freeEntry == r.end()) {
        return false;
    }
    *freeEntry = dialog;
    return true;
}

void UnregisterOpenDialog(QWidget* dialog) {
    auto& r = Registry();
    auto entry = std::find(r.begin(), r.end(), dialog);
    if (dialog == nullptr || entry == r.end()) {
        return;
    }
    std::move(entry + 1, r.end(), entry);
    // The shift leaves a full array's last pointer in place twice, so the tail must be cleared.
    r.back() = nullptr;
}

std::array<QWidget*, kOpenDialogCapacity> OpenDialogs() {
    return Registry();
}

void CloseOpenDialogs() {
    for (QWidget* dialog : Registry()) {
        if (dialog != nullptr) {
            // The dialog may be destroyed before the queued call runs; the QPointer is then null.
            QPointer<QWidget> target(dialog);
            QMetaObject::invokeMethod(
                dialog,
                [target] {
                    if (target) {
                        target->close();
                    }
                },
                Qt::QueuedConnection);
        }
    }
}

} // namespace gm
