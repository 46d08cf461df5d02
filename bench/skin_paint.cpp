// One paint of a 1127 x 740 dialog holding 150 controls of mixed classes
// into an off-screen image, at UI scale 1 and 2.

#include "macro/MacroKey.h"
#include "macro_ui/MacroListControls.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/DlgBase.h"
#include "skin/ScrollBar.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace gm;

// Times the rendering of a full skinned dialog with setup kept out of the figure. BmPaintDialog
// first sets the globals UiScale and ApplicationFont, then builds one CBenchDlg. Its constructor
// sizes the window, loads the frame image, fills a macro and has InitUI create the controls. The
// timed loop then does nothing but call RenderToImage. UiScale has to be set before the dialog is
// built, because the window size and every control rectangle are computed from it during
// construction.
class CBenchDlg : public CDlgBase {
public:
    CBenchDlg() {
        SetWindowSize(geometry::Scaled(1127, UiScale), geometry::Scaled(740, UiScale));
        setFixedSize(WindowSize());
        LoadFrameFromResource(QStringLiteral("resources/364.png"));
        m_frame = LoadSkinImage(QStringLiteral("resources/364.png"));
        m_macro.actionCount = 20;
        // Fills the macro before InitUI hands out its address. The first byte runs from 0x41 to
        // 0x54 without repeating, and the second alternates between 0 and 0x80.
        for (std::uint32_t i = 0; i < m_macro.actionCount; ++i) {
            m_macro.actions[i] = {static_cast<std::uint8_t>(0x41 + i % 20),
                                  static_cast<std::uint8_t>(i % 2 ? 0x80 : 0), 0, 0};
        }
        // A virtual call from a constructor reaches this class's own InitUI, not one of a further
        // subclass. It comes last because the controls need the window size and the macro.
        InitUI(SkinRect{0, 0, width(), height()});
    }

    // Order matters: the background goes down first, the frame image covers it, and the controls
    // end up on top.
    void DrawWindow(QPainter& p, const SkinRect& client) override {
        DrawFrameBackground(p, client);
        // The source rectangle stays in unscaled pixels while the target is the client area, so at
        // scale 2 the image is stretched to twice its size.
        DrawImageStretched(p, m_frame, QRect(0, 0, 1127, 740), client.ToQRect());
        DrawControls(p, client);
    }

    void InitUI(const SkinRect&) override {
        // 15 columns by 10 rows of 70 x 70 cells, classes taking turns.
        for (int i = 0; i < 150; ++i) {
            // The 72 pitch leaves a gap of 2 or 3 between cells. The last control, i = 149, is in
            // column 14 and row 9, so it starts at 1028, 668 and its tall form ends at 1097, 738,
            // still inside the window.
            const int l = 20 + (i % 15) * 72;
            const int t = 20 + (i / 15) * 72;
            const SkinRect r = geometry::ScaledRect({l, t, l + 69, t + 21}, UiScale);
            const SkinRect tall = geometry::ScaledRect({l, t, l + 69, t + 70}, UiScale);
            const auto id = static_cast<std::uint32_t>(4000 + i);
            switch (i % 10) {
            case 0: {
                auto b = std::make_unique<CImageButton>(this, id, r, u"Button", true, true, false);
                b->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
                b->SetTextAlign(1);
                // Ownership moves to the dialog here and the local pointer becomes null, so
                // images, text and state have to be set before this call.
                AddControl(1, std::move(b));
                break;
            }
            case 1: {
                auto c = std::make_unique<CCheckButton>(this, id, r, u"Check", true, true, false);
                c->LoadImages(QStringLiteral("header2_nr.png"), QStringLiteral("header2_nr.png"),
                              QStringLiteral("header2_ov.png"));
                // In this case i is 1, 11, 21 and so on, so every other check button is checked: 1
                // and 21 are, 11 is not.
                c->SetChecked(i % 20 == 1);
                AddControl(1, std::move(c));
                break;
            }
            case 2: {
                auto c = std::make_unique<CComboButton>(this, id, r, 1028, true, true, false);
                c->LoadImages(QStringLiteral("combo2_nr.png"), QStringLiteral("combo2_ov.png"));
                c->SetValueText(u"Left click");
                AddControl(1, std::move(c));
                break;
            }
            case 3: {
                auto s = std::make_unique<CSliderControl>(this, id, r, 11, 6, 7, true, true, false);
                s->LoadThumb(QStringLiteral("Slider_Circle.png"));
                // Keeps the index within 0 to 10 and varies it: i = 3 gives 3, i = 13 gives 2.
                s->SetStopIndex(i % 11);
                AddControl(1, std::move(s));
                break;
            }
            case 4: {
                auto v = std::make_unique<CDPIValueShowControl>(this, id, tall, 8, 12, 12, true,
                                                                true, false);
                v->LoadImages(QStringLiteral("mouse/dpi_bar_1.png"),
                              QStringLiteral("mouse/dpi_bar_2.png"));
                // i is even here, so the levels cycle through 4, 6, 0 and 2.
                v->SetLevel(i % 8);
                AddControl(2, std::move(v));
                break;
            }
            case 5: {
                auto t2 = std::make_unique<CStaticText>(this, id, r, kTextGrey, 1, true, true);
                t2->SetCaption(u"Static text");
                AddControl(1, std::move(t2));
                break;
            }
            case 6: {
                auto c =
                    std::make_unique<CColorSelectCheckButton>(this, id, r, u"", true, true, false);
                c->LoadImages(QStringLiteral("color_select_nr.png"),
                              QStringLiteral("color_select_check.png"));
                AddControl(1, std::move(c));
                break;
            }
            case 7: {
                auto tab =
                    std::make_unique<CTabControl>(this, id, r, u"Profile", 1, true, true, false);
                tab->LoadImages(
                    QStringLiteral("profile_slot_nr.png"), QStringLiteral("profile_slot_ov.png"),
                    QStringLiteral("profile_slot_nr2.png"), QStringLiteral("profile_slot_ov2.png"));
                AddControl(1, std::move(tab));
                break;
            }
            case 8: {
                auto b = std::make_unique<CBattery>(this, tall, true, true);
                b->LoadImages(
                    QStringLiteral("battery_full.png"), QStringLiteral("battery_empty.png"),
                    QStringLiteral("battery_charging.png"), QStringLiteral("battery_lighting.png"));
                // Wraps past 99: i = 98 gives 98, i = 108 gives 8.
                b->SetLevel(static_cast<std::uint8_t>(i % 100));
                AddControl(1, std::move(b));
                break;
            }
            default: {
                auto list = std::make_unique<CImageShowList>(this, tall, true, true, false);
                list->LoadImages();
                // All fifteen lists get a pointer to the same member, not a macro each.
                list->SetMacro(&m_macro);
                AddControl(1, std::move(list));
                break;
            }
            }
        }
    }

private:
    SkinImage m_frame;
    MacroKey m_macro;
};

void BmPaintDialog(benchmark::State& state) {
    UiScale = static_cast<double>(state.range(0));
    ApplicationFont = FontChoice{u"Tahoma", geometry::Scaled(16, UiScale), 1};
    CBenchDlg dlg;
    for (auto _ : state) {
        // Each pass makes a new image, so its allocation is part of the measured time.
        QImage image = dlg.RenderToImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["controls"] = 150;
}
BENCHMARK(BmPaintDialog)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so the default must be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt removes the arguments it recognises from argc and argv before the benchmark library
    // parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
