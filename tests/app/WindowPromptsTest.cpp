// The real modal prompts of the main window, as the user sees them.

#include "app/WindowPrompts.h"

#include "pages/NoticeDialogs.h"
#include "skin/StaticControls.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace gm {
namespace {

TEST(WindowPrompts, TheProgressNoticeShowsItsText) {
    std::u16string shown;
    // Read while the notice runs; it closes by itself.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* progress = dynamic_cast<CProgressBarDlg*>(widget)) {
                if (auto* title = dynamic_cast<CStaticText*>(progress->FindControl(dlgid::Title))) {
                    shown = title->Caption();
                }
            }
        }
    });
    CWindowPrompts prompts;
    prompts.Progress(nullptr, u"Sending the settings to the mouse...");
    EXPECT_EQ(shown, u"Sending the settings to the mouse...");
}

} // namespace
} // namespace gm
