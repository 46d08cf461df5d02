/*
 * Builds the list that ties each generated skin file name to its pixel size and its drawing
 * function, and finds entries by name. BuildTable fills one vector row by row, with StateFamily
 * turning a base name into several state files. Nothing is drawn while the table is built: each
 * row stores a callable that RenderSkinImage runs later, so the lambdas hold copies of what they
 * need. The table is made on the first call to SkinImageTable and stays constant after that. Its
 * row order is also the order in which files are written and placed on the contact sheet.
 */
#include "SkinImageTable.h"

#include "SkinPainters.h"

#include <QPainter>

namespace gm::skinimages {

namespace {

using Paint = std::function<void(QPainter&, const QRect&)>;

// A family of state images "<base>_<suffix>.png" drawn by one function.
struct StateFamily {
    // Refers to the vector owned by BuildTable, so a StateFamily must not outlive that vector.
    std::vector<SkinImageSpec>& table;

    void Add(const QString& name, QSize size, Paint paint) {
        table.push_back({name, size, std::move(paint)});
    }
    // Adds two rows that differ only in file suffix and Look: base "exit" gives "exit_nr.png" with
    // Look::Normal and "exit_ov.png" with Look::Over. The painter is captured by copy because the
    // rows are drawn long after this call has returned.
    template <typename Painter> void NrOv(const QString& base, QSize size, Painter painter) {
        Add(base + "_nr.png", size,
            [=](QPainter& p, const QRect& r) { painter(p, r, Look::Normal); });
        Add(base + "_ov.png", size,
            [=](QPainter& p, const QRect& r) { painter(p, r, Look::Over); });
    }
    // Reuses NrOv for the first two states, so base "check" gives "check_nr.png", "check_ov.png"
    // and "check_dn.png", in that order.
    template <typename Painter> void NrOvDn(const QString& base, QSize size, Painter painter) {
        NrOv(base, size, painter);
        Add(base + "_dn.png", size,
            [=](QPainter& p, const QRect& r) { painter(p, r, Look::Down); });
    }
};

// Size changes here alter the output files directly, since RenderSkinImage makes each image
// exactly as large as its row says.
std::vector<SkinImageSpec> BuildTable() {
    std::vector<SkinImageSpec> table;
    StateFamily f{table};

    // Title bar and buttons.
    f.NrOv("exit", {15, 15}, PaintTitleClose);
    f.NrOv("min", {15, 15}, PaintTitleMinimise);
    f.NrOv("button1", {230, 25}, PaintPushButton);
    f.NrOv("button2", {69, 20}, PaintPushButton);
    // This button has a single picture, so it goes through Add; NrOv would also create an "_ov"
    // file.
    f.Add("button4_nr.png", {215, 45},
          [](QPainter& p, const QRect& r) { PaintPushButton(p, r, Look::Normal); });
    f.NrOv("add", {46, 20}, PaintAddButton);

    // Section headers: the right column's collapse, the left column's are fixed.
    f.NrOv("header", {262, 25}, [](QPainter& p, const QRect& r, Look look) {
        PaintSectionHeader(p, r, look == Look::Normal ? Look::Normal : Look::Down, true);
    });
    f.NrOv("header2", {230, 25}, [](QPainter& p, const QRect& r, Look look) {
        PaintSectionHeader(p, r, look == Look::Normal ? Look::Normal : Look::Down, false);
    });

    // Check and option boxes.
    f.NrOvDn("check", {15, 15}, PaintCheckBox);
    f.NrOvDn("check_button_dpi", {11, 11}, PaintCheckBox);
    f.NrOvDn("radio", {15, 15}, PaintRadio);

    // Drop-down fields and popup rows.
    f.NrOv("combo2", {162, 21}, PaintCombo);
    f.NrOv("combo3", {189, 25}, PaintCombo);
    f.NrOv("menu", {160, 22},
           [](QPainter& p, const QRect& r, Look look) { PaintMenuRow(p, r, look, false); });
    f.NrOv("menusub", {160, 22},
           [](QPainter& p, const QRect& r, Look look) { PaintMenuRow(p, r, look, true); });

    // Sliders: the thumb spans the slider margins 6 + 7 and its height.
    f.Add("Slider_bar.png", {145, 3}, PaintSliderTrack);
    f.Add("Slider_bar2.png", {185, 3}, PaintSliderTrack);
    f.Add("Slider_Circle.png", {13, 13}, PaintSliderThumb);

    // Profile tabs: normal, over, selected, selected and over.
    const QSize tab{162, 21};
    // These names carry a "2" after the state suffix when the tab is selected. NrOv appends
    // "_nr.png" or "_ov.png" last and cannot form them, so the four rows are written out.
    f.Add("profile_slot_nr.png", tab,
          [](QPainter& p, const QRect& r) { PaintProfileTab(p, r, Look::Normal, false); });
    f.Add("profile_slot_ov.png", tab,
          [](QPainter& p, const QRect& r) { PaintProfileTab(p, r, Look::Over, false); });
    f.Add("profile_slot_nr2.png", tab,
          [](QPainter& p, const QRect& r) { PaintProfileTab(p, r, Look::Normal, true); });
    f.Add("profile_slot_ov2.png", tab,
          [](QPainter& p, const QRect& r) { PaintProfileTab(p, r, Look::Over, true); });

    // Lighting colour slots and direction buttons.
    f.Add("color_select_nr.png", {21, 20},
          [](QPainter& p, const QRect& r) { PaintColourSlot(p, r, false); });
    f.Add("color_select_check.png", {21, 20},
          [](QPainter& p, const QRect& r) { PaintColourSlot(p, r, true); });
    for (auto [base, direction] :
         {std::pair{"up", Direction::Up}, std::pair{"down", Direction::Down}}) {
        // The bindings are copied into ordinary locals because structured bindings cannot be
        // captured by a lambda before C++20.
        const QString name = base;
        const Direction d = direction;
        f.Add(name + "_nr.png", {29, 18},
              [d](QPainter& p, const QRect& r) { PaintDirectionButton(p, r, Look::Normal, d); });
        f.Add(name + "_ov.png", {29, 18},
              [d](QPainter& p, const QRect& r) { PaintDirectionButton(p, r, Look::Over, d); });
        // The "_check" file takes the Down look, so each direction yields three files, such as
        // "up_nr.png", "up_ov.png" and "up_check.png".
        f.Add(name + "_check.png", {29, 18},
              [d](QPainter& p, const QRect& r) { PaintDirectionButton(p, r, Look::Down, d); });
    }

    // DPI levels.
    f.Add("mouse/dpi_bar_1.png", {7, 132}, PaintDpiBarTrack);
    f.Add("mouse/dpi_bar_2.png", {7, 132}, PaintDpiBarFill);
    f.Add("dpi_value.png", {26, 11}, PaintDpiValuePlate);

    // Battery and its legend.
    const QSize battery{30, 61};
    // The height has to hold the gauge rows fixed in SkinPainters.h: the gauge starts at row 7 and
    // is 50 high, so it ends at row 56 and leaves four of the 61 rows below it.
    f.Add("battery_empty.png", battery,
          [](QPainter& p, const QRect& r) { PaintBattery(p, r, BatteryPicture::Empty); });
    f.Add("battery_full.png", battery,
          [](QPainter& p, const QRect& r) { PaintBattery(p, r, BatteryPicture::Full); });
    f.Add("battery_charging.png", battery,
          [](QPainter& p, const QRect& r) { PaintBattery(p, r, BatteryPicture::Charging); });
    f.Add("battery_lighting.png", battery,
          [](QPainter& p, const QRect& r) { PaintBattery(p, r, BatteryPicture::Bolt); });
    f.Add("battery_green.png", {8, 8},
          [](QPainter& p, const QRect& r) { PaintLegendDot(p, r, colours::kGood); });
    f.Add("battery_orange.png", {8, 8},
          [](QPainter& p, const QRect& r) { PaintLegendDot(p, r, colours::kWarn); });
    f.Add("battery_red.png", {8, 8},
          [](QPainter& p, const QRect& r) { PaintLegendDot(p, r, colours::kBad); });

    // Power-saving fan, one picture per selectable delay.
    for (int minutes = 3; minutes <= 10; ++minutes) {
        // Both ends of the range are included, which gives eight files from
        // "power_manage_3min.png" to "power_manage_10min.png". Each lambda keeps its own copy of
        // minutes, since the loop variable is gone when the row is drawn.
        f.Add(QStringLiteral("power_manage_%1min.png").arg(minutes), {140, 84},
              [minutes](QPainter& p, const QRect& r) { PaintPowerFan(p, r, minutes); });
    }

    // Report rate: four quarters of one dial; "_dn" is over and selected.
    const struct {
        int hertz;
        Quarter quarter;
    } rates[] = {{125, Quarter::TopLeft},
                 {1000, Quarter::TopRight},
                 {250, Quarter::BottomLeft},
                 {500, Quarter::BottomRight}};
    // Each rate pairs its number with a fixed place on the dial, so the quarter must move along
    // with the hertz value. The rate 500 gives "500hz_nr.png" and "500hz_dn.png", both drawn as
    // the bottom right quarter. Both values are copied into the lambdas because the array is local
    // to BuildTable.
    for (const auto& rate : rates) {
        const int hertz = rate.hertz;
        const Quarter quarter = rate.quarter;
        const QString base = QStringLiteral("%1hz").arg(hertz);
        f.Add(base + "_nr.png", {72, 72}, [=](QPainter& p, const QRect& r) {
            PaintReportRate(p, r, quarter, hertz, Look::Normal);
        });
        f.Add(base + "_dn.png", {72, 72}, [=](QPainter& p, const QRect& r) {
            PaintReportRate(p, r, quarter, hertz, Look::Down);
        });
    }

    // The mouse and the numbered markers of its buttons.
    f.Add("mouse/mouse_nr.png", {215, 398}, PaintMousePicture);
    for (int n = 1; n <= 9; ++n) {
        // The number in the file name and the number drawn are the same n, from 1 to 9.
        f.Add(QStringLiteral("mouse/serial_number%1.png").arg(n), {21, 19},
              [n](QPainter& p, const QRect& r) { PaintSerialNumber(p, r, n); });
    }

    // Macro manager.
    f.Add("macro_record_nr.png", {90, 18},
          [](QPainter& p, const QRect& r) { PaintRecordButton(p, r, Look::Normal); });
    f.Add("macro_record_dn.png", {90, 18},
          [](QPainter& p, const QRect& r) { PaintRecordButton(p, r, Look::Down); });
    f.Add("foldr_open.png", {16, 16}, [](QPainter& p, const QRect& r) { PaintFolder(p, r, true); });
    f.Add("foldr_close.png", {16, 16},
          [](QPainter& p, const QRect& r) { PaintFolder(p, r, false); });
    f.Add("macro_time.png", {13, 13}, PaintMacroPause);
    f.Add("macro_down.png", {13, 13},
          [](QPainter& p, const QRect& r) { PaintMacroKey(p, r, false); });
    f.Add("macro_up.png", {13, 13}, [](QPainter& p, const QRect& r) { PaintMacroKey(p, r, true); });

    // Window frames, each at its window's design size.
    f.Add("Frame_Lighting_Setting.bmp", {230, 82}, PaintSectionPanel);
    f.Add("Frame_common.bmp", {429, 140}, PaintCommonFrame);
    f.Add("Frame_warning.bmp", {319, 102}, PaintWarningFrame);
    f.Add("Frame_progress_nr.bmp", {429, 140},
          [](QPainter& p, const QRect& r) { PaintProgressFrame(p, r, false); });
    f.Add("Frame_progress_ov.bmp", {429, 140},
          [](QPainter& p, const QRect& r) { PaintProgressFrame(p, r, true); });
    f.Add("Frame_Macro_Manager.bmp", {528, 365}, PaintMacroManagerFrame);

    // The executable's own pictures.
    f.Add("resources/364.png", {1127, 740}, PaintMainFrame);
    // The palette rectangles in SkinPainters.h use this picture's own pixels. The swatches reach x
    // = 244 + 229 = 473 and the spectrum reaches y = 26 + 244 = 270, so both fit in 500 x 291 and
    // a smaller size could cut them.
    f.Add("resources/287.png", {500, 291}, PaintColourPalette);
    // The width holds three 18 x 18 state pictures side by side, 3 * 18 = 54.
    f.Add("resources/188.png", {54, 18},
          [](QPainter& p, const QRect& r) { PaintScrollArrowStrip(p, r, Direction::Up); });
    f.Add("resources/187.png", {54, 18},
          [](QPainter& p, const QRect& r) { PaintScrollArrowStrip(p, r, Direction::Down); });
    f.Add("resources/151.png", {480, 22}, PaintPopupStrip);
    f.Add("resources/128.png", {256, 256}, PaintAppIcon);
    return table;
}

} // namespace

// The local static is built once, even if several threads make the first call together, and is
// never changed. References and pointers to its rows therefore stay valid until the program shuts
// down.
const std::vector<SkinImageSpec>& SkinImageTable() {
    static const std::vector<SkinImageSpec> table = BuildTable();
    return table;
}

// Scans the rows in order and returns the first exact, case-sensitive match, or null when there is
// none. The name must include folder and extension: "mouse/mouse_nr.png" is found, "mouse_nr.png"
// is not. The caller does not own the result.
const SkinImageSpec* FindSkinImage(const QString& name) {
    for (const SkinImageSpec& spec : SkinImageTable()) {
        if (spec.name == name) {
            return &spec;
        }
    }
    return nullptr;
}

} // namespace gm::skinimages
